// The local socket the first copy of the program listens on, so that later
// starts in the same session find it. A connection is the whole request; the
// copy answers each with one byte. Unix only.
#pragma once

#include <QString>

#include <functional>

class QObject;

namespace duplora {

// Connects to the copy listening at path and hangs up; false when nobody of
// this user's listens there (no socket, one left by a copy that was killed, or
// one of another user). With answerMs, also false unless the copy answers
// within that many milliseconds (it was killed or hangs).
bool AskRunningCopy(const QString& path, int answerMs = 0);

// Listens at path, replacing whatever file is there, on a socket only the user
// may connect to. Each connection is accepted and closed at once, and runs
// onConnection as an event of the event loop. The socket lives as long as
// owner, and its file goes with it. False when the socket cannot be made.
bool ListenForLaterStarts(const QString& path, std::function<void()> onConnection, QObject* owner);

} // namespace duplora
