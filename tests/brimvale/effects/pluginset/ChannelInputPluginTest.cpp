/*
 * Checks the input filter as a host meets it, first through its processor and then, in the
 * app-side build, as an effect made by name with its controller. The processor tests feed
 * parameter changes or saved states, run blocks and read what is written back, above all the
 * active status. The effect tests compare the texts, curve and parameter values of the controller
 * with the audio that is rendered, since both sides must follow the same mapping and state rules.
 * Some behaviour differs between builds, so compile-time flags of the processor choose the
 * expectation or skip the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/effects/pluginset/ChannelInputController.h"
#include "brimvale/effects/pluginset/ChannelInputKmx.h"
#include "brimvale/effects/pluginset/PreFilterDataSpectrum.h"
#include "brimvale/sdk/IKMXEQGraphic.h"
#include "brimvale/sdk/IParameterFunctionName.h"
#include "brimvale/sdk/kmx/IEditController.h"
#include "tests/brimvale/effects/pluginset/PluginTestSupport.h"

using namespace plugintest;
using namespace Brimvale;
using Brimvale::PluginSet::ChannelInputPlugin::ChannelInputController;
using Brimvale::PluginSet::ChannelInputPlugin::ChannelInputKmx;

namespace {

// Parameter ids as hosts and saved states use them; they are also the indices of the records
// written to the state streams below.
constexpr uint32_t kGain = 0;
constexpr uint32_t kLowCutOn = 2;
constexpr uint32_t kLowCutFrequency = 3;
constexpr uint32_t kHighCutFrequency = 5;
constexpr uint32_t kActive = 7;
constexpr uint32_t kFastParamChange = 8;
constexpr uint32_t kLowCutSlope = 9;


TEST(InputFilterPlugin, TheActiveParameterIsReportedEveryHalfSecondWhenItChanges) {
    ProcessorRig<ChannelInputKmx> rig;
    // Runs blocks and gathers each value written for the status. A negative output means that
    // nothing was written in that block, so the length of the result is the number of reports.
    auto writesOfActive = [&](int32_t blocks) {
        std::vector<double> written;
        for (int32_t i = 0; i < blocks; ++i) {
            rig.block(1000.0, 0.5);
            if (rig.output(kActive) >= 0.0) written.push_back(rig.output(kActive));
        }
        return written;
    };
    EXPECT_TRUE(writesOfActive(60).empty()); // inactive from the start: nothing to report
    rig.set(kLowCutOn, 1.0);
    // One entry in sixty blocks: the status is written when it has changed, not repeated at each
    // interval.
    EXPECT_EQ(writesOfActive(60), std::vector<double>{1.0});
    rig.set(kLowCutOn, 0.0);
    // The step back falls due after the fade-out, when blocks are copied while idle.
    const std::vector<double> stepBack = writesOfActive(60);
    EXPECT_TRUE(rig.kmx->isIdle());
    // Once the low cut has faded out, the processor goes idle before the step back to 0 is due. A
    // build that reports while idle still writes it; the other one stays silent, and the empty
    // list is its expected result.
    if constexpr (ChannelInputKmx::kReportsWhileIdle)
        EXPECT_EQ(stepBack, std::vector<double>{0.0});
    else
        EXPECT_TRUE(stepBack.empty());
}

/** A processor made by the factory's create function, ready to take states. */
struct Processor {
    // Goes from the interface pointer to the class in a second cast, so the address is adjusted
    // should the interface not lie at the start of the object.
    ChannelInputKmx* kmx = static_cast<ChannelInputKmx*>(static_cast<IAudioProcessor*>(ChannelInputKmx::create(nullptr)));
    Processor() { kmx->initialize(nullptr); }
    // Terminates before giving up the reference, mirroring the constructor. The struct holds that
    // one reference, so it is not meant to be copied.
    ~Processor() {
        kmx->terminate();
        kmx->release();
    }
    double value(uint32_t id) { return kmx->algorithmAccessor()->getParameter(int32_t(id)); }
    // Searches the algorithm's own parameter entries by id and answers -1 for an unknown one. The
    // algorithm must exist, so a state has to be set first.
    double entry(uint32_t id) {
        auto* entries = kmx->algorithmAccessor()->getParameterEntries();
        for (int32_t i = 0; i < kmx->algorithmAccessor()->getParameterCount(); ++i)
            if (entries[i].id == int32_t(id)) return entries[i].value;
        return -1.0;
    }
};

