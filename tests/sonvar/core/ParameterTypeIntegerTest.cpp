/*
 * Checks how the integer-like parameter types turn a normalised 0..1 value into a plain number or
 * a text, and how they read a text back. IntegerTypes builds a fresh set of types for a test, and
 * the tables borrow raw pointers from it, so the set must outlive them. Texts go through shown and
 * reads through parsed. The expected fractions follow (plain - min) / (max - min): a note spans
 * 127 steps, while a key starts at -1 and spans 128. The last test builds its own MIDI controller
 * types, because their range depends on the constructor arguments.
 */
#include <gtest/gtest.h>

#include <memory>

#include "sonvar/core/ParameterTypeBytes.h"
#include "sonvar/core/ParameterTypeInt.h"
#include "sonvar/core/ParameterTypeIntWithMinText.h"
#include "sonvar/core/ParameterTypeMask.h"
#include "sonvar/core/ParameterTypeMidiChannel.h"
#include "sonvar/core/ParameterTypeMidiController.h"
#include "sonvar/core/ParameterTypeMidiKey.h"
#include "sonvar/core/ParameterTypeMidiNote.h"
#include "sonvar/core/ParameterTypeOffOn.h"
#include "tests/sonvar/core/ParameterTypeTesting.h"

namespace {

using namespace Sonvar;
using sonvartest::parsed;
using sonvartest::shown;

using sonvartest::TypeRef;

// A TypeRef takes over the reference that new creates and releases it when the set leaves the
// test's scope, so no test releases a type by hand.
struct IntegerTypes {
    TypeRef int100{new ParameterTypeInt(0, 100, u"", u"%.0f", 1)};
    // The minimum -1 carries the text "Default" and leaves 0..1000 for the numbers. That gives
    // 1001 steps, so a parsed 500 lands at 501 / 1001.
    TypeRef defaultMs{new ParameterTypeIntWithMinText(-1, 1000, u"ms", u"%.0f", u"Default", 1)};
    TypeRef dash{new ParameterTypeIntWithMinText(0, 16, u"", u"%.0f", u"-", 1)};
    // A null minimum text is not an empty one: the text test expects the infinity sign at 0 here.
    TypeRef voices{new ParameterTypeIntWithMinText(0, 128, u"Voices", u"%.0f", nullptr, 1)};
    TypeRef offOn{new ParameterTypeOffOn};
    TypeRef key{new ParameterTypeMidiKey};
    TypeRef note{new ParameterTypeMidiNote<false>};
    TypeRef spacedNote{new ParameterTypeMidiNote<true>};
    // Four ports of 16 channels give the plain range 0..63. With the flag set, as in the next
    // type, one value follows the 16 channels and reads "omni", so its range is 0..16.
    TypeRef fourPorts{new ParameterTypeMidiChannel(4, false)};
    TypeRef omni{new ParameterTypeMidiChannel(1, true)};
    TypeRef onePort{new ParameterTypeMidiChannel(1, false)};
    TypeRef mask{new ParameterTypeMask};
    TypeRef bytes{new ParameterTypeBytes};
    TypeRef controller{new ParameterTypeMidiController(false, u"", u"")};
};

// The largest int32_t, used as divisor for the mask and byte types: their plain value n sits at n
// / 2147483647.
constexpr double kMaskMax = 2147483647.0;

TEST(ParameterTypeIntegerTest, MappingRoundsHalvesAwayFromZeroAndClamps) {
    IntegerTypes t;
    struct Row {
        ParameterType* type;
        double normalized;
        double plain;
    };
    // 0.505 of 0..100 is 50.5 and rounds up to 51, while 0.5049 is 50.49 and falls to 50. The key
    // at 0 gives its minimum -1, and the four ports at 1 give 4 * 16 - 1 = 63.
    const Row toPlain[] = {
        {t.int100.get(), 0.505, 51}, {t.int100.get(), 0.5049, 50}, {t.int100.get(), 1, 100},
        {t.key.get(), 0, -1},        {t.note.get(), 61 / 127.0, 61}, {t.fourPorts.get(), 1, 63},
    };
    for (const Row& row : toPlain)
        EXPECT_EQ(row.type->toPlain(row.normalized), row.plain) << row.type->className() << " " << row.normalized;
    // Plain values outside the range land exactly on the ends, 1 and 0, so the comparison can be
    // exact.
    EXPECT_EQ(t.int100->toNormalized(150), 1);
    EXPECT_EQ(t.int100->toNormalized(-5), 0);
    // The key's range starts at -1, so 60 is 61 steps above the minimum out of 128.
    EXPECT_DOUBLE_EQ(t.key->toNormalized(60), 61 / 128.0);
    EXPECT_EQ(t.int100->stepCount(), 100);
    EXPECT_EQ(t.fourPorts->stepCount(), 63);
    EXPECT_EQ(t.omni->stepCount(), 16);
    EXPECT_EQ(t.mask->stepCount(), 2147483647);
    EXPECT_EQ(t.offOn->getValueKind(), ParameterType::kKindOnOff);
    EXPECT_EQ(t.int100->getValueKind(), ParameterType::kKindInteger);
}

TEST(ParameterTypeIntegerTest, TextsOfEveryIntegerType) {
    IntegerTypes t;
    struct Row {
        ParameterType* type;
        double normalized;
        const char* text;
    };
    // Spacing is part of the expected text: the key type writes "C  3" and "B 3", the plain note
    // type "C3". For the ports, 18 / 63 is plain 18 = 16 + 2, the third channel of the second
    // port, hence "B3". A note outside 0..1 is refused rather than clamped, which shown reports as
    // "<false>". 2048 becomes "2 KB", but 1000 stays in bytes.
    const Row rows[] = {
        {t.int100.get(), 0.33, "33"},
        {t.defaultMs.get(), 0, "Default"},
        {t.defaultMs.get(), 1, "1000"},
        {t.dash.get(), 0, "-"},
        {t.voices.get(), 0, "\u221E"},
        {t.voices.get(), 1, "128"},
        {t.offOn.get(), 1, "On"},
        {t.offOn.get(), 0.5, "On"},
        {t.offOn.get(), 0.49, "Off"},
        {t.key.get(), 0, "Off"},
        {t.key.get(), 61 / 128.0, "C  3"},
        {t.key.get(), 72 / 128.0, "B 3"},
        {t.key.get(), 2 / 128.0, "C#-2"},
        {t.note.get(), 61 / 127.0, "C#3"},
        {t.note.get(), 60 / 127.0, "C3"},
        {t.note.get(), 3 / 127.0, "D#-2"},
        {t.spacedNote.get(), 61 / 127.0, "C# 3"},
        {t.spacedNote.get(), 60 / 127.0, "C  3"},
        {t.note.get(), 1.2, "<false>"},
        {t.note.get(), -0.1, "<false>"},
        {t.fourPorts.get(), 0, "A1"},
        {t.fourPorts.get(), 1, "D16"},
        {t.fourPorts.get(), 18 / 63.0, "B3"},
        {t.omni.get(), 1, "omni"},
        {t.omni.get(), 0, "1"},
        {t.onePort.get(), 1, "16"},
        {t.mask.get(), 1, "2147483647"},
        {t.mask.get(), 12 / kMaskMax, "12"},
        {t.bytes.get(), 2048 / kMaskMax, "2 KB"},
        {t.bytes.get(), 1000 / kMaskMax, "1000 Bytes"},
        {t.controller.get(), 1, "146"},
        {t.controller.get(), 7 / 146.0, "7"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(shown(*row.type, row.normalized), row.text) << row.type->className() << " " << row.normalized;
}

TEST(ParameterTypeIntegerTest, ParsesOfEveryIntegerType) {
    IntegerTypes t;
    struct Row {
        ParameterType* type;
        const char* text;
        std::optional<double> normalized;
    };
    // An empty optional marks texts that fromString has to refuse.
    const std::optional<double> refused;
    // Notes count from C-2 = 0, so D#-1 is 12 + 3 = 15, and a bare "E" gives 28, the E of octave
    // 0. Note names beyond the range are pulled in: Cb-2 becomes 0, G#8 becomes 127 and C9 becomes
    // 120. Plain numbers are stricter, and "200" is refused. For bytes, "3M" is 3 * 1048576, while
    // "3g" exceeds the maximum and ends at 1. The off/on type refuses nothing here: unknown or
    // empty text reads as off.
    const Row rows[] = {
        {t.int100.get(), "42", 0.42},
        {t.int100.get(), "level 42", 0.42},
        {t.int100.get(), "abc", refused},
        {t.defaultMs.get(), "Default", 0.0},
        {t.defaultMs.get(), "default", refused},
        {t.defaultMs.get(), "500", 501 / 1001.0},
        {t.offOn.get(), "On", 1.0},
        {t.offOn.get(), " on", 1.0},
        {t.offOn.get(), "ON", 1.0},
        {t.offOn.get(), "Off", 0.0},
        {t.offOn.get(), "x", 0.0},
        {t.offOn.get(), "", 0.0},
        {t.key.get(), "off", 0.0},
        {t.key.get(), "OFF", 0.0},
        {t.key.get(), "-1", 0.0},
        {t.key.get(), "c#2", 50 / 128.0},
        {t.key.get(), "  C3", 61 / 128.0},
        {t.key.get(), "xyz", refused},
        {t.note.get(), "C3", 60 / 127.0},
        {t.note.get(), "C 3", 60 / 127.0},
        {t.note.get(), "Bb3", 70 / 127.0},
        {t.note.get(), "C-2", 0.0},
        {t.note.get(), "Cb-2", 0.0},
        {t.note.get(), "D#-1", 15 / 127.0},
        {t.note.get(), "G8", 1.0},
        {t.note.get(), "G#8", 1.0},
        {t.note.get(), "C9", 120 / 127.0},
        {t.note.get(), "E", 28 / 127.0},
        {t.note.get(), "100", 100 / 127.0},
        {t.note.get(), "200", refused},
        {t.note.get(), "1000", refused},
        {t.note.get(), "H3", refused},
        {t.note.get(), "", refused},
        {t.fourPorts.get(), "B3", 18 / 63.0},
        {t.fourPorts.get(), "d16", 1.0},
        {t.fourPorts.get(), "E1", refused},
        {t.fourPorts.get(), "A17", refused},
        {t.fourPorts.get(), "A0", refused},
        {t.omni.get(), "OMNI", 1.0},
        {t.omni.get(), "16", 15 / 16.0},
        {t.onePort.get(), "16", 1.0},
        {t.onePort.get(), "B1", refused},
        {t.mask.get(), " 12", 12 / kMaskMax},
        {t.mask.get(), "x12", refused},
        {t.bytes.get(), "2 k", 2048 / kMaskMax},
        {t.bytes.get(), "3M", 3 * 1048576 / kMaskMax},
        {t.bytes.get(), "3g", 1.0},
        {t.bytes.get(), "5", 5 / kMaskMax},
        {t.bytes.get(), "many", refused},
        {t.controller.get(), "CC 7", 7 / 146.0},
        {t.controller.get(), "none", refused},
    };
    for (const Row& row : rows) {
        const std::optional<double> got = parsed(*row.type, row.text);
        // The assertion must come before the dereference below. It also ends the whole test at the
        // first mismatch, so later rows are not reached.
        ASSERT_EQ(got.has_value(), row.normalized.has_value()) << row.type->className() << " '" << row.text << "'";
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *row.normalized) << row.type->className() << " '" << row.text << "'";
        }
    }
}

TEST(ParameterTypeIntegerTest, MidiControllerRangeFollowsOffTextListAndSpec) {
    struct Row {
        bool shortList;
        const char16_t* spec;
        const char16_t* offText;
        int32_t min;
        int32_t max;
    };
    // The short list ends at 129 instead of 146, and an off text adds -1 below 0. With a spec, the
    // range runs from the lowest to the highest number named: "0:10;20:30;5" gives 0..30, gaps
    // included. "-1:-1;" leaves the off value alone, with zero steps.
    const Row rows[] = {
        {false, u"", u"", 0, 146},
        {true, u"", u"", 0, 129},
        {true, u"", u"Off", -1, 129},
        {false, u"0:10;20:30;5", u"", 0, 30},
        {false, u"-1:-1;", u"Off", -1, -1},
    };
    for (const Row& row : rows) {
        TypeRef type{new ParameterTypeMidiController(row.shortList, row.spec, row.offText)};
        // TypeRef holds the base class, and min and max are read through the concrete type.
        auto* controller = static_cast<ParameterTypeMidiController*>(type.get());
        EXPECT_EQ(controller->min(), row.min) << sonvartest::utf8(row.spec);
        EXPECT_EQ(controller->max(), row.max) << sonvartest::utf8(row.spec);
        EXPECT_EQ(controller->stepCount(), row.max - row.min);
    }
}

} // namespace
