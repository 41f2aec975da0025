// Icon resources as pictures: the first image of an icon group drawn on the
// window colour at the system's icon size.
#include "platform/win32/win32_impl.h"

#include <algorithm>
#include <stdexcept>

namespace duplora::win32 {

namespace {

// The first image of an icon resource at the system's icon size: the icon
// group lists its images, the first entry names the one to take. Later entries
// (other sizes and depths, for the shell) never change what a picture shows.
HICON FirstIconImage(const std::string& assetName) {
    HMODULE module = Instance();
    HRSRC group = FindResourceA(module, ResourceName(assetName).c_str(), RT_GROUP_ICON);
    HGLOBAL groupData = group ? LoadResource(module, group) : nullptr;
    const auto* dir = groupData ? static_cast<const BYTE*>(LockResource(groupData)) : nullptr;
    // The group: reserved, type, count, then 14-byte entries ending in the image's number.
    if (!dir || SizeofResource(module, group) < 6 + 14 || (dir[4] | (dir[5] << 8)) == 0) {
        return nullptr;
    }
    const BYTE* entry = dir + 6;
    const WORD id = static_cast<WORD>(entry[12] | (entry[13] << 8));
    HRSRC image = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3)); // RT_ICON
    HGLOBAL imageData = image ? LoadResource(module, image) : nullptr;
    auto* bits = imageData ? static_cast<BYTE*>(LockResource(imageData)) : nullptr;
    if (!bits) {
        return nullptr;
    }
    return CreateIconFromResourceEx(bits, SizeofResource(module, image), TRUE, 0x00030000,
                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                    LR_DEFAULTCOLOR);
}

} // namespace

// The first image of an icon resource drawn on the window colour at the system's
// icon size.
void DecodeIconPicture(TBitmap::Impl& out, const std::string& assetName) {
    HICON icon = FirstIconImage(assetName);
    if (!icon) {
        throw std::runtime_error("Picture \"" + assetName + "\" not found");
    }
    ICONINFO info{};
    BITMAP bm{};
    int w = 32, h = 32;
    if (GetIconInfo(icon, &info)) {
        if (GetObject(info.hbmMask, sizeof(bm), &bm)) {
            w = bm.bmWidth;
            h = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
        }
        DeleteObject(info.hbmMask);
        if (info.hbmColor) {
            DeleteObject(info.hbmColor);
        }
    }
    out.Make(w, h);
    std::fill(out.bits, out.bits + static_cast<std::size_t>(w) * h, ((clBtnFace & 0xff) << 16 | (clBtnFace & 0xff00) | ((clBtnFace >> 16) & 0xff)));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, out.handle);
    DrawIconEx(dc, 0, 0, icon, w, h, 0, nullptr, DI_NORMAL);
    SelectObject(dc, old);
    DeleteDC(dc);
    DestroyIcon(icon);
}

} // namespace duplora::win32
