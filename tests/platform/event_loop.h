// What a test of the neutral half needs from the backend it runs on: the
// events dispatched while it waits. Each backend's test folder implements it.
#pragma once

#include <functional>

namespace duplora::testing {

// Dispatches events until done() is true or timeoutMs have passed; returns done().
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs);
// Dispatches events for ms milliseconds.
void RunEventsFor(int ms);
// Dismisses the message box of ShowMessage that is open, with its OK button;
// false when none is open.
bool DismissMessageBox();

} // namespace duplora::testing
