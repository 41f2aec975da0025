/*
 * Starts the program on a private X desktop, then plays it from outside: it finds its windows by
 * pid, title and size, sends pointer and key input, and judges the result from grabbed pixels.
 * Start comes first, since it sets the pid, the main window, the picture of a coin back and the
 * colour baselines that later checks compare with. Client coordinates pass through MainRect, which
 * looks the window up afresh, so moved or re-created windows are followed. Under Wine, starting,
 * finding the tooltip and tray icon, and reading the settings take paths of their own.
 */
#include "tests/e2e/game.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

using namespace std::chrono_literals;

namespace e2e {

// The exit code may only be read once WIFEXITED holds, so a death by signal fails on the first
// test. The message shows the raw wait status, not the exit code: on Linux an exit with code 1
// prints as 256.
testing::AssertionResult EndedCleanly(std::optional<int> status) {
    if (!status) {
        return testing::AssertionFailure() << "the program did not end";
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        return testing::AssertionFailure() << "the program ended with wait status " << *status;
    }
    return testing::AssertionSuccess();
}

namespace {

// The strips of the about panel that neither the help text nor the
// configuration panel covers: its left edge and its bottom edge.
constexpr Rect kAboutLeftStrip{19, 60, 5, 160};
// Rows 231 to 239 lie below the help rectangle (last row 228) and the configuration one (last row
// 229) but inside the about panel (last row 240). Likewise the left strip's columns 19 to 23 stop
// just short of the help rectangle, which begins at 24.
constexpr Rect kAboutBottomStrip{30, 231, 200, 9};

bool HasType(const WindowInfo& w, const std::string& part) {
    return std::any_of(w.types.begin(), w.types.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

// Turns percent escapes back into characters, so "App%20Left" becomes "App Left". A percent sign
// with fewer than two characters after it is copied as it stands; otherwise hex digits must
// follow, because std::stoi throws when it finds none.
std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// For an empty or all-blank string both searches give npos, so b is tested before the length is
// worked out from it.
std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    auto e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

} // namespace

testing::AssertionResult SamePicture(const Image& expected, const Image& actual,
                                     const std::string& name) {
    if (expected == actual) {
        return testing::AssertionSuccess();
    }
    // Both pictures are saved before the sizes are compared, so a size mismatch leaves files to
    // look at too.
    expected.SavePng(ShotPath("failed-" + name + "-expected"));
    actual.SavePng(ShotPath("failed-" + name + "-actual"));
    auto failure = testing::AssertionFailure();
    if (expected.width != actual.width || expected.height != actual.height) {
        return failure << name << ": sizes differ";
    }
    // Reached only with equal width and height, which lets one index run over both pixel arrays.
    int differing = 0;
    for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
        differing += expected.pixels[i] != actual.pixels[i];
    }
    return failure << name << ": " << differing << " of " << expected.pixels.size()
                   << " pixels differ (see shots/failed-" << name << "-*.png)";
}

std::string ProgramPath() {
    const char* env = std::getenv("DUPLORA_PROGRAM");
    // A variable that is set but empty counts as not set.
    if (env && *env) {
        return env;
    }
#ifdef DUPLORA_E2E_PROGRAM
    return DUPLORA_E2E_PROGRAM;
#else
    return "duplora";
#endif
}

bool UnderWine() {
    const std::string path = ProgramPath();
    // The length test comes first because size() - 4 would wrap around for a shorter path. The
    // comparison is case-sensitive: ".EXE" is not taken for a Windows program.
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".exe") == 0;
}

std::string WineRun() {
    const char* env = std::getenv("DUPLORA_WINE_RUN");
    if (env && *env) {
        return env;
    }
#ifdef DUPLORA_E2E_WINE_RUN
    return DUPLORA_E2E_WINE_RUN;
#else
    return "wine-run.sh";
#endif
}

namespace {

// Runs a command and returns what it wrote on its standard output.
std::string Output(const std::string& command) {
    std::string out;
    // If the pipe cannot be opened the result is an empty string, the same as for a command that
    // printed nothing; the command's exit status is not reported either.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    return out;
}

// Makes one shell word of any text: inside single quotes only the quote itself is special, so it
// is written as close, escaped quote, reopen. For example it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

} // namespace

Game::Game(Desktop& desk, std::string logName) : desk_(desk), logName_(std::move(logName)) {}

// Needs the desktop still alive for the prefix path, so a Game must be destroyed before its
// Desktop; GameTest gets this by declaring desk_ first. The wineserver on the PATH is tried only
// when the one under /usr/lib/wine fails or is absent.
Game::~Game() {
    if (UnderWine() && std::filesystem::exists(WinePrefix())) {
        std::system(("WINEPREFIX=" + Quoted(WinePrefix()) +
                     " /usr/lib/wine/wineserver -k >/dev/null 2>&1 || WINEPREFIX=" +
                     Quoted(WinePrefix()) + " wineserver -k >/dev/null 2>&1")
                        .c_str());
    }
}

std::string Game::WinePrefix() const {
    return desk_.home() + "/wineprefix";
}

testing::AssertionResult Game::Start(const std::vector<std::string>& extraEnv) {
    std::string path = ProgramPath();
    // This looks at the file system and not at the PATH, so a bare program name must exist in the
    // working directory.
    if (!std::filesystem::exists(path)) {
        return testing::AssertionFailure() << "the program is not built: " << path;
    }
    if (UnderWine()) {
        std::vector<std::string> env = extraEnv;
        env.push_back("DUPLORA_WINEPREFIX=" + WinePrefix());
        pid_ = desk_.Start({WineRun(), path}, logName_, env);
    } else {
        pid_ = desk_.Start({path}, logName_, extraEnv);
    }
    // Forgets what an earlier start left behind. With an empty back_, AllBacks takes the first
    // cell as its pattern instead of a coin back from the previous run.
    main_ = 0;
    back_ = Image{};
    // A loaded machine (a debug or sanitizer build, many tests at once on few cores) may
    // take many seconds to show the window; the wait ends at once when it appears or
    // when the program ends.
    const auto started = std::chrono::steady_clock::now();
    std::optional<WindowInfo> w;
    desk_.WaitUntil(
        [&] {
            for (const auto& i : desk_.Windows()) {
                if (IsMain(i)) {
                    w = i;
                    return true;
                }
            }
            // The wait also ends when the program has died, so its result says nothing about
            // success; whether w was filled decides that.
            return !desk_.Running(pid_);
        },
        kStartTimeout, 50ms);
    if (!w) {
        return StartFailure("no main window", started);
    }
    main_ = w->id;
    desk_.WatchDamage(main_);
    if (auto dealt = WaitAllBacks(kStartTimeout); !dealt) {
        return StartFailure(dealt.message(), started);
    }
    // All cells have just been found equal, so any of them would serve as the reference back.
    back_ = Cell(0, 0);
    // Has to happen while no overlay is open, since the overlay checks measure the growth over
    // these values.
    RememberNoOverlays();
    return testing::AssertionSuccess();
}

// Goes through the Wine script whatever the program under test is. Like StartAgain it leaves pid_
// alone, so the window searches keep to the game first started.
pid_t Game::StartBeside(const std::vector<std::string>& argv, const std::string& logName) {
    std::vector<std::string> command = {WineRun()};
    command.insert(command.end(), argv.begin(), argv.end());
    return desk_.Start(command, logName, {"DUPLORA_WINEPREFIX=" + WinePrefix()});
}

pid_t Game::StartAgain(const std::string& logName) {
    if (UnderWine()) {
        return desk_.Start({WineRun(), ProgramPath()}, logName,
                           {"DUPLORA_WINEPREFIX=" + WinePrefix()});
    }
    return desk_.Start({ProgramPath()}, logName);
}

// The time counts from just before the wait for the window. A failed deal therefore reports both
// waits together, which can come to more than kStartTimeout.
testing::AssertionResult Game::StartFailure(const std::string& what,
                                            std::chrono::steady_clock::time_point started) {
    const auto waited = std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - started);
    return testing::AssertionFailure()
           << what << " after " << waited.count() << " ms; the program (pid " << pid_ << ") "
           << desk_.ProcessState(pid_) << ".\nIts output so far:\n"
           << (Log().empty() ? std::string("  (none)\n") : Log()) << "Windows on the desktop:\n"
           << desk_.DescribeWindows();
}

