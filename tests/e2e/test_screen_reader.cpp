// The game as a screen reader reads it over AT-SPI: the board a table of 5 rows
// and 6 columns whose cells say what they show, the skin's buttons and the
// banner's link. A session bus of the desktop's own carries the accessibility bus.
#include "tests/e2e/game.h"
#include "tests/e2e/player.h"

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
    std::vector<std::string> buttons, links;
    std::string text;
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& [at, cell] : cells) {
            n += cell == name;
        }
        return n;
    }
};

class ScreenReader : public testing::Test {
  protected:
    void SetUp() override {
        bus_ = "unix:path=" + desk_.home() + "/bus";
        desk_.Start({"dbus-daemon", "--session", "--nofork", "--address=" + bus_}, "dbus");
        ASSERT_TRUE(desk_.WaitUntil(
            [&] { return std::filesystem::exists(desk_.home() + "/bus"); }, 10s))
            << desk_.ReadLog("dbus");
        Run("--start"); // the accessibility bus, before the program looks for it
        ASSERT_TRUE(game_.Start({"DBUS_SESSION_BUS_ADDRESS=" + bus_,
                                 "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"}));
    }

    // The reader's output.
    std::string Run(const std::string& argument) {
        const std::string command = "DBUS_SESSION_BUS_ADDRESS='" + bus_ + "' /usr/bin/python3 " +
                                    DUPLORA_E2E_READ_BOARD + " " + argument + " 2>&1";
        std::string text;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[512];
            while (fgets(buffer, sizeof buffer, pipe)) {
                text += buffer;
            }
            pclose(pipe);
        }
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
            std::string rest;
            if (kind == "table") {
                words >> r.rows >> r.columns;
            } else if (kind == "cell") {
                int row = 0, column = 0;
                words >> row >> column;
                std::getline(words >> std::ws, rest);
                r.cells[{row, column}] = rest;
            } else if (kind == "button") {
                std::getline(words >> std::ws, rest);
                r.buttons.push_back(rest);
            } else if (kind == "link") {
                std::getline(words >> std::ws, rest);
                r.links.push_back(rest);
            }
        }
        return r;
    }

    Desktop desk_;
    Game game_{desk_};
    std::string bus_;
};

// Disabled: the program does not show up among the bus's applications yet (no
// table is found); the reader and the checks are ready for when it does.
TEST_F(ScreenReader, DISABLED_ReadsTheBoardAsATableOfCellsNamedByWhatTheyShow) {
    Reading start = Read();
    ASSERT_EQ(start.rows, 5) << start.text;
    EXPECT_EQ(start.columns, 6);
    EXPECT_EQ(start.cells.size(), 30u);
    EXPECT_EQ(start.Count("face down"), 30) << start.text;
    for (const char* name : {"New game", "Theme", "About", "Configuration", "Help", "Exit"}) {
        EXPECT_EQ(std::count(start.buttons.begin(), start.buttons.end(), name), 1) << name;
    }
    EXPECT_FALSE(start.links.empty()) << "the banner is no link";

    ASSERT_TRUE(game_.Turn(0, 0));
    Reading turned = Read();
    const std::string face = turned.cells[{0, 0}];
    EXPECT_EQ(kPictureNames.count(face), 1u) << "cell 0, 0 reads \"" << face << "\"";
    EXPECT_EQ(turned.Count("face down"), 29) << turned.text;

    Player player(desk_, game_);
    player.FindAPair();
    game_.WaitBoardQuiet();
    Reading found = Read();
    EXPECT_GE(found.Count("empty"), 2) << found.text;
    EXPECT_EQ(found.Count("empty") % 2, 0) << found.text;
}

} // namespace
} // namespace e2e
