// The game in the Wayland sessions of GNOME (mutter), KDE (KWin) and wlroots
// (sway), started as a player would, with no platform chosen: it runs on each
// compositor's Xwayland, and gets there what that Xwayland gives an X window.
#include "tests/e2e/game.h"
#include "tests/e2e/wayland_session.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace e2e {
namespace {

struct Kind {
    Compositor compositor;
    bool placesAsAsked; // the window opens where the program puts it
    bool keepsAbove;    // the window manager keeps it above (_NET_WM_STATE_ABOVE)
};
void PrintTo(const Kind& k, std::ostream* os) {
    *os << Name(k.compositor);
}

class OnXwayland : public testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        if (const std::string why = WaylandSession::Unavailable(GetParam().compositor);
            !why.empty()) {
            GTEST_SKIP() << why;
        }
    }
};

TEST_P(OnXwayland, TheGameRunsOnX11ShapedWithWhatTheCompositorGives) {
    WaylandSession::Options options;
    options.compositor = GetParam().compositor;
    WaylandSession session(options);
    const pid_t pid = session.Start({ProgramPath()}, "duplora");
    std::optional<XwaylandWindow> w;
    ASSERT_TRUE(session.WaitUntil(
        [&] {
            w = session.XWindow("Duplora");
            return (w && w->rect.w == kWidth) || !session.Running(pid);
        },
        Game::kStartTimeout, 200ms))
        << session.ReadLog("duplora");
    ASSERT_TRUE(w) << "no X window; the program "
                   << (session.Running(pid) ? "runs" : "ended") << "\n"
                   << session.ReadLog("duplora");
    EXPECT_EQ(w->rect.w, kWidth);
    EXPECT_EQ(w->rect.h, kHeight);
    EXPECT_EQ(w->shapeExtents, "259x319+1+1") << "the outline is not the window's shape";
    if (GetParam().placesAsAsked) {
        EXPECT_EQ(w->rect.x, kLeft);
        EXPECT_EQ(w->rect.y, kTop);
    }
    const bool above =
        std::find(w->state.begin(), w->state.end(), "_NET_WM_STATE_ABOVE") != w->state.end();
    EXPECT_EQ(above, GetParam().keepsAbove);
    RecordProperty("place", std::to_string(w->rect.x) + "," + std::to_string(w->rect.y));
}

INSTANTIATE_TEST_SUITE_P(, OnXwayland,
                         testing::Values(Kind{Compositor::Mutter, true, true},
                                         Kind{Compositor::KWin, true, true},
                                         Kind{Compositor::Sway, false, false}),
                         [](const testing::TestParamInfo<Kind>& info) {
                             return std::string(Name(info.param.compositor));
                         });

} // namespace
} // namespace e2e
