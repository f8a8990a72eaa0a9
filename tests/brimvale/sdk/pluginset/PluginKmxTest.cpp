/*
 * Drives the processor base through the small gain effect and checks parameter changes, bypass,
 * silence flags, bus arrangements, state records and refused set-ups. Most tests prepare an
 * EffectHolder, pass one or more Blocks to process, and then look at the output samples and at the
 * calls the algorithm has recorded. Bypass, delay lines and fades carry over from block to block,
 * so the order of the process calls within a test matters. A few expectations depend on kAppSide,
 * because the two builds treat silence differently.
 */
#include "brimvale/sdk/pluginset/PluginKmx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "brimvale/base/FDynamicMemoryStream.h"
#include "tests/brimvale/sdk/pluginset/TestEffect.h"

using namespace pktest;

namespace {

/** The normalized value of a plain one. */
double norm(uint32_t id, double plain) {
    // Indexing by id works because each row of the table sits at the index equal to its id. A gain
    // of 10 dB gives (10 + 20) / 40 = 0.75.
    const ParameterDescriptor& d = kTable[id];
    return (plain - d.minimum) / (d.maximum - d.minimum);
}

// 20 * log10(2), so an input of 0.5 leaves the algorithm as 1.0 and can't be mistaken for the dry
// signal.
constexpr double kDoubleGainDb = 6.020599913279624; // x 2

// Holds one reference to the effect and terminates it before release. The effect isn't prepared
// here, since some tests need it without an algorithm or with other block sizes.
struct EffectHolder {
    explicit EffectHolder(int32_t latency = 0, int32_t oldId = 0) : effect(new GainEffect(latency, oldId)) {}
    ~EffectHolder() {
        effect->terminate();
        effect->release();
    }
    GainEffect* operator->() const { return effect; }
    GainEffect* effect;
};

TEST(PluginKmx, ZeroLengthCallAppliesParametersAndRestartsProcessingOnly) {
    EffectHolder effect;
    effect->prepare();
    GainAlgo* algo = effect->algo;
    // Preparing the effect has already switched processing on, so the record is emptied to show
    // just what the zero-length call does.
    algo->processingCalls.clear();
    Block block(0);
    block.change(kGain, norm(kGain, -5.0), 0);
    block.change(kGain, norm(kGain, 10.0), 0); // the last point wins
    block.change(kMode, norm(kMode, 2.0), 0);
    EXPECT_EQ(effect->process(block.data), Brimvale::kResultOk);
    EXPECT_DOUBLE_EQ(algo->gainDb, 10.0);
    EXPECT_DOUBLE_EQ(algo->mode, 2.0);
    EXPECT_EQ(algo->processingCalls, (std::vector<bool>{false, true}));
    EXPECT_EQ(algo->processCalls, 0);
}

TEST(PluginKmx, BypassSwitchesAtOneHalfAndCrossFadesFromProcessedToDry) {
    EffectHolder effect; // no latency: the plain bypass
    effect->prepare(512);
    // A block of no samples sets the gain without running the algorithm or touching the fade.
    Block gain(0);
    gain.change(kGain, norm(kGain, kDoubleGainDb));
    effect->process(gain.data);

    Block block(512, 0.5f);
    block.change(kBypass, 0.5);
    ASSERT_EQ(effect->process(block.data), Brimvale::kResultOk);
    EXPECT_TRUE(effect->isBypassed());
    EXPECT_NEAR(block.out[0][0], 1.0f, 1e-5f); // processed at the start of the fade
    // With a constant input the cross-fade from 1.0 to 0.5 must never rise; the small tolerance
    // allows for float rounding.
    for (int i = 1; i < 512; ++i)
        ASSERT_LE(block.out[0][size_t(i)], block.out[0][size_t(i - 1)] + 1e-7f) << i;
    // Rounded up, (4410 + 511) / 512 = 9 blocks, or 4608 samples, which covers the 4410 samples of
    // the fade (0.1 s at 44.1 kHz). The loop starts at 1 because the block that began the fade
    // counts as the first.
    const int fadeBlocks = (4410 + 511) / 512;
    for (int b = 1; b < fadeBlocks; ++b) {
        Block next(512, 0.5f);
        effect->process(next.data);
    }
    Block after(512, 0.5f);
    after.change(kBypass, 1.0); // same state: no new fade
    effect->process(after.data);
    EXPECT_FALSE(effect->bypassFader().isFading());
    EXPECT_EQ(after.out[1][300], 0.5f); // dry

    Block back(512, 0.5f);
    // Just below one half already means off, while 0.5 above meant on.
    back.change(kBypass, 0.49);
    effect->process(back.data);
    EXPECT_FALSE(effect->isBypassed());
    EXPECT_NEAR(back.out[0][0], 0.5f, 1e-5f); // fading in from dry
    EXPECT_GT(back.out[0][511], 0.5f);
}

TEST(PluginKmx, LatencyCompensatedBypassDelaysTheDryPathAndReportsSilenceAfterTheLatency) {
    constexpr int32_t kLatency = 64;
    EffectHolder effect(kLatency);
    effect->prepare(32);
    EXPECT_EQ(effect->getLatencySamples(), uint32_t(kLatency));
    // Three blocks of 32 make 96 samples, more than the latency of 64, so the delay lines hold
    // nothing but 9.0 when bypass begins.
    for (int b = 0; b < 3; ++b) { // processed until the delayed output is heard
        Block first(32, 9.0f);
        effect->process(first.data);
    }
    effect->setBypassState(1); // no fade
    std::vector<float> heard;
    for (int b = 0; b < 4; ++b) {
        Block block(32);
        // Each sample carries its own position plus one, so the delay can be read from the output:
        // index 74 holds 11, the input of index 10.
        for (int i = 0; i < 32; ++i)
            block.in[0][size_t(i)] = float(b * 32 + i + 1);
        effect->process(block.data);
        heard.insert(heard.end(), block.out[0].begin(), block.out[0].end());
    }
    EXPECT_EQ(heard[0], 9.0f); // the dry line ran while processing, too
    EXPECT_EQ(heard[kLatency - 1], 9.0f);
    EXPECT_EQ(heard[kLatency], 1.0f); // the first bypassed sample, L samples later
    EXPECT_EQ(heard[kLatency + 10], 11.0f);

    std::vector<uint64_t> flags;
    for (int b = 0; b < 4; ++b) {
        Block silent(32, 0.0f);
        // One bit per channel: 3 marks both channels of the stereo bus as silent.
        silent.inputs.silenceFlags = 3;
        effect->process(silent.data);
        flags.push_back(silent.outputs.silenceFlags);
    }
    // The line still holds 64 samples of the ramp, which take two blocks of 32 to drain. Flagging
    // the output any earlier would let a host drop sound that is still to come.
    EXPECT_EQ(flags, (std::vector<uint64_t>{0, 0, 3, 3})); // after 64 silent samples
    Block loud(32, 0.25f);
    effect->process(loud.data);
    // The flags clear as soon as the input is loud, although the samples leaving the line in this
    // block are still the delayed zeros.
    EXPECT_EQ(loud.outputs.silenceFlags, 0u);
}

TEST(PluginKmx, SilentInputSkipsTheAlgorithmAndPassesTheFlagsOn) {
    EffectHolder effect;
    effect->prepare();
    Block silent(64, 0.0f);
    silent.inputs.silenceFlags = 3;
    effect->process(silent.data); // the algorithm has reported silence since it started
    EXPECT_EQ(effect->algo->processCalls, 0);
    EXPECT_EQ(silent.outputs.silenceFlags, 3u);
    // Block fills its outputs with -7, so a zero here means that the skipped block was still
    // written.
    EXPECT_EQ(silent.out[0][10], 0.0f);
}

TEST(PluginKmx, SideChainVariantNeedsSupportAndAnActiveBusWithChannels) {
    EffectHolder effect;
    effect->prepare();
    // The second input bus gets an arrangement of 0, which means no channels. It is then switched
    // on, so the missing channels are what rules the side-chain call out.
    SpeakerArrangement in[] = {kStereo, 0}, out[] = {kStereo};
    effect->setBusArrangements(in, 2, out, 1);
    effect->setSideChainSupported(true);
    effect->activateBus(kAudio, kInput, 1, true); // no channels
    Block block(16);
    std::vector<float> side(16, 1.0f);
    float* sidePtr[2] = {side.data(), side.data()};
    // The bus record of the block is copied next to one for the side chain, and data is pointed at
    // this local array. Both side channels share one buffer, which is enough because the algorithm
    // doesn't read it.
    BusBuffers inputs[2] = {block.inputs, {2, 0, sidePtr}};
    block.data.inputs = inputs;
    block.data.numInputs = 2;
    effect->process(block.data);
    EXPECT_EQ(effect->algo->sideChainCalls, 0);

    SpeakerArrangement withSide[] = {kStereo, kStereo};
    effect->setBusArrangements(withSide, 2, out, 1);
    effect->activateBus(kAudio, kInput, 1, true);
    effect->process(block.data);
    EXPECT_EQ(effect->algo->sideChainCalls, 1);
}

TEST(PluginKmx, RefusedArrangementFallsBackToTheRequestedInputOnEveryBus) {
    EffectHolder effect;
    effect->prepare();
    // The test algorithm refuses unequal channel counts and also more than two channels. The call
    // answers kResultFalse, yet the buses are changed: the output takes over the quad arrangement
    // of the input.
    SpeakerArrangement in[] = {kQuad}, out[] = {kStereo};
    EXPECT_EQ(effect->setBusArrangements(in, 1, out, 1), Brimvale::kResultFalse); // 4 in, 2 out
    SpeakerArrangement input = 0, output = 0;
    effect->getBusArrangement(kInput, 0, input);
    effect->getBusArrangement(kOutput, 0, output);
    EXPECT_EQ(input, kQuad);
    EXPECT_EQ(output, kQuad);
}

TEST(PluginKmx, StateHoldsACountInEntryUnitsThenOneRecordPerParameter) {
    EffectHolder effect;
    effect->prepare();
    Block change(0);
    change.change(kGain, norm(kGain, -3.5));
    effect->process(change.data);
    Brimvale::FDynamicMemoryStream stream;
    ASSERT_EQ(effect->getState(&stream), Brimvale::kResultOk);
    // The stream holds 4 + 420 = 424 bytes, whereas the count in front says 3 * 144 = 432. The
    // count is therefore not the number of bytes that follow, and readers must not use it as such.
    ASSERT_EQ(stream.getSize(), 4 + 3 * 140);
    int32_t count = 0;
    std::memcpy(&count, stream.getData(), 4);
    EXPECT_EQ(count, 3 * 144);
    int32_t id = 0;
    double value = 0;
    // The gain is the second record, hence 4 + 140. Within a record the id is at 128 and the value
    // at 132; memcpy is used because the double isn't aligned to eight bytes.
    std::memcpy(&id, stream.getData() + 4 + 140 + 128, 4);
    std::memcpy(&value, stream.getData() + 4 + 140 + 132, 8);
    EXPECT_EQ(id, int32_t(kGain));
    EXPECT_DOUBLE_EQ(value, -3.5);

    // A count written at 140 bytes per record still reads every record.
    count = 3 * 140;
    // 420 is 132 above the multiple 288, so it is rounded up to 432 and again yields three
    // records.
    std::memcpy(stream.getData(), &count, 4);
    stream.seek(0, 0, nullptr);
    EffectHolder other;
    ASSERT_EQ(other->setState(&stream), Brimvale::kResultOk);
    EXPECT_DOUBLE_EQ(other->algo->gainDb, -3.5);
}

// Five percent of 144 is 7.2, so a remainder of up to 7 is left alone and one of 8 or more goes up
// to the next multiple: 150 (remainder 6) stays, 152 (remainder 8) becomes 288. Zero and negative
// sizes come back unchanged.
TEST(PluginKmx, StateSizeAlignmentRoundsUpOnlyBeyondFivePercent) {
    struct Case {
        int32_t stored, read;
    } cases[] = {{1400, 1440}, {1447, 1447}, {1440, 1440}, {0, 0}, {7, 7}, {8, 144}, {150, 150}, {152, 288}, {160, 288}, {4900, 4900}, {-5, -5}};
    for (const Case& c : cases)
        EXPECT_EQ(PluginKmx::alignStateSizeTo144(c.stored), c.read) << c.stored;
}

TEST(PluginKmx, ParameterValuesSurviveARebuildForANewSetUp) {
    EffectHolder effect;
    effect->prepare(512, 44100);
    Block change(0);
    change.change(kGain, norm(kGain, 7.0));
    effect->process(change.data);
    const int created = effect->created;
    ProcessSetup setup;
    setup.maxSamplesPerBlock = 256;
    setup.sampleRate = 48000;
    ASSERT_EQ(effect->setupProcessing(setup), Brimvale::kResultOk);
    EXPECT_EQ(effect->created, created + 1);
    // The rebuild has replaced the algorithm, so it is fetched through the effect again; a pointer
    // kept from before would dangle. A new GainAlgo starts at 0 dB, so 7 must have been carried
    // over.
    EXPECT_DOUBLE_EQ(effect->algo->gainDb, 7.0);

    setup.maxSamplesPerBlock = 0;
    EXPECT_EQ(effect->setupProcessing(setup), Brimvale::kResultFalse);
    setup.maxSamplesPerBlock = 256;
    setup.symbolicSampleSize = kSample64; // no 64-bit path
    EXPECT_EQ(effect->setupProcessing(setup), Brimvale::kResultFalse);
    // The refused set-up must not be stored, so the sample size from the last accepted one is
    // still in place.
    EXPECT_EQ(effect->processSetup().symbolicSampleSize, kSample32);
    EXPECT_EQ(effect->canProcessSampleSize(kSample64), Brimvale::kResultFalse);
}

TEST(PluginKmx, FailedBlocksAnswerTheirCodeAndLeaveNoStaleOutput) {
    struct Case {
        const char* what;
        bool prepared;
        bool busesOn;
        int32_t frames;
        Brimvale::tresult expected;
    } cases[] = {
        {"no algorithm", false, false, 64, Brimvale::kInternalError},
        {"inactive buses", true, false, 64, Brimvale::kResultFalse},
        {"block above the prepared maximum", true, true, 600, Brimvale::kResultFalse},
    };
    for (const Case& c : cases) {
        EffectHolder effect;
        // The steps of prepare are done one by one here, because prepare would also switch the
        // buses on and the second case needs them off.
        if (c.prepared) {
            ProcessSetup setup;
            setup.maxSamplesPerBlock = 512;
            effect->setupProcessing(setup);
        }
        if (c.busesOn) {
            effect->activateBus(kAudio, kInput, 0, true);
            effect->activateBus(kAudio, kOutput, 0, true);
        }
        Block block(c.frames);
        EXPECT_EQ(effect->process(block.data), c.expected) << c.what;
        EXPECT_EQ(block.out[0][0], 0.0f) << c.what;
        // The first and the last sample are checked against the -7 fill, so clearing just part of
        // the block would fail. This holds for the 600-frame block too, which exceeds the maximum
        // of 512.
        EXPECT_EQ(block.out[1][size_t(c.frames - 1)], 0.0f) << c.what;
    }
}

TEST(PluginKmx, TableWithoutBypassRowUsesTheReservedBypassId) {
    // Starts the table at the gain row, leaving two rows of which none is flagged as bypass. The
    // holder always uses the full table, so the effect is created directly.
    GainEffect* effect = new GainEffect(0, 0, &kTable[1], 2);
    EXPECT_EQ(effect->bypassParameterId(), PluginKmx::kNoBypassId);
    effect->release();
    EffectHolder withBypass;
    EXPECT_EQ(withBypass->bypassParameterId(), kBypass);
}

} // namespace

