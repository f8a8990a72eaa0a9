/*
 * Checks the control side of a synth zone: value texts, the send switch flag, routing of parameter
 * ids, hint flags and the classes the factory offers. The fixture gives its tests a fresh
 * controller, initialized before the body and terminated, then released, after it. Ids marked with
 * 0x10000000 carry a matrix row number and go to the row controllers handed in; other ids land in
 * the zone's own table. The last test needs no fixture and works through the factory.
 */
#include <gtest/gtest.h>

#include <string>

#include "brimvale/sdk/kmx/CPluginFactory.h"
#include "sonvar/core/VoiceDataPool.h"
#include "sonvar/voice/ModulationMatrix.h"
#include "sonvar/voice/SynthZoneController.h"
#include "sonvar/voice/SynthZoneProcessor.h"
#include "sonvar/voice/SynthZoneVoiceProcessor.h"

namespace {

using namespace Sonvar;

// The buffer starts zeroed and the call's result is ignored, so a conversion that writes nothing
// shows up as an empty text in the comparison.
std::u16string textOf(OrbinZoneController& controller, int32_t id, double value) {
    char16_t text[128] = {};
    controller.valueToText(Brimvale::Kmx::ParamId(id), value, text);
    return text;
}

class SynthZoneControllerTest : public testing::Test {
protected:
    void SetUp() override {
        controller = new OrbinZoneController;
        controller->initialize(nullptr);
    }
    void TearDown() override {
        controller->terminate();
        controller->release();
    }
    OrbinZoneController* controller = nullptr;
};

// Rates are given in twelfths of the normalized range: 4/12 reads "1/4" and 7/12 reads "1/12".
TEST_F(SynthZoneControllerTest, XlfoRatesShowNoteLengthsUnlessFreeRate) {
    struct Case {
        int32_t rate, freeSwitch;
        double value;
        std::u16string text;
    };
    const Case cases[] = {
        {0x37001E, 0x370020, 4.0 / 12.0, u"1/4"}, {0x37001E, 0x370020, 0.0, u"2/1"},
        {0x37001F, 0x370021, 1.0, u"1/64"},      {0x37001F, 0x370021, 7.0 / 12.0, u"1/12"},
    };
    for (const Case& c : cases) EXPECT_EQ(textOf(*controller, c.rate, c.value), c.text);
    // The switch is stored in the controller, not passed along, so the same rate id now gives a
    // percentage text.
    controller->setNormalizedValue(0x370020, 1.0);
    const std::u16string free = textOf(*controller, 0x37001E, 0.5);
    // size() is unsigned: for a text shorter than two characters the subtraction below would wrap
    // and substr would throw.
    ASSERT_GE(free.size(), 2u);
    EXPECT_EQ(free.substr(free.size() - 2), u" %");
    EXPECT_EQ(textOf(*controller, 0x37001F, 4.0 / 12.0), u"1/4"); // Y keeps its switch
}

// Both the id and the step decide: 0.3 to 0.5 on 0x350001 gives no flag, and neither does 0.0 to
// 0.3 on 0x350005 or 0x320001.
TEST_F(SynthZoneControllerTest, SendGainsCarryTheSwitchFlagOnlyBetweenZeroAndNonZero) {
    struct Case {
        int32_t id;
        double from, to;
        uint32_t flag;
    };
    const Case cases[] = {
        {0x350001, 0.0, 0.3, OrbinZoneController::kSendSwitched}, {0x350001, 0.3, 0.5, 0u},
        {0x350004, 0.5, 0.0, OrbinZoneController::kSendSwitched}, {0x350005, 0.0, 0.3, 0u},
        {0x320001, 0.0, 0.3, 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrbinZoneController::sendSwitchFlag(c.id, c.from, c.to), c.flag) << std::hex << c.id;
    EXPECT_EQ(controller->setNormalizedValueAt(0x350001, 0, 0.3), Brimvale::kResultOk);
    EXPECT_DOUBLE_EQ(controller->normalizedValueAt(0x350001, 0), 0.3);
}

/** A row's controller over the matrix row layout. */
struct Rows final : IZoneRowControllers {
    Rows() {
        const ComponentLayout& layout = ModulationMatrixRow::layout();
        row = new ModuleController(Brimvale::FUID(0x1, 0x2, 0x3, 0x4), int32_t(layout.parameters().size()),
                                   layout.parameters().data(), nullptr);
        row->initialize(nullptr);
    }
    ~Rows() {
        row->terminate();
        row->release();
    }
    // Answers for row 5 only and notes the index asked for, so a test can tell routing from
    // fallback. No reference is added for the caller; Rows keeps ownership.
    ModuleController* rowController(int32_t index) override {
        asked = index;
        return index == 5 ? row : nullptr;
    }
    ModuleController* row;
    // -1 means that no row has been asked for yet.
    int32_t asked = -1;
};

TEST_F(SynthZoneControllerTest, MatrixRowIdsGoToTheRowsController) {
    Rows rows;
    controller->setRowControllers(&rows);
    const int32_t depth = 0xA0002;
    // The row number sits from bit 22 up and the row's own id below it: row 5 with 0xA0002 makes
    // 0x114A0002. The row's controller must receive the value under the bare 0xA0002.
    EXPECT_EQ(controller->takeProcessorValue(nullptr, 0x10000000 | 5 << 22 | depth, nullptr, 0.75), Brimvale::kResultOk);
    EXPECT_EQ(rows.asked, 5);
    EXPECT_DOUBLE_EQ(rows.row->normalizedValueAt(depth, 0), 0.75);
    // A row without a controller falls back to the zone's own table, which has no such id.
    EXPECT_NE(controller->takeProcessorValue(nullptr, 0x10000000 | 6 << 22 | depth, nullptr, 0.5), Brimvale::kResultOk);
    // The zone's own ids stay here.
    EXPECT_EQ(controller->takeProcessorValue(nullptr, 101, nullptr, 0.25), Brimvale::kResultOk);
    EXPECT_DOUBLE_EQ(controller->normalizedValueAt(101, 0), 0.25);
}

TEST_F(SynthZoneControllerTest, FlagsAndCounts) {
    // The flags need 64 bits: 0x800000100 is bit 35 plus bit 8. Bit 8 is common to the four ids
    // checked here.
    EXPECT_EQ(controller->parameterHints(102), 0x800000100ull);
    EXPECT_EQ(controller->parameterHints(103), 0x800000100ull);
    EXPECT_EQ(controller->parameterHints(1), 0x10000100ull);
    EXPECT_EQ(controller->parameterHints(0x140002), 0x100ull);
    void* found = nullptr;
    // A found interface comes with a reference of its own, which the release below gives back.
    ASSERT_EQ(controller->findInterface(Sonvar::IZoneControllerEx::iid, &found), Brimvale::kResultOk);
    EXPECT_EQ(static_cast<Sonvar::IZoneControllerEx*>(found)->getModulationRowCount(), 32);
    static_cast<Sonvar::IZoneControllerEx*>(found)->release();
    EXPECT_EQ(controller->parameterCount(), int32_t(OrbinZoneProcessor::layout().parameters().size()));
    EXPECT_EQ(controller->getComponentLayout(), &OrbinZoneProcessor::layout());
}

TEST(SynthZoneFactoryTest, TwoClassesAndTheVoiceSize) {
    Brimvale::Kmx::IPluginFactory* factory = createZoneFactory();
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->classCount(), 2);
    Brimvale::Kmx::ClassInfo info;
    ASSERT_EQ(factory->describeClass(0, &info), Brimvale::kResultOk);
    EXPECT_STREQ(info.name, "Zone");
    EXPECT_STREQ(info.category, "Audio Module Class");
    ASSERT_EQ(factory->describeClass(1, &info), Brimvale::kResultOk);
    EXPECT_STREQ(info.name, "Zone Controller");
    EXPECT_STREQ(info.category, "Component Controller Class");
    Brimvale::FUnknown* made = nullptr;
    ASSERT_EQ(factory->createInstance(OrbinZoneProcessor::kClassId, Brimvale::FUnknown::iid, reinterpret_cast<void**>(&made)),
              Brimvale::kResultOk);
    ASSERT_NE(made, nullptr);
    made->release();
    // A pool slot has to hold a whole voice object, so a larger size passes and a smaller one
    // fails.
    EXPECT_GE(VoiceDataPool::voiceProcessorSize(), int32_t(sizeof(OrbinZoneVoiceProcessor)));
    factory->release();
}

} // namespace