// The size is part of the test because a message box of the program carries the same title.
bool Game::IsMain(const WindowInfo& i) const {
    return i.pid == pid_ && i.name == "Duplora" && i.viewable && i.rect.w == kWidth &&
           i.rect.h == kHeight;
}

// Tries the remembered window first and searches the desktop only if that one is gone, hidden or
// of another size. A window found under a new id replaces main_ and has its damage watched, which
// the waits for a quiet board rely on.
std::optional<WindowInfo> Game::Main() {
    if (main_) {
        auto i = desk_.Info(main_);
        if (i && i->viewable && i->rect.w == kWidth && i->rect.h == kHeight) {
            return i;
        }
    }
    for (const auto& i : desk_.Windows()) {
        if (IsMain(i)) {
            if (i.id != main_) {
                main_ = i.id;
                desk_.WatchDamage(main_);
            }
            return i;
        }
    }
    // Nothing matches in full, so the caller gets what is still known of the old window, for
    // instance while it is hidden.
    if (main_) {
        return desk_.Info(main_);
    }
    return std::nullopt;
}

Window Game::MainId() {
    // Called for its side effect: it brings main_ up to date before the id is handed out.
    Main();
    return main_;
}

// Without a window this gives a default Rect rather than an error, so a caller that must tell the
// difference should ask Main.
Rect Game::MainRect() {
    auto i = Main();
    return i ? i->rect : Rect{};
}