namespace {

TEST(PluginKmxSides, PlainBypassFlagsAndFadesThroughSilenceFollowTheBuild) {
    EffectHolder effect; // no latency: the plain bypass
    effect->prepare(64);
    Block loud(64, 0.5f);
    effect->process(loud.data); // the algorithm no longer reports silence
    effect->setBypassState(1);
    Block bypassed(64, 0.5f);
    bypassed.outputs.silenceFlags = 2; // stale flags from the host
    effect->process(bypassed.data);
    // The app side leaves the host's output flags; the synth side copies the input's.
    EXPECT_EQ(bypassed.outputs.silenceFlags, kAppSide ? 2u : 0u);

    Block toggle(64, 0.5f);
    toggle.change(kBypass, 0.0); // fade back in
    effect->process(toggle.data);
    ASSERT_TRUE(effect->bypassFader().isFading());
    // Taken before the quiet blocks, so that any progress of the fade during them counts too.
    const int32_t position = effect->bypassFader().fadePosition();
    Block silent(64, 0.0f);
    silent.inputs.silenceFlags = 3;
    // These blocks hold zeros but carry no silence flag, so the algorithm runs and its output can
    // be measured as silent. Only then can the flagged block skip it.
    for (int i = 0; i < 3; ++i) { // until the algorithm's output reads silent
        Block quiet(64, 0.0f);
        effect->process(quiet.data);
    }
    // With this block five blocks of 64, or 320 samples, have passed since the fade began, far
    // fewer than its 4410. A fade that has stopped by now was cancelled and didn't run out.
    effect->process(silent.data);
    EXPECT_EQ(silent.out[0][5], 0.0f);
    if constexpr (kAppSide)
        EXPECT_GT(effect->bypassFader().fadePosition(), position); // the fade goes on
    else
        EXPECT_FALSE(effect->bypassFader().isFading()); // the fade is cancelled
}

} // namespace

