/*
 * Checks metering from both ends: the processor that writes levels as output parameter changes,
 * and the controller that gathers them for display. On the processor side a test accessor answers
 * the meter ids, blocks of 512 frames are run, and the points written are compared by id. The
 * controller side is driven with normalized values and messages instead of audio. A recording peer
 * is connected in both fixtures, so the messages about channels, sample rate and peak resets can
 * be checked by name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "brimvale/effects/dsp/AlgoAccessorVu.h"
#include "brimvale/sdk/host/AudioHost.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/kmx/ModuleContext.h"
#include "brimvale/sdk/pluginset/EditController2Vu.h"
#include "brimvale/sdk/pluginset/PluginKmxVu.h"
#include "brimvale/sdk/pluginset/VuMeterData.h"
#include "tests/brimvale/sdk/SdkTestDoubles.h"
#include "tests/brimvale/sdk/pluginset/TestEffect.h"

using namespace pktest;

namespace {

constexpr int32_t kInMeter = 10, kOutMeter = 20, kInMax = 30, kOutMax = 31, kReduction = 40;

/** Answers the meter ids from its level arrays; the reduction meter reads 0.995. */
class VuGainAccessor final : public BRIMVALE_DSP_NAMESPACE::AlgoAccessorVu {
public:
    // The algorithm is put in place before the parameters are set up from the table.
    VuGainAccessor() : AlgoAccessorVu(kRows, kTable) {
        algo = std::make_unique<GainAlgo>(0);
        setupParameters(kTable);
    }
    // Ids are matched by range, four per side, and the rest go to the base class. Thus 11 reads
    // input level 1 and 21 reads output level 1.
    double getParameter(int32_t id) override {
        if (id >= kInMeter && id < kInMeter + 4) return inputLevels[size_t(id - kInMeter)];
        if (id >= kOutMeter && id < kOutMeter + 4) return outputLevels[size_t(id - kOutMeter)];
        if (id == kInMax) return inputPeak;
        if (id == kOutMax) return outputPeak;
        if (id == kReduction) return 0.995;
        return AlgoAccessorVu::getParameter(id);
    }
};

class VuEffect final : public PluginKmxVu {
public:
    // The count can be smaller than the four ids in the array; passing 1 gives a stereo input too
    // few meters.
    explicit VuEffect(int32_t inputIds = 4) : PluginKmxVu(kTable, kRows) {
        addAudioInput(u"In", kStereo);
        addAudioOutput(u"Out", kStereo);
        const int32_t in[] = {kInMeter, kInMeter + 1, kInMeter + 2, kInMeter + 3};
        const int32_t out[] = {kOutMeter, kOutMeter + 1, kOutMeter + 2, kOutMeter + 3};
        setInputMeterParameters(in, inputIds);
        setOutputMeterParameters(out, 4);
        setReductionMeterParameter(kReduction);
        inputMaxId = kInMax;
        outputMaxId = kOutMax;
        inputMetersOn = outputMetersOn = reductionMeterOn = true;
    }
    void createAlgorithm() override {
        auto owned = std::make_unique<VuGainAccessor>();
        // The plain pointer is taken before ownership moves into the accessor. It is set again
        // whenever an algorithm is created, so it should be read from the effect and not kept
        // across a rebuild.
        meters = owned.get();
        accessor = Accessor::forFloat(std::move(owned));
        reapplyArrangement();
        applyDefaultValues();
    }
    VuGainAccessor* meters = nullptr;
};

/** The points written into a block's output changes, by id. */
std::vector<std::pair<uint32_t, double>> written(ParameterChanges& changes) {
    std::vector<std::pair<uint32_t, double>> points;
    for (int32_t q = 0; q < changes.queueCount(); ++q) {
        int32_t offset = 0;
        double value = 0;
        // Takes just the first point of a queue, as the tests look at one value per meter and
        // block.
        changes.queueAt(q)->point(0, offset, value);
        points.emplace_back(changes.queueAt(q)->parameterId(), value);
    }
    // Sorting by id frees the comparisons from the order in which the meters were written.
    std::sort(points.begin(), points.end());
    return points;
}

class MeteringTest : public ::testing::Test {
protected:
    // The peer is connected before processing is set up, so that messages sent from then on are
    // recorded. Activation is left to the tests.
    MeteringTest() {
        effect->initialize(static_cast<IHostApplication*>(host));
        effect->connect(peer);
        ProcessSetup setup;
        setup.maxSamplesPerBlock = 512;
        effect->setupProcessing(setup);
        SpeakerArrangement in[] = {kStereo}, out[] = {kStereo};
        effect->setBusArrangements(in, 1, out, 1);
        effect->activateBus(kAudio, kInput, 0, true);
        effect->activateBus(kAudio, kOutput, 0, true);
    }
    // The effect is terminated and released first, while its peer and host still exist.
    ~MeteringTest() override {
        effect->terminate();
        effect->release();
        peer->release();
        host->release();
    }

