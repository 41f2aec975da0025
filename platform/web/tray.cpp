// The page has no notification area: the icon is never available, and
// "&Minimize" hides the game behind the page's restore button instead.
#include "platform/desktop.h"

namespace duplora {

struct TTrayIcon::Impl {};

TTrayIcon::TTrayIcon() = default;
TTrayIcon::~TTrayIcon() = default;

bool TTrayIcon::Available() {
    return false;
}
bool TTrayIcon::Add() {
    return false;
}
bool TTrayIcon::Modify(const std::string&, const std::string&) {
    return false;
}
bool TTrayIcon::Delete() {
    return false;
}
bool TTrayIcon::Present() const {
    return false;
}
void TTrayIcon::SetMenu(TPopupMenu*) {}
void TTrayIcon::Create() {}

} // namespace duplora