TEST(InputFilterPlugin, PresetsKeepFastParamChangeAndMissingSlopesRead24dB) {
    struct Case {
        const char16_t* stateType;
        double fastAfter;
    };
    // A stream without a type is treated like a preset: both leave fast parameter change at the 1
    // set beforehand, and only a project brings in the stored 0.
    const Case cases[] = {{nullptr, 1.0}, {u"Preset", 1.0}, {u"Project", 0.0}};
    for (const Case& c : cases) {
        Processor p;
        p.kmx->setState(nullptr); // creates the algorithm
        p.kmx->algorithmAccessor()->setParameter(int32_t(kFastParamChange), 1.0);
        StateStream stream(c.stateType);
        // The records leave out both slopes. They must then read as index 2, which is 24 dB per
        // octave, while the stored gain is taken over for each type of state.
        stream.writeRecords({{int32_t(kGain), -6.0}, {int32_t(kFastParamChange), 0.0}});
        ASSERT_EQ(p.kmx->setState(&stream), kResultOk);
        EXPECT_EQ(p.entry(kFastParamChange), c.fastAfter);
        EXPECT_EQ(p.entry(kGain), -6.0);
        EXPECT_EQ(p.entry(kLowCutSlope), 2.0);
        EXPECT_EQ(p.entry(10), 2.0);
    }
}

TEST(InputFilterPlugin, SixtyFourBitSamplesAreRefused) {
    ProcessorRig<ChannelInputKmx> rig;
    EXPECT_EQ(rig.kmx->canProcessSampleSize(kSample32), kResultOk);
    EXPECT_EQ(rig.kmx->canProcessSampleSize(kSample64), kResultFalse);
    ProcessSetup setup;
    setup.maxSamplesPerBlock = rig.kBlock;
    setup.sampleRate = rig.kRate;
    setup.symbolicSampleSize = kSample64;
    // Deactivated before the new setup, which leaves the 64-bit sample size as the reason for the
    // refusal.
    rig.kmx->setActive(false);
    EXPECT_EQ(rig.kmx->setupProcessing(setup), kResultFalse);
}

TEST(InputFilterPlugin, SilentBlocksReportTheStatusInTheSynthBuild) {
    if constexpr (!ChannelInputKmx::kReportsWithTheChanges) GTEST_SKIP() << kOnlyTheSynthSide;
    ProcessorRig<ChannelInputKmx> rig;
    std::vector<float> left(size_t(rig.kBlock)), right(size_t(rig.kBlock));
    // Input and output share the same buffers, as in a host that processes in place.
    float* channels[] = {left.data(), right.data()};
    BusBuffers input, output;
    input.numChannels = output.numChannels = 2;
    input.channelBuffers32 = output.channelBuffers32 = channels;
    rig.set(kLowCutOn, 1.0);
    std::vector<double> written;
    for (int32_t i = 0; i < 60; ++i) {
        // One bit per channel: 3 marks both left and right as silent. The data is put together by
        // hand because the rig's own block carries a sine and not these flags.
        input.silenceFlags = 3;
        ProcessData data;
        data.numSamples = rig.kBlock;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &input;
        data.outputs = &output;
        data.inputParameterChanges = rig.inputChanges;
        data.outputParameterChanges = rig.outputChanges;
        // Emptied before the call, so that a value read afterwards belongs to this block. The
        // input changes are emptied after the call instead, so the low cut is switched on once and
        // not again in each block.
        rig.outputChanges->clearQueue();
        ASSERT_EQ(rig.kmx->process(data), kResultOk);
        rig.inputChanges->clearQueue();
        if (rig.output(kActive) >= 0.0) written.push_back(rig.output(kActive));
    }
    EXPECT_EQ(written, std::vector<double>{1.0});
    EXPECT_EQ(output.silenceFlags, 3u);
}

