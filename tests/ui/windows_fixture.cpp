/*
 * Gives each window test a new main window and themes dialog, plus helpers to store settings, find
 * a Qt window by caption and compare a board cell with a picture. SetUp writes known settings
 * first, then makes the windows and points the globals frmMain and frmTemas at them. TearDown
 * destroys them in reverse order.
 */
#include "tests/ui/windows_fixture.h"

#include "platform/settings_store.h"
#include "settings/settings.h"

#include <QApplication>
#include <QWidget>

namespace duplora::uitest {

// The tests share one store, so it is filled again here to replace what an earlier test left.
void WindowsTest::SetUp() {
    // The values the two windows start with.
    Store({{kAppLeft, 232},
           {kAppTop, 128},
           {kAlwaysOnTop, 1},
           {kIconOnTray, 1},
           {kSound, 1},
           {kThemeDefault, 1},
           {kThemeColors, 0}});
    main_ = std::make_unique<TfrmMain>();
    // Set before FormCreate runs, so the global already points at the new window during creation.
    frmMain = main_.get();
    frmMain->FormCreate();
    themes_ = std::make_unique<TfrmTemas>();
    frmTemas = themes_.get();
}

void WindowsTest::TearDown() {
    themes_.reset();
    main_.reset();
}

void WindowsTest::Store(const std::vector<std::pair<std::string, int>>& values) {
    SettingsStore store;
    ASSERT_TRUE(store.OpenKey());
    for (const auto& [name, value] : values) {
        store.WriteInteger(name, value);
    }
    ASSERT_TRUE(store.CloseKey());
}

QWidget* WindowsTest::Window(const char* caption) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowTitle() == QLatin1String(caption)) {
            return w;
        }
    }
    return nullptr;
}

bool CellShows(TImage& board, int column, int row, TImage& picture) {
    TBitmap* surface = board.Bitmap();
    TBitmap* source = picture.Bitmap();
    if (surface == nullptr || source == nullptr) {
        return false;
    }
    for (int y = 0; y < 35; ++y) {
        for (int x = 0; x < 35; ++x) {
            // Cell 2, 1 starts at pixel 70, 35 of the board.
            if (surface->Pixel(35 * column + x, 35 * row + y) != source->Pixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace duplora::uitest