void Game::MoveTo(int x, int y) {
    Rect r = MainRect();
    desk_.MoveTo(r.x + x, r.y + y);
}

void Game::Click(int x, int y, unsigned button) {
    Rect r = MainRect();
    desk_.Click(r.x + x, r.y + y, button);
}

// Leaves the button held down until Release, for drags and for looking at pressed buttons.
void Game::Press(int x, int y, unsigned button) {
    Rect r = MainRect();
    desk_.MoveTo(r.x + x, r.y + y);
    desk_.Press(button);
}

Image Game::Grab(const Rect& c) {
    Rect r = MainRect();
    return desk_.Grab({r.x + c.x, r.y + c.y, c.w, c.h});
}

// Grabs the board once and cuts the cells out of that picture, so all 30 are compared at the same
// moment. The last cell, column 5 and row 4, starts at (175, 140) and ends exactly at the board's
// 210 by 175. Until back_ is known the top left cell is the pattern, which alone would accept an
// empty board, hence the colour count.
bool Game::AllBacks() {
    Image board = Grab(kBoard);
    Image first = back_.Empty() ? board.Crop({0, 0, kCell, kCell}) : back_;
    if (first.CountDistinctColours() < 2) {
        return false; // the plain board before the deal
    }
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            if (!(board.Crop({kCell * col, kCell * row, kCell, kCell}) == first)) {
                return false;
            }
        }
    }
    return true;
}

testing::AssertionResult Game::WaitAllBacks(Ms timeout) {
    if (desk_.WaitUntil([this] { return AllBacks(); }, timeout, 50ms)) {
        return testing::AssertionSuccess();
    }
    std::string shot = ShotPath("failed-deal-" + std::to_string(pid_));
    Picture().SavePng(shot);
    return testing::AssertionFailure()
           << "the board does not show 30 equal coin backs (see " << shot << ")";
}

bool Game::WaitBoardQuiet(Ms quiet, Ms timeout) {
    return desk_.WaitQuiet(MainId(), kBoard, quiet, timeout);
}