#include "brimvale/sdk/host/KmxAttributeList.h"
#include "brimvale/sdk/kmx/IStreamAttributes.h"

namespace {

/** An empty state stream whose attributes may hold a "StateType". */
class AttributedStream final : public Brimvale::FObject, public Brimvale::IBStream, public IStreamAttributes {
public:
    explicit AttributedStream(bool offersAttributes) : offers(offersAttributes) {}
    ~AttributedStream() override { list->release(); }
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        // With offers false the interface stays hidden even though the list exists, which lets a
        // test tell a stream without attributes from one with the wrong type.
        if (offers && iid == IStreamAttributes::iid) return answerInterface(static_cast<IStreamAttributes*>(this), obj);
        return FObject::findInterface(iid, obj);
    }
    BRIMVALE_REFCOUNT_METHODS(FObject)
    Brimvale::tresult read(void*, int32_t, int32_t* n) override { return *n = 0, Brimvale::kResultFalse; }
    // Like read, it moves no bytes and stores 0 through n, so the caller must pass a place for the
    // count.
    Brimvale::tresult write(const void*, int32_t, int32_t* n) override { return *n = 0, Brimvale::kResultFalse; }
    Brimvale::tresult seek(int64_t, int32_t, int64_t*) override { return Brimvale::kResultFalse; }
    Brimvale::tresult tell(int64_t* p) override { return *p = 0, Brimvale::kResultOk; }
    IAttributeList* getAttributes() override { return list; }

    bool offers;
    KmxAttributeList* list = new KmxAttributeList();
};

TEST(PluginKmx, ProjectStatesAreToldByTheirStateType) {
    struct Case {
        const char16_t* type;
        bool project;
    } cases[] = {{u"Project", true}, {u"Projects", true}, {u"project", false}, {u"Preset", false}};
    // The match is case-sensitive and looks at the beginning of the text: "Projects" passes,
    // "project" doesn't.
    for (const Case& c : cases) {
        AttributedStream stream(true);
        stream.list->setString("StateType", c.type);
        EXPECT_EQ(PluginKmx::isProjectStateStream(&stream), c.project);
    }
    AttributedStream plain(false);
    // The right type is set but not reachable, so the answer must be false.
    plain.list->setString("StateType", u"Project");
    EXPECT_FALSE(PluginKmx::isProjectStateStream(&plain));
    EXPECT_FALSE(PluginKmx::isProjectStateStream(nullptr));
}

} // namespace
