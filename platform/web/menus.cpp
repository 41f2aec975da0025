// The pop-up menu as a list of the page's own, opened at the pointer. The
// chosen item's handler runs after the menu has closed, as an event of its own.
#include "platform/web/web_impl.h"

#include <emscripten.h>

namespace duplora {

struct TPopupMenu::Impl {
    std::vector<TMenuItem> items;
};

TPopupMenu::TPopupMenu(std::vector<TMenuItem> items) : d_(std::make_unique<Impl>()) {
    d_->items = std::move(items);
}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int screenX, int screenY) {
    std::vector<const char*> captions;
    for (const TMenuItem& item : d_->items) {
        captions.push_back(item.caption.c_str());
    }
    duplora_menu(d_.get(), captions.data(), static_cast<int>(captions.size()), screenX, screenY);
}

const std::vector<TMenuItem>& TPopupMenu::Items() const {
    return d_->items;
}

} // namespace duplora

extern "C" EMSCRIPTEN_KEEPALIVE void duplora_menu_chosen(void* menu, int index) {
    auto* d = static_cast<duplora::TPopupMenu::Impl*>(menu);
    if (index < 0 || static_cast<std::size_t>(index) >= d->items.size() ||
        !d->items[index].onClick) {
        return;
    }
    duplora::RunLater(d->items[index].onClick);
}
