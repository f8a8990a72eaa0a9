// The built-in modulation, filter and reverb modules render an impulse, a drum loop and a chord
// offline into WAV files (TONARO_EFFECT_WAV_DIR, else the test output folder), checked by numbers:
// finite, no DC, tails that decay, no allocation while rendering.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "sonvar/effects/ChorusFlangerModule.h"
#include "sonvar/effects/ResonatorModule.h"
#include "sonvar/effects/ReverbModule.h"
#include "sonvar/effects/VintageEnsembleModule.h"
#include "sonvar/effects/WrappedEffectModules.h"
#include "sonvar/registry/EffectModuleTables.h"
#include "sonvar/voice/VoiceSampleRate.h"
#include "tests/sonvar/effects/EffectModuleTesting.h"
#include "tests/sonvar/voice/VoiceSoundTesting.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestOutputs.h"

namespace {

namespace Kmx = Brimvale::Kmx;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

/** Sample `i` of a stereo source. */
using Source = std::function<void(int64_t i, float& left, float& right)>;

// A full-scale sample at position 0 and silence after it, so all later output is the module's own
// response.
void impulse(int64_t i, float& l, float& r) {
    l = r = i == 0 ? 1.0f : 0.0f;
}

/** Two seconds of kick, snare and hats at 120 BPM from a fixed seed, then silence. */
Source drumLoop() {
    // The noise state is shared because a std::function may be copied, and all copies must
    // continue one sequence. Each call of drumLoop starts again from the same seed, so every
    // module gets the same loop.
    auto seed = std::make_shared<uint32_t>(12345u);
    return [seed](int64_t i, float& l, float& r) {
        *seed = *seed * 1664525u + 1013904223u;
        // Maps the 32-bit state to the range from -1 up to just below 1: 0 gives -1 and 0x80000000
        // gives 0. The noise advances per call and not by `i`, so samples must be asked for once
        // each and in order.
        const double noise = double(*seed) * 0x1p-31 - 1.0;
        const double t = double(i) / kRate;
        if (t >= 2.0) {
            l = r = 0.0f;
            return;
        }
        // Both restart at zero on their hits: the kick every 0.5 s, one beat at 120 BPM, and the
        // hats every 0.125 s, four to a beat.
        const double beat = std::fmod(t, 0.5), eighth = std::fmod(t, 0.125);
        // The phase is the integral of 50 + 60 * exp(-30 * beat) Hz, so the kick starts at 110 Hz
        // and drops towards 50 Hz without a jump in phase.
        double v = 0.6 * std::sin(2.0 * M_PI * (50.0 * beat + 60.0 * (1.0 - std::exp(-beat * 30.0)) / 30.0)) *
                   std::exp(-beat * 12.0);
        // The shift puts the zero, and so the hits, at 0.25 s, 0.75 s and so on, halfway between
        // kicks. The gate on the next line mutes the first quarter of each second, where t = 0
        // would otherwise start with the tail of a hit that was never played.
        const double snare = std::fmod(t + 0.25, 0.5);
        v += 0.3 * noise * std::exp(-snare * 25.0) * (std::fmod(t, 1.0) >= 0.25 ? 1.0 : 0.0);
        v += 0.08 * noise * std::exp(-eighth * 80.0);
        l = float(v);
        // Slightly quieter on the right, so the two channels are not identical.
        r = float(0.9 * v);
    };
}

/** Two seconds of a C major chord, then silence. */
void chord(int64_t i, float& l, float& r) {
    const double t = double(i) / kRate;
    if (t >= 2.0) {
        l = r = 0.0f;
        return;
    }
    double v = 0.0;
    for (double hz : {261.63, 329.63, 392.0, 523.25}) v += 0.1 * std::sin(2.0 * M_PI * hz * t);
    // Both ramps take 1 / 50 s = 20 ms. Without them the chord would end in a click, and that
    // would excite the effects more than the notes do. Four sines of 0.1 keep the sum within 0.4.
    l = r = float(v * std::min(1.0, t * 50.0) * std::min(1.0, (2.0 - t) * 50.0));
}

/** A bus of inserts made by their create functions, run on a source; the table defaults are
    sent to each insert as its controller would. */
struct SoundBus {
    SoundBus() : host(new Kmx::AudioHost) {
        Sonvar::setVoiceSampleRate(kRate);
        Kmx::ProcessSetup setup{};
        setup.sampleRate = kRate;
        setup.maxSamplesPerBlock = kBlock;
        bus->setupProcessing(setup);
    }
    ~SoundBus() {
        for (Sonvar::EffectModuleProcessor* insert : inserts) {
            insert->setProcessing(false);
            insert->setActive(false);
            insert->terminate();
            insert->release();
        }
        bus->release();
        host->release();
    }
    void add(Brimvale::FUnknown* (*create)(void*), const Sonvar::ParameterTable* defaults = nullptr) {
        auto* processor = static_cast<Kmx::IAudioProcessor*>(create(nullptr));
        // As the create function's reference is released right after the query, the insert lives
        // on the one that findInterface added, and the destructor drops it.
        void* module = nullptr;
        processor->findInterface(Sonvar::EffectModuleProcessor::iid, &module);
        processor->release();
        auto* insert = static_cast<Sonvar::EffectModuleProcessor*>(module);
        insert->initialize(static_cast<Kmx::IHostApplication*>(host));
        Kmx::ProcessSetup setup{};
        setup.sampleRate = kRate;
        setup.maxSamplesPerBlock = kBlock;
        insert->setupProcessing(setup);
        insert->setActive(true);
        insert->setProcessing(true);
        // Sent once the insert is set up and active. Without a table nothing is sent and the
        // insert runs on the values it starts with.
        if (defaults != nullptr)
            for (int32_t i = 0; i < defaults->count; ++i)
                insert->setParameterValue(defaults->rows[i].id, defaults->rows[i].defaultNormalized);
        bus->insertModuleProcessor(int32_t(inserts.size()), insert);
        inserts.push_back(insert);
    }