// The picture before the click is what tells a turn from a click without effect, so it must be
// taken first. The click goes to the middle of the cell: for column 2, row 1 the cell starts at
// (95, 90) and the click lands on (112, 107).
std::optional<Image> Game::Turn(int col, int row) {
    Image before = Cell(col, row);
    desk_.DrainDamage(MainId());
    Rect c = CellRect(col, row);
    Click(c.x + kCell / 2, c.y + kCell / 2);
    if (!desk_.WaitUntil([&] { return !(Cell(col, row) == before); }, 30s)) {
        return std::nullopt;
    }
    WaitBoardQuiet(300ms, 30s);
    return Cell(col, row);
}

bool Game::OnTop() {
    return desk_.HasNetWmState(MainId(), "_NET_WM_STATE_ABOVE");
}

std::vector<WindowInfo> Game::OwnWindows() {
    std::vector<WindowInfo> out;
    for (auto& w : desk_.Windows()) {
        if (w.pid == pid_ && w.viewable) {
            out.push_back(w);
        }
    }
    return out;
}

// The main window is excluded by id, so asking for a window with the same title does not return
// it.
std::optional<WindowInfo> Game::WaitOwnWindow(const std::string& name, Ms timeout) {
    return desk_.WaitWindow(
        [&](const WindowInfo& w) {
            return w.pid == pid_ && w.viewable && w.name == name && w.id != main_;
        },
        timeout);
}

std::optional<WindowInfo> Game::WaitMessageBox(Ms timeout) {
    return desk_.WaitWindow(
        [&](const WindowInfo& w) {
            // The size test also keeps out a main window that was re-created and whose new id is
            // not yet in main_; the override-redirect test keeps out menus and tooltips.
            return w.pid == pid_ && w.viewable && w.name == "Duplora" && w.id != main_ &&
                   !(w.rect.w == kWidth && w.rect.h == kHeight) && !w.overrideRedirect;
        },
        timeout);
}

bool Game::DismissMessageBox(const WindowInfo& box, Ms timeout) {
    return desk_.WaitUntil(
        [&] {
            // The result is left unused on purpose of the loop: Return is sent even if the focus
            // was not seen within five seconds, and only the box's disappearance ends the rounds.
            desk_.WaitUntil([&] { return desk_.FocusWithin(box.id); }, Ms(5000));
            desk_.KeyTap(XK_Return);
            return desk_.WaitGone(box.id, Ms(5000));
        },
        timeout);
}

std::optional<WindowInfo> Game::WaitPopupMenu(Ms timeout) {
    // A menu is a window of its own straight on the root, outside the window
    // manager's care; the tooltip is one too, but says what it is.
    return desk_.WaitWindow(
        [&](const WindowInfo& w) {
            return w.pid == pid_ && w.viewable && w.overrideRedirect && !HasType(w, "TOOLTIP") &&
                   desk_.TopLevelOf(w.id) == w.id;
        },
        timeout);
}

bool Game::ChooseFromMenu(unsigned long keysym) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        desk_.KeyTap(keysym);
        // A zero timeout makes WaitPopupMenu a look at the present state, repeated here until no
        // menu is found. With three attempts of five seconds each, a menu that stays open costs
        // about 15 seconds.
        if (desk_.WaitUntil([&] { return !WaitPopupMenu(Ms(0)); }, Ms(5000))) {
            return true;
        }
    }
    return false;
}

std::optional<WindowInfo> Game::Tooltip() {
    if (UnderWine()) {
        // Wine names no window type: the tooltip is a small window of the
        // program straight on the root, outside the window manager's care.
        for (auto& w : OwnWindows()) {
            // The height limit separates the tooltip from a pop-up menu, which is also an
            // override-redirect window directly on the root.
            if (w.overrideRedirect && w.id != main_ && w.rect.h < 40 &&
                desk_.TopLevelOf(w.id) == w.id) {
                return w;
            }
        }
        return std::nullopt;
    }
    for (auto& w : OwnWindows()) {
        if (HasType(w, "TOOLTIP")) {
            return w;
        }
    }
    return std::nullopt;
}

