// The reverb's controller in both builds: texts through the reverb's mappings, transformers, the
// random variation, channel set-up, and the processor's record states.

#include "brimvale/effects/pluginset/ChambraController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/base/FDynamicMemoryStream.h"
#include "brimvale/effects/pluginset/ChambraAcc.h"
#include "brimvale/effects/pluginset/ChambraKmx.h"
#include "brimvale/effects/pluginset/ExpTransformer.h"
#include "brimvale/effects/pluginset/PowTransformer.h"
#include "brimvale/sdk/host/AudioHost.h"
#include "brimvale/sdk/host/AudioMessage.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IIdleHandler.h"
#include "brimvale/sdk/kmx/IProgramListData.h"
#include "brimvale/sdk/kmx/ModuleContext.h"
#include "tests/brimvale/effects/pluginset/EffectPluginHarness.h"
#include "tests/brimvale/sdk/SdkTestDoubles.h"

namespace {

using namespace Brimvale::PluginSet::ChambraPlugin;
using namespace Brimvale::Kmx;
using Brimvale::kResultFalse;
using Brimvale::kResultOk;

// Solves 0.1 x 200^n = 1 for the time row, whose range is 0.1 to 20 seconds: ln 10 / ln 200, about
// 0.4346.
const double kOneSecond = std::log(10.0) / std::log(200.0);

/** The full controller with its values in reach. */
class OpenController final : public ChambraController {
public:
    using ChambraController::valueOf;
};

// Gives each test a controller that is already initialized on a host and reports its edits to a
// recording handler. The tests run in both builds, so expectations that differ are compared with
// the classes' own build constants.
class ChambraFullControllerTest : public ::testing::Test {
protected:
    ChambraFullControllerTest() {
        // Only the build that is not the app's needs the module context. It is set before
        // initialize and left after the controller's release, so it covers the controller's whole
        // working life.
        if constexpr (!kAppSide) initModuleContext(static_cast<IHostApplication*>(host));
        controller->initialize(static_cast<IHostApplication*>(host));
        controller->setEditHandler(handler);
    }
    ~ChambraFullControllerTest() override {
        // Teardown mirrors the set-up: the controller goes before the handler and the host it was
        // given, and the host goes last, after the module context that was set from it.
        controller->terminate();
        controller->release();
        handler->release();
        if constexpr (!kAppSide) exitModuleContext();
        host->release();
    }
    // The buffer starts zeroed, so an id that writes nothing comes back as an empty string, which
    // the case for id 77 relies on. Narrowing each char16_t to a char is enough because the
    // expected texts are ASCII.
    std::string text(uint32_t id, double normalized) {
        char16_t wide[128] = {};
        controller->valueToText(id, normalized, wide);
        return std::string(wide, wide + std::char_traits<char16_t>::length(wide));
    }
    // Sends one integer attribute the way the processor would. The reference from new is given up
    // straight after notify, so the test keeps no message alive.
    void sendMessage(const char* id, const char* attribute, int64_t value) {
        auto* message = new AudioMessage();
        message->setMessageId(id);
        message->attributes()->setInt(attribute, value);
        controller->notify(message);
        message->release();
    }

    // These initializers run before the constructor's body, so all three objects exist when it
    // wires them together.
    AudioHost* host = new AudioHost();
    sdktest::EditHandlerDouble* handler = new sdktest::EditHandlerDouble();
    OpenController* controller = new OpenController();
};

struct TextCase {
    uint32_t id;
    double normalized;
    const char* text;
};

class ChambraTextTest : public ChambraFullControllerTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ChambraTextTest, ValuesAreShownInTheUnitsOfTheTable) {
    // The id and the normalized value go in, and the comparison is with the exact text, so the
    // number of decimals is checked too.
    const TextCase& c = GetParam();
    EXPECT_EQ(text(c.id, c.normalized), c.text);
}

