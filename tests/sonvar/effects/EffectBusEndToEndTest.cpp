// An engine bus with the gain, EQ, multi delay and phaser inserts renders a tone offline.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sonvar/core/ParameterType.h"
#include "sonvar/effects/GainModule.h"
#include "sonvar/effects/WrappedEffectModules.h"
#include "sonvar/voice/VoiceSampleRate.h"
#include "tests/sonvar/effects/EffectModuleTesting.h"
#include "tests/support/AllocationCounter.h"

namespace {

namespace Kmx = Brimvale::Kmx;

// Shared by the bus, the inserts and the tone itself, so a tone period is exactly 48 samples.
constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr int32_t kBlocks = 94; // about one second
constexpr double kToneHz = 1000.0;

/** A bus whose inserts are made by their create functions, set up and running. */
struct InsertBus {
    InsertBus() : host(new Kmx::AudioHost) {
        // The voice sample rate is set outside the bus, so it is put in place here, before any
        // insert is created.
        Sonvar::setVoiceSampleRate(kRate);
        Kmx::ProcessSetup setup{};
        setup.sampleRate = kRate;
        setup.maxSamplesPerBlock = kBlock;
        bus->setupProcessing(setup);
    }
    // Each insert is stopped, deactivated and terminated before its reference is dropped, the
    // reverse of the order in add. The host goes last because the inserts were initialised with
    // it.
    ~InsertBus() {
        for (Sonvar::EffectModuleProcessor* insert : inserts) {
            insert->setProcessing(false);
            insert->setActive(false);
            insert->terminate();
            insert->release();
        }
        bus->release();
        host->release();
    }
    Sonvar::EffectModuleProcessor* add(Brimvale::FUnknown* (*create)(void*)) {
        // The create function hands back a plain FUnknown. The cast relies on that pointer being
        // the object's IAudioProcessor base, so only create functions that return that base may be
        // passed in.
        auto* processor = static_cast<Kmx::IAudioProcessor*>(create(nullptr));
        void* module = nullptr;
        processor->findInterface(Sonvar::EffectModuleProcessor::iid, &module);
        // The reference from the create function is given up here. The one taken by findInterface
        // keeps the object alive and is the one the destructor releases.
        processor->release();
        auto* insert = static_cast<Sonvar::EffectModuleProcessor*>(module);
        insert->initialize(static_cast<Kmx::IHostApplication*>(host));
        Kmx::ProcessSetup setup{};
        setup.sampleRate = kRate;
        setup.maxSamplesPerBlock = kBlock;
        insert->setupProcessing(setup);
        insert->setActive(true);
        insert->setProcessing(true);
        // The slot is the number of inserts so far, read before push_back: the first insert gets
        // slot 0, the second slot 1. Swapping these two lines would shift every slot by one.
        bus->insertModuleProcessor(int32_t(inserts.size()), insert);
        inserts.push_back(insert);
        return insert;
    }
    /** One block of the tone through the bus into `out`. */
    void block(effecttest::Block& out) {
        Kmx::BusBuffers& mix = bus->mixBuffers();
        for (int32_t i = 0; i < kBlock; ++i) {
            // The phase comes from the absolute sample position, so the tone runs on across
            // blocks. A block holds 512 / 48 = 10.67 periods, and restarting the phase in each one
            // would put a click at every boundary.
            const float v = 0.25f * float(std::sin(2.0 * M_PI * kToneHz * double(position + i) / kRate));
            mix.channelBuffers32[0][i] = mix.channelBuffers32[1][i] = v;
        }
        mix.silenceFlags = 0;
        // Clearing the output also flags both channels silent, so sound found there later was
        // written by the bus and is not left over from the block before.
        out.fill(0.0f);
        context = Sonvar::BlockContext{};
        context.blockStart = position;
        context.processData.numSamples = kBlock;
        context.processData.numOutputs = 1;
        context.processData.outputs = &out.bus;
        // Parameter changes are committed ahead of process, and endBlock gets the same context
        // afterwards. The position moves on only when the block is finished.
        bus->commitChanges();
        bus->process(context);
        bus->endBlock(context);
        position += kBlock;
    }
    /** RMS of the left channel over the last quarter second, and whether all samples were finite. */
    struct Render {
        double rms = 0;
        float peak = 0;
        bool finite = true;
        size_t allocations = 0;
    };
    // Runs the first `warmUp` blocks unmeasured, then checks the rest. Finiteness and peak cover
    // every block after the warm-up, while the RMS covers just the closing stretch, where levels
    // have had time to settle.
    Render render(int32_t warmUp = 4) {
        Render result;
        effecttest::Block out(kBlock);
        double sum = 0;
        int32_t counted = 0;
        for (int32_t b = 0; b < warmUp; ++b) block(out);
        // Created after the output block and the warm-up, so neither their allocations nor those
        // of the first blocks are counted.
        tonaro::testing::ThreadAllocationCount allocations;
        for (int32_t b = warmUp; b < kBlocks; ++b) {
            block(out);
            for (int32_t i = 0; i < kBlock; ++i) {
                const float v = out.left[size_t(i)];
                result.finite = result.finite && std::isfinite(v) && std::isfinite(out.right[size_t(i)]);
                result.peak = std::max(result.peak, std::abs(v));
                // 94 / 4 is 23 in whole numbers, so blocks 71 to 93 count: 23 * 512 = 11776
                // samples, about 0.245 s.
                if (b >= kBlocks - kBlocks / 4) {
                    sum += double(v) * double(v);
                    ++counted;
                }
            }
        }
        result.allocations = allocations.total();
        // With a warm-up as long as the whole render nothing is counted, and the floor of 1 gives
        // an RMS of 0 instead of a division by zero.
        result.rms = std::sqrt(sum / std::max(counted, 1));
        return result;
    }

