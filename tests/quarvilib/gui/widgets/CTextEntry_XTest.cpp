// The text-entry control: its characters, and a text that reaches the parameter only when new.
#include "quarvilib/gui/widgets/CTextEntry_X.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "quarvilib/params/ZCParamRegistrationData.h"
#include "tests/quarvilib/controls/ControlTestSupport.h"

using namespace qrQuarviV12_6_0_140;

namespace {

// Drives a text-entry control directly, without markup: the characters it accepts, and what
// entering a text does to the bound parameter. The control is created on the fixture's GUI and
// needs a registration before a text can reach a parameter. Results are read back from the
// algorithm, both as value text and as numeric state.
class CTextEntryTest : public ::testing::Test, protected tonaro::testing::ControlFixture {
protected:
    CTextEntryTest() { gui.InitGui(&algorithm, 0); }
    std::string valueString(unsigned long param) {
        ZCFixedString<127> text;
        algorithm.GetParamValueString(param, text);
        return text.c_str();
    }
};

TEST_F(CTextEntryTest, TakesLettersAndPunctuationAndItsClonesToo) {
    CTextEntry_X entry(&gui);
    const std::unique_ptr<ZCBaseControl> clone(entry.Clone());
    // Clone() hands back a base pointer, so the clone needs a dynamic_cast, and a failed one is
    // caught by the null check.
    for (const ZCGUIControl* control : {static_cast<const ZCGUIControl*>(&entry), dynamic_cast<const ZCGUIControl*>(clone.get())}) {
        ASSERT_NE(control, nullptr);
        const std::string accepted = control->GetAcceptableCharactersForTextEntry().c_str();
        for (const char c : std::string("aZ09 !?\\/[]{}~`"))
            EXPECT_NE(accepted.find(c), std::string::npos) << c;
        // Both quote characters are the exceptions among the punctuation.
        EXPECT_EQ(accepted.find('"'), std::string::npos);
        EXPECT_EQ(accepted.find('\''), std::string::npos);
    }
}

TEST_F(CTextEntryTest, ANewTextIsStoredAndConvertedTheCurrentOneChangesNothing) {
    CTextEntry_X entry(&gui);
    int result = 0;
    EXPECT_EQ(entry.EnterTextSelf("6", result), nullptr) << "no registration";

    entry.Register(registration(kGain, {ERegisterType::MouseVertical}));
    // Sets the text that the next entry repeats; the state is then noted, so that an unwanted
    // conversion would be seen.
    algorithm.SetParamValueString(kGain, "0.0");
    const double before = state(kGain);
    EXPECT_EQ(entry.EnterTextSelf("0.0", result), nullptr) << "the current text";
    EXPECT_DOUBLE_EQ(state(kGain), before);

    ZCGUIControl::Buffer* chain = entry.EnterTextSelf("6", result);
    EXPECT_EQ(valueString(kGain), "6");
    // The state runs over 1000 steps: 6 dB lies 30 above the bottom of a 48 dB range, and 30 / 48
    // * 1000 = 625.
    EXPECT_NEAR(state(kGain), 625, 1) << "6 dB of -24..24";
    // A returned chain is the caller's to run and dispose of; the test accepts either outcome, a
    // chain or null.
    if (chain != nullptr) gui.ExecuteAndDisposeBuffer(&chain);

    algorithm.SetParamValueString(99, "ignored");
    EXPECT_EQ(valueString(99), "") << "an index out of range changes nothing";
}

} // namespace