// Examples of the curves: pre-delay at 0.5 is 500 x 0.5^2 = 125, and the maximum at 0.5 is 20
// log10(0.5) = -6.02, shown as -6.0. The switches are tried off their end points, at 0.6 and 0.2,
// to show that the value is split into two halves.
INSTANTIATE_TEST_SUITE_P(Cases, ChambraTextTest,
                         ::testing::Values(TextCase{1, kOneSecond, "1.00"}, // time, seconds
                                           TextCase{9, 0.5, "125"},         // pre-delay, square law
                                           TextCase{3, 0.0, "10"},          // low amount, percent
                                           TextCase{5, 1.0, "400"},         // high amount
                                           TextCase{16, 0.5, "25"},         // envelope amount, percent
                                           TextCase{2, 1.0, "1000"},        // low crossover, Hz
                                           TextCase{0, 0.4, "40"},          // mix, linear
                                           TextCase{11, 0.75, "0.0"},       // shelf gain, dB
                                           TextCase{24, 0.6, "On"}, TextCase{15, 0.2, "Off"},
                                           TextCase{29, 1.0, "3.0"},  // a meter, linear
                                           TextCase{41, 0.5, "-6.0"}, // the maximum, in dB
                                           TextCase{77, 0.5, ""}));   // no such row

struct ParseCase {
    uint32_t id;
    const char16_t* text;
    Brimvale::tresult result;
    double normalized;
};

class ChambraParseTest : public ChambraFullControllerTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ChambraParseTest, TextsAreReadInTheUnitsOfTheTable) {
    const ParseCase& c = GetParam();
    // Starts outside the normalized range, so a call that reports success without writing a value
    // fails the comparison below.
    double normalized = -1.0;
    EXPECT_EQ(controller->textToValue(c.id, c.text, normalized), c.result);
    // After a refused text only the result counts; what the output then holds is left open.
    if (c.result == kResultOk) {
        EXPECT_NEAR(normalized, c.normalized, 1e-5);
    }
}

// These run the curves backwards: 125 gives sqrt(125 / 500) = 0.5, and 100 percent solves 0.1 x
// 40^n = 1, so n = ln 10 / ln 40, about 0.624.
INSTANTIATE_TEST_SUITE_P(Cases, ChambraParseTest,
                         ::testing::Values(ParseCase{9, u"500", kResultOk, 1.0},
                                           ParseCase{9, u"125", kResultOk, 0.5},
                                           ParseCase{1, u"1", kResultOk, kOneSecond},
                                           ParseCase{3, u"100", kResultOk, std::log(10.0) / std::log(40.0)},
                                           ParseCase{0, u"25", kResultOk, 0.25},
                                           ParseCase{0, u"none", kResultFalse, 0.0}));

TEST(ChambraTransformerTest, ExponentialAndSquareLawTransformersMatchTheMappings) {
    // Maps n to 0.1 x 200^n. At 1.5 that is about 283, far over the upper end of 20, which shows
    // that the input is not limited.
    auto* exp = new ExpTransformer(0.1f, 20.0f);
    EXPECT_NEAR(exp->toPlain(float(kOneSecond)), 1.0f, 1e-5f);
    EXPECT_NEAR(exp->toNormalized(1.0f), float(kOneSecond), 1e-6f);
    EXPECT_GT(exp->toPlain(1.5f), 20.0f); // not clamped
    exp->release();
    // The range is given before the power is applied: (22.36 x 0.5)^2 = 125. Without the limit,
    // 1.5 would give 1125 instead of 500.
    auto* pow = new PowTransformer(0.0f, std::sqrt(500.0f), 2.0f);
    EXPECT_NEAR(pow->toPlain(0.5f), 125.0f, 1e-3f);
    EXPECT_NEAR(pow->toPlain(1.5f), 500.0f, 1e-3f); // clamped to 1
    EXPECT_NEAR(pow->toNormalized(125.0f), 0.5f, 1e-6f);
    pow->release();
}

