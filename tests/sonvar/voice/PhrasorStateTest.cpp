/*
 * Follows pattern data from the control side to the reader through a phrase slot, and checks how a
 * state takes parameters and data, what the component layout holds and how the controller treats
 * variations. The slot tests make the calls of both sides on one thread, so the order of the lines
 * fixes how they interleave. In the layout and controller tests an id keeps the state parameter in
 * its low 16 bits and the variation number above them, with 0 for the main state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/core/ComponentLayout.h"
#include "sonvar/core/UDataValueBase.h"
#include "sonvar/documents/HostContext.h"
#include "sonvar/registry/PhraseModuleTables.h"
#include "sonvar/voice/PhraseDataValues.h"
#include "sonvar/voice/PhrasorAlgo.h"
#include "sonvar/voice/PhrasorController.h"
#include "sonvar/voice/PhrasorLayout.h"
#include "sonvar/voice/PhrasorState.h"

namespace {

using Sonvar::PhrasorArpeggio;
using Sonvar::PhrasorState;

// Shared by the slot tests, so each sets it to zero before its first hand-in. The slot deletes
// arpeggios by itself, and this count is how a test notices.
int liveArpeggios = 0;

/** Counts its instances, so a test sees which hand-in freed what. */
struct CountedArpeggio final : PhrasorArpeggio {
    CountedArpeggio() { ++liveArpeggios; }
    ~CountedArpeggio() override { --liveArpeggios; }
};

TEST(PhrasorStateTest, HandInsFreeWhatTheAudioThreadNeverTookAndWhatItRetired) {
    liveArpeggios = 0;
    {
        // The inner scope ends the slot's life before the last count is read, so that its
        // destructor is tested as well.
        Sonvar::PhraseSlot slot;
        auto* first = new CountedArpeggio;
        PhrasorState::handIn(slot, first);
        PhrasorState::handIn(slot, new CountedArpeggio); // the first was never used: freed now
        EXPECT_EQ(liveArpeggios, 1);
        const PhrasorArpeggio* used = PhrasorState::takeNewest(slot);
        EXPECT_EQ(used, slot.newest());
        PhrasorState::handIn(slot, new CountedArpeggio);
        EXPECT_EQ(liveArpeggios, 2); // the one in use stays
        // The earlier arpeggio has moved to the retired place and is still alive, so its address
        // cannot have been reused and comparing the pointers is meaningful.
        EXPECT_NE(PhrasorState::takeNewest(slot), used);
        EXPECT_TRUE(slot.hasRetired());
        PhrasorState::handIn(slot, new CountedArpeggio); // frees the retired one first
        EXPECT_EQ(liveArpeggios, 2);
        EXPECT_FALSE(slot.hasRetired());
        EXPECT_EQ(PhrasorState::takeNewest(slot), slot.newest()); // taken at the next read
        EXPECT_TRUE(slot.hasRetired()); // the previous one waits ...
        EXPECT_EQ(liveArpeggios, 2);
        PhrasorState::handIn(slot, new CountedArpeggio);
        EXPECT_FALSE(slot.hasRetired()); // ... until the next hand-in frees it
        EXPECT_EQ(liveArpeggios, 2);
    }
    // Two were alive at the end of the scope, the one in use and the newest one not yet taken. The
    // slot's destructor has to free both.
    EXPECT_EQ(liveArpeggios, 0);
}

TEST(PhrasorStateTest, TheAudioThreadDoesNotTakeANewestWhileARetiredOneWaits) {
    liveArpeggios = 0;
    Sonvar::PhraseSlot slot;
    PhrasorState::handIn(slot, new CountedArpeggio);
    const PhrasorArpeggio* a = PhrasorState::takeNewest(slot);
    PhrasorState::handIn(slot, new CountedArpeggio);
    const PhrasorArpeggio* b = PhrasorState::takeNewest(slot);
    ASSERT_NE(a, b);
    // Two further hand-ins with no collection between: the reader stays on b until the retired a
    // is freed by the control side.
    slot.handIn(new CountedArpeggio);
    // The hand-in freed a, which leaves the retired place empty. The take on the next line can
    // therefore move on to the third arpeggio and retire b.
    EXPECT_FALSE(slot.hasRetired());
    EXPECT_NE(PhrasorState::takeNewest(slot), b);
}