std::optional<WindowInfo> Game::TrayIcon() {
    if (UnderWine()) {
        // Wine's own shell (explorer.exe) shows the icons of every program of
        // the prefix, each in a window embedded in the notification area.
        const Window tray = desk_.TrayOwner();
        const long trayPid = tray ? desk_.PidOf(tray) : 0;
        for (auto& w : desk_.Windows()) {
            // Icons belong to Wine's shell process here, so windows of the game itself are passed
            // over, as are the tray's own and those without a known pid.
            if (!w.viewable || w.pid == 0 || w.pid == trayPid || w.pid == pid_) {
                continue;
            }
            for (Window p = desk_.Parent(w.id); p != 0; p = desk_.Parent(p)) {
                // Without a tray trayPid is 0, and so is the pid of an ancestor that names none;
                // the second test stops those two zeros from counting as a match.
                if (desk_.PidOf(p) == trayPid && trayPid != 0) {
                    return w;
                }
            }
        }
        return std::nullopt;
    }
    // The icon is a window of the program embedded in a window of another
    // program, the notification area.
    for (auto& w : OwnWindows()) {
        for (Window p = desk_.Parent(w.id); p != 0; p = desk_.Parent(p)) {
            long owner = desk_.PidOf(p);
            // An ancestor with pid 0 names no owner and proves nothing, so the walk goes on upward
            // past it.
            if (owner != 0 && owner != pid_) {
                return w;
            }
        }
    }
    return std::nullopt;
}

// Gives the fraction of the rectangle's pixels that Count finds in the colour, from 0 to 1.
double Game::Share(const Rect& r, std::uint32_t colour) {
    Image img = Grab(r);
    return static_cast<double>(img.Count(colour, 2)) / (r.w * r.h);
}

void Game::RememberNoOverlays() {
    baseline_["help"] = Share(kHelpRect, kHelpColour);
    baseline_["config"] = Share(kConfigRect, kPanelColour);
    baseline_["aboutLeft"] = Share(kAboutLeftStrip, kPanelColour);
    baseline_["aboutBottom"] = Share(kAboutBottomStrip, kPanelColour);
}

bool Game::HelpShown() {
    // The margin is added to the earlier share: with 0.05 before, more than 0.45 of the rectangle
    // must now have the colour. A baseline never remembered reads as 0.
    return Share(kHelpRect, kHelpColour) > baseline_["help"] + 0.4;
}

// The configuration panel has the same background colour, so only the two strips outside it can
// tell the panels apart, and both must be filled.
bool Game::AboutShown() {
    return Share(kAboutLeftStrip, kPanelColour) > baseline_["aboutLeft"] + 0.5 &&
           Share(kAboutBottomStrip, kPanelColour) > baseline_["aboutBottom"] + 0.5;
}

bool Game::ConfigShown() {
    // The about panel covers the whole configuration rectangle in the same colour, so it has to be
    // ruled out first.
    return !AboutShown() && Share(kConfigRect, kPanelColour) > baseline_["config"] + 0.4;
}

// Derives the frame from the surplus size. A 449 by 212 window gives a border of 3 and a caption
// of 212 - 184 - 3 = 25, while one of exactly 443 by 184 gives zero for both. The lower bound of
// zero keeps a smaller window from shifting the origin outward.
Rect Game::ThemesClient(const WindowInfo& dialog) {
    const int border = std::max((dialog.rect.w - kThemesWidth) / 2, 0);
    const int caption = std::max(dialog.rect.h - kThemesHeight - border, 0);
    return {dialog.rect.x + border, dialog.rect.y + caption, kThemesWidth, kThemesHeight};
}

std::vector<Image> Game::DialogFaces(const WindowInfo& dialog, bool colors) {
    const Rect client = ThemesClient(dialog);
    std::vector<Image> faces;
    for (int k = 0; k < 15; ++k) {
        // Faces lie in three rows of five: number 7 is column 2, row 1, so its corner is (88, 75)
        // in the default set and (312, 75) in the colour set.
        Rect f = colors ? ColorsFaceRect(k) : DefaultFaceRect(k);
        faces.push_back(desk_.Grab({client.x + f.x, client.y + f.y, f.w, f.h}));
    }
    return faces;
}

