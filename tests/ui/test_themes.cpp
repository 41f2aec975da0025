// The themes dialog as it is made.
#include "tests/ui/windows_fixture.h"

#include <QWidget>

namespace duplora::uitest {
namespace {

using ThemesDialog = WindowsTest;

TEST_F(ThemesDialog, DialogHoldsTwoChoicesAndThirtyFacesInTheirGrids) {
    TfrmTemas& t = *themes_;
    EXPECT_FALSE(t.Visible());
    EXPECT_EQ(t.Color(), 11332603u);
    // Qt lists hidden top-level widgets too, so the dialog is found although it has not been
    // shown.
    QWidget* window = Window("Themes");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(443, 184));

    struct Placed {
        const char* name;
        TControl* control;
        int left, top, width, height;
    };
    // The faces sampled here fix both grids of five columns and three rows. Columns are 40 apart
    // and rows 35, starting at 8, 40 for the first set and 232, 40 for the second. Face 9 of the
    // first set is column 4, row 1, so it stands at 8 + 4 * 40 = 168 and 40 + 35 = 75.
    const Placed table[] = {
        {"rdDefault", t.rdDefault.get(), 64, 10, 97, 17},
        {"rdColors", t.rdColors.get(), 296, 10, 97, 17},
        {"Panel1", t.Panel1.get(), 128, 152, 185, 25},
        {"tema100", t.tema100.get(), 8, 40, 35, 35},
        {"tema103", t.tema103.get(), 128, 40, 35, 35},
        {"tema104", t.tema104.get(), 168, 40, 35, 35},
        {"tema109", t.tema109.get(), 168, 75, 35, 35},
        {"tema113", t.tema113.get(), 128, 110, 35, 35},
        {"tema200", t.tema200.get(), 232, 40, 35, 35},
        {"tema203", t.tema203.get(), 352, 40, 35, 35},
        {"tema208", t.tema208.get(), 352, 75, 35, 35},
        {"tema214", t.tema214.get(), 392, 110, 35, 35},
    };
    for (const Placed& p : table) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.control->Left(), p.left);
        EXPECT_EQ(p.control->Top(), p.top);
        EXPECT_EQ(p.control->Width(), p.width);
        EXPECT_EQ(p.control->Height(), p.height);
    }
    // The starting choice is the default set, without any load from the store.
    EXPECT_TRUE(t.rdDefault->Checked());
    EXPECT_FALSE(t.rdColors->Checked());
    // Face k of each set is the picture with the number 100 + k or 200 + k.
    EXPECT_EQ(t.DefaultFaces()[3], t.tema103.get());
    // Index 14 is the last of the 15 faces in a set.
    EXPECT_EQ(t.ColorFaces()[14], t.tema214.get());
    for (int k = 0; k < 15; ++k) {
        ASSERT_NE(t.DefaultFaces()[k]->Bitmap(), nullptr);
        // A face is as wide as one board cell, 35 pixels.
        EXPECT_EQ(t.ColorFaces()[k]->Bitmap()->Width(), 35);
    }
}

} // namespace
} // namespace duplora::uitest
