// One copy of the program per user session.
#pragma once

#include <functional>

namespace duplora {

// Claims the user's session for this copy of the program: on Linux the user
// and the display, on Windows the logon session. Needs the application object.
//
// When another copy already holds the session, that copy is asked to come
// forward and false is returned: this copy should end at once, touching
// nothing. Otherwise true; from then on, every later start of the program runs
// onAnotherStart in this copy, as an event of its event loop.
bool ClaimSession(std::function<void()> onAnotherStart);

} // namespace duplora
