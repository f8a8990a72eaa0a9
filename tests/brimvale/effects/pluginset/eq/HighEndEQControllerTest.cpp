/*
 * Drives the equalizer's edit controller from three sides: the host setting normalized values or
 * state, views editing through value lists, and the processor sending messages. The fixture joins
 * a controller to a host and to an edit handler double that logs begin, perform and end calls as
 * strings, which the tests count. Values set by the host must not be reported back, while view
 * edits and the reset and invert commands must be. The main values, the four band sub-controllers
 * and the display curve have to agree after every route tested.
 */
#include "brimvale/effects/pluginset/eq/HighEndEQController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/base/FDynamicMemoryStream.h"
#include "brimvale/effects/pluginset/eq/EqBandController.h"
#include "brimvale/effects/pluginset/eq/EqBandDataSpectrum.h"
#include "brimvale/effects/pluginset/eq/HighEndEQTable.h"
#include "brimvale/sdk/host/AudioHost.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/KmxMessage.h"
#include "brimvale/sdk/kmx/ModuleContext.h"
#include "tests/brimvale/effects/pluginset/EffectPluginHarness.h"
#include "tests/brimvale/sdk/SdkTestDoubles.h"

namespace {

using namespace Brimvale::PluginSet::HighendEQPlugin;
using namespace Brimvale::Kmx;

// Keeps the low byte of each UTF-16 unit, which is enough for the ASCII texts compared here; other
// characters would be garbled.
std::string narrow(const char16_t* text) {
    std::string out;
    for (; *text != 0; ++text)
        out.push_back(char(*text));
    return out;
}

class HighEndEQControllerTest : public ::testing::Test {
protected:
    // The member initializers run before this body, so the controller is constructed before the
    // module context exists and may rely on it only from initialize() on.
    HighEndEQControllerTest() {
        if constexpr (!kAppSide) initModuleContext(static_cast<IHostApplication*>(host));
        controller->initialize(static_cast<IHostApplication*>(host));
        controller->setEditHandler(handler);
    }
    ~HighEndEQControllerTest() override {
        // The controller goes first because it was given both the handler and the host; the host
        // is released last, after the module context that was set up with it.
        controller->terminate();
        controller->release();
        handler->release();
        if constexpr (!kAppSide) exitModuleContext();
        host->release();
    }
    std::string text(uint32_t id, double normalized) {
        // The buffer starts zeroed, so a call that writes nothing yields an empty string.
        char16_t out[128] = {};
        controller->valueToText(id, normalized, out);
        return narrow(out);
    }
    double plain(uint32_t id) { return controller->normalizedToPlain(id, controller->normalizedValue(id)); }
    double normalized(uint32_t id, double value) { return controller->plainToNormalized(id, value); }
    // Counts exact matches, so "perform:1" does not also count "perform:10".
    int32_t reported(const std::string& call) {
        return int32_t(std::count(handler->calls.begin(), handler->calls.end(), call));
    }

