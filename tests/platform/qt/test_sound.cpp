// Finding and starting the coin sound. The machines that run these tests may
// have no sound device at all: every request must still come back at once and
// quietly.
#include "platform/desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace duplora {
namespace {

namespace fs = std::filesystem;

// Three seconds of silence, 8 kHz mono, 16 bits.
constexpr int kSilenceSeconds = 3;

void WriteSilence(const fs::path& path) {
    const std::uint32_t rate = 8000;
    const std::uint32_t dataBytes = rate * 2 * kSilenceSeconds;
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.put(static_cast<char>(v >> (8 * i) & 0xFF));
        }
    };
    const auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    out << "RIFF";
    u32(36 + dataBytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(dataBytes);
    out << std::string(dataBytes, '\0');
}

// Runs each test in a fresh folder of its own, which is the current folder.
class Sound : public testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        folder_ = fs::temp_directory_path() /
                  ("duplora-sound-" + std::to_string(getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
        fs::current_path(folder_);
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }

    fs::path previous_;
    fs::path folder_;
};

TEST_F(Sound, FileIsLookedUpInTheCurrentFolderThenBesideTheProgram) {
    const fs::path program = fs::read_symlink("/proc/self/exe");
    const std::string programName = program.filename().string();
    WriteSilence(folder_ / "tone.wav");
    fs::create_directory(folder_ / "folder.wav");

    struct Case {
        std::string name;
        std::string expected;
    };
    const Case beside[] = {
        {"tone.wav", (folder_ / "tone.wav").string()},
        {(folder_ / "tone.wav").string(), (folder_ / "tone.wav").string()},
        {"missing.wav", ""},
        {(folder_ / "missing.wav").string(), ""},
        {"folder.wav", ""},
        {"", ""},
        // Any file next to the running program will do: the program itself.
        {programName, program.string()},
    };
    for (const Case& c : beside) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SoundFilePath(c.name), c.expected);
    }

    // A copy in the current folder comes first.
    std::ofstream(folder_ / programName) << "x";
    EXPECT_EQ(SoundFilePath(programName), (folder_ / programName).string());
}

// An installed tree keeps the sound in its data folder, found from the program's
// folder the same way as in the installed prefix, wherever the tree was unpacked.
TEST_F(Sound, TheDataFolderBesideTheProgramComesBeforeTheProgramFolder) {
    const fs::path programFolder = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path data = (programFolder / DUPLORA_DATADIR_FROM_BINDIR).lexically_normal();
    // Only what this test makes is removed again.
    fs::path made = data;
    while (!fs::exists(made.parent_path())) {
        made = made.parent_path();
    }
    const bool existed = fs::exists(data);
    fs::create_directories(data);
    const std::string name = "duplora-data-" + std::to_string(getpid()) + ".wav";
    WriteSilence(data / name);
    EXPECT_EQ(SoundFilePath(name), (data / name).string());

    std::ofstream(programFolder / name) << "x";
    EXPECT_EQ(SoundFilePath(name), (data / name).string());
    fs::remove(programFolder / name);
    WriteSilence(folder_ / name);
    EXPECT_EQ(SoundFilePath(name), (folder_ / name).string());

    fs::remove(data / name);
    if (!existed) {
        fs::remove_all(made);
    }
}

TEST_F(Sound, EveryRequestReturnsBeforeTheSoundCouldHaveEnded) {
    WriteSilence(folder_ / "tone.wav");
    std::ofstream(folder_ / "broken.wav") << "RIFF, but not a wave";
    std::ofstream(folder_ / "empty.wav");

    const char* names[] = {"tone.wav",  "tone.wav", "missing.wav", "broken.wav",
                           "empty.wav", "",         "tone.wav"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_NO_THROW(PlaySoundAsync(name));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(kSilenceSeconds));
    }
}

// Everything written to the standard error stream while run() runs.
template <typename Run> std::string StandardErrorOf(const Run& run) {
    const fs::path capture = fs::current_path() / "stderr.txt";
    const int saved = dup(STDERR_FILENO);
    const int file = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDERR_FILENO);
    close(file);
    run();
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::ifstream in(capture);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(Sound, WithoutASoundDeviceOnlyTheFirstRequestIsTried) {
    WriteSilence(folder_ / "tone.wav");
    StandardErrorOf([] { PlaySoundAsync("tone.wav"); });
    // Whatever the first request made the sound library say (with no device
    // it complains), later requests are silent.
    EXPECT_EQ(StandardErrorOf([] {
                  PlaySoundAsync("tone.wav");
                  PlaySoundAsync("tone.wav");
              }),
              "");
}

} // namespace
} // namespace duplora
