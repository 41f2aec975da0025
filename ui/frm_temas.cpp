/*
 * Builds the themes dialog in code: two radio buttons, a grid of coin faces under each, and an OK
 * panel that closes it. The constructor makes the controls first, files each picture under its
 * face index for the accessors, and sets up the keyboard last. Closing stores nothing; the choice
 * stays in the radio buttons for others to read.
 */
#include "ui/frm_temas.h"

#include "platform/types.h"

#include <string>

namespace duplora {

TfrmTemas* frmTemas = nullptr;

namespace {

TFormOptions TemasOptions() {
    TFormOptions o;
    o.caption = "Themes";
    o.clientWidth = 443;
    o.clientHeight = 184;
    o.border = TBorderStyle::bsToolWindow;
    o.style = TFormStyle::fsNormal;
    o.centred = true;
    // Red is the lowest byte: 172 * 65536 + 235 * 256 + 251 = 11332603.
    o.color = 11332603; // 251, 235, 172
    return o;
}

TFont ArialBold(int pixels, TColor color) {
    TFont f;
    f.name = "Arial";
    f.height = -pixels;
    f.bold = true;
    f.color = color;
    return f;
}

// Face k of a set lies in a grid of 5 columns and 3 rows, 40 pixels apart
// across and one coin apart down, under its radio button.
constexpr int kFacesAcross = 5;
static_assert(kPictures % kFacesAcross == 0, "the faces fill whole rows");

// The last two digits of the number place the face: 213 gives k = 13, so column 3 and row 2, at
// left setLeft + 120 and top 40 + 2 * kCellSize.
std::unique_ptr<TImage> MakeFace(TfrmTemas& form, int setLeft, int number) {
    const int k = number % 100;
    auto img = std::make_unique<TImage>(form, setLeft + 40 * (k % kFacesAcross),
                                        40 + kCellSize * (k / kFacesAcross), kCellSize, kCellSize);
    img->LoadPicture("tema" + std::to_string(number) + ".bmp");
    return img;
}

} // namespace

TfrmTemas::TfrmTemas() : TForm(TemasOptions()) {
    const TFont radioFont = ArialBold(19, clMaroon);
    rdDefault = std::make_unique<TRadioButton>(*this, 64, 10, 97, 17, "Default");
    rdDefault->SetFont(radioFont);
    rdDefault->SetChecked(true);
    rdColors = std::make_unique<TRadioButton>(*this, 296, 10, 97, 17, "Colors");
    rdColors->SetFont(radioFont);

    // Declaration order of the pictures; each takes its place from its number.
    std::unique_ptr<TImage>* const colorSet[kPictures] = {
        &tema200, &tema201, &tema202, &tema204, &tema203, &tema205, &tema206, &tema207,
        &tema209, &tema208, &tema210, &tema211, &tema212, &tema214, &tema213};
    // Must list the numbers in the same order as the pointers above, 204 before 203 included, or a
    // member gets another face's picture.
    const int colorNumbers[kPictures] = {200, 201, 202, 204, 203, 205, 206, 207,
                                         209, 208, 210, 211, 212, 214, 213};
    for (int i = 0; i < kPictures; ++i) {
        *colorSet[i] = MakeFace(*this, 232, colorNumbers[i]);
        // Filed by number, not by loop index: at i = 3 the number is 204, which goes to slot 4.
        // The tema members keep ownership.
        colorFaces_[colorNumbers[i] - 200] = colorSet[i]->get();
    }
    std::unique_ptr<TImage>* const defaultSet[kPictures] = {
        &tema100, &tema101, &tema102, &tema104, &tema103, &tema105, &tema106, &tema107,
        &tema109, &tema108, &tema110, &tema111, &tema112, &tema114, &tema113};
    for (int i = 0; i < kPictures; ++i) {
        *defaultSet[i] = MakeFace(*this, 8, colorNumbers[i] - 100);
        defaultFaces_[colorNumbers[i] - 200] = defaultSet[i]->get();
    }

    Panel1 = std::make_unique<TPanel>(*this, 128, 152, 185, 25, 8708347); // 251, 224, 132
    Panel1->SetCaption("OK");
    Panel1->SetFont(ArialBold(21, clMaroon));
    Panel1->OnClick = [this] { Panel1Click(); };

    SetTabOrder({rdDefault.get(), rdColors.get(), Panel1.get()});
    // Needs both face arrays filled and Panel1 made, because it dereferences them.
    SetUpKeyboard();
}

TfrmTemas::~TfrmTemas() {
    // Clears the global only if it still points here, so destroying another instance leaves it
    // intact.
    if (frmTemas == this) {
        frmTemas = nullptr;
    }
}

void TfrmTemas::Panel1Click() {
    Close();
}

} // namespace duplora
