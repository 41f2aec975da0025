// The game as a screen reader reads it over AT-SPI: the board a table of 5 rows
// and 6 columns whose cells say what they show and whose focus cell is the
// accessible focus, the skin's buttons, the banner's link and the win message;
// and what it hears as the game goes on. A session bus of the desktop's own
// carries the accessibility bus, switched on as a screen reader does it.
#include "tests/e2e/game.h"
#include "tests/e2e/keys_ready.h"
#include "tests/e2e/player.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

using namespace std::chrono_literals;

namespace e2e {
namespace {

const std::set<std::string> kPictureNames = {"star", "heart", "moon",    "sun",    "anchor",
                                             "key",  "crown", "note",    "bolt",   "leaf",
                                             "diamond", "clover", "spade", "bell", "fish"};

struct Reading {
    int rows = 0, columns = 0;
    std::map<std::pair<int, int>, std::string> cells; // (row, column)
    std::vector<std::pair<int, int>> focus;           // (row, column)
    std::vector<std::string> buttons, links, dialogs, texts;
    std::string text;
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& [at, cell] : cells) {
            n += cell == name;
        }
        return n;
    }
};

// The rest of a line after its first word.
std::string Rest(std::istringstream& words) {
    std::string rest;
    std::getline(words >> std::ws, rest);
    return rest;
}

class ScreenReader : public testing::Test {
  protected:
    void SetUp() override {
        if (UnderWine()) {
            // Active Accessibility needs no bus: the reader asks the window.
            ASSERT_TRUE(game_.Start());
            ASSERT_TRUE(WaitTakesKeys(desk_, game_));
            return;
        }
        bus_ = "unix:path=" + desk_.home() + "/bus";
        desk_.Start({"dbus-daemon", "--session", "--nofork", "--address=" + bus_}, "dbus");
        ASSERT_TRUE(desk_.WaitUntil(
            [&] { return std::filesystem::exists(desk_.home() + "/bus"); }, 10s))
            << desk_.ReadLog("dbus");
        // The screen reader is there before the program: the bus says so, and
        // the program switches its side on as it starts (no switch of our own).
        const std::string started = Run("--start");
        ASSERT_TRUE(started.empty()) << started;
        desk_.Start({"/usr/bin/python3", "-u", DUPLORA_E2E_READ_BOARD, "--listen"}, "reader",
                    {"DBUS_SESSION_BUS_ADDRESS=" + bus_});
        ASSERT_TRUE(desk_.WaitUntil(
            [&] { return desk_.ReadLog("reader").find("listening") != std::string::npos; },
            15s))
            << desk_.ReadLog("reader");
        ASSERT_TRUE(game_.Start({"DBUS_SESSION_BUS_ADDRESS=" + bus_}));
    }

    // The reader's output: over AT-SPI, or under Wine through Active
    // Accessibility by a Windows program in the game's own Wine prefix.
    std::string Run(const std::string& argument) {
        std::string command = "DBUS_SESSION_BUS_ADDRESS='" + bus_ + "' /usr/bin/python3 " +
                              DUPLORA_E2E_READ_BOARD + " " + argument + " 2>&1";
        if (UnderWine()) {
            // The reader is built with the program, in its build's tests/platform/win32/.
            const std::string reader =
                (std::filesystem::path(ProgramPath()).parent_path() / "tests" / "platform" / "win32" /
                 "duplora_read_board.exe")
                    .string();
            command = "DISPLAY='" + desk_.displayName() + "' DUPLORA_WINEPREFIX='" +
                      game_.WinePrefix() + "' " + DUPLORA_E2E_WINE_RUN + " '" + reader + "' 2>&1";
        }
        std::string text;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[512];
            while (fgets(buffer, sizeof buffer, pipe)) {
                text += buffer;
            }
            pclose(pipe);
        }
        std::erase(text, '\r'); // a Windows program's line ends
        return text;
    }

    Reading Read() {
        Reading r;
        r.text = Run(std::to_string(game_.pid()));
        std::istringstream lines(r.text);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            int row = 0, column = 0;
            if (kind == "table") {
                words >> r.rows >> r.columns;
            } else if (kind == "cell") {
                words >> row >> column;
                r.cells[{row, column}] = Rest(words);
            } else if (kind == "focus") {
                words >> row >> column;
                r.focus.push_back({row, column});
            } else if (kind == "button") {
                r.buttons.push_back(Rest(words));
            } else if (kind == "link") {
                r.links.push_back(Rest(words));
            } else if (kind == "dialog") {
                r.dialogs.push_back(Rest(words));
            } else if (kind == "text") {
                r.texts.push_back(Rest(words));
            }
        }
        return r;
    }

    // What the listening reader heard: the lines of one kind ("name", "focus",
    // "window"), each the role and the name.
    std::vector<std::string> Heard(const std::string& kind) {
        std::vector<std::string> heard;
        std::istringstream lines(desk_.ReadLog("reader"));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.starts_with(kind + " ")) {
                heard.push_back(line.substr(kind.size() + 1));
            }
        }
        return heard;
    }
    bool HeardName(const std::string& roleAndName) {
        const auto names = Heard("name");
        return std::find(names.begin(), names.end(), roleAndName) != names.end();
    }

    Desktop desk_;
    Game game_{desk_};
    std::string bus_;
};

