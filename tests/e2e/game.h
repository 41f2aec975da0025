// Driving the real Duplora program on a private desktop: where its windows and
// zones are, reading the board, turning coins, its dialogs, menus, tooltip,
// notification-area icon and the settings file it writes.
#pragma once

#include "tests/e2e/desktop.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The program ended by itself, with status 0 (a wait status, none if it did not end).
testing::AssertionResult EndedCleanly(std::optional<int> status);

// A zone of the skin, bounds inclusive, client coordinates.
struct Zone {
    int x0, x1, y0, y1;
    int cx() const { return (x0 + x1) / 2; }
    int cy() const { return (y0 + y1) / 2; }
};
inline constexpr Zone kDragStrip{20, 240, 8, 9};
inline constexpr Zone kNewZone{9, 47, 13, 46};
inline constexpr Zone kThemeZone{57, 90, 13, 32};
inline constexpr Zone kAboutZone{99, 138, 13, 32};
inline constexpr Zone kConfigZone{149, 174, 13, 32};
inline constexpr Zone kHelpZone{183, 203, 13, 32};
inline constexpr Zone kExitZone{215, 246, 13, 32};

inline constexpr int kWidth = 261, kHeight = 321;
inline constexpr int kLeft = 232, kTop = 128;
inline constexpr int kCell = 35, kCols = 6, kRows = 5;
inline constexpr Rect kBoard{25, 55, 210, 175};
inline Rect CellRect(int col, int row) {
    return {25 + kCell * col, 55 + kCell * row, kCell, kCell};
}

// The three overlays, client coordinates, and their background colours.
inline constexpr Rect kHelpRect{24, 57, 217, 172};
inline constexpr Rect kConfigRect{26, 53, 209, 177};
inline constexpr Rect kAboutRect{19, 48, 225, 193};
inline constexpr std::uint32_t kHelpColour = Rgb(252, 241, 197);
inline constexpr std::uint32_t kPanelColour = Rgb(251, 236, 174);

// The check boxes of the configuration panel: the box and a little around it,
// away from the caption.
inline constexpr Rect kSoundBox{34, 77, 18, 25};
inline constexpr Rect kAlwaysBox{34, 117, 18, 25};
inline constexpr Rect kTrayBox{33, 158, 18, 25};

// The themes dialog: client coordinates of its controls.
inline constexpr Rect kDefaultRadio{64, 10, 97, 17};
inline constexpr Rect kColorsRadio{296, 10, 97, 17};
inline constexpr Rect kThemesOk{128, 152, 185, 25};
inline constexpr int kThemesWidth = 443, kThemesHeight = 184;
inline Rect DefaultFaceRect(int k) {
    return {8 + 40 * (k % 5), 40 + 35 * (k / 5), 35, 35};
}
inline Rect ColorsFaceRect(int k) {
    return {232 + 40 * (k % 5), 40 + 35 * (k / 5), 35, 35};
}

// Equal pictures; when they differ, both are saved as shots/failed-<name>-*.png.
testing::AssertionResult SamePicture(const Image& expected, const Image& actual,
                                     const std::string& name);

// The program under test: DUPLORA_PROGRAM from the environment, else the build's.
// A Windows program (a name ending in ".exe") runs under Wine, through
// tools/wine-run.sh (DUPLORA_WINE_RUN names another), in a Wine prefix of the
// desktop's own that the program's next starts on that desktop share.
std::string ProgramPath();
bool UnderWine();
// The script that runs a Windows program in a Wine prefix of its own.
std::string WineRun();

class Game {
  public:
    explicit Game(Desktop& desk, std::string logName = "duplora");
    ~Game(); // under Wine: ends the prefix's wineserver and every program in it
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Starts the program ("NAME=value" entries added to its environment) and waits
    // for its main window and the first deal. A failure says how long it waited,
    // whether the program still runs (else its exit status or signal), its output
    // so far and every window on the desktop.
    testing::AssertionResult Start(const std::vector<std::string>& extraEnv = {});
    static constexpr Ms kStartTimeout{60000};
    // Starts the program once more on this desktop (under Wine in the same
    // prefix) and returns at once: the process of that later start.
    pid_t StartAgain(const std::string& logName);
    // Under Wine: starts another Windows program in the game's prefix and
    // returns at once: its process.
    pid_t StartBeside(const std::vector<std::string>& argv, const std::string& logName);
    pid_t pid() const { return pid_; }
    std::string Log() const { return desk_.ReadLog(logName_); }

