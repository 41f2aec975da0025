// The application object for the window tests, on Qt's offscreen platform, with
// the settings store in a folder of its own that is removed at the end.
#include "platform/forms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string folder = (std::filesystem::temp_directory_path() / "duplora-ui-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        return 2;
    }
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    int result = 0;
    {
        duplora::TApplication application(argc, argv);
        application.SetTitle("Duplora");
        result = RUN_ALL_TESTS();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
