/*
 * Feeds note names with accidentals, octaves and cent offsets to the parser and compares the
 * answer with equal-tempered frequencies, or with an error constant for text it can't read. The
 * parser also changes the string it is given, which the last test relies on.
 */
#include "brimvale/effects/dsp/NoteTextToFrequency.h"

#include <gtest/gtest.h>

#include <cmath>

#include "brimvale/base/String.h"

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

// Note 69 is the 440 Hz reference and 12 notes double the frequency, so c4 is note 60.
double noteHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

TEST(NoteTextToFrequencyTest, ParsesNoteNames) {
    struct Case {
        const char* text;
        bool octaveOffset;
        double expected; // Hz, or an error answer
    };
    // Octave n starts at note 12 * (n + 1): fis3 is 48 + 6 = 54, and a missing octave counts as 0,
    // giving 12 for "do". The offset flag raises the result by one octave.
    const Case cases[] = {
        {"a4", false, 440.0},
        {"A4", false, 440.0},
        {"c4", false, noteHz(60)},
        {"c3", true, noteHz(60)},
        {"fis3", false, noteHz(54)},
        {"des4", false, noteHz(61)},
        {"bb4", false, noteHz(70)},
        {"h4", false, noteHz(71)},
        {"b4", false, noteHz(71)},
        {"c##4", false, noteHz(62)},
        {"ebb4", false, noteHz(62)},
        {"do#4", false, noteHz(61)},
        {"reb4", false, noteHz(61)},
        {"sol#4", false, noteHz(67)}, // the solfege sharp needs a third character
        {"la4 +50", false, noteHz(69.5)},
        {"fis3 -20", false, noteHz(53.8)},
        {"do", false, noteHz(12)},
        {"x4", false, kNoteTextUnknownNote},
        {"4a", false, kNoteTextNotALetter},
        {"", false, kNoteTextNotALetter},
        {"c-2", false, kNoteTextUnknownNote},
    };
    for (const Case& c : cases) {
        Brimvale::String text(c.text);
        // The tolerance is relative; fabs keeps it from going negative whatever the sign of an
        // error constant.
        EXPECT_NEAR(noteTextToFrequency(text, c.octaveOffset, 440.0), c.expected,
                    1e-9 * std::fabs(c.expected))
            << c.text;
    }
    Brimvale::String la("la4 +50");
    EXPECT_NEAR(noteTextToFrequency(la, false, 440.0), 452.89, 0.01);
}

TEST(NoteTextToFrequencyTest, LowerCasesTheTextAndScalesWithTheReference) {
    Brimvale::String text("A3");
    EXPECT_NEAR(noteTextToFrequency(text, false, 432.0), 216.0, 1e-9);
    EXPECT_EQ(text.compare(Brimvale::String("a3"), 0), 0);
}

} // namespace
