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

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QEventLoop;
class QIcon;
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
// Under X, a shown window is put above the others (or no longer) in place,
// through the window manager, without being made anew; false where that cannot
// be done, and nothing is changed then.
bool SetStaysOnTopInPlace(QWidget* w, bool on);
// Under X, where a shown window's frame really is, as the X server says; none
// where that cannot be read. A window manager may leave a window where it is
// and say nothing, so the place Qt last asked for is no proof.
std::optional<QPoint> FramePlaceOnScreen(const QWidget* w);

// One drawing on a drawing surface whose double-size copy is not kept yet: a
// fill, or a copy of a block of a picture (held shared, not copied).
struct Drawing {
    QRect to; // on the surface
    bool fill = false;
    QColor color;       // of a fill
    QImage source;      // of a copy
    QRect from;         // the block of the source
    std::string art;    // the source's double-size art ("" for none)
};

struct TBitmap::Impl {
    QImage image;
    // The same picture at twice the size, for screens with two device pixels (or
    // more) per pixel: made on first need by Doubled(), never at a start on a
    // screen of one device pixel per pixel. Drawing then changes both alike.
    mutable QImage doubled;
    std::string art;      // the picture's asset, whose double-size art Doubled() decodes
    bool surface = false; // a drawing surface (a control's Canvas)
    mutable bool doubledMade = false;
    // A surface's drawings until its double-size copy is made, which redraws them.
    mutable std::vector<Drawing> drawings;
    QPointer<QWidget> owner; // the picture control that shows this bitmap
    // What changed since the control last repainted at once: a repaint at once
    // sends only that part of the control to the screen.
    QRect changed;
    void Changed(const QRect& area) {
        if (owner) {
            changed |= area;
            owner->update(area);
        }
    }
    // The picture at twice the size, made now if not yet: the double-size art
    // decoded, or a surface's drawings redrawn. Null when there is no such art.
    const QImage& Doubled() const;
    // Before drawing on this bitmap: true when the double-size picture is kept
    // and is to be drawn on too; false when there is none, or when the drawing
    // has been recorded to be redrawn later.
    bool DrawsDoubled(const Drawing& drawing);
};

// Decodes a JPEG picture straight into target, a 32-bit picture made once its
// size is known (null when the picture cannot be decoded); the result carries
// the status and message of DecodeJpeg, without its pixel vector.
struct JpegImage;
JpegImage DecodeJpegInto(const std::uint8_t* data, std::size_t size, QImage& target);
// A picture built into the program, decoded (32-bit, premultiplied alpha where
// it has transparency); throws when it is missing or cannot be decoded.
QImage DecodePicture(const std::string& assetName);
// The decoded double-size art of a picture ("skin@2x.jpg" for "skin.jpg",
// "ficha@2x.png" for "ficha.bmp"), decoded once per run; null when there is
// none or it is not twice `size`.
QImage DoubleSizeArt(const std::string& assetName, const QSize& size);
// Copies the block `from` of one picture onto another with its corner at `to`.
void CopyPixels(const QImage& source, const QRect& from, QImage& target, const QPoint& to);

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

// The widget of a control of its kind, on the parent's widget.
QWidget* MakeWidget(TControl::Impl& c, QWidget* parent);
// A control's widget, made now if it was waiting to be needed.
QWidget* NativeWidget(TControl::Impl& c);
// Runs the task on the control's widget now, or once it is made.
void WhenMade(TControl::Impl& c, std::function<void()> task);
// Makes the widgets of the controls on a form or panel that were waiting for
// their window to be shown.
void MakeWaitingControls(ParentImpl& parent);

// The top-level widget of a form.
class FormWidget : public QWidget {
  public:
    explicit FormWidget(TForm::Impl* form);
    TForm::Impl* form;
    QRegion outline; // empty: none
    // Where the program last put the window: all it knows of its place where
    // the window system does not say (native Wayland).
    QPoint placed;

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    // OnActivate and the work waiting for it, the first time only.
    void FirstActivation();
    bool focusWaitArmed_ = false;
};

// The menu's Qt menu, made on first need; choosing an item runs its handler.
QMenu* NativeMenu(TPopupMenu& menu);
// Opens the pop-up menu of the form that holds w, at a screen position.
void OpenFormMenu(QWidget* w, const QPoint& global);
// From now on the menu key and Shift+F10 open the pop-up menu of the window
// they are pressed in, at its top-left corner.
void WatchMenuKeys();
// Runs the work that waited for the main window's first activation.
void RunDeferredWork();
// The program runs natively on Wayland, where a window neither places itself
// nor learns where it is.
bool NativeWayland();
// Where the window system draws only the input region of an outline (native
// Wayland), the window's surface is translucent and what its controls draw is
// cut to the outline.
void CutControlsToOutline(FormWidget* w);

// The top-level widget of a form (for the platform's own tests).
inline QWidget* FormQWidget(TForm& form) {
    return form.impl().widget;
}

// A BMP file's picture through Qt's built-in reader alone; null when it fails.
QImage DecodeBmp(const QByteArray& bytes);
// A PNG file through Qt's built-in PNG reader only.
QImage DecodePng(const QByteArray& bytes);
// The picture of an icon file (its first image) without Qt's image-format
// plugins; a null image when the icon holds no plain bitmap of up to 24 bits.
QImage DecodeIcon(const QByteArray& bytes);
// An icon of the pictures built in as ready pixels (icon_pixels.h), by its name
// ("window", "tray.ico"); a null icon when none has that name. Nothing is decoded.
QIcon BuiltInIcon(const std::string& name);
// Whether an icon of that name is built in, without making its pixmaps.
bool HasBuiltInIcon(const std::string& name);

} // namespace duplora
