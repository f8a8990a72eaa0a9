/*
 * Checks how MidiControllerValue turns a specification of ranges into menu entries, and how entry
 * titles serve as the value's text in both directions. The helpers flatten the menu into title and
 * tag pairs and convert text to UTF-8, so results compare as plain strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brimvale/base/IMenu.h"
#include "brimvale/base/IMenuItem.h"
#include "brimvale/base/String.h"
#include "sonvar/voice/MidiControllerValue.h"
#include "tests/sonvar/core/ParameterTypeTesting.h"

namespace {

using Sonvar::MidiControllerValue;

// The defaulted equality lets whole vectors be compared, so order and duplicate entries count as
// well.
struct ControllerEntry {
    std::string title;
    int32_t tag;
    bool operator==(const ControllerEntry&) const = default;
};

std::vector<ControllerEntry> entriesOf(MidiControllerValue& value) {
    std::vector<ControllerEntry> entries;
    Brimvale::IMenu* menu = value.getMenu();
    for (int32_t i = 0; i < menu->countLeaves(); ++i) {
        Brimvale::IMenuItem* item = menu->getLeafAt(i);
        entries.push_back({sonvartest::utf8(item->getTitle()), item->getTag()});
    }
    return entries;
}

std::string controllerValueText(MidiControllerValue& value) {
    Brimvale::String text;
    value.toString(text);
    text.toWideString();
    // Empty text is replaced by a literal, so the conversion does not depend on what text16 gives
    // for an empty string.
    return sonvartest::utf8(text.isEmpty() ? u"" : text.text16());
}

TEST(MidiControllerValueTest, TheMenuListsTheRangesUpToTheBoundWithTheOffEntryForNegatives) {
    MidiControllerValue shortList(true, u"Off");
    shortList.setSpec(u"0:129;");
    std::vector<ControllerEntry> entries = entriesOf(shortList);
    ASSERT_EQ(entries.size(), 130u);
    EXPECT_EQ(entries.front(), (ControllerEntry{"  0 - BankSel.MSB", 0}));
    EXPECT_EQ(entries[127], (ControllerEntry{"127 - PolyModeOn", 127}));
    EXPECT_EQ(entries.back(), (ControllerEntry{"PitchBend", 129}));

    MidiControllerValue full(false, u"Off");
    full.setSpec(u"-1:255;");
    entries = entriesOf(full);
    ASSERT_EQ(entries.size(), 148u) << "the off entry, then 0..146";
    EXPECT_EQ(entries.front(), (ControllerEntry{"Off", -1}));
    EXPECT_EQ(entries.back(), (ControllerEntry{"NE Contr. 8", 146}));
    // The limits describe the entries really listed: the 255 of the specification is cut to 146.
    EXPECT_EQ(full.getIntMin(), -1);
    EXPECT_EQ(full.getIntMax(), 146);

    // A new specification replaces the old entries. "x:9" is dropped because its start is no
    // number, the five values of "-5:-1" collapse into one entry tagged -1, and the order stays
    // that of the specification, so 1 comes last.
    full.setSpec(u"7;x:9;-5:-1;1:1;");
    EXPECT_EQ(entriesOf(full), (std::vector<ControllerEntry>{
                                   {"  7 - MainVolume", 7}, {"Off", -1}, {"  1 - Modulation", 1}}))
        << "single numbers, skipped fields and one off entry for a negative range";
}

TEST(MidiControllerValueTest, ControllerNames) {
    struct Case {
        int32_t index;
        bool numbered;
        const char* name;
    };
    // Numbers are padded to three places, but some names, such as PitchBend, carry no number even
    // when one is asked for. Indices on either side of the named range, -1 and 147, give an empty
    // string.
    for (const Case& c : {Case{1, true, "  1 - Modulation"}, Case{1, false, "Modulation"},
                          Case{3, true, "  3 - Contr. 3"}, Case{66, false, "Sostenuto "},
                          Case{79, false, "SoundCont 10"}, Case{110, true, "110 - Contr. 110"},
                          Case{129, true, "PitchBend"}, Case{137, false, "Contr. H"},
                          Case{146, true, "NE Contr. 8"}, Case{147, true, ""}, Case{-1, true, ""}})
        EXPECT_EQ(sonvartest::utf8(MidiControllerValue::controllerName(c.index, c.numbered).c_str()), c.name)
            << c.index;
}

TEST(MidiControllerValueTest, TheTextIsTheChosenEntrysTitleAndReadsBack) {
    MidiControllerValue value(false, u"None");
    value.setSpec(u"-1:127;");
    value.setIntValue(7);
    EXPECT_EQ(controllerValueText(value), "  7 - MainVolume");
    // Reading back matches the full title, padding included, and the off title given to the
    // constructor maps to -1.
    value.fromString(u" 10 - Pan");
    EXPECT_EQ(value.getIntValue(), 10);
    value.fromString(u"None");
    EXPECT_EQ(value.getIntValue(), -1);
    value.setIntValue(140);
    EXPECT_EQ(controllerValueText(value), " - ") << "a controller the ranges leave out has no entry";
}

} // namespace
