// Fonts by their own names. A negative height is the character height in
// pixels, a positive one the cell height: the very convention of LOGFONT.
#include "platform/win32/win32_impl.h"

#include <map>
#include <tuple>

namespace duplora::win32 {

HFONT FontHandle(const TFont& font, UINT dpi) {
    static std::map<std::tuple<std::string, int, bool, UINT>, HFONT> fonts;
    const auto key = std::make_tuple(font.name, font.height, font.bold, dpi);
    if (auto it = fonts.find(key); it != fonts.end()) {
        return it->second;
    }
    // "Arial" is asked for in the ANSI character set, the window's font in the
    // default one.
    const bool arial = lstrcmpiA(font.name.c_str(), "Arial") == 0;
    HFONT made = CreateFontA(Device(font.height == 0 ? -11 : font.height, dpi), 0, 0, 0,
                             font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                             arial ? ANSI_CHARSET : DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             font.name.c_str());
    if (!made) {
        made = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    fonts.emplace(key, made);
    return made;
}

std::string ShownText(const std::string& caption) {
    std::string shown;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
        }
        shown += caption[i];
    }
    return shown;
}

} // namespace duplora::win32