TEST(InputFilterPlugin, TheFirstBlockAfterAStateLoadIsProcessedInFull) {
    if constexpr (!ChannelInputKmx::kLoadedStateProcessedInFull) GTEST_SKIP() << kOnlyTheSynthSide;
    ProcessorRig<ChannelInputKmx> rig;
    for (int32_t i = 0; i < 3; ++i)
        rig.block(1000.0, 0.5);
    // The load has to meet an idle processor. If idling went on after it, blocks would be copied
    // and the new gain would never be heard.
    ASSERT_TRUE(rig.kmx->isIdle());
    StateStream stream(u"Project");
    stream.writeRecords({{int32_t(kGain), -6.0}});
    ASSERT_EQ(rig.kmx->setState(&stream), kResultOk);
    for (int32_t i = 0; i < 20; ++i)
        rig.block(1000.0, 0.5);
    // The loaded -6 dB is a factor of 10^(-6/20) = 10^-0.3, about 0.501, so the peak settles near
    // 0.25.
    EXPECT_NEAR(rig.peak(), 0.5f * std::pow(10.0f, -0.3f), 1e-3);
}

// The set's effects made by name are the app side's.
#if defined(BRIMVALE_SIDE_APP)

std::string textOf(const char16_t* wide) {
    std::string narrow;
    for (; *wide != 0; ++wide)
        narrow.push_back(char(*wide));
    return narrow;
}

// Expects a rig that holds the input filter; with the controller of another effect the cast would
// give null.
ChannelInputController& controllerOf(EffectRig& rig) {
    return *dynamic_cast<ChannelInputController*>(rig.controller());
}

TEST(InputFilterPlugin, AFreshEffectPassesAudioUnchanged) {
    EffectRig rig("Input Filter");
    ASSERT_NE(rig.controller(), nullptr);
    EXPECT_EQ(rig.fx->parameterCount(), 11);
    for (int32_t i = 0; i < 20; ++i) {
        ASSERT_EQ(rig.block(440.0), 1);
        // Compares whole buffers for equality, not within a tolerance: with its defaults the
        // effect must not alter a single sample.
        ASSERT_EQ(rig.left, rig.input[0]);
        ASSERT_EQ(rig.right, rig.input[1]);
    }
    EXPECT_EQ(rig.fx->latencySamples(), 0u);
}

TEST(InputFilterPlugin, TheLowestGainMutesAndReadsAsMinusInfinity) {
    EffectRig rig("Input Filter");
    EXPECT_STREQ(rig.fx->valueText(kGain, 0.0), "-oodB");
    // The gain is -48 + 96 v dB. 0.5004 gives about 0.04 dB, shown as 0.0, and 0.75 gives 24 dB.
    EXPECT_STREQ(rig.fx->valueText(kGain, 0.5004), "0.0dB");
    EXPECT_STREQ(rig.fx->valueText(kGain, 0.75), "24.0dB");
    rig.set(kGain, 0.0);
    rig.run(0.3);
    EXPECT_EQ(rig.peak(), 0.0f);
    // 0.5 - 6/96 = 0.4375, which the same formula turns into -6 dB. Coming from a muted gain, it
    // also shows that the mute is left again.
    rig.set(kGain, 0.5 - 6.0 / 96.0);
    rig.run(0.3);
    EXPECT_NEAR(rig.peak(), 0.5f * std::pow(10.0f, -0.3f), 1e-3);
}

