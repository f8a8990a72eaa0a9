/*
 * Turns constant tables into the layout rectangles, fonts and button styles for one class of
 * screen. screenTypeForSize picks the class, scaleFactorForScreen gives its factor, and
 * loadConstantsForScreen fills the rectangles, then the fonts, then the styles. That order matters
 * because the styles take their fonts from the ones just loaded. Base entries are scaled and
 * rounded for every class but 0, and class 1 can replace single entries with its own. Another load
 * overwrites the shared tables in place.
 */
#include "View/Common/GuiConstants.h"

#include <cmath>
#include <limits>
#include <optional>

#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"

namespace tonaro {
namespace {

using platform::CGRect;

constexpr double kBaseWidth = 1024;
constexpr float kStandardFactor = 2.0f;
constexpr double kPadWidth = 2048;
constexpr double kPadHeight = 1536;
constexpr double kWidth2224 = 2224;
constexpr double kWidth2388 = 2388;
constexpr double kWidth2732 = 2732;

CGRect rectOf(const GuiConstantsTable::Entry& e) {
    return {{e.x, e.y}, {e.width, e.height}};
}

// One zero side is enough, so a rectangle that holds only a position also counts as empty.
bool isEmpty(const CGRect& r) {
    return r.size.width == 0 || r.size.height == 0;
}

// Fonts: one glyph texture, sizes as factors of its glyph height.
constexpr const char* kGlyphTextureName = "font_mpro";
constexpr const char* kFontFace = "HelveticaNeue-Bold";
constexpr float kNiceFontHeightFactor = 0.8f;
struct FontEntry {
    float factor, lineHeightFactor;
};
// Rows are in FontIndex order. The array has a fixed length, so a forgotten row would be
// zero-filled and give a font of size 0.
constexpr FontEntry kFonts[GuiConstants::kFontCount] = {
    {0.24f, 0.85f}, {0.3f, 0.85f}, {0.4f, 1.0f}, {0.5f, 1.0f}, {0.6f, 1.0f}, {0.9f, 1.0f}, {1.0f, 1.0f},
};

// Button styles: layout entries, font, label alignment and three states.
constexpr int kNoEntry = -1;
// Colour codes keep the RGB value in the low 24 bits and use the top byte for special meanings.
// Plain black, 0x000000, is therefore a real colour and differs from "no colour".
constexpr uint32_t kNoColor = 0xFF000000;    // nil
constexpr uint32_t kWhiteHalf = 0xFE000000;  // white at alpha 1/2
constexpr uint32_t kHalfAlpha = 0x01000000;  // flag: the colour at alpha 1/2
constexpr int kStates = 3;
struct StateEntry {
    const char* board;
    uint32_t boardColor, iconColor, labelColor;
};
// size, iconSize, iconShift and labelShift are numbers of layout entries, not pixels. Only
// iconSize and iconShift may be kNoEntry; the others are looked up without a test.
struct StyleEntry {
    int size, iconSize;
    GuiConstants::FontIndex font;
    uint8_t alignment;
    int iconShift, labelShift;
    StateEntry states[kStates];
};
constexpr uint32_t kGrey = 0x9DA7AD, kBlue = 0x012E43, kLight = 0xBDBFC1, kPopupOn = 0x0A394F;
// Rows are stored under their position, so their order must match the style numbering. Entries are
// shared: 10 shifts the label of all four popup styles, and where a style has an icon shift, the
// same entry also gives its icon size. Changing one entry can thus move several buttons.
constexpr StyleEntry kStyles[GuiConstants::kStyleCount] = {
    {0, 1, GuiConstants::kFontTiny, 1, 1, 2,
     {{"btn_style_bottom_0", kNoColor, kNoColor, kGrey},
      {"btn_style_bottom_1", kNoColor, kBlue, kBlue},
      {"btn_style_bottom_2", kNoColor, kWhiteHalf, kGrey | kHalfAlpha}}},
    {3, 4, GuiConstants::kFontTiny, 1, 4, 5,
     {{"btn_style_small_0", kNoColor, kNoColor, kGrey},
      {"btn_style_small_1", kNoColor, kNoColor, kBlue},
      {"btn_style_small_0", kNoColor, kWhiteHalf, kGrey | kHalfAlpha}}},
    {3, 4, GuiConstants::kFontSmall, 4, kNoEntry, 6,
     {{"btn_style_small_0", kNoColor, kNoColor, kGrey},
      {"btn_style_small_1", kNoColor, kNoColor, kBlue},
      {"btn_style_small_0", kNoColor, kNoColor, kGrey | kHalfAlpha}}},
    {7, kNoEntry, GuiConstants::kFontMedium, 0, kNoEntry, 8,
     {{"btn_checkbox_0", kNoColor, kNoColor, kLight},
      {"btn_checkbox_1", kNoColor, kNoColor, kLight},
      {"btn_checkbox_0", kWhiteHalf, kNoColor, kLight}}},
    {9, kNoEntry, GuiConstants::kFontSmall, 1, kNoEntry, 10,
     {{"btn_style_popup_0", kNoColor, kNoColor, kLight},
      {"btn_style_popup_1", kNoColor, kNoColor, kPopupOn},
      {"btn_style_popup_0", kWhiteHalf, kNoColor, kLight | kHalfAlpha}}},
    {11, kNoEntry, GuiConstants::kFontSmall, 1, kNoEntry, 10,
     {{"btn_style_popupwide_0", kNoColor, kNoColor, kLight},
      {"btn_style_popupwide_1", kNoColor, kNoColor, kPopupOn},
      {"btn_style_popupwide_0", kWhiteHalf, kNoColor, kLight | kHalfAlpha}}},
    {12, kNoEntry, GuiConstants::kFontSmall, 1, kNoEntry, 10,
     {{"btn_style_popupextrawide_0", kNoColor, kNoColor, kLight},
      {"btn_style_popupextrawide_1", kNoColor, kNoColor, kPopupOn},
      {"btn_style_popupextrawide_0", kWhiteHalf, kNoColor, kLight | kHalfAlpha}}},
    {13, kNoEntry, GuiConstants::kFontSmall, 1, kNoEntry, 10,
     {{"btn_style_popupextrawide_0", kNoColor, kNoColor, kLight},
      {"btn_style_popupextrawide_1", kNoColor, kNoColor, kPopupOn},
      {"btn_style_popupextrawide_0", kWhiteHalf, kNoColor, kLight | kHalfAlpha}}},
    {14, 15, GuiConstants::kFontTiny, 1, 15, 16,
     {{"btn_style_editortool_0", kNoColor, kNoColor, kGrey},
      {"btn_style_editortool_1", kNoColor, kNoColor, kBlue},
      {"btn_style_editortool_0", kNoColor, kWhiteHalf, kGrey | kHalfAlpha}}},
    {17, kNoEntry, GuiConstants::kFontTiny, 1, kNoEntry, 18,
     {{"btn_style_synthellemenu_0", kNoColor, kNoColor, 0x000000},
      {"btn_style_synthellemenu_1", kNoColor, kNoColor, 0x000000},
      {"btn_style_synthellemenu_2", kNoColor, kNoColor, 0x000000}}},
};

std::optional<PWColor> colorOf(uint32_t code) {
    constexpr float kHalf = 0.5f;
    // The two special codes must be compared before the flag is tested. kNoColor also has the
    // kHalfAlpha bit set and would come out as half-transparent black, while kWhiteHalf lacks it
    // and would become solid black.
    if (code == kNoColor) return std::nullopt;
    if (code == kWhiteHalf) return PWColor::white(kHalf);
    const uint32_t rgb = code & 0xFFFFFF;
    // For example, kGrey | kHalfAlpha is 0x019DA7AD, which gives 0x9DA7AD at alpha 0.5.
    return (code & kHalfAlpha) ? PWColor::colorWithHex(rgb, kHalf) : PWColor::colorWithHex(rgb);
}

} // namespace

// The infinite origin tells this "no rectangle" value apart from a zero-sized rectangle at a real
// position.
const CGRect GuiConstants::kNullRect = {
    {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()}, {0, 0}};

double GuiConstants::scaledEntryValue(double value, float factor) {
    // Rounds to whole units, with ties going to the even number in the default rounding mode. At
    // factor 2.171875, 5 becomes 10.859 and then 11, while 32 gives 69.5 and then 70, and 96 gives
    // 208.5 and then 208.
    return std::nearbyint(float(value * double(factor)));
}

GuiConstants& GuiConstants::sharedInstance() {
    static GuiConstants instance;
    return instance;
}

// Widths are tested from the largest down and the first match wins, so a width between two steps
// takes the lower one: 2500 at high density is class 5.
int32_t GuiConstants::screenTypeForSize(double w, double h, bool highDpi) {
    if (w >= kWidth2732) return highDpi ? 7 : 6;
    if (w >= kWidth2388) return highDpi ? 5 : 4;
    if (w >= kWidth2224) return highDpi ? 3 : 2;
    if (w > kPadWidth) return highDpi ? 8 : 1;
    // Wider screens have returned already, so only a width of exactly 2048 can pass here, and the
    // density plays no part. 2048 by 1536 is class 1, 2048 by 1000 is class 0.
    if (w >= kPadWidth && h >= kPadHeight) return 1;
    return 0;
}

// Only classes 2, 4 and 6 scale by their width over 1024, such as 2224 / 1024 = 2.171875. Class 1
// and the high-density classes 3, 5, 7 and 8 share the factor 2.
float GuiConstants::scaleFactorForScreen(int32_t screenType) {
    switch (screenType) {
    case 0:
        return 1.0f;
    case 2:
        return float(kWidth2224 / kBaseWidth);
    case 4:
        return float(kWidth2388 / kBaseWidth);
    case 6:
        return float(kWidth2732 / kBaseWidth);
    default:
        return kStandardFactor;
    }
}

void GuiConstants::loadConstantsForScreen(int32_t screenType, PWTextureManager* textureManager) {
    // An unknown class falls back to 0, the unscaled base layout.
    if (screenType < 0 || screenType >= kScreenClassCount) screenType = 0;
    screenType_ = screenType;
    scaleFactor_ = 1.0f;
    scaleFactorTex_ = 1.0f;

    // Starts zeroed, so an index without a table entry yields an empty rectangle in every class.
    // If an index occurs twice, the later entry wins.
    std::array<CGRect, kEntryCount> base{};
    for (const GuiConstantsTable::Entry& e : GuiConstantsTable::baseEntries())
        base[e.index] = rectOf(e);
    std::array<CGRect, kEntryCount> own{};
    // For classes other than 1 this array stays empty, so the loop below scales every base entry.
    if (screenType == 1)
        for (const GuiConstantsTable::Entry& e : GuiConstantsTable::classOneEntries())
            own[e.index] = rectOf(e);

    if (screenType == 0) {
        guiRects_ = base;
    } else {
        scaleFactor_ = scaleFactorForScreen(screenType);
        for (uint32_t i = 0; i < kEntryCount; ++i) {
            // An own entry is taken as it stands, without scaling, but only if both its width and
            // height are nonzero. Otherwise the scaled base entry is used.
            if (!isEmpty(own[i])) {
                guiRects_[i] = own[i];
                continue;
            }
            const CGRect& b = base[i];
            guiRects_[i] = {
                {scaledEntryValue(b.origin.x, scaleFactor_), scaledEntryValue(b.origin.y, scaleFactor_)},
                {scaledEntryValue(b.size.width, scaleFactor_),
                 scaledEntryValue(b.size.height, scaleFactor_)}};
        }
    }
    // Half the layout factor, for class 0 too: 0.5 there, 1 for class 1 and about 1.33 for class
    // 6.
    scaleFactorTex_ = scaleFactorForScreen(screenType) / 2;
    loadFonts(textureManager);
    loadButtonStyles(textureManager);
}

void GuiConstants::loadFonts(PWTextureManager* manager) {
    PWThread* thread = manager ? &manager->renderThread() : nullptr;
    const float fontFactor = scaleFactorForScreen(screenType_) / 2;
    for (int i = 0; i < kFontCount; ++i) {
        auto font = std::make_shared<PWFont>(PWFont::kGlyphTable, thread);
        // The kFontVeryTiny font gets the glyph texture and the others copy it from there. It
        // therefore has to be the first index of the loop, or a copy would read a font not yet
        // loaded in this pass.
        if (i == kFontVeryTiny) {
            if (manager) font->setGlyphTexture(manager->addTextureNamed(kGlyphTextureName));
        } else {
            font->copyGlyphTextureFromFont(fonts_[kFontVeryTiny].get());
        }
        // The size is a share of the glyph height. With a glyph height of 100 and the factor 0.5,
        // the font is 50 in class 1 and 25 in class 0.
        font->setSize(fontFactor * kFonts[i].factor * font->glyphHeight());
        font->setLineHeightFactor(kFonts[i].lineHeightFactor);
        font->setFontFace(kFontFace);
        font->setNiceFontHeightFactor(kNiceFontHeightFactor);
        fonts_[i] = std::move(font);
    }
}

// Each style is put together in a local object and moved into its slot once complete, replacing
// the one from an earlier load.
void GuiConstants::loadButtonStyles(PWTextureManager* manager) {
    for (int i = 0; i < kStyleCount; ++i) {
        const StyleEntry& entry = kStyles[i];
        PWButtonStyle style;
        style.setSize(getSize(uint32_t(entry.size)));
        // kNoEntry is -1 and would turn into a huge index in the unsigned cast, hence the test
        // here and the zero shift used for iconShift below.
        if (entry.iconSize != kNoEntry) style.setIconSize(getSize(uint32_t(entry.iconSize)));
        style.setFont(fonts_[entry.font]);
        style.setLabelAlignment(entry.alignment);
        const platform::CGPoint iconShift =
            entry.iconShift == kNoEntry ? platform::CGPoint{} : getPoint(uint32_t(entry.iconShift));
        const platform::CGPoint labelShift = getPoint(uint32_t(entry.labelShift));
        // States are added in table order, so their position is the state number. Without a
        // texture manager the boards are null, but all three states are still added and the
        // numbering holds.
        for (const StateEntry& state : entry.states)
            style.addStateWithBoard(manager ? manager->addTextureNamed(state.board) : nullptr,
                                    colorOf(state.boardColor), iconShift, colorOf(state.iconColor), labelShift,
                                    colorOf(state.labelColor));
        styles_[i] = std::move(style);
    }
}

} // namespace tonaro
