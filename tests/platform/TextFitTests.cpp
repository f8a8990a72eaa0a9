/*
 * Checks how text is fitted into a box: wrapped at the font's own size first, then set smaller
 * down to a floor, then cut in the middle with an ellipsis. The boxes are measured in characters
 * and rows of the font, so the expected lines follow from counting.
 */
#include "platform/TextFit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Font.h"

namespace platform {
namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";

TEST(TextFit, WrapsOntoTheRowsItsBoxHoldsThenSetsSmallerThenCutsTheMiddle) {
    // A monospaced face: widths are whole multiples of one character's.
    const auto font = Font::named("American Typewriter", 20);
    ASSERT_TRUE(font);
    // A box 5.5 characters wide holds five: `ab ab` fits and a further word does not. The height
    // `top` holds one row without its descent.
    const double ch = font->widthOfLine("a"), row = font->lineHeight(), top = font->ascender();
    const double floorPoints = 16;
    struct Case {
        const char* what;
        std::string text;
        CGSize box;
        std::vector<std::string> lines; // empty: only the size and the cut are checked
        bool smaller, cut;
    };
    const Case cases[] = {
        {"a tall box wraps at spaces", "ab ab ab ab", {5.5 * ch, 10 * row}, {"ab ab", "ab ab"}, false, false},
        {"line feeds keep their lines in a box of one row", "ab\nab", {5.5 * ch, top}, {"ab", "ab"}, false, false},
        {"a line a little too wide for its one row is set smaller", "abcdef", {5.5 * ch, top}, {"abcdef"}, true,
         false},
        {"a line too wide at the floor loses its middle", "abcdefghij", {5.5 * ch, top}, {}, true, true},
        {"the last row takes the rest of its paragraph", "ab ab ab ab ab ab ab ab", {5.5 * ch, top + 1.5 * row}, {},
         true, true},
    };
    // At 20 points `abcdef` needs 6 widths; about 18.3 points bring it into 5.5, above the floor
    // of 16. `abcdefghij` still needs 8 of those widths at 16 points, so it is cut.
    for (const Case& c : cases) {
        const FittedText fitted = fitText(c.text, c.box, *font, floorPoints);
        ASSERT_TRUE(fitted.font) << c.what;
        if (!c.lines.empty()) EXPECT_EQ(fitted.lines, c.lines) << c.what;
        EXPECT_EQ(fitted.font->pointSize() < 20, c.smaller) << c.what;
        EXPECT_GE(fitted.font->pointSize(), floorPoints) << c.what;
        EXPECT_EQ(fitted.cut, c.cut) << c.what;
        bool ellipsis = false;
        for (const std::string& line : fitted.lines) {
            // Measured with the font that was chosen, which may be smaller than the one passed in.
            EXPECT_LE(fitted.font->widthOfLine(line), c.box.width) << c.what << ": " << line;
            ellipsis = ellipsis || line.find(kEllipsis) != std::string::npos;
        }
        EXPECT_EQ(ellipsis, c.cut) << c.what;
    }
}

} // namespace
} // namespace platform
