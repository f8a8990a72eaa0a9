/*
 * Checks a colour stored as red, green, blue and alpha floats held within 0 to 1. The factories
 * and setters are tried first, then the conversion to hue, saturation and lightness and back, and
 * last the premultiplied forms handed out as a separate Rgba value. Most checks read the four
 * channels back through one helper, while the conversions allow a small rounding error.
 */
#include "Pixwell/Nodes/PWColor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tonaro {
namespace {

// Compares with EXPECT_FLOAT_EQ, which accepts a few units of float rounding, so quotients such as
// 128 / 255 need not match bit for bit.
void expectRgba(const PWColor& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.r(), r);
    EXPECT_FLOAT_EQ(c.g(), g);
    EXPECT_FLOAT_EQ(c.b(), b);
    EXPECT_FLOAT_EQ(c.alpha(), a);
}

TEST(PWColor, NewColoursAndFactories) {
    expectRgba(PWColor(), 1, 1, 1, 1);
    expectRgba(PWColor::black(), 0, 0, 0, 1);
    expectRgba(PWColor::white(0.25f), 1, 1, 1, 0.25f);
    expectRgba(PWColor::colorWithHex(0xFF8000), 1, 128.0f / 255, 0, 1);
    expectRgba(PWColor::colorWithHex(0x428EBD, 0.5f), 0x42 / 255.0f, 0x8E / 255.0f, 0xBD / 255.0f, 0.5f);
    // Factories clamp as the setters do: 2.0 is stored as 1 and -1.0 as 0, and alpha defaults to
    // 1.
    expectRgba(PWColor::colorWithR(0.1f, 2.0f, -1.0f), 0.1f, 1, 0, 1);
    // colorWithAlpha() scales the alpha already there instead of replacing it: 0.8 * 0.5 = 0.4.
    expectRgba(PWColor::colorWithHex(0x102030, 0.8f).colorWithAlpha(0.5f), 0x10 / 255.0f, 0x20 / 255.0f,
               0x30 / 255.0f, 0.4f);
    EXPECT_EQ(PWColor::colorWithHex(0x428EBD).copy(), PWColor::colorWithHex(0x428EBD));
    EXPECT_FALSE(PWColor::black() == PWColor());
}

TEST(PWColor, SettersClampToTheUnitRange) {
    struct Case {
        float in, stored;
    };
    // NaN compares false with every bound, so a clamp has to deal with it explicitly or by the
    // order of its comparisons; here it must end as 0.
    for (const Case c : {Case{1.5f, 1}, Case{-0.2f, 0}, Case{0.3f, 0.3f}, Case{NAN, 0}}) {
        PWColor color;
        color.setR(c.in);
        color.setG(c.in);
        color.setB(c.in);
        color.setAlpha(c.in);
        expectRgba(color, c.stored, c.stored, c.stored, c.stored);
    }
    PWColor hex = PWColor::white(0.5f);
    hex.setHex(0x000000);
    expectRgba(hex, 0, 0, 0, 0.5f); // alpha unchanged
}

TEST(PWColor, IsWhiteOnlyWhenOpaque) {
    EXPECT_TRUE(PWColor().isWhite());
    EXPECT_FALSE(PWColor::white(0.99f).isWhite());
    EXPECT_FALSE(PWColor::colorWithHex(0xFFFFFE).isWhite());
}

// Hue is counted in turns and wraps, so 1.5 and -0.5 both mean 0.5, cyan. Saturation 0 gives a
// grey of the lightness whatever the hue, and setH() leaves alpha at 0.5.
TEST(PWColor, HslToRgb) {
    struct Case {
        float h, s, l;
        float r, g, b;
    };
    const Case cases[] = {
        {0, 1, 0.5f, 1, 0, 0},           {1.0f / 3, 1, 0.5f, 0, 1, 0},      {2.0f / 3, 1, 0.5f, 0, 0, 1},
        {0.42f, 0, 0.3f, 0.3f, 0.3f, 0.3f}, {1.5f, 1, 0.5f, 0, 1, 1},          {-0.5f, 1, 0.5f, 0, 1, 1},
        {0, 1, 0.75f, 1, 0.5f, 0.5f},    {0.5f, 2.0f, -1.0f, 0, 0, 0}, // clamped to black
    };
    for (const Case& c : cases) {
        PWColor color = PWColor::white(0.5f);
        color.setH(c.h, c.s, c.l);
        EXPECT_NEAR(color.r(), c.r, 1e-6) << c.h << "/" << c.s << "/" << c.l;
        EXPECT_NEAR(color.g(), c.g, 1e-6) << c.h << "/" << c.s << "/" << c.l;
        EXPECT_NEAR(color.b(), c.b, 1e-6) << c.h << "/" << c.s << "/" << c.l;
        EXPECT_FLOAT_EQ(color.alpha(), 0.5f);
    }
}