    // The main window as it is now (found again if its X window was re-created).
    std::optional<WindowInfo> Main();
    // The main window's state asks the window manager to keep it above the rest.
    bool OnTop();
    Window MainId();
    Rect MainRect();

    // Client coordinates of the main window.
    void MoveTo(int x, int y);
    void Click(int x, int y, unsigned button = 1);
    void Press(int x, int y, unsigned button = 1);
    void Release(unsigned button = 1) { desk_.Release(button); }
    Image Grab(const Rect& clientRect);
    Image Picture() { return Grab({0, 0, kWidth, kHeight}); }
    Image Cell(int col, int row) { return Grab(CellRect(col, row)); }

    // The coin back as the first deal showed it.
    const Image& back() const { return back_; }
    bool AllBacks();
    testing::AssertionResult WaitAllBacks(Ms timeout);
    // Waits until the board has shown no change for `quiet`.
    bool WaitBoardQuiet(Ms quiet = Ms(300), Ms timeout = Ms(10000));
    // Clicks the coin and waits until its cell has changed and come to rest;
    // the cell's picture then, or nothing if it did not change.
    std::optional<Image> Turn(int col, int row);

    // Other windows of the program.
    std::vector<WindowInfo> OwnWindows();
    std::optional<WindowInfo> WaitOwnWindow(const std::string& name, Ms timeout);
    std::optional<WindowInfo> WaitMessageBox(Ms timeout);
    // Presses Return on the message box once it has the keyboard, and again
    // while it stays (a key that came before the box took the keyboard went to
    // the window it blocks); true once the box is gone.
    bool DismissMessageBox(const WindowInfo& box, Ms timeout);
    std::optional<WindowInfo> WaitPopupMenu(Ms timeout);
    // Chooses an item of the open pop-up menu by its key and waits for the menu
    // to close. A menu that is still open a while after the key (the key came
    // before the menu took the keyboard) gets the key again.
    bool ChooseFromMenu(unsigned long keysym);
    std::optional<WindowInfo> Tooltip();
    std::optional<WindowInfo> TrayIcon();

    // Overlays, judged by their colour covering most of their rectangle compared
    // with the same rectangle before any overlay was opened.
    void RememberNoOverlays();
    bool HelpShown();
    bool ConfigShown();
    bool AboutShown();

    // The configuration panel: opened with the gear, closed with its OK button.
    testing::AssertionResult OpenConfig();
    testing::AssertionResult CloseConfig();
    // Clicks a check box and waits until it is drawn otherwise and has come to rest.
    testing::AssertionResult Toggle(const Rect& box);

    std::optional<int> WaitExit(Ms timeout) { return desk_.WaitExit(pid_, timeout); }

    // The 15 face pictures of one set as the open themes dialog shows them.
    std::vector<Image> DialogFaces(const WindowInfo& dialog, bool colors);
    // Clicks at a client point of the themes dialog.
    void ClickIn(const WindowInfo& w, int x, int y, unsigned button = 1);
    // The themes dialog's client area on the screen. A window manager frames
    // the dialog outside its window; under Wine, which draws a tool window's
    // frame itself, the window holds the frame: equal borders left, right and
    // below, and the caption above.
    static Rect ThemesClient(const WindowInfo& dialog);

    // The settings file and its values by name ("App Left" ...); under Wine the
    // registry key, read with "reg query".
    std::string StorePath() const;
    std::map<std::string, long> ReadStore() const;
    // Everything stored, as text: the file, or the registry key's listing.
    std::string StoreText() const;
    // Under Wine: the desktop's Wine prefix.
    std::string WinePrefix() const;

  private:
    // The program's main window: its name and size, shown.
    bool IsMain(const WindowInfo& i) const;
    testing::AssertionResult StartFailure(const std::string& what,
                                          std::chrono::steady_clock::time_point started);
    double Share(const Rect& r, std::uint32_t colour);

    Desktop& desk_;
    std::string logName_;
    pid_t pid_ = 0;
    e2e::Window main_ = 0;
    Image back_;
    std::map<std::string, double> baseline_;
};

// A fresh desktop and the program started on it, its first deal on the board.
class GameTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(game_.Start()); }

    Desktop desk_;
    Game game_{desk_};
};

} // namespace e2e
