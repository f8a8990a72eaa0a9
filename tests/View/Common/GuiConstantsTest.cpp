/*
 * Pins the numbers that layouts take from the screen: a screen size picks a class, the class picks
 * two factors, and a table entry is multiplied by the scale factor and rounded unless the class
 * has a rectangle of its own. The plain tests get their constants by value from loaded(), which
 * passes no texture manager. The style and font tests at the end pass the one of a node rig, and
 * check the button styles, colours and font sizes built for classes 0 and 1.
 */
#include "View/Common/GuiConstants.h"
#include "View/Common/GuiConstantsTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "Pixwell/Nodes/PWButtonStyle.h"
#include "Pixwell/Texturing/PWFont.h"
#include "tests/Pixwell/Nodes/NodeTestSupport.h"
#include "tests/Pixwell/Nodes/WidgetTestSupport.h"

#include <cmath>

namespace tonaro {
namespace {

using platform::CGRect;

CGRect rect(double x, double y, double w, double h) {
    return {{x, y}, {w, h}};
}

GuiConstants loaded(int32_t screenType) {
    GuiConstants c;
    c.loadConstantsForScreen(screenType);
    return c;
}

// Width alone does not decide: 2048 x 1152 is class 0 where 2048 x 1536 is class 1. The high-DPI
// flag splits the sizes from 2160 x 1620 up, as 2224 x 1668 is class 2 without it and 3 with it,
// but leaves 2048 x 1536 at class 1.
TEST(GuiConstants, ScreenClassesOfScreenSizes) {
    struct Case {
        double w, h;
        bool highDpi;
        int32_t type;
    } cases[] = {
        {2048, 1536, false, 1}, {2048, 1536, true, 1}, {2048, 1152, false, 0}, {1024, 768, true, 0},
        {2160, 1620, false, 1}, {2160, 1620, true, 8}, {2224, 1668, false, 2}, {2224, 1668, true, 3},
        {2388, 1668, false, 4}, {2388, 1668, true, 5}, {2732, 2048, false, 6}, {2732, 2048, true, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GuiConstants::screenTypeForSize(c.w, c.h, c.highDpi), c.type)
            << c.w << "x" << c.h << " " << c.highDpi;
}

// Classes 2, 4 and 6 scale by their width over 1024, so class 2 has 2224 / 1024 = 2.171875. The
// texture factor is half the scale in each row listed.
TEST(GuiConstants, FactorsOfTheScreenClasses) {
    struct Case {
        int32_t type;
        float scale, tex;
    } cases[] = {{0, 1.0f, 0.5f},
                 {1, 2.0f, 1.0f},
                 {2, 2.171875f, 1.0859375f},
                 {3, 2.0f, 1.0f},
                 {4, 2.33203125f, 1.166015625f},
                 {6, 2.66796875f, 1.333984375f},
                 {7, 2.0f, 1.0f},
                 {8, 2.0f, 1.0f}};
    for (const Case& c : cases) {
        const GuiConstants g = loaded(c.type);
        EXPECT_EQ(g.screenType(), c.type);
        EXPECT_FLOAT_EQ(g.scaleFactor(), c.scale) << c.type;
        EXPECT_FLOAT_EQ(g.scaleFactorTex(), c.tex) << c.type;
    }
    // Before a load both factors are 1, so the half ratio of the loaded classes does not hold yet.
    GuiConstants fresh;
    EXPECT_FLOAT_EQ(fresh.scaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(fresh.scaleFactorTex(), 1.0f);
}

// An entry is scaled from the base table, so entry 0 goes from 65 x 42 in class 0 to 130 x 84 in
// class 1. A class's own rectangle wins over that: entry 667 is 1 high in class 1, where its base
// height of 2 would have given 4.
TEST(GuiConstants, EntriesAreScaledAndRoundedOrTakenAsTheirOwn) {
    struct Case {
        int32_t type;
        uint32_t index;
        // Compared exactly: 616.4000244140625 below is what the float nearest to 616.4 becomes as
        // a double.
        CGRect expected;
    } cases[] = {
        {0, 0, rect(0, 0, 65, 42)},
        {1, 0, rect(0, 0, 130, 84)},
        {6, 0, rect(0, 0, 173, 112)},
        {6, 1, rect(88, 59, 173, 107)},
        {6, 2, rect(1, 5, 117, 32)},
        {2, 2, rect(1, 4, 96, 26)},  // 0.5 x 2.171875 = 1.09 gives 1
        {4, 0, rect(0, 0, 152, 98)}, // 65 x 2.33203125 = 151.58 gives 152
        {1, 30, rect(-2, -4, 0, 0)}, // a point is always derived
        {1, 151, rect(0, 0, 0, 100)},
        {6, 739, rect(0, 0, 2161, 912)},
        {1, 944, rect(9, 616.4000244140625, 154, 160)}, // own rectangle, not rounded
        {1, 667, rect(228, 630, 1168, 1)},
        {2, 667, rect(248, 684, 1268, 4)}, // derived: 2 x 2.171875 = 4.34 gives 4
        {1, 159, rect(-3, 7, 70, 60)},
        {0, 1000, rect(0, 0, 0, 0)}, // no entry
    };
    for (const Case& c : cases)
        EXPECT_EQ(loaded(c.type).getRect(c.index), c.expected) << c.type << " " << c.index;
}

// Views that share an entry read one rectangle: a second row for it would silently win.
TEST(GuiConstants, EachTableNamesAnEntryOnce) {
    for (const auto& table : {GuiConstantsTable::baseEntries(), GuiConstantsTable::classOneEntries()}) {
        // The set starts empty for each table, since an index may stand in both: entry 667 has a
        // base row and a class 1 row.
        std::set<uint32_t> seen;
        for (const GuiConstantsTable::Entry& e : table)
            EXPECT_TRUE(seen.insert(e.index).second) << "entry " << e.index << " is listed twice";
    }
}

// The factors are exact in binary, so the ties are real. 32 x 2.171875 = 69.5 gives 70 under
// either tie rule; 96 x 2.171875 = 208.5 gives 208 and is the row that tells half-to-even from
// half-away-from-zero, which would give 209.
TEST(GuiConstants, ScaledValuesRoundHalfwayProductsToTheEvenNeighbour) {
    struct Case {
        double value;
        float factor;
        double expected;
    } cases[] = {{32, 2.171875f, 70}, {96, 2.171875f, 208},   {-32, 2.171875f, -70},
                 {0.5, 2.171875f, 1}, {65, 2.33203125f, 152}, {24.5, 2.0f, 49}};
    for (const Case& c : cases)
        EXPECT_EQ(GuiConstants::scaledEntryValue(c.value, c.factor), c.expected) << c.value;
}

TEST(GuiConstants, OutOfRangeReadsGiveNullAndZero) {
    const GuiConstants g = loaded(1);
    // The null rectangle has an infinite origin and no size, which tells an index out of range
    // from one in range without an entry, such as 1000, whose rectangle is all zeros. Sizes,
    // points and floats have no such mark and read as zero.
    EXPECT_TRUE(std::isinf(g.getRect(1133).origin.x));
    EXPECT_EQ(g.getRect(1133).size, platform::CGSize{});
    EXPECT_EQ(g.getSize(1133), platform::CGSize{});
    EXPECT_EQ(g.getPoint(5000), platform::CGPoint{});
    EXPECT_EQ(g.getFloat(1133), 0.0f);
    // Entry 1123 exists, as its height of 770 shows, yet its float is 0: getFloat() does not read
    // the height.
    EXPECT_EQ(g.getFloat(1123), 0.0f);
    EXPECT_EQ(g.getSize(1123).height, 770);
    EXPECT_EQ(g.getFloat(0), 0.0f);
    // Class 0 hands out 0.5 as it is; rounding the tie to even would have made it 0.
    EXPECT_EQ(loaded(0).getFloat(2), 0.5f);
}

} // namespace
} // namespace tonaro

namespace tonaro {
namespace {

TEST(GuiConstantsStyles, TenStylesOfThreeStatesFromTheirEntriesFontsAndColours) {
    testing::TempHome home;
    test::NodeRig rig;
    GuiConstants constants;
    constants.loadConstantsForScreen(1, &rig.manager);
    const PWButtonStyle& bottom = *constants.btnStyleBottom();
    // At class 1's factor of 2 this is 65 x 42 doubled, the same numbers as entry 0.
    EXPECT_EQ(bottom.size(), (platform::CGSize{130, 84}));
    EXPECT_EQ(bottom.iconSize(), (platform::CGSize{130, 80}));
    EXPECT_EQ(bottom.font(), constants.fontTiny());
    EXPECT_EQ(bottom.labelAlignment(), 1);
    // An ASSERT, so that the test stops before it indexes labelShifts() if there are fewer shifts
    // than states.
    ASSERT_EQ(bottom.labelShifts().size(), 3u);
    EXPECT_EQ(bottom.iconShifts()[2], (platform::CGPoint{66, 44}));
    EXPECT_EQ(bottom.labelShifts()[0], (platform::CGPoint{1, 4}));
    EXPECT_TRUE(bottom.boards().empty()) << "no board images in this tree";
    EXPECT_TRUE(bottom.iconColors()[0].isWhite()) << "none is white";
    EXPECT_EQ(bottom.iconColors()[1], PWColor::colorWithHex(0x012E43));
    EXPECT_EQ(bottom.iconColors()[2], PWColor::white(0.5f));
    EXPECT_EQ(bottom.labelColors()[2], PWColor::colorWithHex(0x9DA7AD, 0.5f));
    const PWButtonStyle& popup = *constants.btnStylePopupWide();
    EXPECT_EQ(popup.boardColors()[2], PWColor::white(0.5f));
    EXPECT_EQ(popup.labelColors()[1], PWColor::colorWithHex(0x0A394F));
    EXPECT_EQ(popup.font(), constants.fontSmall());
    EXPECT_EQ(constants.btnStyleSmallText()->labelAlignment(), 4);
    EXPECT_EQ(constants.btnStyleCheckbox()->labelAlignment(), 0);
    EXPECT_EQ(constants.btnStyleSynthelleMenu()->labelColors()[0], PWColor::colorWithHex(0x000000));
    for (const auto& font : {constants.fontVeryTiny(), constants.fontHuge()}) {
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->fontFace(), "HelveticaNeue-Bold");
        EXPECT_FLOAT_EQ(font->niceFontHeightFactor(), 0.8f);
    }
    EXPECT_FLOAT_EQ(constants.fontTiny()->lineHeightFactor(), 0.85f);
    EXPECT_FLOAT_EQ(constants.fontSmall()->lineHeightFactor(), 1.0f);
}

// The glyphs are 10 high, so a size is 10 x the font's share x the font factor: very tiny is 10 x
// 0.24 x 1 = 2.4, and huge is 10 x 1 x 0.5 = 5 once class 0 is loaded.
TEST(GuiConstantsStyles, FontSizesAreFactorsOfTheGlyphHeight) {
    testing::TempHome home;
    test::NodeRig rig;
    test::glyphFont(home, rig.thread); // writes glyphs255.pwt, glyphs 10 high
    // The glyph texture is looked up by its name.
    std::filesystem::copy_file(home.path() / "glyphs255.pwt", home.path() / "font_mpro.pwt");
    // Has to come before the load, which takes the glyph height from the texture it finds under
    // this name.
    rig.manager.addTextureFromFile((home.path() / "font_mpro.pwt").string());
    GuiConstants constants;
    constants.loadConstantsForScreen(1, &rig.manager); // font factor 1
    EXPECT_FLOAT_EQ(constants.fontVeryTiny()->size(), 2.4f);
    EXPECT_FLOAT_EQ(constants.fontMedium()->size(), 5);
    EXPECT_FLOAT_EQ(constants.fontHuge()->size(), 10);
    // Loading again on the same object replaces the sizes; the new factor is not applied on top of
    // the old one.
    constants.loadConstantsForScreen(0, &rig.manager); // font factor 0.5
    EXPECT_FLOAT_EQ(constants.fontHuge()->size(), 5);
    EXPECT_EQ(constants.fontBig()->glyphTexture(), constants.fontVeryTiny()->glyphTexture());
}

} // namespace
} // namespace tonaro