TEST(InputFilterPlugin, GainsJustAboveTheFloorReadAndPlayAsTheyAre) {
    struct Case {
        double normalized;
        const char* text;
    };
    // -48 + 96 v: the text and the processor agree that only -48 dB is muted.
    for (const Case& c : {Case{0.001, "-47.9dB"}, Case{0.002, "-47.8dB"}, Case{0.0039, "-47.6dB"},
                          Case{0.004, "-47.6dB"}}) {
        EffectRig rig("Input Filter");
        EXPECT_STREQ(rig.fx->valueText(kGain, c.normalized), c.text) << c.normalized;
        rig.set(kGain, c.normalized);
        rig.run(0.3);
        const double dB = -48.0 + 96.0 * c.normalized;
        EXPECT_NEAR(rig.peak(), 0.5 * std::pow(10.0, dB / 20.0), 2e-5) << c.normalized;
    }
}

TEST(InputFilterPlugin, FrequencyTextsAndTypedFrequencies) {
    EffectRig rig("Input Filter");
    EXPECT_STREQ(rig.fx->valueText(kLowCutFrequency, 0.5), "1000Hz");
    EXPECT_STREQ(rig.fx->valueText(kLowCutFrequency, 0.0), "20.0Hz");
    EXPECT_STREQ(rig.fx->valueText(kHighCutFrequency, 1.0), "20000Hz");
    EXPECT_STREQ(rig.fx->valueText(kLowCutSlope, 0.5), "24 dB/Oct");
    struct Case {
        const char16_t* text;
        double hz; // < 0: refused
    };
    // A "k" multiplies by 1000, a comma works as the decimal sign, and a note name gives its
    // pitch, with a4 at 440 Hz. "10" lies below the range and is raised to 20 Hz, while an unknown
    // note is refused.
    const Case cases[] = {{u"2k", 2000.0}, {u"2,5k", 2500.0}, {u"10", 20.0},  {u"440", 440.0},
                          {u"a4", 440.0},  {u"a5", 880.0},    {u"c4", 261.6}, {u"x4", -1.0}};
    IEditController* controller = rig.controller();
    for (const Case& c : cases) {
        ParamValue normalized = -1.0;
        const tresult result = controller->textToValue(kLowCutFrequency, c.text, normalized);
        if (c.hz < 0) {
            EXPECT_NE(result, kResultOk) << textOf(c.text);
            // A refused text leaves no frequency to compare.
            continue;
        }
        ASSERT_EQ(result, kResultOk) << textOf(c.text);
        // The tolerance is relative, 0.1 % of the frequency, so low and high values are held to
        // the same accuracy.
        EXPECT_NEAR(controller->normalizedToPlain(kLowCutFrequency, normalized), c.hz, c.hz * 1e-3) << textOf(c.text);
    }
}

TEST(InputFilterPlugin, SlopesGoToTheControllerAndShapeTheCurve) {
    EffectRig rig("Input Filter");
    ChannelInputController& controller = controllerOf(rig);
    rig.fx->queueParameterChange(kLowCutOn, 0, 1.0);
    // The switch and the frequency are set on the controller directly, but the slopes in the loop
    // are only queued on the effect. The curve can therefore change only if the queued slopes also
    // reach the controller.
    controller.setNormalizedValue(kLowCutOn, 1.0);
    controller.setNormalizedValue(kLowCutFrequency, 0.5); // 1 kHz
    Brimvale::IKMXEQGraphic& graph = controller;
    // Starts at 0, so that even the mildest slope has to lower the first point, and each further
    // one has to go below the one before.
    float steepest = 0.0f;
    for (int32_t slope = 0; slope <= 4; ++slope) {
        EXPECT_EQ(rig.fx->queueParameterChange(kLowCutSlope, 0, slope / 4.0), 1);
        std::vector<float> curve(size_t(graph.pointCount()));
        ASSERT_EQ(graph.curve(int32_t(curve.size()), curve.data()), kResultOk);
        // The first point is 20 Hz, far below the cut: steeper slopes go lower.
        EXPECT_LT(curve[0], steepest) << slope;
        steepest = curve[0];
        EXPECT_NEAR(curve.back(), 0.0f, 0.01f) << slope;
    }
    EXPECT_EQ(controller.normalizedValue(kLowCutSlope), 1.0);
}

