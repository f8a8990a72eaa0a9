/*
 * Checks how a note's fill and border colours follow the coloring style, velocity, key and
 * selection. A fixture fills all the colour tables up front, so a test picks a table by setting
 * the style and then reads the colour back through `fill`. Setters act on the shared fixture
 * object and later expectations build on earlier ones within a test, so the order of the calls
 * matters. The last test goes without the fixture, because it looks at the defaults before any
 * setter has run.
 */
#include "Model/ViewModels/MidiNoteColoring.h"

#include <gtest/gtest.h>

#include <vector>

#include "Pixwell/Nodes/PWColor.h"

namespace tonaro {
namespace {

NoteRgba fill(const MidiNoteColoring& coloring, bool selected, uint8_t velocity, uint8_t key) {
    NoteRgba out{};
    coloring.getFillColor(out, selected, velocity, key);
    return out;
}

// Sums red, green and blue and leaves alpha out, so the range is 0 to 765 and a change of opacity
// does not count as a change of lightness.
int lightness(const NoteRgba& c) {
    return int(c[0]) + int(c[1]) + int(c[2]);
}

/** Coloring with a red track, the editor's velocity ramp and a key table of 12 greys. */
class NoteColoring : public ::testing::Test {
protected:
    NoteColoring() {
        // The second argument is the spread of lightness over velocity: with 0.25 soft notes come
        // out lighter than loud ones, with 0 the velocity makes no difference.
        coloring.setNoteFillColor(PWColor::colorWithHex(0xCC2020), 0.25f);
        coloring.setVelocityHueFrom(0.6f, 1.065f, 1.0f, 1.0f, 0.5f, 0.5f);
        std::vector<PWColor> keys;
        // The greys run from 0x101010 for key 0 to 0xC0C0C0 for key 11, all different, so a lookup
        // in the wrong slot shows up as a wrong colour.
        for (uint32_t k = 0; k < 12; ++k)
            keys.push_back(PWColor::colorWithHex(0x101010u * (k + 1)));
        coloring.setKeyColors(keys);
    }
    MidiNoteColoring coloring;
};

TEST_F(NoteColoring, EachStyleReadsItsOwnTable) {
    struct Case {
        int32_t style;
        uint8_t velocity, key;
        NoteRgba expected;
    };
    const NoteRgba c = MidiNoteColoring::toRgba(PWColor::colorWithHex(0x101010));
    const NoteRgba csharp = MidiNoteColoring::toRgba(PWColor::colorWithHex(0x202020));
    const NoteRgba blue = MidiNoteColoring::toRgba(PWColor::colorWithH(0.6f, 1, 0.5f));
    // The ramp ends at hue 1.065, which must give the same colour as 0.065.
    const NoteRgba redOrange = MidiNoteColoring::toRgba(PWColor::colorWithH(0.065f, 1, 0.5f));
    NoteRgba track{};
    coloring.setColoringStyle(0);
    // Taken with style 0 at velocity 64 as the reference for the fallback cases below, which
    // therefore use velocity 64 too; their keys are free, as the row with key 5 shows.
    coloring.getFillColor(track, false, 64, 0);
    const Case cases[] = {
        {2, 100, 0, c},   {2, 100, 12, c},  {2, 5, 120, c},  {2, 100, 13, csharp}, // keys by key mod 12
        {1, 0, 60, blue}, {1, 127, 60, redOrange},                               // the hue wraps above 1
        {0, 64, 0, track}, {3, 64, 0, track}, {-1, 64, 5, track},                // unknown styles: track
    };
    for (const Case& k : cases) {
        coloring.setColoringStyle(k.style);
        EXPECT_EQ(fill(coloring, false, k.velocity, k.key), k.expected)
            << "style " << k.style << " velocity " << int(k.velocity) << " key " << int(k.key);
    }
}

TEST_F(NoteColoring, TrackColourSpreadsLightnessOverVelocityAndClampsAbove127) {
    coloring.setColoringStyle(0);
    EXPECT_GT(lightness(fill(coloring, false, 0, 60)), lightness(fill(coloring, false, 64, 60)));
    EXPECT_GT(lightness(fill(coloring, false, 64, 60)), lightness(fill(coloring, false, 127, 60)));
    EXPECT_EQ(fill(coloring, false, 200, 60), fill(coloring, false, 127, 60));
    EXPECT_EQ(fill(coloring, false, 255, 60), fill(coloring, false, 127, 60));
    coloring.setColoringStyle(1);
    EXPECT_EQ(fill(coloring, false, 200, 60), fill(coloring, false, 127, 60));

    coloring.setColoringStyle(0);
    // With no spread the three velocities must give the same bytes. An alpha of 0.5 becomes 127,
    // since 127.5 is cut and not rounded up.
    coloring.setNoteFillColor(PWColor::colorWithHex(0x3366CC, 0.5f), 0);
    for (uint8_t v : {0, 64, 127})
        EXPECT_EQ(fill(coloring, false, v, 0), (NoteRgba{0x33, 0x66, 0xCC, 127})) << int(v);
}

TEST_F(NoteColoring, MultipliersScaleTheFillAndWhiteKeepsItExactly) {
    // Every byte value passes a white multiplier unchanged.
    NotePalette palette;
    palette.coloringStyle = 2;
    for (int value = 0; value < 256; ++value) {
        palette.keyColors[0] = {uint8_t(value), uint8_t(value), uint8_t(value), 255};
        ASSERT_EQ(int(palette.fillColor(false, 100, 0)[0]), value);
    }
    // The first multiplier applies to unselected notes, the second to selected ones: 0x66 is 102,
    // so a selected white note becomes 255 * 102 / 255 = 102, with alpha left at 255.
    coloring.setNoteFillColorMultiplicator(PWColor::white(), PWColor::colorWithHex(0x666666));
    coloring.setNoteFillColor(PWColor::white(), 0);
    coloring.setColoringStyle(0);
    EXPECT_EQ(fill(coloring, false, 90, 0), (NoteRgba{255, 255, 255, 255}));
    EXPECT_EQ(fill(coloring, true, 90, 0), (NoteRgba{102, 102, 102, 255}));

    coloring.setBorderLineColor(PWColor::colorWithHex(0x112233), PWColor::colorWithHex(0xFFEEDD));
    NoteRgba border{};
    coloring.getBorderColor(border, false);
    EXPECT_EQ(border, (NoteRgba{0x11, 0x22, 0x33, 255}));
    coloring.getBorderColor(border, true);
    EXPECT_EQ(border, (NoteRgba{0xFF, 0xEE, 0xDD, 255}));
}

TEST_F(NoteColoring, KeyListsLongerThanAnOctaveStopAtTwelveShorterOnesKeepTheRest) {
    coloring.setColoringStyle(2);
    const NoteRgba fifthBefore = fill(coloring, false, 100, 5);
    std::vector<PWColor> five(5, PWColor::colorWithHex(0xFF0000));
    // Five colours replace slots 0 to 4; slot 5 must still hold the grey that the fixture put
    // there.
    coloring.setKeyColors(five);
    EXPECT_EQ(fill(coloring, false, 100, 4), (NoteRgba{255, 0, 0, 255}));
    EXPECT_EQ(fill(coloring, false, 100, 5), fifthBefore);

    // The thirteenth colour is blue so that it would be noticed if it wrapped round to key 0 or
    // replaced another slot.
    std::vector<PWColor> thirteen(12, PWColor::colorWithHex(0x00FF00));
    thirteen.push_back(PWColor::colorWithHex(0x0000FF));
    coloring.setKeyColors(thirteen);
    for (uint8_t key = 0; key < 12; ++key)
        EXPECT_EQ(fill(coloring, false, 100, key), (NoteRgba{0, 255, 0, 255})) << int(key);
}

TEST(NoteColoringStart, StartsWithWhiteFillsBlackAndWhiteBordersAndAZeroKeyTable) {
    MidiNoteColoring coloring;
    const NotePalette p = coloring.palette();
    EXPECT_EQ(p.coloringStyle, 0);
    EXPECT_EQ(p.singleColors[17], (NoteRgba{255, 255, 255, 255}));
    EXPECT_EQ(p.borderColor, (NoteRgba{0, 0, 0, 255}));
    EXPECT_EQ(p.borderColorSel, (NoteRgba{255, 255, 255, 255}));
    // Until `setKeyColors` is called the key colours have alpha 0 as well, so they are transparent
    // and not black.
    EXPECT_EQ(p.keyColors[3], (NoteRgba{0, 0, 0, 0}));
    EXPECT_EQ(p.velocityColors[0], MidiNoteColoring::toRgba(PWColor::colorWithH(0.5f, 1, 0.6f)));
}

} // namespace
} // namespace tonaro
