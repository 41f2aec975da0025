// The settings store: the per-user place of the stored values, the same class
// in each backend. The Qt backend keeps them in the QSettings of organisation
// "Veltrano", application "Duplora", in its native form (on Linux the file
// $XDG_CONFIG_HOME/Veltrano/Duplora.conf, by the XDG rules: a relative or empty
// XDG_CONFIG_HOME is ignored for ~/.config, the home folder comes from the
// user database without HOME, and without a usable folder the store cannot be
// opened). Only a regular file, or a link to one, is read or replaced there:
// anything else under that name is a file that cannot be opened. The Win32
// backend keeps them in the registry itself:
// HKEY_CURRENT_USER\software\Veltrano\Duplora, REG_DWORD values. No toolkit
// type in this header.
//
// On Linux copies of the program save in turn (an flock on the settings
// folder, dropped by the kernel however its holder ends). Holding its turn, a
// save removes the lock files and temporary files that killed saves left and
// that no live process holds, so QSettings never waits on a stale lock. It
// waits half a second at most for another process, then reports the failure.
#pragma once

#include "settings/settings.h"

#include <memory>
#include <string>

namespace duplora {

class SettingsStore : public KeyValueStore {
  public:
    SettingsStore();
    ~SettingsStore() override;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool OpenKey() override;
    bool ValueExists(const std::string& name) override;
    std::optional<std::int32_t> ReadInteger(const std::string& name) override;
    void WriteInteger(const std::string& name, std::int32_t value) override;
    bool CloseKey() override;

    // Where the values are kept (a file name, or a registry path on Windows).
    std::string Location() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace duplora
