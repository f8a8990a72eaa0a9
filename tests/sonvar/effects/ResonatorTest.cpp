// The resonator: spread, a mono bus, mix, the mid band's sign, parameter types, the phase
// monitor and its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/effects/ResonatorModule.h"
#include "sonvar/registry/EffectModuleTables.h"
#include "tests/sonvar/effects/EffectModuleTesting.h"

namespace {

using namespace Sonvar;
using R = ResonatorProcessor;

constexpr double kRate = 48000.0;
// One octave as a cutoffMod value, about 0.09006: a cutoffMod of 1 covers 11.103288 octaves.
constexpr double kOctave = 1.0 / 11.103288;

struct ResonatorRig {
    // Sends the default of every table row, so a test starts from the table's values and not from
    // whatever a new processor holds. The 512 samples declared here are the block length that
    // render uses.
    ResonatorRig() {
        Brimvale::Kmx::ProcessSetup setup{};
        setup.sampleRate = kRate;
        setup.maxSamplesPerBlock = 512;
        resonator->setupProcessing(setup);
        const ParameterTable& table = resonatorParameterTable(); // as the controller sends them
        for (int32_t i = 0; i < table.count; ++i)
            resonator->setParameterValue(table.rows[i].id, table.rows[i].defaultNormalized);
    }
    ~ResonatorRig() { resonator->release(); }
    int32_t run(effecttest::Block& block, int32_t samples) {
        const int32_t r = effecttest::runBlock(*resonator, context, block, samples, position);
        position += samples;
        return r;
    }
    /** Blocks of noise-like input; answers the last block's left channel. */
    std::vector<float> render(int32_t blocks) {
        effecttest::Block block(512);
        for (int32_t b = 0; b < blocks; ++b) {
            for (int32_t i = 0; i < 512; ++i) {
                // The sample index runs on across blocks, with 512 for the first sample of the
                // second, so the sines do not jump. It starts again at 0 with each call of render.
                const double t = double(b * 512 + i);
                block.left[size_t(i)] = block.right[size_t(i)] =
                    float(0.3 * std::sin(t * 0.031) + 0.2 * std::sin(t * 0.173) + 0.1 * std::sin(t * 0.77));
            }
            // The block is reused, and flags left from the previous output could mark the new
            // input as silent.
            block.bus.silenceFlags = 0;
            run(block, 512);
        }
        return block.left;
    }
    R* resonator = new R;
    BlockContext context;
    int64_t position = 0;
};

TEST(ResonatorTest, CutoffSpreadOfOneOctaveEachWay) {
    // At 1.0 the left channel goes an octave down and the right an octave up; at 0.0 they swap.
    // Blocks are rendered first because cutoffMod is read as the processing left it.
    for (double v : {1.0, 0.0}) {
        ResonatorRig rig;
        rig.resonator->setParameterValue(R::kSpreadId, v);
        rig.render(2);
        const double sign = v > 0.5 ? 1.0 : -1.0;
        for (int32_t b = 0; b < 3; ++b) {
            EXPECT_NEAR(rig.resonator->filter(b, 0).cutoffMod, -sign * kOctave, 1e-6);
            EXPECT_NEAR(rig.resonator->filter(b, 1).cutoffMod, sign * kOctave, 1e-6);
        }
    }
}

TEST(ResonatorTest, AMonoBusIsShiftedDownWithoutPhaseSpread) {
    ResonatorRig rig;
    rig.resonator->setChannelMask(1, 1);
    EXPECT_EQ(rig.resonator->channelIndex(0), 0);
    EXPECT_EQ(rig.resonator->channelIndex(1), -1);
    // One channel has no partner to be spread against, so its phase sign is 0, while the cutoff
    // sign stays that of the lower channel. With two channels, 0.25 and -0.25 put them 0.5 apart.
    EXPECT_EQ(rig.resonator->phaseSign(0), 0.0);
    EXPECT_EQ(rig.resonator->cutoffSign(0), -1.0);
    rig.resonator->setChannelMask(3, 3);
    EXPECT_EQ(rig.resonator->phaseSign(0), 0.25);
    EXPECT_EQ(rig.resonator->phaseSign(1), -0.25);
}

TEST(ResonatorTest, MixExtremes) {
    ResonatorRig dry;
    dry.resonator->setParameterValue(R::kMixId, 0.0);
    const std::vector<float> out = dry.render(4);
    EXPECT_EQ(dry.resonator->dryGain(), 1.0);
    EXPECT_EQ(dry.resonator->wetGain(), 0.0);
    for (int32_t i = 0; i < 512; ++i) {
        // render returns its fourth block, so the first returned sample is number 3 * 512 = 1536
        // of the input.
        const double t = double(3 * 512 + i);
        ASSERT_FLOAT_EQ(out[size_t(i)], float(0.3 * std::sin(t * 0.031) + 0.2 * std::sin(t * 0.173) + 0.1 * std::sin(t * 0.77)));
    }
    // No mix is set here, so this also pins the table's default mix as fully wet.
    ResonatorRig wet;
    wet.render(4);
    EXPECT_EQ(wet.resonator->dryGain(), 0.0);
    EXPECT_EQ(wet.resonator->wetGain(), 1.0);
}

TEST(ResonatorTest, BandPassOneAndTwoDifferOnlyInTheMidBandsSign) {
    std::vector<float> outs[2];
    for (int32_t k = 0; k < 2; ++k) {
        ResonatorRig rig;
        // The shape is a list with entries 0 to 13, so 2/13 and 3/13 pick entries 2 and 3, and
        // entry 2 is the one with the inverted mid band.
        rig.resonator->setParameterValue(R::kShapeId, (2.0 + k) / 13.0);
        EXPECT_EQ(rig.resonator->midInverted(), k == 0);
        rig.resonator->setParameterValue(12, 0.0); // only the mid band sounds
        rig.resonator->setParameterValue(32, 0.0);
        outs[k] = rig.render(4);
    }
    double energy = 0.0;
    for (int32_t i = 0; i < 512; ++i) {
        ASSERT_NEAR(outs[0][size_t(i)], -outs[1][size_t(i)], 1e-6f);
        // Two silent outputs would also be each other's negative, so the energy has to prove that
        // the band sounds.
        energy += double(outs[0][size_t(i)]) * outs[0][size_t(i)];
    }
    EXPECT_GT(energy, 1e-3);
}

TEST(ResonatorTest, ParameterTypesByIdAndTheControllerSource) {
    const ParameterTable& t = resonatorParameterTable();
    EXPECT_EQ(t.count, 50);
    // The two lists probe both sides of the gaps between the ids: 5 and 6, 17 and 18, 37 and 38,
    // 115 and 116, 139 and 140.
    for (int32_t id : {1, 2, 3, 4, 5, 10, 17, 27, 37, 110, 115, 119, 139}) EXPECT_NE(R::parameterTypeForId(id), nullptr) << id;
    for (int32_t id : {0, 6, 18, 38, 116, 140}) EXPECT_EQ(R::parameterTypeForId(id), nullptr) << id;
    ParameterType* source = R::parameterTypeForId(15);
    // A plain source of -1 selects no controller; the last case of the slot test below relies on
    // it.
    EXPECT_EQ(source->toPlain(0.0), -1.0);
    EXPECT_NEAR(R::parameterTypeForId(14)->toPlain(1.0), 100.0, 1e-3);
    EXPECT_NEAR(R::parameterTypeForId(14)->toPlain(0.5), 0.0, 1e-9);
    EXPECT_NEAR(R::parameterTypeForId(10)->toPlain(t.find(10)->defaultNormalized), 150.0, 0.01);
}

TEST(ResonatorTest, ThePhaseMonitorDrawsFastLfosTowardTheMiddle) {
    ResonatorRig rig;
    ParameterType* freq = R::parameterTypeForId(112);
    rig.resonator->setParameterValue(112, freq->toNormalized(10.0));
    rig.render(1);
    // For example, phase 0.9 gives 0.4^3 = 0.064 and so a value of 0.564 or 0.436. The bound of
    // 0.125 is 0.5^3, the distance at phase 0 or 1.
    const double value = rig.resonator->getParameterValue(119);
    EXPECT_GE(value, 0.0);
    EXPECT_LE(value, 1.0);
    // 10 Hz: 0.5 +- |p - 0.5|^3, so within 0.125 of the middle.
    EXPECT_LE(std::fabs(value - 0.5), 0.125 + 1e-6);
    rig.resonator->setParameterValue(122, freq->toNormalized(1.0));
    EXPECT_EQ(rig.resonator->getParameterValue(5), 0.0);
}

// A 64-bit block was read as 32-bit samples; it is now refused like the other modules do.
TEST(ResonatorTest, RefusesA64BitBlockAndOtherLayouts) {
    ResonatorRig rig;
    std::vector<double> left(256, 0.5), right(256, 0.5);
    float* channels[2] = {reinterpret_cast<float*>(left.data()), reinterpret_cast<float*>(right.data())};
    Brimvale::Kmx::BusBuffers bus;
    bus.numChannels = 2;
    bus.channelBuffers32 = channels;
    Brimvale::Kmx::ProcessData& data = rig.context.processData;
    data.numSamples = 256;
    data.numInputs = data.numOutputs = 1;
    data.inputs = data.outputs = &bus;
    data.symbolicSampleSize = 1;
    data.inputParameterChanges = &rig.resonator->scheduledChanges();
    data.outputParameterChanges = &rig.resonator->outputChanges();
    EXPECT_EQ(rig.resonator->process(rig.context), 1);
    for (double v : left) ASSERT_EQ(v, 0.5);
    rig.context.blockStart = 256;
    // Back to 32-bit samples, so that the refusal below comes from the two inputs and not from the
    // sample size.
    data.symbolicSampleSize = 0;
    data.numInputs = 2;
    EXPECT_EQ(rig.resonator->process(rig.context), 1);
}

TEST(ResonatorTest, SilenceIdlesAndTheOutputStaysFinite) {
    ResonatorRig rig;
    const std::vector<float> out = rig.render(8);
    for (float v : out) ASSERT_TRUE(std::isfinite(v));
    effecttest::Block block(512);
    // Forty blocks are 20480 samples, about 0.43 s, in which the filters ring out. The block holds
    // the output after each run and is zeroed again before the next; in the end the output must be
    // exactly 0 with both channel bits set.
    for (int32_t b = 0; b < 40; ++b) {
        block.fill(0.0f);
        rig.run(block, 512);
    }
    EXPECT_EQ(block.bus.silenceFlags & 3u, 3u);
    for (float v : block.left) EXPECT_EQ(v, 0.0f);
}

} // namespace

