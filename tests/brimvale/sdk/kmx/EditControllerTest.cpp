/*
 * A controller with two parameters is checked through its public calls: lookup by index and by id,
 * clamping, change messages, value texts and the forwarding of edits to a host handler. The
 * fixture adds a bypass switch, numbered by the store, and a gain with the fixed id 7, so the
 * tests cover both ways of getting an id. Reference counts on the handler doubles show which
 * interfaces the controller holds and when it gives them up.
 */
#include "brimvale/sdk/kmx/EditController.h"

#include <gtest/gtest.h>
#include <string>

#include "brimvale/base/UpdateHandler.h"
#include "brimvale/sdk/kmx/Parameter.h"
#include "tests/brimvale/sdk/SdkTestDoubles.h"

using namespace Brimvale;
using namespace Brimvale::Kmx;
using sdktest::EditHandlerDouble;

namespace {

/** Counts the change messages of the objects it depends on. */
class Dependent final : public IDependent {
public:
    tresult findInterface(const FUID&, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    // The object lives on the stack, so counting is switched off and a release can never delete
    // it.
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }
    void update(FUnknown*, int32_t) override { ++changes; }
    int changes = 0;
};

class EditControllerTest : public ::testing::Test {
protected:
    EditControllerTest() {
        // The id -1 asks the store to number the parameter by the count so far, which is 0 here.
        store().addParameter(u"Bypass", nullptr, 1, 0.0, kIsBypass, -1);
        store().addParameter(u"Gain", u"dB", 0, 0.5, kCanAutomate, 7, 2, u"Gn");
    }
    ~EditControllerTest() override { controller->release(); }

    ParameterStore& store() { return controller->parameters(); }
    std::u16string text(ParamId id, ParamValue value) {
        char16_t out[128] = {};
        EXPECT_EQ(controller->valueToText(id, value, out), kResultOk);
        return out;
    }

    EditController* controller = new EditController();
};

TEST_F(EditControllerTest, TheStoreNumbersParametersAndLetsALaterIdWin) {
    // A parameter without a title is refused and does not count, so the next automatic id is 2.
    EXPECT_EQ(store().addParameter(nullptr, nullptr, 0, 0, 0, 3), nullptr);
    store().addParameter(u"Second", nullptr, 0, 0.0, 0, -1); // two already stored
    // The duplicate id is stored as a further entry. Both stay reachable by index, while lookup by
    // id finds the later one, with its value 0.25.
    store().addParameter(u"Gain 2", nullptr, 0, 0.25, 0, 7);
    EXPECT_EQ(controller->parameterCount(), 4);
    ParameterInfo info;
    ASSERT_EQ(controller->describeParameter(0, info), kResultOk);
    EXPECT_EQ(info.id, 0u);
    ASSERT_EQ(controller->describeParameter(2, info), kResultOk);
    EXPECT_EQ(info.id, 2u);
    ASSERT_EQ(controller->describeParameter(1, info), kResultOk);
    EXPECT_EQ(std::u16string(info.units), u"dB");
    EXPECT_EQ(std::u16string(info.shortTitle), u"Gn");
    EXPECT_EQ(info.unitId, 2);
    EXPECT_EQ(controller->describeParameter(4, info), kResultFalse);
    EXPECT_EQ(controller->describeParameter(-1, info), kResultFalse);
    ASSERT_EQ(controller->describeParameterById(7, info), kResultOk);
    EXPECT_EQ(std::u16string(info.title), u"Gain 2");
    EXPECT_EQ(controller->normalizedValue(7), 0.25);
    EXPECT_EQ(controller->describeParameterById(99, info), kResultFalse);
}

TEST_F(EditControllerTest, ValuesAreClampedAndChangesToldOnce) {
    Dependent dependent;
    UpdateHandler::instance(true);
    Parameter* gain = controller->parameterObject(7);
    gain->addDependent(&dependent);
    // The value goes from 0.5 to the clamped 1.0, which is one change; setting 1.0 again alters
    // nothing and sends no second message.
    EXPECT_EQ(controller->setNormalizedValue(7, 1.5), kResultOk);
    EXPECT_EQ(controller->normalizedValue(7), 1.0);
    EXPECT_EQ(controller->setNormalizedValue(7, 1.0), kResultOk);
    EXPECT_EQ(dependent.changes, 1);
    // The parameter outlives this local object, so the dependent must be removed before the test
    // returns.
    gain->removeDependent(&dependent);
    EXPECT_EQ(controller->setNormalizedValue(99, 0.5), kResultFalse);
    EXPECT_EQ(controller->normalizedValue(99), 0.0);
    // For an unknown id the value is passed through as it is, while normalizedValue answers 0.
    EXPECT_EQ(controller->normalizedToPlain(99, 0.3), 0.3);
    EXPECT_EQ(controller->plainToNormalized(7, 0.3), 0.3);
}

TEST_F(EditControllerTest, ValueTextsAndParsing) {
    // The switch turns on only above the middle: exactly 0.5 is still off.
    EXPECT_EQ(text(0, 0.5), u"Off");
    EXPECT_EQ(text(0, 0.51), u"On");
    EXPECT_EQ(text(7, 0.25), u"0.2500");
    char16_t out[128];
    EXPECT_EQ(controller->valueToText(99, 0.5, out), kResultFalse);
    ParamValue value = 0;
    EXPECT_EQ(controller->textToValue(7, u" 0.75", value), kResultOk);
    EXPECT_EQ(value, 0.75);
    EXPECT_EQ(controller->textToValue(99, u"0.75", value), kResultFalse);
}

TEST_F(EditControllerTest, EditsGoToTheHostsHandler) {
    EXPECT_EQ(controller->beginEdit(7), kResultFalse);
    EXPECT_EQ(controller->markDirty(true), kNotImplemented);
    EditHandlerDouble handler;
    handler.offersSecond = false;
    controller->setEditHandler(&handler);
    controller->setEditHandler(&handler);
    // One reference is the double's own and one is the controller's; setting the same handler
    // twice must not add a third.
    EXPECT_EQ(handler.references(), 2u);
    // Group edits need the second handler interface, which this double is told not to offer.
    EXPECT_EQ(controller->beginEditGroup(), kNotImplemented);
    controller->beginEdit(7);
    controller->performEdit(7, 0.5);
    controller->endEdit(7);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"begin:7", "perform:7", "end:7"}));

    EditHandlerDouble second;
    controller->setEditHandler(&second);
    EXPECT_EQ(handler.references(), 1u);
    EXPECT_EQ(controller->markDirty(true), kResultOk);
    EXPECT_EQ(controller->endEditGroup(), kResultOk);
    EXPECT_EQ(second.references(), 3u); // both of its interfaces are kept
    EXPECT_EQ(controller->setKnobMode(2), kResultOk);
    // The mode is read through the class and not the object, so it is shared and outlasts this
    // controller.
    EXPECT_EQ(EditController::knobMode(), 2);

    controller->terminate();
    EXPECT_EQ(second.references(), 1u);
    EXPECT_EQ(controller->parameterCount(), 0);
}

} // namespace
