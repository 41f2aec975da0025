// The program as Windows sees it from outside: its icons, its manifest and its
// size, read from the built duplora.exe through the resource functions.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr WORD kManifest = 24; // RT_MANIFEST
constexpr WORD kIcon = 3;      // RT_ICON
constexpr WORD kIconGroup = 14; // RT_GROUP_ICON

class ProgramFile : public testing::Test {
protected:
    static void SetUpTestSuite() {
        module_ = LoadLibraryExA(DUPLORA_PROGRAM, nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    }
    static void TearDownTestSuite() {
        if (module_) {
            FreeLibrary(module_);
        }
    }
    void SetUp() override { ASSERT_NE(module_, nullptr) << DUPLORA_PROGRAM; }

    // The bytes of one resource; empty when there is none.
    static std::vector<std::uint8_t> Resource(const char* name, WORD type) {
        HRSRC found = FindResourceA(module_, name, MAKEINTRESOURCEA(type));
        HGLOBAL loaded = found ? LoadResource(module_, found) : nullptr;
        const auto* bytes = loaded ? static_cast<const std::uint8_t*>(LockResource(loaded)) : nullptr;
        if (!bytes) {
            return {};
        }
        return {bytes, bytes + SizeofResource(module_, found)};
    }

    static HMODULE module_;
};

HMODULE ProgramFile::module_ = nullptr;

std::uint32_t Read(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | b.at(at + static_cast<std::size_t>(i));
    }
    return v;
}

std::uint32_t ReadBigEndian32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b.at(at)} << 24) | (b.at(at + 1) << 16) | (b.at(at + 2) << 8) |
           b.at(at + 3);
}

struct Image {
    int size;
    int bits;
};

struct IconCase {
    const char* name;
    std::vector<Image> images;
};

void PrintTo(const IconCase& c, std::ostream* os) { *os << c.name; }

class Icons : public ProgramFile, public testing::WithParamInterface<IconCase> {};

// Each image of the group is there in the order and depth listed, and a 32-bit
// image has real alpha: some pixels partly covered, none of it a bare mask.
TEST_P(Icons, HoldEveryImageWithAlpha) {
    const IconCase& c = GetParam();
    const std::vector<std::uint8_t> group = Resource(c.name, kIconGroup);
    ASSERT_GE(group.size(), 6u) << c.name << ": no icon group";
    ASSERT_EQ(Read(group, 4, 2), c.images.size());
    for (std::size_t i = 0; i < c.images.size(); ++i) {
        const std::size_t entry = 6 + 14 * i;
        const Image want = c.images[i];
        EXPECT_EQ(group.at(entry), want.size % 256) << "image " << i;
        EXPECT_EQ(Read(group, entry + 6, 2), static_cast<std::uint32_t>(want.bits)) << "image " << i;
        const auto id = static_cast<WORD>(Read(group, entry + 12, 2));
        const std::vector<std::uint8_t> image = Resource(MAKEINTRESOURCEA(id), kIcon);
        ASSERT_GE(image.size(), 40u) << "image " << i;
        if (std::memcmp(image.data(), "\x89PNG", 4) == 0) {
            EXPECT_EQ(want.size, 256) << "image " << i << ": only the largest is a PNG";
            EXPECT_EQ(ReadBigEndian32(image, 16), 256u) << "image " << i << ": PNG width";
            EXPECT_EQ(image.at(25), 6) << "image " << i << ": PNG colour type RGBA";
            continue;
        }
        EXPECT_EQ(Read(image, 4, 4), static_cast<std::uint32_t>(want.size)) << "image " << i;
        EXPECT_EQ(Read(image, 14, 2), static_cast<std::uint32_t>(want.bits)) << "image " << i;
        if (want.bits == 32) {
            const std::size_t pixels = static_cast<std::size_t>(want.size) * want.size;
            ASSERT_GE(image.size(), 40 + 4 * pixels) << "image " << i;
            int partial = 0;
            for (std::size_t p = 0; p < pixels; ++p) {
                const std::uint8_t alpha = image[40 + 4 * p + 3];
                partial += alpha > 0 && alpha < 255;
            }
            EXPECT_GT(partial, 0) << "image " << i << ": no pixel partly covered";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Program, Icons,
    testing::Values(
        IconCase{"MAINICON", {{16, 32}, {24, 32}, {32, 32}, {48, 32}, {64, 32}, {256, 32}}},
        IconCase{"TRAY_ICO", {{20, 4}, {16, 32}, {20, 32}, {24, 32}, {32, 32}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The manifest names the systems the program is known on, asks for no
// elevation and declares per-monitor DPI awareness: the window scales itself,
// so the system must not stretch it as a bitmap.
TEST_F(ProgramFile, HoldsItsManifest) {
    const std::vector<std::uint8_t> bytes = Resource(MAKEINTRESOURCEA(1), kManifest);
    ASSERT_FALSE(bytes.empty()) << "no manifest resource 1";
    const std::string manifest(bytes.begin(), bytes.end());
    EXPECT_NE(manifest.find("<assembly"), std::string::npos);
    for (const char* os : {"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // 10 and 11
                           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // 8.1
                           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // 8
                           "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // 7
                           "{e2011457-1546-43c5-a5fe-008deee3d3f0}"}) { // Vista
        EXPECT_NE(manifest.find(std::string("<supportedOS Id=\"") + os + "\"/>"),
                  std::string::npos)
            << os;
    }
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos);
}

// The program is small: stripped, with the pictures and the sound inside.
TEST_F(ProgramFile, IsUnderOneMegabyte) {
    EXPECT_LT(std::filesystem::file_size(DUPLORA_PROGRAM), 1000000u);
}

} // namespace
