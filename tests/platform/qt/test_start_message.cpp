// The tokens a later start hands the running copy: what is taken as a token,
// the message that carries them, and what of an untrusted message counts.
#include "platform/qt/activation.h"
#include "platform/qt/start_message.h"

#include <gtest/gtest.h>

#include <string>

using namespace duplora;

namespace {

// One token and the verdict expected for it. The name becomes the end of the test's name, so it
// must be unique in the list and hold only characters that GoogleTest accepts there.
struct TokenCase {
    const char* name;
    QByteArray token;
    bool plain;
};

class PlainToken : public ::testing::TestWithParam<TokenCase> {};

TEST_P(PlainToken, IsTakenOnlyWhenPlainAndShort) {
    EXPECT_EQ(IsPlainToken(GetParam().token), GetParam().plain);
}

// LongestTaken and TooLong differ by one byte, which fixes kMaxTokenLength as an inclusive limit.
// The Zero case passes its length of 3 because a plain C string would end at the zero and test
// just "a". In the Control case the literal is split so that the "b" is not read as another hex
// digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    Tokens, PlainToken,
    ::testing::Values(TokenCase{"WlrootsToken", "3f2504e04f8911d39a0c0305e82c3301", true},
                      TokenCase{"StartupId", "openbox-1234-host-duplora-0_TIME123456", true},
                      TokenCase{"GnomeStyle", "gnome-shell/Duplora/2132-5-host_TIME98", true},
                      TokenCase{"LongestTaken", QByteArray(kMaxTokenLength, 'a'), true},
                      TokenCase{"TooLong", QByteArray(kMaxTokenLength + 1, 'a'), false},
                      TokenCase{"Empty", "", false}, TokenCase{"Space", "two words", false},
                      TokenCase{"Quote", "a\"b", false}, TokenCase{"Backslash", "a\\b", false},
                      TokenCase{"Newline", "a\nb", false},
                      TokenCase{"Control",
                                QByteArray("a\x01"
                                           "b"),
                                false},
                      TokenCase{"Zero", QByteArray("a\0b", 3), false},
                      TokenCase{"NotAscii", "caf\xc3\xa9", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartMessage, CarriesEachPlainTokenAndReadsBackTheSame) {
    // The expected text also fixes the form: one name=value line per token, the activation token
    // first, each line closed by a newline.
    const StartTokens both{"abc-123", "launcher-1_TIME42"};
    EXPECT_EQ(StartMessage(both),
              "XDG_ACTIVATION_TOKEN=abc-123\nDESKTOP_STARTUP_ID=launcher-1_TIME42\n");
    EXPECT_EQ(ReadStartMessage(StartMessage(both)), both);
    // An empty token must come back as empty without disturbing the other one.
    const StartTokens one{"", "launcher-1_TIME42"};
    EXPECT_EQ(ReadStartMessage(StartMessage(one)), one);
    // A start without tokens sends what earlier versions sent: nothing.
    EXPECT_TRUE(StartMessage({}).isEmpty());
    EXPECT_EQ(ReadStartMessage({}), StartTokens{});
    // A token that is not plain is not sent.
    EXPECT_EQ(StartMessage({"two words", "x"}), "DESKTOP_STARTUP_ID=x\n");
}

// A raw message and the tokens that must be read from it. An empty pair in read means that nothing
// in the message counted.
struct MessageCase {
    const char* name;
    QByteArray message;
    StartTokens read;
};

class UntrustedMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(UntrustedMessage, OnlyWholeKnownLinesWithPlainTokensCount) {
    EXPECT_EQ(ReadStartMessage(GetParam().message), GetParam().read);
}

// The closing newline is what proves a line whole. In LastLineCutShort the first line has one and
// gives "s", while "abc" has none and is dropped, although it might look like a valid token. That
// case also shows that the lines may come in either order. Binary passes its length because it
// starts with a zero byte.
INSTANTIATE_TEST_SUITE_P(
    Messages, UntrustedMessage,
    ::testing::Values(
        MessageCase{"CutShort", "XDG_ACTIVATION_TOKEN=abc", {}},
        MessageCase{
            "LastLineCutShort", "DESKTOP_STARTUP_ID=s\nXDG_ACTIVATION_TOKEN=abc", {"", "s"}},
        MessageCase{"UnknownNamesPassedOver", "DISPLAY=:0\nXDG_ACTIVATION_TOKEN=t\n", {"t", ""}},
        MessageCase{"NotPlain", "XDG_ACTIVATION_TOKEN=a b\nDESKTOP_STARTUP_ID=a\"b\n", {}},
        MessageCase{
            "TooLong", "XDG_ACTIVATION_TOKEN=" + QByteArray(kMaxTokenLength + 1, 'a') + "\n", {}},
        MessageCase{
            "FirstOfEachWins", "XDG_ACTIVATION_TOKEN=one\nXDG_ACTIVATION_TOKEN=two\n", {"one", ""}},
        MessageCase{"NoName", "=abc\nabc\n\n", {}},
        MessageCase{"Binary", QByteArray("\0\xff\n", 3), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartupId, TimeIsTheNumberAfterTheLastTimeMark) {
    EXPECT_EQ(StartupTime("openbox-1234-host-duplora-0_TIME123456"), 123456u);
    // An earlier mark belongs to the rest of the id: _TIME1 is passed over and 77 is read.
    EXPECT_EQ(StartupTime("a_TIME1_TIME77"), 77u);
    EXPECT_EQ(StartupTime("no-time-here"), 0u);
    // Zero stands for no usable time, whether the mark is missing, has no digits after it, or is
    // followed by something other than digits up to the end.
    EXPECT_EQ(StartupTime("x_TIME"), 0u);
    EXPECT_EQ(StartupTime("x_TIME12ab"), 0u);
    // Eleven digits exceed 4294967295, the largest 32-bit value, and must give 0 rather than a
    // wrapped number.
    EXPECT_EQ(StartupTime("x_TIME99999999999"), 0u); // not an X time
}

TEST(StartupId, RemoveMessageIsQuotedAndEndsWithZeroInWholePieces) {
    const QByteArray m = RemoveMessage("launcher-1_TIME42");
    // The text has 30 characters, 31 bytes with its closing zero, so it cannot fit one piece of
    // 20.
    EXPECT_EQ(m.size() % 20, 0);
    // Building the array from constData() stops at the first zero, which leaves the padding out of
    // the comparison.
    EXPECT_EQ(QByteArray(m.constData()), "remove: ID=\"launcher-1_TIME42\"");
    // A message of exactly 20 characters still gets its closing zero.
    const QByteArray twenty = RemoveMessage("1234567");
    // The fixed part takes 13 characters and the id 7, which makes 20. The closing zero is byte
    // 21, so a second piece is needed and the size is 40.
    EXPECT_EQ(QByteArray(twenty.constData()).size(), 20);
    EXPECT_EQ(twenty.size(), 40);
}

} // namespace
