/*
 * Checks an effect that is component and edit controller in one object, first through its
 * interfaces, then through its buses, parameters, units and program lists. The fixture gives it
 * one stereo input and one stereo output, and terminate() has to clear them again. Changes to
 * units and programs travel from the effect to an edit handler, whose double records them as texts
 * in call order. A last test covers CUnitInfo, which answers the same unit questions from a fixed
 * table.
 */
#include "brimvale/sdk/kmx/SingleComponentEffect.h"

#include <gtest/gtest.h>
#include <string>

#include "brimvale/sdk/kmx/CUnitInfo.h"
#include "brimvale/sdk/kmx/IEditController.h"
#include "brimvale/sdk/kmx/ProgramList.h"
#include "brimvale/sdk/kmx/Unit.h"
#include "tests/brimvale/sdk/SdkTestDoubles.h"

using namespace Brimvale;
using namespace Brimvale::Kmx;
using sdktest::EditHandlerDouble;

namespace {

class SingleComponentEffectTest : public ::testing::Test {
protected:
    SingleComponentEffectTest() {
        effect->addAudioInput(u"Stereo In", kStereo);
        effect->addAudioOutput(u"Stereo Out", kStereo);
    }
    ~SingleComponentEffectTest() override { effect->release(); }

    SingleComponentEffect* effect = new SingleComponentEffect();
};

TEST_F(SingleComponentEffectTest, IsItsOwnControllerAndRefusesConnections) {
    void* component = nullptr;
    // A successful query adds a reference, so the component and controller pointers are both
    // released at the end of the test.
    ASSERT_EQ(effect->findInterface(IComponent::iid, &component), kResultOk);
    void* out = nullptr;
    auto* asComponent = static_cast<IComponent*>(component);
    EXPECT_EQ(asComponent->findInterface(IConnectionPoint::iid, &out), kNoInterface);
    EXPECT_EQ(out, nullptr);
    void* controller = nullptr;
    ASSERT_EQ(asComponent->findInterface(IEditController::iid, &controller), kResultOk);
    // Asked again through the controller side, since both interfaces have to give the same
    // refusal.
    EXPECT_EQ(static_cast<IEditController*>(controller)->findInterface(IConnectionPoint::iid, &out), kNoInterface);
    EXPECT_EQ(FObject::castTo(static_cast<IEditController*>(controller)), static_cast<FObject*>(effect));
    effect->release(); // the cast's reference
    static_cast<IEditController*>(controller)->release();
    asComponent->release();
    uint8_t id[16];
    // There is no separate controller class to name, because the effect answers for
    // IEditController itself.
    EXPECT_EQ(effect->getControllerClassId(id), kNotImplemented);
    EXPECT_EQ(effect->loadState(nullptr), kNotImplemented);
}

TEST_F(SingleComponentEffectTest, RefusedSetUpsStoreNothingAndBadIndexesAnswerTwo) {
    ProcessSetup setup{kRealtime, kSample64, 256, 96000.0};
    EXPECT_EQ(effect->setupProcessing(setup), kResultFalse);
    // Still the value from before the call, not the 256 of the refused setup.
    EXPECT_EQ(effect->processSetup().maxSamplesPerBlock, 1024);
    // With a single audio input the valid index is 0, so -1 and 1 are the nearest wrong ones on
    // either side.
    EXPECT_EQ(effect->activateBus(kAudio, kInput, -1, true), kInvalidArgument);
    EXPECT_EQ(effect->activateBus(kAudio, kInput, 1, true), kInvalidArgument);
    EXPECT_EQ(effect->activateBus(kAudio, kOutput, 0, true), kResultOk);
    BusInfo info;
    EXPECT_EQ(effect->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
    EXPECT_EQ(info.channelCount, 2);
    // Added so that the parameter count of 0 after terminate() shows a removal.
    effect->parameters().addParameter(u"Grid", nullptr, 7, 0.0, kCanAutomate, 1);
    effect->terminate();
    EXPECT_EQ(effect->getBusCount(kAudio, kInput), 0);
    EXPECT_EQ(effect->parameterCount(), 0);
}

TEST_F(SingleComponentEffectTest, UnitsAndProgramListsAnswerTheHost) {
    EXPECT_EQ(effect->unitCount(), 0);
    EXPECT_EQ(effect->programListCount(), 0);
    UnitInfo unit;
    EXPECT_EQ(effect->describeUnit(0, unit), kResultFalse);
    char16_t name[128];
    EXPECT_EQ(effect->programName(1, 0, name), kResultFalse);
    // The selection is a plain stored id: 5 is accepted although the effect has no units yet.
    effect->chooseUnit(5);
    EXPECT_EQ(effect->selectedUnit(), 5);
    // Fails because no edit handler is set yet; the same call succeeds further down once there is
    // one.
    EXPECT_EQ(effect->notifyUnitSelection(), kResultFalse);

    UnitInfo root;
    root.id = 0;
    // The unit, like the program list below, is handed over with the reference from new; the test
    // does not release it.
    effect->addUnit(new Unit(root));
    EXPECT_EQ(effect->describeUnit(0, unit), kResultOk);
    auto* list = new ProgramList(u"Factory", 3);
    list->addProgram(u"Init");
    effect->addProgramList(list);
    ProgramListInfo listInfo;
    ASSERT_EQ(effect->describeProgramList(0, listInfo), kResultOk);
    EXPECT_EQ(listInfo.programCount, 1);
    EXPECT_EQ(effect->describeProgramList(1, listInfo), kResultFalse);
    // Programs are looked up by list id, here 3, whereas describeProgramList takes an index, here
    // 0.
    ASSERT_EQ(effect->programName(3, 0, name), kResultOk);
    EXPECT_EQ(std::u16string(name), u"Init");

    EditHandlerDouble handler;
    effect->setEditHandler(&handler);
    EXPECT_EQ(effect->notifyUnitSelection(), kResultOk);
    EXPECT_EQ(effect->renameProgram(3, 0, u"Lead"), kResultOk); // the list reports its change
    // The first entry comes from notifyUnitSelection. The earlier chooseUnit(5) left no entry, as
    // the handler was not set then.
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"unit:5", "list-1:3"}));
    // The handler lives on the stack and is gone before the fixture releases the effect, so the
    // effect is terminated while the handler still exists.
    effect->terminate();
}

TEST(CUnitInfo, DescribesItsTableRows) {
    // A row holds the unit id, the parent id and the name, followed by a last field left at -1
    // here. The narrow name comes back as UTF-16.
    const UnitDescriptor rows[2] = {{0, -1, "Global", -1}, {1, 0, "Filter", -1}};
    auto* units = new CUnitInfo(2, rows);
    EXPECT_EQ(units->unitCount(), 2);
    UnitInfo info;
    ASSERT_EQ(units->describeUnit(1, info), kResultOk);
    EXPECT_EQ(info.parentUnitId, 0);
    EXPECT_EQ(std::u16string(info.name), u"Filter");
    EXPECT_EQ(units->describeUnit(2, info), kResultFalse);
    EXPECT_EQ(units->programListCount(), 0);
    char16_t name[128];
    EXPECT_EQ(units->programName(0, 0, name), kNotImplemented);
    // Starts non-null to prove that a refused query clears the pointer.
    void* out = &info;
    EXPECT_EQ(units->findInterface(IEditController::iid, &out), kNoInterface);
    EXPECT_EQ(out, nullptr);
    // A count of 0 shows that neither the refused query nor the other calls left a reference
    // behind.
    EXPECT_EQ(units->release(), 0u);
}

} // namespace
