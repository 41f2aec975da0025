// The settings store in the registry: HKEY_CURRENT_USER, the key
// "software\Veltrano\Duplora", seven REG_DWORD values. The key is opened, and
// made with any missing level, with read and write access; the values written
// are kept until the key is closed and then set one after the other, so a
// failed write is reported by CloseKey.
#include "platform/settings_store.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <utility>
#include <vector>

namespace duplora {

struct SettingsStore::Impl {
    HKEY key = nullptr;
    std::vector<std::pair<std::string, std::int32_t>> pending; // in the order written
};

SettingsStore::SettingsStore() : d_(std::make_unique<Impl>()) {}

SettingsStore::~SettingsStore() {
    if (d_->key) {
        RegCloseKey(d_->key);
    }
}

bool SettingsStore::OpenKey() {
    d_->pending.clear();
    if (d_->key) {
        RegCloseKey(d_->key);
        d_->key = nullptr;
    }
    HKEY key = nullptr;
    const LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr,
                                        REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                                        &key, nullptr);
    if (result != ERROR_SUCCESS) {
        return false;
    }
    d_->key = key;
    return true;
}

bool SettingsStore::ValueExists(const std::string& name) {
    return d_->key &&
           RegQueryValueExA(d_->key, name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
               ERROR_SUCCESS;
}

// Only a REG_DWORD (or its big-endian twin) holds a 32-bit integer; any other
// type is not one.
std::optional<std::int32_t> SettingsStore::ReadInteger(const std::string& name) {
    if (!d_->key) {
        return std::nullopt;
    }
    DWORD type = 0;
    BYTE data[4] = {};
    DWORD size = sizeof(data);
    if (RegQueryValueExA(d_->key, name.c_str(), nullptr, &type, data, &size) != ERROR_SUCCESS ||
        size != 4) {
        return std::nullopt;
    }
    std::uint32_t v = 0;
    if (type == REG_DWORD) {
        v = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
    } else if (type == REG_DWORD_BIG_ENDIAN) {
        v = data[3] | (data[2] << 8) | (data[1] << 16) | (static_cast<std::uint32_t>(data[0]) << 24);
    } else {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(v);
}

void SettingsStore::WriteInteger(const std::string& name, std::int32_t value) {
    for (auto& entry : d_->pending) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    d_->pending.emplace_back(name, value);
}

bool SettingsStore::CloseKey() {
    if (!d_->key) {
        return false;
    }
    bool ok = true;
    for (const auto& [name, value] : d_->pending) {
        const DWORD v = static_cast<DWORD>(value);
        ok = RegSetValueExA(d_->key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v),
                            sizeof(v)) == ERROR_SUCCESS &&
             ok;
    }
    if (!d_->pending.empty()) {
        ok = RegFlushKey(d_->key) == ERROR_SUCCESS && ok;
    }
    d_->pending.clear();
    RegCloseKey(d_->key);
    d_->key = nullptr;
    return ok;
}

std::string SettingsStore::Location() const {
    return std::string("HKEY_CURRENT_USER\\") + kSettingsKey;
}

} // namespace duplora
