// Coming forward at a later start with the tokens its launcher gave it: the
// desktop lets a window take the focus from another program only with proof
// that the player asked for it. Unix only.
#pragma once

#include "platform/qt/start_message.h"

#include <QByteArray>

#include <functional>

namespace duplora {

// Notes this start's tokens from the environment. Called before the
// application object is made: Qt's X platform takes DESKTOP_STARTUP_ID out of
// the environment then, for the program's own first window.
void KeepTokensOfThisStart();
StartTokens TokensOfThisStart();

// Runs come (which shows, raises and activates the main window) with a later
// start's tokens: natively on Wayland the activation token is the one the
// activation hands the compositor; on X11 the main window carries the startup
// id, is activated with the time the id holds, and the launcher hears that the
// start is complete ("remove:"), so it stops showing one in progress.
void ComeForwardWith(const StartTokens& tokens, const std::function<void()>& come);

// The time of a startup id ("..._TIME<number>"), 0 when it holds none.
unsigned long StartupTime(const QByteArray& startupId);

// The startup-notification message that ends the start of that id, as the
// 20-byte pieces of the client messages that carry it, the closing zero in the last.
QByteArray RemoveMessage(const QByteArray& startupId);

} // namespace duplora
