// The local socket the first copy of the program listens on, so that later
// starts in the same session find it. A later start connects, sends its
// message (the tokens of its start, start_message.h; possibly nothing, as
// earlier versions do) and closes its side; the copy answers each connection
// at once with one byte, then reads the message. Unix only.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

namespace duplora {

// Connects to the copy listening at path, hands it the message and hangs up;
// false when nobody of this user's listens there (no socket, one left by a
// copy that was killed, or one of another user). With answerMs, also false
// unless the copy answers within that many milliseconds (it was killed or hangs).
bool AskRunningCopy(const QString& path, int answerMs = 0, const QByteArray& message = {});

// How long a connection's message is waited for once the connection is answered.
constexpr int kStartMessageMs = 1000;

// Listens at path, replacing whatever file is there, on a socket only the user
// may connect to. Each connection is answered at once; its message is read as
// it comes, up to kMaxStartMessage bytes, until the later start closes its side
// (or after kStartMessageMs, with what came), and handed to onConnection as an
// event of the event loop. The socket lives as long as owner, and its file goes
// with it. False when the socket cannot be made.
bool ListenForLaterStarts(const QString& path,
                          std::function<void(const QByteArray& message)> onConnection,
                          QObject* owner);

} // namespace duplora
