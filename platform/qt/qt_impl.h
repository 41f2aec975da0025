// Private to the Qt backend: the widgets that stand for controls and forms, and
// the helpers its files share. Only platform/qt/*.cpp and the Qt backend's tests
// include it.
#pragma once

#include "platform/widgets_impl.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QEventLoop;
class QMouseEvent;

namespace duplora {

inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

inline QColor ToQColor(TColor c) {
    return QColor(static_cast<int>(c & 0xff), static_cast<int>((c >> 8) & 0xff),
                  static_cast<int>((c >> 16) & 0xff));
}

inline TColor FromQRgb(QRgb rgb) {
    return RGBColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// The Qt font for a font as the windows describe it: "Arial" and "MS Sans Serif" are
// Liberation Sans; a negative height is the character height in pixels, a positive
// one the cell height (ascent + descent).
QFont ToQFont(const TFont& font);
// Registers the font substitutions once per run.
void RegisterFontSubstitutions();
// A caption as shown: "&&" is one ampersand, a single "&" marks the next character
// as the access key and is not shown.
QString ShownText(const QString& caption);

// Makes a modal display stay above the window it was opened from (or above the
// main window) and block that window only.
void OwnBy(QWidget* display, QWidget* owner);
// Gives a dialog or a box a title and a close box and nothing else; makes the
// platform window.
void AskForCloseBoxOnly(QWidget* w);

struct TBitmap::Impl {
    QImage image;
    // The same picture at twice the size, for screens with two device pixels (or
    // more) per pixel; null when there is none. Drawing changes both alike.
    QImage doubled;
    QPointer<QWidget> owner; // the picture control that shows this bitmap
    void Changed(const QRect& area) {
        if (owner) {
            owner->update(area);
        }
    }
};

// Implemented by every widget that stands for a control.
class ControlHost {
  public:
    virtual ~ControlHost() = default;
    TControl::Impl* ctl = nullptr;
};

// Pointer handling shared by the controls' widgets and the forms.
// Left presses capture the pointer (Qt's implicit grab); the other buttons do not,
// so their moves and releases go to whatever control lies under the pointer.
void ControlPress(TControl::Impl* c, QWidget* w, QMouseEvent* e, bool clicks);
void ControlMove(TControl::Impl* c, QWidget* w, QMouseEvent* e);
void ControlRelease(TControl::Impl* c, QWidget* w, QMouseEvent* e);
void ControlLeave(TControl::Impl* c);

// Picture controls, shapes, labels and panels: drawn here, pointer events routed.
class PlainWidget : public QWidget, public ControlHost {
  public:
    explicit PlainWidget(QWidget* parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override { ControlPress(ctl, this, e, true); }
    // The second press of a double click is a press that does not click.
    void mouseDoubleClickEvent(QMouseEvent* e) override { ControlPress(ctl, this, e, false); }
    void mouseMoveEvent(QMouseEvent* e) override { ControlMove(ctl, this, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { ControlRelease(ctl, this, e); }
    void leaveEvent(QEvent*) override { ControlLeave(ctl); }
};

// The widget that controls are placed on.
inline QWidget* ParentWidget(TWinParent& parent) {
    return parent.parentImpl().widget;
}

// The top-level widget of a form.
class FormWidget : public QWidget {
  public:
    explicit FormWidget(TForm::Impl* form);
    TForm::Impl* form;

  protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// Opens the pop-up menu of the form that holds w, at a screen position.
void OpenFormMenu(QWidget* w, const QPoint& global);
// From now on the menu key and Shift+F10 open the pop-up menu of the window
// they are pressed in, at its top-left corner.
void WatchMenuKeys();
// Runs the work that waited for the main window's first activation.
void RunDeferredWork();

// The top-level widget of a form (for the platform's own tests).
inline QWidget* FormQWidget(TForm& form) {
    return form.impl().widget;
}

// A BMP file's picture through Qt's built-in reader alone; null when it fails.
QImage DecodeBmp(const QByteArray& bytes);
// The picture of an icon file (its first image) without Qt's image-format
// plugins; a null image when the icon holds no plain bitmap of up to 24 bits.
QImage DecodeIcon(const QByteArray& bytes);

} // namespace duplora