#include "sonvar/core/Engine.h"
#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/core/SlotProcessor.h"

namespace {

/** A slot of an engine whose MIDI monitor the resonator reads in its blocks. */
struct SlotWithMonitor {
    SlotWithMonitor() {
        engine->initialize();
        // The slot receives the engine through this one processed block, and the context ends with
        // the constructor. In the destructor the slot is released before the engine it was given.
        BlockContext context;
        context.engine = engine;
        slot->process(context);
    }
    ~SlotWithMonitor() {
        slot->release();
        engine->reset();
        engine->release();
    }
    void setController(int32_t number, float value) { engine->getMidiMonitor(0)->storeValue(0, number, value); }
    Engine* engine = new Engine(nullptr);
    SlotProcessor* slot = new SlotProcessor;
};

TEST(ResonatorTest, ALiveControllerOfTheSlotMovesTheBandCutoff) {
    constexpr int32_t kBreath = 2;
    struct Case {
        int32_t source;
        float value;
        bool bipolar;
        double modulationPercent;
        double cutoffMod;
    };
    // Without bipolar the result is value times percentage: 0.75 * -50 % = -0.375. Bipolar first
    // maps the value to 2v - 1, so 0.75 becomes 0.5 and 0.5 becomes 0.
    const Case cases[] = {
        {kBreath, 0.75f, false, 100.0, 0.75}, {kBreath, 0.75f, true, 100.0, 0.5}, {kBreath, 0.5f, true, 100.0, 0.0},
        {kBreath, 0.75f, false, -50.0, -0.375}, {-1, 0.75f, false, 100.0, 0.0},
    };
    for (const Case& c : cases) {
        // Declared before the rig and so destroyed after it, because the rig's context points to
        // this slot.
        SlotWithMonitor slot;
        ResonatorRig rig;
        rig.context.slotProcessor = slot.slot;
        R& r = *rig.resonator;
        r.setParameterValue(15, R::parameterTypeForId(15)->toNormalized(double(c.source)));
        r.setParameterValue(16, R::parameterTypeForId(16)->toNormalized(c.modulationPercent));
        r.setParameterValue(17, c.bipolar ? 1.0 : 0.0);
        // One value is rendered and then replaced, so the result shows that a later block reads
        // the controller anew. Had it stayed at 0.1, the bipolar cases would give -0.8.
        slot.setController(kBreath, 0.1f);
        rig.render(1);
        slot.setController(kBreath, c.value);
        rig.render(1);
        EXPECT_NEAR(r.filter(0, 0).cutoffMod, c.cutoffMod, 1e-4) << c.source << " " << c.value << " " << c.bipolar;
        EXPECT_NEAR(r.filter(1, 0).cutoffMod, 0.0, 1e-9); // the other bands follow no controller
    }
}

TEST(ResonatorTest, TempoSyncedLfosFollowTheHostPosition) {
    double phases[2] = {};
    const double positions[2] = {0.0, 0.5};
    for (int32_t k = 0; k < 2; ++k) {
        ResonatorRig rig;
        Brimvale::Kmx::ProcessContext host{};
        host.tempo = 120.0;
        host.projectTimeMusic = positions[k];
        rig.context.processData.processContext = &host;
        rig.resonator->setParameterValue(114, 1.0); // "LFO 1 Tempo Sync"
        rig.render(1);
        phases[k] = rig.resonator->getParameterValue(119); // below 6 Hz: the phase itself
    }
    // Adding 1 before fmod wraps a negative difference: phases of 0.7 and 0.2 still give 0.5. Half
    // a unit of host position has to move the LFO by half a cycle.
    EXPECT_NEAR(std::fmod(phases[1] - phases[0] + 1.0, 1.0), 0.5, 1e-3);
}

} // namespace
