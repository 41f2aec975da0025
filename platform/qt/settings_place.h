// Where the settings file is, by the XDG base directory rules, and what stands
// there. Unix only.
#pragma once

#include <QString>

#include <optional>

namespace duplora {

// $XDG_CONFIG_HOME/Veltrano/Duplora.conf. XDG_CONFIG_HOME counts only as an
// absolute path; otherwise the folder is ~/.config, the home folder being HOME
// when that is an absolute path, else the user's entry in the user database.
// Nothing when neither gives an absolute path to an existing folder: the
// settings are then not kept anywhere else.
std::optional<QString> SettingsFilePath();

// What the settings file's name leads to, symbolic links followed. Looked at
// without blocking: a FIFO is opened without waiting for a writer, and what
// was opened is what is judged.
enum class SettingsFileKind {
    Absent,  // nothing there yet: a save makes it
    Regular, // a file that can be read and replaced
    Unusable // a FIFO, a device, a socket, a folder, or a name that cannot be followed
};
SettingsFileKind KindOfSettingsFile(const QString& path);

} // namespace duplora