    /** One block of 512 frames at 0.5 (gain 0 dB), its meter points. */
    std::vector<std::pair<uint32_t, double>> block() {
        Block b(512, 0.5f);
        ParameterChanges* out = new ParameterChanges(16);
        b.data.outputParameterChanges = out;
        effect->process(b.data);
        // The points are copied out before the changes object is released.
        auto points = written(*out);
        out->release();
        return points;
    }

    AudioHost* host = new AudioHost();
    sdktest::PeerDouble* peer = new sdktest::PeerDouble();
    VuEffect* effect = new VuEffect();
};

// Two blocks are needed for one set of points: 512 samples stay below the interval and 1024 pass
// it. Four ids are registered per side, yet a stereo bus uses two, giving 2 + 2 channel levels,
// two maxima and the reduction.
TEST_F(MeteringTest, ProcessorWritesMetersOncePerIntervalForTheBusChannelsOnly) {
    effect->setActive(true);
    EXPECT_TRUE(block().empty()); // 512 of 705.6 samples
    const auto points = block();  // 1024: due
    const std::vector<uint32_t> ids = {kInMeter, kInMeter + 1, kOutMeter, kOutMeter + 1, kInMax, kOutMax, kReduction};
    ASSERT_EQ(points.size(), ids.size());
    std::vector<uint32_t> got;
    for (const auto& p : points)
        got.push_back(p.first);
    std::vector<uint32_t> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(got, sorted);
    for (const auto& p : points) {
        if (p.first == uint32_t(kReduction))
            EXPECT_EQ(p.second, 1.0); // 0.995 counts as full
        else
            EXPECT_FLOAT_EQ(float(p.second), 0.5f) << p.first;
    }
    effect->setBypassState(1);
    block();
    EXPECT_TRUE(block().empty()); // bypassed: nothing
}

TEST_F(MeteringTest, TooFewIdsForTheChannelsWriteNothingForThatSide) {
    effect->terminate();
    effect->release();
    // Takes the place of the fixture's effect, so the destructor cleans up this one. One id for
    // two input channels silences the input side as a whole, its maximum included.
    effect = new VuEffect(1);
    effect->initialize(static_cast<IHostApplication*>(host));
    ProcessSetup setup;
    setup.maxSamplesPerBlock = 512;
    effect->setupProcessing(setup);
    effect->activateBus(kAudio, kInput, 0, true);
    effect->activateBus(kAudio, kOutput, 0, true);
    // The first block only brings the timer closer to its interval; the second is the one that can
    // write points.
    block();
    for (const auto& p : block())
        EXPECT_TRUE(p.first != uint32_t(kInMeter) && p.first != uint32_t(kInMax)) << p.first;
}

TEST_F(MeteringTest, ProcessorTellsTheControllerAndResetsPeaksOnRequest) {
    effect->setActive(true);
    EXPECT_NE(std::find(peer->received.begin(), peer->received.end(), "nChannels"), peer->received.end());
    EXPECT_NE(std::find(peer->received.begin(), peer->received.end(), "vuMetersProcessing"), peer->received.end());
    ProcessSetup setup;
    setup.maxSamplesPerBlock = 512;
    // A changed sample rate is told to the controller, as the last message shows.
    setup.sampleRate = 48000;
    effect->setupProcessing(setup);
    EXPECT_EQ(peer->received.back(), "sampleRate");
    peer->received.clear();
    setup.maxSamplesPerBlock = 256; // the block size alone
    effect->setupProcessing(setup);
    EXPECT_EQ(peer->received.size(), kAppSide ? 1u : 0u); // the app side tells the rate on every rebuild
    // Repeating an identical setup sends nothing more on either side, so the count stays as it
    // was.
    effect->setupProcessing(setup);
    EXPECT_EQ(peer->received.size(), kAppSide ? 1u : 0u);
    // Goes back to 512 because block() processes that many frames.
    setup.maxSamplesPerBlock = 512;
    effect->setupProcessing(setup);

    // Gives the peaks something to hold, so that the reset below can be seen.
    block();
    ASSERT_GT(effect->meters->inputPeakLevel(), 0.0f);
    void* made = nullptr;
    host->createInstance(&IMessage::iid, &IMessage::iid, &made);
    auto* message = static_cast<IMessage*>(made);
    message->setMessageId("resetMaxLevelIn");
    // The attribute carries the same name as the message. Only the input peak may fall to zero;
    // the output peak has to survive.
    message->attributes()->setInt("resetMaxLevelIn", 0);
    EXPECT_EQ(effect->notify(message), Brimvale::kResultOk);
    message->release();
    EXPECT_EQ(effect->meters->inputPeakLevel(), 0.0f);
    EXPECT_GT(effect->meters->outputPeakLevel(), 0.0f);
}

// Two decimals, which is why the texts below read 0.00 and -20.00.
ParameterDescriptor withMeterFormat(ParameterDescriptor d) {
    std::strncpy(d.format, "%.2f", sizeof(d.format) - 1);
    return d;
}