void Game::ClickIn(const WindowInfo& w, int x, int y, unsigned button) {
    const Rect client = ThemesClient(w);
    desk_.Click(client.x + x, client.y + y, button);
}

testing::AssertionResult Game::OpenConfig() {
    Click(kConfigZone.cx(), kConfigZone.cy());
    if (!desk_.WaitUntil([&] { return ConfigShown(); }, 30s)) {
        return testing::AssertionFailure() << "the configuration panel did not open";
    }
    MoveTo(200, 140); // away from the boxes, so that none is drawn as hovered
    desk_.Wait(200ms);
    return testing::AssertionSuccess();
}

testing::AssertionResult Game::CloseConfig() {
    // The offsets are relative to the panel and lead to the client point (130, 209) on its OK
    // button.
    Click(kConfigRect.x + 56 + 48, kConfigRect.y + 144 + 12);
    if (!desk_.WaitUntil([&] { return !ConfigShown(); }, 30s)) {
        return testing::AssertionFailure() << "the configuration panel did not close";
    }
    return testing::AssertionSuccess();
}

// The pointer is parked at the same spot before both the first and the later pictures, so hover
// drawing does not pass for a change of state.
testing::AssertionResult Game::Toggle(const Rect& box) {
    MoveTo(200, 140);
    desk_.Wait(100ms);
    Image before = Grab(box);
    Click(box.x + 8, box.y + 12);
    MoveTo(200, 140);
    Image last = before;
    auto settled = [&] {
        Image now = Grab(box);
        // At rest means two grabs in a row, 150 ms apart, that agree with each other and differ
        // from the start. As last begins as before, the first grab can never satisfy this.
        bool rest = now == last && !(now == before);
        last = std::move(now);
        return rest;
    };
    if (!desk_.WaitUntil(settled, 5s, 150ms)) {
        return testing::AssertionFailure() << "the box at " << box << " did not change";
    }
    return testing::AssertionSuccess();
}

std::string Game::StorePath() const {
    if (UnderWine()) {
        return "HKEY_CURRENT_USER\\software\\Veltrano\\Duplora";
    }
    return desk_.configHome() + "/Veltrano/Duplora.conf";
}

std::string Game::StoreText() const {
    if (UnderWine()) {
        // "reg query" lists the key's values, one a line: name, type, value.
        return Output("DUPLORA_WINEPREFIX=" + Quoted(WinePrefix()) + " " + Quoted(WineRun()) +
                      " reg query " + Quoted(StorePath()) + " 2>/dev/null");
    }
    std::ifstream in(StorePath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps only values that are whole numbers and leaves out the rest without complaint. Section
// headers in the file are skipped, not joined to the names, so of two equal names in different
// sections the later one wins.
std::map<std::string, long> Game::ReadStore() const {
    std::map<std::string, long> values;
    if (UnderWine()) {
        std::istringstream lines(StoreText());
        std::string line;
        while (std::getline(lines, line)) {
            const auto type = line.find("REG_DWORD");
            if (type == std::string::npos) {
                continue;
            }
            const std::string name = Trim(line.substr(0, type));
            const unsigned long v = std::stoul(Trim(line.substr(type + 9)), nullptr, 0);
            // The registry lists a DWORD unsigned, so negative numbers come back through 32 bits:
            // 0xffffff9c is read as 4294967196 and stored as -100.
            values[name] = static_cast<long>(static_cast<std::int32_t>(v));
        }
        return values;
    }
    std::ifstream in(StorePath());
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '[' || line[0] == ';' || line[0] == '#') {
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        std::string key = Unescape(Trim(line.substr(0, eq)));
        std::string value = Trim(line.substr(eq + 1));
        char* end = nullptr;
        long v = std::strtol(value.c_str(), &end, 0);
        // The number must fill the whole value: "120" is kept, while "true", "12px" and an empty
        // value are not.
        if (end && end != value.c_str() && *end == '\0') {
            values[key] = v;
        }
    }
    return values;
}

} // namespace e2e
