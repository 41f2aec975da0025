// The lightest Qt 6 Widgets program of Duplora's size: one 261 x 321 window
// that paints itself once with one colour and one line of text in the default
// font, as Duplora's first screen shows a line of text. A reference for
// start-up and memory.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class Plain : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xc0, 0x90, 0x30));
        p.drawText(32, 280, QStringLiteral("Click here for more..."));
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Plain window;
    window.setWindowTitle("Minimal");
    window.setFixedSize(261, 321);
    window.show();
    return QApplication::exec();
}