// Ids 15 and 16 are the input channels, 27 and 28 the output channels, and 39 is a maximum that
// both sides share.
const ParameterDescriptor kMeterRows[] = {
    withMeterFormat(row(15, "inputGain0", -60, 3, -60, ParameterDescriptor::kTypeContinuous, 2)),
    withMeterFormat(row(16, "inputGain1", -60, 3, -60, ParameterDescriptor::kTypeContinuous, 2)),
    withMeterFormat(row(27, "outputGain0", -60, 3, -60, ParameterDescriptor::kTypeContinuous, 2)),
    withMeterFormat(row(28, "outputGain1", -60, 3, -60, ParameterDescriptor::kTypeContinuous, 2)),
    withMeterFormat(row(39, "maxInputGain", -60, 3, -60, ParameterDescriptor::kTypeContinuous, 2)),
};

class MeterControllerTest : public ::testing::Test {
protected:
    MeterControllerTest() {
        if constexpr (!kAppSide) initModuleContext(static_cast<IHostApplication*>(host));
        // The arguments are the first id, the number of channels and the maximum's id. Both ranges
        // name 39, which the reset test depends on.
        controller->setInputMeterRange(15, 2, 39);
        controller->setOutputMeterRange(27, 2, 39);
        controller->initialize(static_cast<IHostApplication*>(host));
        controller->connect(peer);
    }
    ~MeterControllerTest() override {
        controller->terminate();
        controller->release();
        peer->release();
        if constexpr (!kAppSide) exitModuleContext();
        host->release();
    }
    // Sends a message made by the host, as a processor would. Without the attribute, the
    // controller gets the message id but no value to read.
    void tell(const char* id, const char* key, int64_t value, bool withAttribute = true) {
        void* made = nullptr;
        host->createInstance(&IMessage::iid, &IMessage::iid, &made);
        auto* message = static_cast<IMessage*>(made);
        message->setMessageId(id);
        if (withAttribute) message->attributes()->setInt(key, value);
        controller->notify(message);
        message->release();
    }
    float inputPosition(int32_t id) {
        // Starts at -1 so that an id the meters do not answer cannot pass for a position of 0.
        float position = -1;
        controller->inputMeters()->valueForId(id, position);
        return position;
    }

    AudioHost* host = new AudioHost();
    sdktest::PeerDouble* peer = new sdktest::PeerDouble();
    EditController2Vu* controller = new EditController2Vu(kTable, kRows, kMeterRows, 5, nullptr, 0);
};

// With two channels announced, the level for 15 is held back and its position stays 0 until 16
// arrives; then both appear together. The maximum takes effect on its own and is kept as the plain
// 0.7, not as a display position.
TEST_F(MeterControllerTest, CollectsChannelLevelsAndShowsThemWhenTheLastArrives) {
    tell("nChannels", "nChannelsIn", 2);
    controller->setNormalizedValue(15, 0.5);
    EXPECT_EQ(inputPosition(15), 0.0f);
    controller->setNormalizedValue(16, 2.0);
    EXPECT_FLOAT_EQ(inputPosition(15), controller->inputMeters()->mapToDisplay(0.5f));
    EXPECT_NEAR(inputPosition(16), 1.0f, 1e-4f); // clamped to +3 dB
    controller->setNormalizedValue(39, 0.7);
    float maxValue = 0;
    controller->inputMeters()->valueForId(VuMeterData::kMaxValueId, maxValue);
    EXPECT_FLOAT_EQ(maxValue, 0.7f);
    // Ids outside the meter ranges still go the usual way to their values.
    EXPECT_EQ(controller->setNormalizedValue(kGain, 0.25), Brimvale::kResultOk); // an ordinary value

    tell("vuMetersProcessing", "vuMetersProcessing", 1, false); // no attribute: off
    EXPECT_FALSE(controller->metersProcessing());
    // Switching processing off also takes the shown levels back to zero.
    EXPECT_EQ(inputPosition(15), 0.0f);
}

// Meter values are read as linear levels, not as places in the row's range of -60 to 3: 1.0 is 0
// dB and 0.1 is 20 * log10(0.1) = -20 dB. Zero has no finite logarithm and gets the infinity sign.
// Other ids keep their ordinary texts.
TEST_F(MeterControllerTest, MeterTextsAreDecibelsWithSilenceAsMinusInfinity) {
    char16_t text[128];
    controller->valueToText(15, 0.0, text);
    EXPECT_EQ(std::u16string(text), u"-\u221E");
    controller->valueToText(28, 1.0, text);
    EXPECT_EQ(std::u16string(text), u"0.00");
    controller->valueToText(39, 0.1, text);
    EXPECT_EQ(std::u16string(text), u"-20.00");
    controller->valueToText(kBypass, 1.0, text);
    EXPECT_EQ(std::u16string(text), u"On");
}

// The request comes from the output meters, but since both sides share maximum 39 it is sent under
// the input's name. The final count of one also shows that the second notification sent nothing.
TEST_F(MeterControllerTest, ResetRequestOfSharedMaximumGoesOutAsTheInputReset) {
    controller->update(controller->outputMeters(), VuMeterData::kResetMaxMessage);
    ASSERT_FALSE(peer->received.empty());
    EXPECT_EQ(peer->received.back(), "resetMaxLevelIn");
    controller->update(controller->outputMeters(), VuMeterData::kChannelCountId); // not a reset
    EXPECT_EQ(peer->received.size(), 1u);
}

} // namespace
