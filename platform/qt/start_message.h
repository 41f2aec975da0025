// What a later start hands the running copy over the session's socket: the
// tokens its launcher gave it, with which the running copy may come forward
// where the desktop asks for proof that the player asked for it. Unix only.
#pragma once

#include <QByteArray>

namespace duplora {

struct StartTokens {
    QByteArray activation; // XDG_ACTIVATION_TOKEN: Wayland's xdg-activation
    QByteArray startupId;  // DESKTOP_STARTUP_ID: X11 startup notification
    bool operator==(const StartTokens&) const = default;
};

// The longest token taken, and the longest message read from a later start.
constexpr int kMaxTokenLength = 256;
constexpr int kMaxStartMessage = 1024;

// A token as desktops make them: 1 to kMaxTokenLength printable ASCII
// characters, with no space, no quote and no backslash (it is quoted as it is
// in the messages that carry it on).
bool IsPlainToken(const QByteArray& token);

// "XDG_ACTIVATION_TOKEN=...\n" and "DESKTOP_STARTUP_ID=...\n" for the tokens
// that are there and plain; empty when there are none. An empty message is
// what earlier versions sent, and still a whole request.
QByteArray StartMessage(const StartTokens& tokens);

// The tokens of a message of a later start, which is untrusted: only whole
// lines of a known name with a plain token count; the rest is passed over.
StartTokens ReadStartMessage(const QByteArray& message);

} // namespace duplora