    struct Render {
        std::vector<float> stereo;
        bool finite = true;
        double mean = 0.0;
        double loudestRms = 0.0; // of quarter seconds
        double lastRms = 0.0;
        size_t allocations = 0;
    };
    // Feeds the source through the bus block by block, gathers the figures and writes the result
    // as a WAV file. The position belongs to the bus, so a second render on the same bus would
    // continue the source and not restart it.
    Render render(const Source& source, double seconds, const std::string& wav) {
        Render result;
        // Rounded down to whole blocks: 4 s is exactly 375 blocks, while 6 s is 562.5 and renders
        // 562.
        const int32_t blocks = int32_t(seconds * kRate / kBlock);
        result.stereo.reserve(size_t(blocks) * kBlock * 2);
        effecttest::Block out(kBlock);
        double sum = 0.0, quarter = 0.0;
        int32_t inQuarter = 0;
        const int32_t quarterLength = int32_t(kRate / 4);
        size_t allocations = 0;
        for (int32_t b = 0; b < blocks; ++b) {
            Kmx::BusBuffers& mix = bus->mixBuffers();
            bool silent = true;
            for (int32_t i = 0; i < kBlock; ++i) {
                // Written straight into the bus's mix buffers, one call per sample in rising
                // order, as the drum loop's noise requires.
                source(position + i, mix.channelBuffers32[0][i], mix.channelBuffers32[1][i]);
                silent = silent && mix.channelBuffers32[0][i] == 0.0f && mix.channelBuffers32[1][i] == 0.0f;
            }
            // When the source has ended, the input is flagged silent as well as being zero. The
            // tail checks therefore also cover inserts that are told there is no input while they
            // still ring.
            mix.silenceFlags = silent ? 3 : 0;
            out.fill(0.0f);
            context = Sonvar::BlockContext{};
            context.blockStart = position;
            context.processData.numSamples = kBlock;
            context.processData.numOutputs = 1;
            context.processData.outputs = &out.bus;
            {
                // Lives only around the bus calls, so allocations made by the source or by this
                // function do not count. The first four blocks are left out of the total.
                tonaro::testing::ThreadAllocationCount counted;
                bus->commitChanges();
                bus->process(context);
                bus->endBlock(context);
                if (b >= 4) allocations += counted.total();
            }
            position += kBlock;
            for (int32_t i = 0; i < kBlock; ++i) {
                const float l = out.left[size_t(i)], r = out.right[size_t(i)];
                result.finite = result.finite && std::isfinite(l) && std::isfinite(r);
                result.stereo.push_back(l);
                result.stereo.push_back(r);
                sum += double(l) + double(r);
                quarter += double(l) * l + double(r) * r;
                // A quarter second is 12000 samples and no whole number of 512-sample blocks, so
                // the windows are counted per sample and run across block borders. An unfinished
                // window at the end is dropped: in the 6 s render the last full one ends at 5.75
                // s.
                if (++inQuarter == quarterLength) {
                    // The divisor is doubled because each step adds the squares of both channels.
                    const double rms = std::sqrt(quarter / (2.0 * quarterLength));
                    result.loudestRms = std::max(result.loudestRms, rms);
                    result.lastRms = rms;
                    quarter = 0.0;
                    inQuarter = 0;
                }
            }
        }
        // Averaged over both channels, this is the DC offset. The render must be at least one
        // block long, or there is nothing to divide by.
        result.mean = sum / double(result.stereo.size());
        result.allocations = allocations;
        const char* folder = std::getenv("TONARO_EFFECT_WAV_DIR");
        const std::string path = folder != nullptr ? std::string(folder) + "/" + wav : tonaro::testing::outputPath(wav);
        // The file is written before the caller checks the figures, so a render that fails them
        // can still be listened to. A failed write is reported, but the figures are returned all
        // the same.
        EXPECT_TRUE(sonvar_testing::writeFloatWav(path, result.stereo, 2, int32_t(kRate)));
        return result;
    }