TEST_F(ChambraFullControllerTest, TheRandomVariationControlEditsTheVariation) {
    ASSERT_EQ(controller->parameterCount(), 26);
    Brimvale::Binding::IValue2* mix = controller->valueOf(0);
    ASSERT_NE(mix, nullptr);
    // The mix value only carries a number here; the second argument says which parameter was
    // edited. Its starting value is below the threshold, so the edit is passed on under id 42.
    controller->valueChanged(mix, 42); // below 0.5: passes as it is
    // Lifts the carrier over the threshold. Setting a value directly must not reach the handler,
    // or the count of two calls below would be off.
    controller->setNormalizedValue(0, 0.8);
    controller->valueChanged(mix, 42); // pressed: a random variation instead
    ASSERT_EQ(handler->calls.size(), 2u);
    EXPECT_EQ(handler->calls[0], "perform:42");
    EXPECT_EQ(handler->calls[1], "perform:14");
    EXPECT_GE(handler->performed[1], 0.0);
    EXPECT_LE(handler->performed[1], 1.0);
    const double before = controller->normalizedValue(14);
    // The same control set directly, without an edit: 14 must change on each press, even though 42
    // receives 1.0 both times.
    controller->setNormalizedValue(42, 1.0);
    const double first = controller->normalizedValue(14);
    controller->setNormalizedValue(42, 1.0);
    EXPECT_NE(first, before);
    EXPECT_NE(controller->normalizedValue(14), first);
}

TEST_F(ChambraFullControllerTest, ChannelSetupAndOlderPresetsReachOnlyTheAppBuildsController) {
    sendMessage("channelSetup", "hasSurround", 1);
    // Both sides are booleans, so one line covers a build that follows the message and one that
    // ignores it.
    EXPECT_EQ(controller->hasFeature("hasSurround") == kResultOk, ChambraController::kFollowsChannelSetup);
    EXPECT_EQ(controller->hasFeature("hasDisplay"), kResultOk);
    EXPECT_EQ(controller->hasFeature("other"), kResultFalse);
    // Counts an interface as offered only if the call succeeds and also yields a pointer. The
    // reference gained by the query is given back at once, so asking leaves the count as it was.
    auto offers = [&](const Brimvale::FUID& iid) {
        void* obj = nullptr;
        const bool found = controller->findInterface(iid, &obj) == kResultOk && obj != nullptr;
        if (found) static_cast<Brimvale::FUnknown*>(obj)->release();
        return found;
    };
    EXPECT_EQ(offers(IProgramListData::iid), ChambraKmx::kReadsOlderPresets);
    EXPECT_EQ(offers(IIdleHandler::iid), ChambraController::kOffersIdleHandler);
}

TEST_F(ChambraFullControllerTest, RecordStatesAreClampedAndSkipWhatTheyCannotSet) {
    auto* stream = new Brimvale::FDynamicMemoryStream();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Six records, each with its own edge: 2.0 is limited to 1, the NaN is skipped, id 7 comes
    // twice, 99 matches no row and -3.0 is limited to 0.
    effecttest::writeState(*stream, 6 * 144, {{0, 2.0}, {8, nan}, {7, 0.2}, {7, 0.9}, {99, 0.5}, {19, -3.0}});
    // Read before the state is applied, because a skipped record must leave the value that was
    // there.
    const double width = controller->normalizedValue(8);
    controller->applyComponentState(stream);
    stream->release();
    EXPECT_DOUBLE_EQ(controller->normalizedValue(0), 1.0);
    EXPECT_DOUBLE_EQ(controller->normalizedValue(8), width);
    // With repeated ids skipped the first record wins and 0.2 stays; otherwise the later 0.9
    // overwrites it.
    EXPECT_NEAR(controller->normalizedValue(7), ChambraAcc::kSkipsRepeatedRecordIds ? 0.2 : 0.9, 1e-6);
    EXPECT_DOUBLE_EQ(controller->normalizedValue(19), 0.0);
    EXPECT_TRUE(handler->calls.empty()); // a state reaches the host as no edit
}

TEST(ChambraControllerWithoutFactoryTest, MakesNoValuesAndReportsNoParameters) {
    auto* controller = new ChambraController();
    // Without a host there is nothing to make values with. The controller must still go through
    // initialize, terminate and release, and answer questions with zero parameters and a refusal.
    controller->initialize(nullptr);
    EXPECT_EQ(controller->parameterCount(), 0);
    char16_t wide[128] = {};
    EXPECT_EQ(controller->valueToText(0, 0.5, wide), kResultFalse);
    controller->terminate();
    controller->release();
}

} // namespace