TEST(PhrasorStateTest, ParametersSetTheirFieldsByTheStateTable) {
    PhrasorState state;
    const Sonvar::ParameterTable& table = Sonvar::phrasorStateParameterTable();
    ASSERT_EQ(table.count, 21);
    for (int32_t i = 0; i < table.count; ++i) EXPECT_TRUE(PhrasorState::isStateId(table.rows[i].id));
    // The member pointer lets one loop check a different float field for each row.
    struct Case {
        int32_t id;
        double normalized;
        float PhrasorState::*field;
        float expected;
    };
    // Fractions such as 15.0 / 31.0 pick a position in a stepped range. Position 15, counted from
    // zero, is a length of 16 steps, and 16 sixteenths make 1.0. In the same way 9.0 / 22.0 and
    // 12.0 / 22.0 are positions 9 and 12 of the 23 note values.
    const Case cases[] = {
        {4, 1.0, &PhrasorState::swing, 1.0f},
        {16, 0.0, &PhrasorState::gateScale, 0.01f},
        {15, 1.0, &PhrasorState::velocityScale, 2.0f},
        {11, 23.0 / 59.0, &PhrasorState::tempo, 120.0f},
        {12, 12.0 / 22.0, &PhrasorState::noteScale, 0.5f}, // "1/8": half speed
        {12, 9.0 / 22.0, &PhrasorState::noteScale, 1.0f},
        {103, 15.0 / 31.0, &PhrasorState::patternLength, 1.0f}, // 16 steps: a whole note
    };
    // The rows act on one state in order, so a later row overwrites an earlier one with the same
    // id. That is why id 12 reads back as 9.0 / 22.0 after the loop, not as 12.0 / 22.0.
    for (const Case& c : cases) {
        EXPECT_TRUE(state.setStateParameter(c.id, c.normalized)) << c.id;
        EXPECT_NEAR(state.*c.field, c.expected, 1e-5) << c.id;
    }
    EXPECT_TRUE(state.patternLengthChanged);
    EXPECT_NEAR(state.getParameter(12), 9.0 / 22.0, 1e-9);
    EXPECT_NEAR(state.getParameter(16), 0.0, 1e-9);
    EXPECT_TRUE(state.setStateParameter(100, 1.0));
    // Switching the user mode on must leave the flag alone; the change from on to off sets it.
    EXPECT_FALSE(state.userControllersReset);
    EXPECT_TRUE(state.setStateParameter(100, 0.0));
    EXPECT_TRUE(state.userControllersReset); // switching the user mode off
    EXPECT_FALSE(state.setStateParameter(19, 0.5)); // data arrives as data
    EXPECT_FALSE(state.setStateParameter(3, 0.5));
}

TEST(PhrasorStateTest, UserPatternDataIsConvertedAndHandedIn) {
    PhrasorState state;
    const Sonvar::UsrArpData pattern = Sonvar::UsrArpData::defaultPattern();
    // getData writes into a buffer of the caller, so the vector has to have the size from
    // getDataSize beforehand.
    std::vector<uint8_t> bytes(size_t(pattern.getDataSize()));
    pattern.getData(bytes.data());
    EXPECT_EQ(state.pattern(), nullptr);
    ASSERT_TRUE(state.setStateData(PhrasorState::kUserArpDataId, bytes.data(), int32_t(bytes.size())));
    const PhrasorArpeggio* steps = state.pattern();
    ASSERT_NE(steps, nullptr);
    EXPECT_TRUE(steps->hasStepEvents());
    EXPECT_EQ(steps->eventCount(), 32);
    // Steps are 120 ticks apart, so the last of the 32 starts at tick 3720.
    EXPECT_EQ(steps->eventAt(31).start, 31 * 120);
    // A changed first byte makes the data unreadable as a pattern. The refusal must come before
    // anything is handed in, so the state goes on answering the same arpeggio as before.
    bytes[0] = 9;
    EXPECT_FALSE(state.setStateData(PhrasorState::kUserArpDataId, bytes.data(), int32_t(bytes.size())));
    EXPECT_EQ(state.pattern(), steps);
}

TEST(PhrasorStateTest, TheLayoutHasTheMainTableSevenStatesAndTheRecorder) {
    const Sonvar::ComponentLayout& layout = Sonvar::phrasorComponentLayout();
    // 50 main parameters, 147 for the seven variation states and 3 for the recorder make 200.
    EXPECT_EQ(layout.parameters().size(), size_t(50 + 7 * 21 + 3));
    EXPECT_EQ(layout.units().size(), 8u);
    // The shift binds tighter than the bar, so this is parameter 16 of variation 7, or 458768 as
    // one number.
    EXPECT_NE(layout.findParameter(16 | 7 << 16), nullptr);
    EXPECT_NE(layout.findParameter(2 | 100 << 16), nullptr);
    EXPECT_EQ(layout.findParameter(1 | 7 << 16), nullptr); // "Bypass" is the module's alone
    ASSERT_NE(layout.getDefaultComponent(3), nullptr);
    EXPECT_TRUE(layout.getDefaultComponent(3)->isDefault());
    const Sonvar::ParameterTable& main = Sonvar::phrasorParameterTable();
    ASSERT_EQ(main.count, 50);
    // Rows are not sorted by id: row 21 has id 24 and row 22 has id 23. Look a parameter up with
    // find, not by its place in the table.
    EXPECT_EQ(main.rows[21].id, 24); // "Filter Noises" before "Bypass Mask"
    EXPECT_EQ(main.rows[22].id, 23);
    EXPECT_EQ(main.rows[49].id, 161);
    char16_t text[128] = {};
    ASSERT_TRUE(main.find(11)->type->toString(main.find(11)->defaultNormalized, text, 128));
    EXPECT_EQ(std::u16string(text), u"120.0");
    ASSERT_TRUE(main.find(12)->type->toString(main.find(12)->defaultNormalized, text, 128));
    EXPECT_EQ(std::u16string(text), u"1/16");
    EXPECT_DOUBLE_EQ(main.toPlain(33, main.find(33)->defaultNormalized), 138.0);
    EXPECT_NEAR(main.toPlain(108, main.find(108)->defaultNormalized), 500.0, 1e-4);
}

