// The Qt half of the records behind controls.h and forms.h: the widgets, the
// event loop and the timer that stand for them. platform/widgets_impl.h builds
// on it; the Qt backend's CMake file puts this folder on the include path.
#pragma once

#include "platform/controls.h"
#include "platform/forms.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QEventLoop;

namespace duplora {

class FormWidget;

struct NativeParent {
    QWidget* widget = nullptr; // what the controls' widgets are children of
};

struct NativeControl {
    QPointer<QWidget> widget;
    // A check box or radio button whose widget is not made yet keeps its state here.
    bool checked = false;
};

struct NativeForm {
    FormWidget* widget = nullptr;
    QEventLoop* modalLoop = nullptr;
};

struct NativeTimer {
    QTimer timer;
};

struct NativeApplication {
    std::unique_ptr<QApplication> app;
};

} // namespace duplora