TEST_F(ScreenReader, ReadsTheBoardAsATableOfCellsNamedByWhatTheyShow) {
    Reading start = Read();
    ASSERT_EQ(start.rows, 5) << start.text;
    EXPECT_EQ(start.columns, 6);
    EXPECT_EQ(start.cells.size(), 30u);
    EXPECT_EQ(start.Count("face down"), 30) << start.text;
    EXPECT_TRUE(start.focus.empty()) << "a focus cell before any key";
    for (const char* name : {"New game", "Theme", "About", "Configuration", "Help", "Exit"}) {
        EXPECT_EQ(std::count(start.buttons.begin(), start.buttons.end(), name), 1) << name;
    }
    EXPECT_FALSE(start.links.empty()) << "the banner is no link";

    // The focus cell is the accessible focus, and the reader hears it move.
    desk_.KeyTap(XK_End);
    desk_.KeyTap(XK_Left);
    game_.WaitBoardQuiet();
    Reading moved = Read();
    EXPECT_EQ(moved.focus, (std::vector<std::pair<int, int>>{{0, 4}})) << moved.text;
    if (!UnderWine()) {
        EXPECT_TRUE(desk_.WaitUntil([&] { return !Heard("focus").empty(); }, 10s))
            << desk_.ReadLog("reader");
        EXPECT_EQ(Heard("focus").back(), "table-cell face down");
    }

    // The first coin turned is read by its face and announced as it shows it.
    bool first = true;
    Reading turned;
    std::pair<int, int> turnedAt;
    Hands clicks{[&](int col, int row) {
        const Rect r = CellRect(col, row);
        game_.Click(r.x + 17, r.y + 17);
        if (first) {
            first = false;
            game_.WaitBoardQuiet();
            turned = Read();
            turnedAt = {row, col};
        }
    }};
    Player player(desk_, game_, clicks);
    try {
        player.PlayAllButTheLastPair();
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    const std::string face = turned.cells[turnedAt];
    EXPECT_EQ(kPictureNames.count(face), 1u) << "the turned cell reads \"" << face << "\"";
    EXPECT_EQ(turned.Count("face down"), 29) << turned.text;
    EXPECT_TRUE(UnderWine() || HeardName("table-cell " + face)) << desk_.ReadLog("reader");

    // Found pairs are read and announced as empty.
    game_.WaitBoardQuiet();
    Reading found = Read();
    EXPECT_EQ(found.Count("empty"), 28) << found.text;
    EXPECT_TRUE(UnderWine() || HeardName("table-cell empty")) << desk_.ReadLog("reader");

    // The win message is a dialog whose text the reader reaches.
    try {
        player.TurnTheLastPair();
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    ASSERT_TRUE(game_.WaitMessageBox(30s));
    Reading won = Read();
    EXPECT_NE(std::find(won.dialogs.begin(), won.dialogs.end(), "Duplora"), won.dialogs.end())
        << won.text;
    EXPECT_TRUE(std::any_of(won.texts.begin(), won.texts.end(), [](const std::string& t) {
        return t.starts_with("Congratulations ! You won ! Your time: ");
    })) << won.text;
    if (!UnderWine()) {
        const auto windows = Heard("window");
        EXPECT_NE(std::find(windows.begin(), windows.end(), "alert Duplora"), windows.end())
            << desk_.ReadLog("reader");
    }
}

} // namespace
} // namespace e2e
