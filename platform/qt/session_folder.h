// The folder where the copies of one user meet: private to the user, so that
// nobody else can take the meeting place or listen in it. Unix only.
#pragma once

#include <QString>

#include <optional>

namespace duplora {

// The folder is a directory itself (no symbolic link), owned by this user, and
// nobody else may enter, read or write it.
bool IsPrivateFolder(const QString& path);

// $XDG_RUNTIME_DIR when it is an absolute path to a private folder and a name
// of nameLength bytes fits a socket address there; otherwise the program's own
// folder "duplora-<uid>" in the temporary folder ($TMPDIR when absolute, else
// /tmp), made mode 0700 when missing and checked before use. Nothing when no
// such folder can be had (another user took the name, or the name does not
// fit): the start then plays on its own.
std::optional<QString> SessionFolder(int nameLength);

} // namespace duplora
