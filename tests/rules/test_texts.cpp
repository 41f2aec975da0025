#include "ui/rules/texts.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace duplora::rules;

namespace {

TEST(Texts, HelpLinesAreKeptSpaceForSpace) {
    ASSERT_EQ(kHelpLines.size(), 37u);
    EXPECT_EQ(kHelpLines[0], std::string(17, ' ') + "***** Duplora *****");
    EXPECT_EQ(kHelpLines[6], " Rules: ");
    EXPECT_EQ(kHelpLines[27], " Always on top - Make the game stay at the ");
    EXPECT_EQ(kHelpLines[32], "program ");
    EXPECT_EQ(kHelpLines[36], " ");
    const int emptyLines[] = {2, 4, 6, 13, 18, 26, 35}; // 1-based
    for (int line : emptyLines) {
        EXPECT_TRUE(kHelpLines[line - 1].empty()) << "line " << line;
    }
}

TEST(Texts, AboutPanelTexts) {
    // Kept as written, typos included.
    EXPECT_EQ(kAboutAdvertise, "You you want to advertize below, send me an email.");
    // The e-mail address is on the reserved example domain.
    EXPECT_TRUE(kAboutEmail.ends_with("@example.org"));
    // Spaced capitals: every second character is a space.
    for (std::size_t i = 1; i < kAboutFamily.size(); i += 2) {
        EXPECT_EQ(kAboutFamily[i], ' ') << i;
    }
}

} // namespace
