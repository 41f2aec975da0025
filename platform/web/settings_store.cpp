// The settings store in the browser's localStorage of the page's origin: one
// item per value, named by the desktop's key path ("Veltrano/Duplora/Sound"),
// holding the value as decimal text. A browser without storage (or with it
// switched off) is a store that cannot be opened.
#include "platform/settings_store.h"

#include "platform/web/web_impl.h"

namespace duplora {

namespace {

constexpr const char* kKeyPath = "Veltrano/Duplora/";

std::string ItemName(const std::string& name) {
    return kKeyPath + name;
}

} // namespace

struct SettingsStore::Impl {
    bool open = false;
    bool failed = false;
};

SettingsStore::SettingsStore() : d_(std::make_unique<Impl>()) {}
SettingsStore::~SettingsStore() = default;

bool SettingsStore::OpenKey() {
    d_->open = duplora_store_open() != 0;
    d_->failed = false;
    return d_->open;
}

bool SettingsStore::ValueExists(const std::string& name) {
    std::int32_t value = 0;
    return d_->open && duplora_store_get(ItemName(name).c_str(), &value) != 0;
}

std::optional<std::int32_t> SettingsStore::ReadInteger(const std::string& name) {
    std::int32_t value = 0;
    if (!d_->open || !duplora_store_get(ItemName(name).c_str(), &value)) {
        return std::nullopt;
    }
    return value;
}

void SettingsStore::WriteInteger(const std::string& name, std::int32_t value) {
    if (!d_->open || !duplora_store_put(ItemName(name).c_str(), value)) {
        d_->failed = true;
    }
}

bool SettingsStore::CloseKey() {
    const bool ok = d_->open && !d_->failed;
    d_->open = false;
    return ok;
}

std::string SettingsStore::Location() const {
    return std::string("the browser's localStorage, ") + kKeyPath;
}

} // namespace duplora