    AudioHost* host = new AudioHost();
    sdktest::EditHandlerDouble* handler = new sdktest::EditHandlerDouble();
    HighEndEQController* controller = new HighEndEQController();
};

TEST_F(HighEndEQControllerTest, FrequencyTextsUseKiloNoteNamesAndOneDecimalBelowAKilohertz) {
    struct Case {
        const char16_t* text;
        // Note names put A3 at 440 Hz, and a comma is accepted as the decimal sign.
        double hz;
    } cases[] = {{u"1.5k", 1500.0}, {u"A3", 440.0}, {u"100", 100.0}, {u"2,5k", 2500.0}};
    for (const Case& c : cases) {
        double value = -1;
        ASSERT_EQ(controller->textToValue(5, c.text, value), Brimvale::kResultOk) << narrow(c.text);
        // The parsed value is normalized, so it is turned back to hertz; the tolerance is
        // relative, 0.01 Hz at 100 Hz and 0.25 Hz at 2500 Hz.
        EXPECT_NEAR(controller->normalizedToPlain(5, value), c.hz, c.hz * 1e-4) << narrow(c.text);
    }
    double value = 0;
    EXPECT_EQ(controller->textToValue(5, u"loud", value), Brimvale::kResultFalse);
    EXPECT_EQ(text(5, normalized(5, 999.5)), "999.5");
    EXPECT_EQ(text(5, normalized(5, 1000.0)), "1000");
    EXPECT_EQ(text(0, 1.0), "On");
    EXPECT_EQ(text(17, 0.0), "Shelv I");
    EXPECT_EQ(text(18, 0.75), "Cut");
    EXPECT_EQ(text(2, 0.75), "12.0");
    // The level is a linear amplitude shown in decibels: 20 * log10(0.1) = -20.
    EXPECT_EQ(text(kOutputMaxLevelId, 0.1), "-20.0");
}

TEST_F(HighEndEQControllerTest, ResetPutsEveryBandBackAndReportsEachValueAsAWholeEdit) {
    for (uint32_t id : {0u, 4u, 8u, 12u})
        controller->setNormalizedValue(id, 1.0);
    controller->setNormalizedValue(2, 0.9);
    controller->setNormalizedValue(9, 0.2);
    controller->setNormalizedValue(17, 0.5);
    // Writing 0 to the reset switch is no command: nothing is reported and band 1 stays on.
    controller->setNormalizedValue(kResetId, 0.0);
    EXPECT_TRUE(handler->calls.empty());
    EXPECT_EQ(controller->normalizedValue(0), 1.0);

    controller->setNormalizedValue(kResetId, 1.0);
    const double defaultsHz[] = {100, 1000, 5000, 10000};
    // Each band owns four consecutive ids starting at band * 4: switch, frequency, gain and a
    // fourth value that resets to 1. The types of bands 1 and 4 stand apart as 17 and 18.
    for (uint32_t band = 0; band < 4; ++band) {
        EXPECT_EQ(controller->normalizedValue(band * 4), 0.0) << band;
        EXPECT_NEAR(plain(band * 4 + 1), defaultsHz[band], defaultsHz[band] * 1e-4) << band;
        EXPECT_NEAR(plain(band * 4 + 2), 0.0, 1e-6) << band;
        EXPECT_NEAR(plain(band * 4 + 3), 1.0, 1e-6) << band;
    }
    EXPECT_EQ(controller->normalizedValue(17), 0.0);
    EXPECT_EQ(controller->normalizedValue(18), 0.0);
    EXPECT_EQ(reported("begin:9"), 1);
    EXPECT_EQ(reported("perform:9"), 1);
    EXPECT_EQ(reported("end:17"), 1);
    EXPECT_EQ(handler->calls.front(), "beginGroup:0");
    EXPECT_EQ(handler->calls.back(), "endGroup:0");
    // Four bands of four values plus two types make 18, each with begin, perform and end, and the
    // group adds two calls: 56. Just seven values were changed above, so those already at their
    // default are reported as well.
    EXPECT_EQ(handler->calls.size(), 18u * 3 + 2);
}

TEST_F(HighEndEQControllerTest, InvertNegatesTheBandGainOnlyWhenSwitchedOn) {
    controller->setNormalizedValue(2, normalized(2, 6.0));
    controller->setNormalizedValue(58, 0.0);
    EXPECT_NEAR(plain(2), 6.0, 1e-5);
    controller->setNormalizedValue(58, 1.0);
    EXPECT_NEAR(plain(2), -6.0, 1e-5);
    // The +6 dB came from the host and was not reported, so the single begin belongs to the
    // invert.
    EXPECT_EQ(reported("begin:2"), 1);
    EXPECT_EQ(reported("end:2"), 1);
    // The switch keeps its 1 after the command has run; it does not fall back to 0.
    EXPECT_EQ(controller->normalizedValue(58), 1.0);
}

TEST_F(HighEndEQControllerTest, SubControllersByNameShareValuesWithTheMainController) {
    EqBandController* third = nullptr;
    EqBandController* again = nullptr;
    ASSERT_EQ(controller->subController("EqBand3", third), Brimvale::kResultOk);
    ASSERT_EQ(controller->subController("EqBand3", again), Brimvale::kResultOk);
    // Asking twice for a name gives the same object, so views sharing a band also share its
    // values.
    EXPECT_EQ(third, again);
    EXPECT_EQ(controller->subController("EqBand5", again), Brimvale::kResultFalse);
    EqBandController *first = nullptr, *second = nullptr;
    controller->subController("EqBand1", first);
    controller->subController("EqBand2", second);
    // Band 1 has a selectable type and band 2 has none, which lets a view show the type control
    // where it applies.
    EXPECT_EQ(first->hasViewOption("hasType"), Brimvale::kResultOk);
    EXPECT_EQ(second->hasViewOption("hasType"), Brimvale::kResultFalse);
    EXPECT_EQ(controller->acceptsViewTemplate("eqBandView"), Brimvale::kResultOk);
    EXPECT_EQ(controller->acceptsViewTemplate("other"), Brimvale::kNotImplemented);
    char16_t typeText[128] = {};
    first->valueToText(17, 0.0, typeText);
    // The band controller has its own text for type 0, spelled differently from the main
    // controller's "Shelv I"; each spelling is pinned by a test.
    EXPECT_EQ(narrow(typeText), "Shelf I");

    // From the host into the band; from the band's view to the main value, the curve and the host.
    controller->setNormalizedValue(9, 0.25);
    EXPECT_FLOAT_EQ(float(third->normalizedValue(9)), 0.25f);
    Brimvale::Binding::IValue2* bandGain = third->valueList()->find(10);
    bandGain->setNormalizedEx(0.75f, true);
    EXPECT_FLOAT_EQ(float(controller->normalizedValue(10)), 0.75f);
    EXPECT_EQ(reported("perform:10"), 1);
    float curveValue = 0;
    ASSERT_TRUE(controller->curveData()->valueForId(10, curveValue));
    EXPECT_FLOAT_EQ(curveValue, 0.75f);
}

TEST_F(HighEndEQControllerTest, ViewEditsFollowTheCurveAndGoToTheHost) {
    EqBandDataSpectrum& curve = *controller->curveData();
    controller->valueList()->find(4)->setNormalizedEx(1.0f, true);
    controller->valueList()->find(6)->setNormalizedEx(0.75f, true);
    const float* points = curve.points(0);
    // Gain 0.75 is +12 dB, a factor of 3.98; the tolerance covers a peak that falls between two
    // curve points.
    EXPECT_NEAR(*std::max_element(points, points + 256), 3.98f, 0.05f);
    EXPECT_EQ(reported("perform:4"), 1);
    EXPECT_EQ(reported("perform:6"), 1);
    // The output gain reaches the host but not the curve.
    controller->valueList()->find(16)->setNormalizedEx(0.9f, true);
    EXPECT_EQ(reported("perform:16"), 1);
    float output = -1;
    EXPECT_FALSE(curve.valueForId(16, output));

    // The processor's rate reaches the curve through its message.
    auto* message = new KmxMessage();
    message->setMessageId("sampleRate");
    message->attributes()->setFloat("value", 48000.0);
    controller->notify(message);
    message->release();
    EXPECT_EQ(curve.displaySampleRate(), 48000.0);

    // Spectra from the processor; a message without its data changes nothing.
    std::vector<float> spectra(kSpectrumValues, 0.5f);
    auto* empty = new KmxMessage();
    empty->setMessageId("spectra");
    // A message lacking its binary attribute is still answered with kResultOk, so the untouched
    // spectrum is the real check.
    EXPECT_EQ(controller->notify(empty), Brimvale::kResultOk);
    empty->release();
    EXPECT_EQ(curve.points(EqBandDataSpectrum::kOutputSpectrumId)[0], 1e-6f);
    auto* full = new KmxMessage();
    full->setMessageId("spectra");
    full->attributes()->setBinary("binary", spectra.data(), uint32_t(spectra.size() * sizeof(float)));
    controller->notify(full);
    full->release();
    // The last output point is the last float of the block, so the second half arrived to its end.
    EXPECT_EQ(curve.points(EqBandDataSpectrum::kOutputSpectrumId)[2047], 0.5f);
}

TEST_F(HighEndEQControllerTest, StateRecordsReachValuesBandsAndCurveWithoutReportsOrCommands) {
    EqBandController* second = nullptr;
    controller->subController("EqBand2", second);
    controller->setNormalizedValue(2, normalized(2, 6.0));
    Brimvale::FDynamicMemoryStream stream;
    // Records hold plain values, such as 2000 Hz and -3 dB, unlike the normalized values the host
    // sets.
    effecttest::writeState(stream, 5 * 144, {{4, 1.0}, {5, 2000.0}, {58, 1.0}, {kResetId, 1.0}, {6, -3.0}});
    int32_t count = 0;
    // The leading count is taken off the stream here, because applyStateRecords expects to start
    // at the first record.
    stream.read(&count, 4, nullptr);
    controller->applyStateRecords(&stream, count);
    EXPECT_TRUE(handler->calls.empty());
    EXPECT_NEAR(plain(5), 2000.0, 0.5);
    EXPECT_NEAR(plain(6), -3.0, 1e-5);
    EXPECT_NEAR(plain(2), 6.0, 1e-5) << "a stored invert is not carried out again";
    EXPECT_EQ(controller->normalizedValue(4), 1.0) << "a stored reset is not carried out again";
    // The band controller was fetched before the state was applied, so an existing sub-controller
    // must follow as well.
    EXPECT_FLOAT_EQ(float(second->normalizedValue(6)), float(controller->normalizedValue(6)));
    float curveValue = 0;
    controller->curveData()->valueForId(5, curveValue);
    EXPECT_FLOAT_EQ(curveValue, float(controller->normalizedValue(5)));
}

} // namespace