    Kmx::AudioHost* host;
    Sonvar::BusProcessor* bus = new Sonvar::BusProcessor;
    std::vector<Sonvar::EffectModuleProcessor*> inserts;
    Sonvar::BlockContext context;
    int64_t position = 0;
};

struct ModuleCase {
    const char* name;
    Brimvale::FUnknown* (*create)(void*);
    // A function and not a reference, so the table is fetched when the test runs and not while
    // this array is being initialised.
    const Sonvar::ParameterTable& (*table)();
};

const ModuleCase kModules[] = {
    {"chorusflanger", Sonvar::ChorusFlangerProcessor::createInstance, Sonvar::chorusFlangerParameterTable},
    {"ensemble", Sonvar::VintageEnsembleProcessor::createInstance, Sonvar::vintageEnsembleParameterTable},
    {"resonator", Sonvar::ResonatorProcessor::createInstance, Sonvar::resonatorParameterTable},
    {"reverb", Sonvar::AlgorithmicReverbProcessor::createInstance, Sonvar::reverbParameterTable},
};

// The loudest quarter must exceed 1e-4, so a module that outputs nothing fails. An impulse passed
// through unchanged gives sqrt(2 / 24000) = 0.009, well above that limit. The last quarter must
// lie at least 40 dB below the loudest.
void expectClean(const SoundBus::Render& r, const std::string& what) {
    EXPECT_TRUE(r.finite) << what;
    EXPECT_LT(std::fabs(r.mean), 1e-3) << what;
    EXPECT_GT(r.loudestRms, 1e-4) << what;
    EXPECT_LT(r.lastRms, r.loudestRms * 0.01) << what; // the tail has decayed
    EXPECT_EQ(r.allocations, 0u) << what;
}

TEST(EffectSoundTest, EachModuleRendersAnImpulseAndADrumLoopCleanly) {
    for (const ModuleCase& m : kModules) {
        {
            // A new bus for each render starts the source at position 0 and keeps the tail of one
            // render out of the next.
            SoundBus bus;
            bus.add(m.create, &m.table());
            expectClean(bus.render(impulse, 4.0, std::string(m.name) + "-impulse.wav"), std::string(m.name) + " impulse");
        }
        {
            SoundBus bus;
            bus.add(m.create, &m.table());
            expectClean(bus.render(drumLoop(), 6.0, std::string(m.name) + "-drums.wav"), std::string(m.name) + " drums");
        }
    }
}

TEST(EffectSoundTest, TheSynthsSevenInsertsInOneChainRenderAChord) {
    Sonvar::createEQModuleFactory()->release(); // the synth side's records
    Sonvar::createPhaserModuleFactory()->release();
    Sonvar::createMultiDelayModuleFactory()->release();
    SoundBus bus;
    // Slots follow the order of these calls. The phaser, delay and EQ are added without a table,
    // so they keep their starting values.
    bus.add(Sonvar::ChorusFlangerProcessor::createInstance, &Sonvar::chorusFlangerParameterTable());
    bus.add(Sonvar::VintageEnsembleProcessor::createInstance, &Sonvar::vintageEnsembleParameterTable());
    bus.add(Sonvar::HPhaserKmx::createInstance);
    bus.add(Sonvar::ResonatorProcessor::createInstance, &Sonvar::resonatorParameterTable());
    bus.add(Sonvar::HMultiDelay::createInstance);
    bus.add(Sonvar::AlgorithmicReverbProcessor::createInstance, &Sonvar::reverbParameterTable());
    bus.add(Sonvar::HHighEndEQKmx::createInstance);
    // Two seconds of chord leave six for the tail, and 8 s is exactly 750 blocks, so the last
    // window is the final quarter second.
    const SoundBus::Render r = bus.render(chord, 8.0, "seven-inserts-chord.wav");
    EXPECT_TRUE(r.finite);
    EXPECT_LT(std::fabs(r.mean), 1e-3);
    EXPECT_GT(r.loudestRms, 0.01);
    // A tenth, or 20 dB, is the limit here against a hundredth for a single module, since the
    // delay's repeats also feed the reverb and the chain rings longer.
    EXPECT_LT(r.lastRms, r.loudestRms * 0.1);
    EXPECT_EQ(r.allocations, 0u);
}

} // namespace
