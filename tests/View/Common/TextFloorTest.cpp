// The app's fonts on a 1024 x 768 screen: a text too wide for its label is set smaller only down
// to four fifths of the font's size, never under 6 points; what is still too wide there loses
// its middle rather than becoming too small to read.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "Pixwell/Texturing/PWFont.h"
#include "View/Common/GuiConstants.h"
#include "platform/Font.h"
#include "platform/TextFit.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"

namespace tonaro {
namespace {

constexpr double kFloorShare = 0.8;
constexpr double kFloorPoints = 6;

class TextFloor : public ::testing::Test {
protected:
    TextFloor() { GuiConstants::sharedInstance().loadConstantsForScreen(0, &rig.root.textureManager()); }
    ~TextFloor() override { GuiConstants::sharedInstance().loadConstantsForScreen(0); }

    test::SceneRig rig{{1024, 768, 1.0f, 60}};
};

TEST_F(TextFloor, EveryFontOfTheAppSetsATooWideTextNoSmallerThanFourFifthsOfItsSizeNorUnderSixPoints) {
    const GuiConstants& c = GuiConstants::sharedInstance();
    const std::shared_ptr<PWFont> fonts[] = {c.fontVeryTiny(), c.fontTiny(),    c.fontSmall(), c.fontMedium(),
                                             c.fontBig(),      c.fontVeryBig(), c.fontHuge()};
    const std::string word(24, 'W'); // no space to break at: one line whatever the box
    for (size_t i = 0; i < std::size(fonts); ++i) {
        const std::shared_ptr<PWFont>& font = fonts[i];
        ASSERT_TRUE(font) << "font " << i;
        const std::shared_ptr<platform::Font> system = font->systemFont();
        ASSERT_TRUE(system) << "font " << i;
        const double size = system->pointSize(), wide = system->widthOfLine(word);
        const double floor = std::min(size, std::max(kFloorPoints, kFloorShare * size));
        SCOPED_TRACE("font " + std::to_string(i) + " of " + std::to_string(size) + " points");

        // A tenth too wide: set smaller and whole where the floor allows, at the floor if cut.
        const platform::FittedText slightly = font->fitString(word, {wide / 1.1, 2 * system->lineHeight()});
        ASSERT_TRUE(slightly.font);
        EXPECT_GE(slightly.font->pointSize(), floor);
        if (slightly.cut) EXPECT_DOUBLE_EQ(slightly.font->pointSize(), floor);
        if (floor < kFloorShare * size + 0.01) EXPECT_FALSE(slightly.cut) << "a font above 7.5 points";

        // Three times too wide: set at the floor and cut there.
        const platform::FittedText far = font->fitString(word, {wide / 3, 2 * system->lineHeight()});
        ASSERT_TRUE(far.font);
        EXPECT_TRUE(far.cut);
        EXPECT_DOUBLE_EQ(far.font->pointSize(), floor);
    }
}

} // namespace
} // namespace tonaro
