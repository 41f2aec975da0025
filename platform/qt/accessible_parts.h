// The program's description of the widgets a screen reader learns of, shared
// by the entry points (accessibility.cpp) and the interfaces Qt hands to the
// bridge (accessible_parts.cpp).
#pragma once

#include "platform/accessibility.h"

#include <QAccessible>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace duplora::qt_accessible {

// What the program said about one widget.
struct Description {
    bool described = false;
    AccessibleRole role = AccessibleRole::Picture;
    QString name;
    NotifyHandler press;
    std::vector<DrawnButton> buttons;
    std::unique_ptr<AccessibleGrid> grid;
    int parts = 0; // counts the changes of buttons and grid: the children are made anew
    int focusColumn = -1; // the grid's cell with the keyboard's focus
    int focusRow = -1;
    std::vector<QString> shownNames; // the grid's names as last announced
    bool readPending = false;
};

std::map<const QObject*, Description>& Descriptions();
Description* DescriptionOf(const QObject* o);

// The factory Qt asks for a widget's interface: ours for a described widget.
QAccessibleInterface* MakeAccessible(const QString& className, QObject* o);

} // namespace duplora::qt_accessible
