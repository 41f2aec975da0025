// The program as a player gets it, started from where it is installed
// (DUPLORA_PROGRAM, else the build's): it maps its window, deals, and finds its own
// sound. The board with two coins face up is kept as shots/screenshot.png, the
// picture shown by the README and named by the AppStream metainfo.
//
// Which copy of the sound the program found is read from a small library
// preloaded into it that notes every sound file handed to libcanberra, so the
// check needs no sound device. DUPLORA_EXPECT_SOUND names the copy that must be
// found; without it any copy of the game's own sound will do.
#include "tests/e2e/game.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(Installed, MapsItsWindowDealsAndFindsItsSound) {
    Desktop desk;
    Game game(desk);
    const std::string spyLog = desk.home() + "/sounds.txt";
    ASSERT_TRUE(game.Start(
        {std::string("LD_PRELOAD=") + DUPLORA_E2E_SOUND_SPY, "DUPLORA_SOUND_SPY_LOG=" + spyLog}));
    EXPECT_EQ(game.MainRect(), (Rect{kLeft, kTop, kWidth, kHeight}));

    // Each coin asks for the sound once it shows its face.
    ASSERT_TRUE(game.Turn(1, 1));
    ASSERT_TRUE(game.Turn(4, 2));
    game.Picture().SavePng(ShotPath("screenshot"));
    ASSERT_TRUE(desk.WaitUntil([&] { return fs::exists(spyLog); }, 5s))
        << "the program asked for no sound file; its output:\n"
        << game.Log();

    const std::vector<std::string> found = Lines(ReadFile(spyLog));
    ASSERT_FALSE(found.empty());
    const char* expected = std::getenv("DUPLORA_EXPECT_SOUND");
    for (const std::string& file : found) {
        if (expected != nullptr && *expected != '\0') {
            EXPECT_EQ(fs::path(file), fs::path(expected).lexically_normal());
        } else {
            EXPECT_EQ(fs::path(file).filename(), "vira.wav");
            EXPECT_TRUE(ReadFile(file) == ReadFile(DUPLORA_E2E_SOUND))
                << file << " is not the game's sound";
        }
    }
}

} // namespace
} // namespace e2e