TEST(PWColor, RgbToHslAndBack) {
    struct Case {
        float r, g, b;
        float h, s, l;
    };
    // For {0.2, 0.4, 0.3} the extremes are 0.4 and 0.2: lightness 0.3, saturation 0.2 / 0.6 = 1/3,
    // hue (2 + 0.1 / 0.2) / 6 = 5/12. A grey has no hue and reports 0.
    const Case cases[] = {
        {0.5f, 0.5f, 0.5f, 0, 0, 0.5f}, {0, 0, 1, 2.0f / 3, 1, 0.5f}, {1, 0, 0, 0, 1, 0.5f},
        {1, 0, 1, 5.0f / 6, 1, 0.5f},   {0.2f, 0.4f, 0.3f, 5.0f / 12, 1.0f / 3, 0.3f},
    };
    for (const Case& c : cases) {
        float h, s, l;
        PWColor::colorWithR(c.r, c.g, c.b).getH(&h, &s, &l);
        EXPECT_NEAR(h, c.h, 1e-6);
        EXPECT_NEAR(s, c.s, 1e-6);
        EXPECT_NEAR(l, c.l, 1e-6);
        const PWColor back = PWColor::colorWithH(h, s, l);
        EXPECT_NEAR(back.r(), c.r, 1e-5);
        EXPECT_NEAR(back.g(), c.g, 1e-5);
        EXPECT_NEAR(back.b(), c.b, 1e-5);
    }
}

// Exact comparison works because the factors are powers of two. Alphas multiply along with the
// channels: half white by half green gives 0.25, and a further half red gives 0.125 with no
// channel left. A null colour counts as a factor of 1.
TEST(PWColor, PremultipliedForms) {
    using Rgba = PWColor::Rgba;
    const PWColor halfRed = PWColor::colorWithHex(0xFF0000, 0.5f);
    EXPECT_EQ(halfRed.premultiplied(), (Rgba{0.5f, 0, 0, 0.5f}));
    EXPECT_EQ(halfRed.premultipliedWithAlpha(0.5f), (Rgba{0.25f, 0, 0, 0.25f}));

    const PWColor halfWhite = PWColor::white(0.5f);
    const PWColor halfGreen = PWColor::colorWithHex(0x00FF00, 0.5f);
    EXPECT_EQ(halfWhite.premultipliedWithColor(&halfGreen), (Rgba{0, 0.25f, 0, 0.25f}));
    EXPECT_EQ(halfWhite.premultipliedWithColor(nullptr), halfWhite.premultiplied());
    EXPECT_EQ(halfWhite.premultipliedWithColor(&halfGreen, &halfRed), (Rgba{0, 0, 0, 0.125f}));
    EXPECT_EQ(halfWhite.premultipliedWithColor(nullptr, &halfGreen), halfWhite.premultipliedWithColor(&halfGreen));
    EXPECT_EQ(halfWhite.premultipliedWithColor(&halfGreen, nullptr), halfWhite.premultipliedWithColor(&halfGreen));
    EXPECT_EQ(halfWhite.premultipliedWithColor(nullptr, nullptr), halfWhite.premultiplied());
    EXPECT_EQ(halfWhite.premultipliedWithColor(&halfGreen, 0.5f), (Rgba{0, 0.125f, 0, 0.125f}));
    EXPECT_EQ(halfWhite.premultipliedWithColor(nullptr, 0.5f), halfWhite.premultipliedWithAlpha(0.5f));
}

} // namespace
} // namespace tonaro