TEST_F(HighEndEQControllerTest, ARateChangeWaitsForTheNextValueChangeEvenWhenTheCurveIsAskedForLater) {
    const auto edit = [](HighEndEQController& target, int32_t id, float normalized) {
        target.valueList()->find(id)->setNormalizedEx(normalized, true);
    };
    const auto curveOf = [](HighEndEQController& target) {
        const float* points = target.curveData()->points(0);
        return std::vector<float>(points, points + HighEndEQController::kCurvePoints);
    };
    // The reference is asked for its curve at once, before any rate change.
    auto* reference = new HighEndEQController();
    reference->initialize(static_cast<IHostApplication*>(host));
    for (HighEndEQController* target : {controller, reference}) {
        edit(*target, 12, 1.0f);
        edit(*target, 13, 0.9f);
        edit(*target, 14, 0.8f);
    }
    const std::vector<float> at44k = curveOf(*reference);

    // This one is asked only after the rate changed.
    auto* message = new KmxMessage();
    message->setMessageId("sampleRate");
    message->attributes()->setFloat("value", 96000.0);
    controller->notify(message);
    message->release();
    // Exact equality is meant: the curve has to be evaluated with the rate that held when the
    // values were set, although nobody had asked for it by then.
    EXPECT_EQ(curveOf(*controller), at44k);

    // Moving the gain away and back makes a real change yet ends on the same settings, so a
    // differing curve can come only from the rate.
    edit(*controller, 14, 0.7f);
    edit(*controller, 14, 0.8f);
    EXPECT_NE(curveOf(*controller), at44k) << "the next change evaluates at the new rate";
    reference->terminate();
    reference->release();
}
