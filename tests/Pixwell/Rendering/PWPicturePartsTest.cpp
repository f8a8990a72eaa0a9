// The parts a kept picture draws: what shows, split into opaque and blended rectangles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pixwell/Rendering/PWPictureParts.h"

namespace tonaro {
namespace {

using Part = PWPictureParts::Part;

/** Texels from rows of '.' (transparent), '+' (translucent) and '#' (opaque), bottom row first. */
std::vector<uint8_t> texelsOf(const std::vector<std::string>& rows) {
    // Rows are joined without padding, so every row of a picture must be as long as the first,
    // whose length is the width passed to find.
    std::vector<uint8_t> texels;
    for (const std::string& row : rows)
        for (char c : row) {
            // Colour is derived from alpha and so never exceeds it: '+' gives 45, 30, 0, 90, '#'
            // gives 127, 85, 0, 255, and '.' gives four zero bytes.
            const uint8_t alpha = c == '#' ? 255 : c == '+' ? 90 : 0;
            texels.insert(texels.end(), {uint8_t(alpha / 2), uint8_t(alpha / 3), 0, alpha});
        }
    return texels;
}

std::string repeat(char c, size_t n) {
    return std::string(n, c);
}

// The expected parts are compared by index, so their order counts: lower bands first, then left to
// right within a band.
struct PartsCase {
    const char* what;
    std::vector<std::string> rows;
    std::vector<Part> parts;
};

class PictureParts : public ::testing::TestWithParam<PartsCase> {};

TEST_P(PictureParts, CoverWhatShowsWithOpaqueRectanglesWhereTheyPay) {
    const PartsCase& c = GetParam();
    const std::vector<uint8_t> texels = texelsOf(c.rows);
    PWPictureParts parts;
    parts.find(texels.data(), int(c.rows.front().size()), int(c.rows.size()));
    // A differing count ends the test here, because the loop below indexes both lists with the
    // same i.
    ASSERT_EQ(parts.parts().size(), c.parts.size()) << c.what;
    for (size_t i = 0; i < c.parts.size(); ++i) {
        const Part& p = parts.parts()[i];
        EXPECT_EQ(p, c.parts[i]) << c.what << " part " << i << ": " << p.x << "," << p.y << " " << p.width << "x"
                                 << p.height << (p.opaque ? " opaque" : " blended");
    }
}

// In the gap case the columns run 0-16 opaque, 16-19 clear, 19-35 opaque, 35-55 clear and 55-71
// translucent. The 3-texel gap becomes a blended part of its own, while the 20-texel gap yields no
// part, so the last one starts at 55.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureParts,
    ::testing::Values(
        PartsCase{"nothing shows", {repeat('.', 20), repeat('.', 20)}, {}},
        PartsCase{"all opaque", {repeat('#', 20), repeat('#', 20), repeat('#', 20)}, {{0, 0, 20, 3, true}}},
        PartsCase{"a short opaque run blends", {"..####" + repeat('.', 14)}, {{2, 0, 4, 1, false}}},
        PartsCase{"a short gap blends, a long one is left out",
                  {repeat('#', 16) + "..." + repeat('#', 16) + repeat('.', 20) + repeat('+', 16)},
                  {{0, 0, 16, 1, true}, {16, 0, 3, 1, false}, {19, 0, 16, 1, true}, {55, 0, 16, 1, false}}},
        PartsCase{"gaps at the ends are left out however short",
                  {"." + repeat('#', 18) + "."},
                  {{1, 0, 18, 1, true}}},
        PartsCase{"rows alike make one band",
                  {repeat('#', 20), repeat('#', 20), repeat('+', 20), repeat('#', 20), repeat('#', 20)},
                  {{0, 0, 20, 2, true}, {0, 2, 20, 1, false}, {0, 3, 20, 2, true}}},
        PartsCase{"transparent rows between bands draw nothing",
                  {repeat('+', 20), repeat('.', 20), repeat('.', 20), repeat('+', 20)},
                  {{0, 0, 20, 1, false}, {0, 3, 20, 1, false}}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a test name, so spaces and
        // commas are replaced. Two descriptions must not become equal this way, as names have to
        // be unique within the suite.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(PictureParts, TooManyPartsDrawAsOneBlendedRectangleAroundWhatShows) {
    // The clear rows below and above, and the clear columns at both sides, show that the fallback
    // rectangle is fitted to what shows and not to the whole 20 x 303 picture.
    std::vector<std::string> rows(2, repeat('.', 20));
    for (int i = 0; i < 300; ++i) // bands that alternate: a part each
        rows.push_back("." + repeat(i % 2 ? '#' : '+', 16) + "...");
    rows.push_back(repeat('.', 20));
    const std::vector<uint8_t> texels = texelsOf(rows);
    PWPictureParts parts;
    parts.find(texels.data(), 20, int(rows.size()));
    ASSERT_EQ(parts.parts().size(), 1u);
    EXPECT_EQ(parts.parts().front(), (Part{1, 2, 16, 300, false}));
}

} // namespace
} // namespace tonaro