TEST(InputFilterPlugin, TheRenderedSlopeIsTheOneTheCurveDraws) {
    // A low cut at 1 kHz; tones one and two octaves below give the slope per octave.
    auto levelDb = [](int32_t slope, double hz) {
        EffectRig rig("Input Filter");
        rig.set(kLowCutOn, 1.0);
        rig.set(kLowCutFrequency, 0.5);
        // The slope is set by its title and read back by its id, which ties the two names to the
        // same parameter.
        EXPECT_EQ(rig.fx->setParameterByTitle("LC-Slope", slope / 4.0), 1);
        rig.run(0.4, hz);
        EXPECT_EQ(rig.fx->normalizedValue(kLowCutSlope), slope / 4.0) << "the curve's slope";
        return 20.0f * std::log10(rig.peak() / 0.5f);
    };
    const float nominal[] = {6.0f, 12.0f, 24.0f, 36.0f, 48.0f};
    for (int32_t slope = 0; slope <= 4; ++slope) {
        // The levels at 500 and 250 Hz are one octave apart, so their difference is the slope. A
        // quarter either way is allowed: 18 to 30 dB for the nominal 24, for example.
        const float perOctave = levelDb(slope, 500.0) - levelDb(slope, 250.0);
        EXPECT_NEAR(perOctave, nominal[slope], 0.25f * nominal[slope]) << "slope index " << slope;
    }
}

TEST(InputFilterPlugin, RemoteFunctionNames) {
    EffectRig rig("Input Filter");
    Brimvale::Kmx::IParameterFunctionName& names = controllerOf(rig);
    const std::pair<const char*, uint32_t> cases[] = {{"IF:Gain", 0}, {"IF:LCFreq", 3}, {"Eq:FastParamChange", 8},
                                                      {"active", 7},  {"IF:HCSlope", 10}};
    for (const auto& [name, id] : cases) {
        uint32_t found = 0;
        EXPECT_EQ(names.getParameterIdFromFunctionName(name, found), kResultOk) << name;
        EXPECT_EQ(found, id) << name;
    }
    uint32_t none = 0;
    EXPECT_EQ(names.getParameterIdFromFunctionName("IF:Other", none), kResultFalse);
    // A name that is not known also overwrites the id with the highest value, so a caller cannot
    // go on with the 0 it passed in.
    EXPECT_EQ(none, uint32_t(-1));
}

TEST(InputFilterPlugin, TheControllerAppliesStatesByTheSameRules) {
    EffectRig rig("Input Filter");
    ChannelInputController& controller = controllerOf(rig);
    // Reads the plain value from the controller's list, not the normalized one: a slope of 24
    // dB/oct is 2 here, not 0.5.
    auto plain = [&](uint32_t id) { return controller.valueList()->find(int32_t(id))->getFloatValue(); };
    StateStream project(u"Project");
    project.writeRecords({{int32_t(kFastParamChange), 1.0}});
    controller.applyComponentState(&project);
    EXPECT_EQ(plain(kFastParamChange), 1.0f);
    EXPECT_EQ(plain(kLowCutSlope), 2.0f); // missing: 24 dB/oct
    StateStream preset(u"Preset");
    // The project before it left fast parameter change at 1. The preset's 0 must not replace that,
    // while its slope and gain are taken over; the gain of 12 dB is normalized to (12 + 48) / 96 =
    // 0.625.
    preset.writeRecords({{int32_t(kFastParamChange), 0.0}, {int32_t(kGain), 12.0}, {int32_t(kLowCutSlope), 4.0}});
    controller.applyComponentState(&preset);
    EXPECT_EQ(plain(kFastParamChange), 1.0f);
    EXPECT_EQ(plain(kLowCutSlope), 4.0f);
    EXPECT_NEAR(controller.normalizedValue(kGain), 60.0 / 96.0, 1e-6);
}

#endif

} // namespace