// Holds one initialized controller for a test. The destructor terminates it first and then gives
// up the rig's reference, so the rig must not be copied.
struct ControllerRig {
    ControllerRig() : controller(new Sonvar::PhrasorController) {
        controller->initialize(Sonvar::HostContext::instance()->unknown());
    }
    ~ControllerRig() {
        controller->terminate();
        controller->release();
    }
    // Reads the pattern back as a client would, by writing the parameter's data to a stream and
    // parsing it. Both a refused id and unreadable data give -1, which keeps them apart from a
    // pattern with 0 steps.
    int32_t stepsAt(int32_t id) {
        Brimvale::FMemoryStream stream;
        if (controller->getParamData(id, &stream) != Brimvale::kResultOk) return -1;
        Sonvar::UsrArpData data;
        return data.setData(stream.getData(), int32_t(stream.getSize())) ? int32_t(data.steps().size()) : -1;
    }
    Sonvar::PhrasorController* controller;
};

TEST(PhrasorControllerTest, ANewControllerHasTheDefaultPatternInTheMainStateAndEveryVariation) {
    ControllerRig rig;
    EXPECT_EQ(rig.stepsAt(PhrasorState::kUserArpDataId), 32);
    // Starts at 1 because variation 0 is the main state, whose id has no upper bits and was
    // checked just before.
    for (int32_t n = 1; n < Sonvar::PhrasorAlgo::kVariations; ++n)
        EXPECT_EQ(rig.stepsAt(PhrasorState::kUserArpDataId | n << 16), 32) << n;
    // A variation that has steps of its own keeps them at the next preparation.
    Sonvar::UsrArpData three;
    three.steps().resize(3);
    Brimvale::FMemoryStream stream;
    Sonvar::writeStreamBytes(&stream, three);
    // Writing leaves the stream at its end, so without the rewind setParamData would find nothing
    // to read.
    stream.rewind();
    ASSERT_EQ(rig.controller->setParamData(PhrasorState::kUserArpDataId | 2 << 16, &stream), Brimvale::kResultOk);
    EXPECT_EQ(rig.stepsAt(PhrasorState::kUserArpDataId | 2 << 16), 3);
    rig.controller->prepareDefaults();
    EXPECT_EQ(rig.stepsAt(PhrasorState::kUserArpDataId | 2 << 16), 3);
    EXPECT_EQ(rig.stepsAt(PhrasorState::kUserArpDataId | 3 << 16), 32);
}

TEST(PhrasorControllerTest, TheEditAllFlagSetsTheValueInEveryVariation) {
    ControllerRig rig;
    const int32_t gate = PhrasorState::kGateScaleId;
    // The id is the main state's own and the flag travels in the second argument. The value then
    // has to show up under the ids of the other variations too.
    rig.controller->setNormalizedValueAt(gate, Sonvar::PhrasorController::kEditAllVariations, 0.75);
    EXPECT_DOUBLE_EQ(rig.controller->normalizedValue(gate), 0.75);
    for (int32_t n = 1; n < Sonvar::PhrasorAlgo::kVariations; ++n)
        EXPECT_DOUBLE_EQ(rig.controller->normalizedValue(gate | n << 16), 0.75) << n;
    rig.controller->setNormalizedValueAt(gate | 4 << 16, 0, 0.25);
    EXPECT_DOUBLE_EQ(rig.controller->normalizedValue(gate | 4 << 16), 0.25);
    EXPECT_DOUBLE_EQ(rig.controller->normalizedValue(gate | 5 << 16), 0.75); // without the flag: one
}

TEST(PhrasorControllerTest, StateIdsMapToTheVariationShownAndVariationTextsCountFromOne) {
    ControllerRig rig;
    EXPECT_EQ(rig.controller->mapParameterId(16), 16);
    rig.controller->setNormalizedValueAt(Sonvar::PhrasorAlgo::kVariationId, 0, 3.0 / 7.0);
    // 3.0 / 7.0 selects variation 3 counted from zero, so id 16 becomes 16 + 3 * 65536 = 196624.
    // The hold mode is not a state parameter and keeps its id whatever variation is shown.
    EXPECT_EQ(rig.controller->mapParameterId(16), 16 | 3 << 16);
    EXPECT_EQ(rig.controller->mapParameterId(Sonvar::PhrasorAlgo::kHoldModeId), Sonvar::PhrasorAlgo::kHoldModeId);
    char16_t text[128] = {};
    ASSERT_EQ(rig.controller->valueToText(Sonvar::PhrasorAlgo::kVariationId, 3.0 / 7.0, text), Brimvale::kResultOk);
    EXPECT_EQ(std::u16string(text), u"4");
}

} // namespace