    Kmx::AudioHost* host;
    Sonvar::BusProcessor* bus = new Sonvar::BusProcessor;
    std::vector<Sonvar::EffectModuleProcessor*> inserts;
    Sonvar::BlockContext context;
    int64_t position = 0;
};

// Changes carry normalized values, so a level in dB goes through the parameter's own type first.
// The id must be in the gain table, because the row found is used without a check.
double level(int32_t id, double plain) {
    return Sonvar::gainParameterTable().find(id)->type->toNormalized(plain);
}

TEST(EffectBusEndToEndTest, GainAndEQLevelsHoldAndTheFullChainRendersCleanly) {
    Sonvar::createEQModuleFactory()->release(); // the synth side's EQ records, ±12 dB
    Sonvar::createPhaserModuleFactory()->release();
    Sonvar::createMultiDelayModuleFactory()->release();
    double reference = 0;
    {
        // An empty bus gives the reference, so later levels are relative to the same route and
        // window and not to an ideal sine.
        InsertBus dry;
        reference = dry.render().rms;
    }
    // A sine of amplitude 0.25 has an RMS of 0.25 / 1.414 = 0.177. The test stops here on a
    // mismatch, as a reference near zero would make the dB figures below meaningless.
    ASSERT_NEAR(reference, 0.25 / std::sqrt(2.0), 0.01);

    const struct {
        const char* what;
        double gainDb;
        double eqNormalized; // "Low Mid Gain" at 1 kHz: 0.5 = 0 dB, 0.75 = +6 dB
        double expectedDb;
    } levels[] = {{"gain -6 dB", -6.0, 0.5, -6.0}, {"gain -6 dB, EQ +6 dB", -6.0, 0.75, 0.0}, {"gain +6 dB", 6.0, 0.5, 6.0}};
    for (const auto& l : levels) {
        InsertBus bus;
        // The change is queued before the first block is rendered, so the gain has nearly the
        // whole second to reach its target before the RMS window opens.
        effecttest::addChange(*bus.add(Sonvar::GainProcessor::createInstance), Sonvar::GainProcessor::kInputId,
                              level(Sonvar::GainProcessor::kInputId, l.gainDb));
        effecttest::addChange(*bus.add(Sonvar::HHighEndEQKmx::createInstance), 6, l.eqNormalized);
        const InsertBus::Render r = bus.render();
        EXPECT_TRUE(r.finite) << l.what;
        // In the second case -6 dB from the gain and (0.75 - 0.5) * 24 = +6 dB from the EQ cancel,
        // so the ratio to the dry render should be near 1. The tolerance of 0.3 dB is about 3.5
        // percent in amplitude.
        EXPECT_NEAR(20.0 * std::log10(r.rms / reference), l.expectedDb, 0.3) << l.what;
        EXPECT_EQ(r.allocations, 0u) << l.what;
    }

    InsertBus chain;
    effecttest::addChange(*chain.add(Sonvar::GainProcessor::createInstance), Sonvar::GainProcessor::kInputId,
                          level(Sonvar::GainProcessor::kInputId, -6.0));
    chain.add(Sonvar::HHighEndEQKmx::createInstance);
    chain.add(Sonvar::HMultiDelay::createInstance);
    chain.add(Sonvar::HPhaserKmx::createInstance);
    const InsertBus::Render r = chain.render();
    EXPECT_TRUE(r.finite);
    // Delay and phaser change the level in ways that have no simple expected figure, so the full
    // chain is held only to bounds: above a tenth of the dry RMS, about 0.018, and below a peak of
    // 2.
    EXPECT_GT(r.rms, reference * 0.1);
    EXPECT_LT(r.peak, 2.0f);
    EXPECT_EQ(r.allocations, 0u);
}

} // namespace
