// The message of a later start: one "NAME=token" line per token.
#include "platform/qt/start_message.h"

#include <QList>

namespace duplora {

namespace {

constexpr char kActivation[] = "XDG_ACTIVATION_TOKEN";
constexpr char kStartupId[] = "DESKTOP_STARTUP_ID";

// A token that is not plain is left out, name and all; a plain one holds no newline, so it stays
// within its line.
void AddLine(QByteArray& message, const char* name, const QByteArray& token) {
    if (IsPlainToken(token)) {
        message += name;
        message += '=';
        message += token;
        message += '\n';
    }
}

} // namespace

bool IsPlainToken(const QByteArray& token) {
    if (token.isEmpty() || token.size() > kMaxTokenLength) {
        return false;
    }
    for (const char c : token) {
        // Bytes from 0x80 up fail here too: the first test catches them where char is signed, the
        // second where it is unsigned.
        if (c <= ' ' || c > '~' || c == '"' || c == '\\') {
            return false;
        }
    }
    return true;
}

// At most 554 bytes, within kMaxStartMessage: 20 + 18 for the names, 2 * 256 for the tokens, 4 for
// the signs and newlines.
QByteArray StartMessage(const StartTokens& tokens) {
    QByteArray message;
    AddLine(message, kActivation, tokens.activation);
    AddLine(message, kStartupId, tokens.startupId);
    return message;
}

StartTokens ReadStartMessage(const QByteArray& message) {
    StartTokens tokens;
    // The part after the last newline was cut short (or never ended): left out.
    const qsizetype end = message.lastIndexOf('\n');
    if (end < 0) {
        return tokens;
    }
    for (const QByteArray& line : message.left(end).split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0) {
            continue;
        }
        // Split at the first '=', so "NAME=a=b" gives the token "a=b".
        const QByteArray name = line.left(eq), token = line.mid(eq + 1);
        if (!IsPlainToken(token)) {
            continue;
        }
        // The first plain token of a name wins; repeats are passed over.
        if (name == kActivation && tokens.activation.isEmpty()) {
            tokens.activation = token;
        } else if (name == kStartupId && tokens.startupId.isEmpty()) {
            tokens.startupId = token;
        }
    }
    return tokens;
}

} // namespace duplora
