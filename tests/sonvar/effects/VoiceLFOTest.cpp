/*
 * Checks a voice's LFO from its bare waveforms up to the rules for restarting it on a new note.
 * Voices read their settings live from a shared LFO object and the keys down from HeldNotes, so
 * both must outlive them. start or trigger sets the phase, tick or advance moves it by one
 * increment, and value reads the output, while evaluate gives the wave at a chosen phase. Random
 * numbers come from a seed that is current per thread and can be swapped for a limited scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "sonvar/core/EngineRandom.h"
#include "sonvar/effects/VoiceLFO.h"

namespace {

using namespace Sonvar;

struct WaveCase {
    int32_t waveform;
    float shape;
    float phase;
    float expected;
};

class VoiceLFOTest : public testing::Test {
protected:
    LFO lfo;
    HeldNotes held;
};

TEST_F(VoiceLFOTest, WaveformsAtPhases) {
    // Shape bends each wave differently. Pulse keeps a narrow part even at the ends, switching
    // between 0.01 and 0.03 at shape 0. Ramp at shape 0 falls over 0.95 of the cycle, so phase 0.5
    // gives -0.053. Log is straight at shape 0.5 (2 * 0.3 - 1 = -0.4); at shape 0 half the cycle
    // has climbed only 0.5 cubed, 0.125 of the way, which is -0.75.
    const WaveCase cases[] = {
        {LFO::kSine, 0.0f, 0.0f, 0.0f},      {LFO::kSine, 0.0f, 0.25f, 1.0f},
        {LFO::kSine, 0.0f, 0.5f, 0.0f},      {LFO::kSine, 0.0f, 0.75f, -1.0f},
        {LFO::kTriangle, 0.0f, 0.0f, 0.0f},  {LFO::kTriangle, 0.0f, 0.25f, 1.0f},
        {LFO::kTriangle, 0.0f, 0.75f, -1.0f}, {LFO::kTriangle, 0.9999f, 0.2f, 1.0f},
        {LFO::kTriangle, 0.9999f, 0.7f, -1.0f}, {LFO::kSaw, 0.5f, 0.5f, 1.0f},
        {LFO::kSaw, 0.5f, 0.0f, -1.0f},      {LFO::kSaw, 1.0f, 0.0f, -1.0f},
        {LFO::kSaw, 0.0f, 0.0f, 1.0f},       {LFO::kPulse, 0.0f, 0.01f, 1.0f},
        {LFO::kPulse, 0.0f, 0.03f, -1.0f},   {LFO::kPulse, 1.0f, 0.97f, 1.0f},
        {LFO::kPulse, 1.0f, 0.99f, -1.0f},   {LFO::kLog, 0.0f, 1.0f, 1.0f},
        {LFO::kRamp, 0.0f, 0.01f, -1.0f},
        // The other edges of ramp and log.
        {LFO::kRamp, 0.0f, 0.5f, 2.0f * (0.5f / -0.95f + 1.0f) - 1.0f}, {LFO::kRamp, 1.0f, 0.94f, -1.0f},
        {LFO::kRamp, 1.0f, 0.975f, 0.0f},    {LFO::kLog, 0.0f, 0.5f, -0.75f},
        {LFO::kLog, 1.0f, 0.5f, 0.75f},      {LFO::kLog, 0.5f, 0.3f, -0.4f},
    };
    VoiceLFO<LFORandom> voice(lfo, held, 0, false);
    for (const WaveCase& c : cases) {
        lfo.waveform = c.waveform;
        lfo.shape = c.shape;
        EXPECT_NEAR(voice.evaluate(0, c.phase), c.expected, 1e-4f)
            << "waveform " << c.waveform << " shape " << c.shape << " phase " << c.phase;
        // The free function gives the same wave on a 0 to 1 scale, so -0.75 becomes 0.125.
        EXPECT_NEAR(lfoWaveformValue(c.waveform, c.shape, c.phase), (c.expected + 1.0f) * 0.5f, 1e-4f);
    }
}

TEST_F(VoiceLFOTest, SampleHoldTwoAlternatesHalves) {
    lfo.waveform = LFO::kSampleHold2;
    lfo.increment = 0.25f; // a wrap every four ticks
    held.press(60);
    VoiceLFO<LFORandom> voice(lfo, held, 0, false);
    voice.key = 60;
    voice.trigger();
    voice.value();
    bool previousLow = false;
    for (int32_t cycle = 0; cycle < 16; ++cycle) {
        for (int32_t t = 0; t < 4; ++t) voice.tick();
        // Phases 0.25 and 0.75 sample the middle of each half without moving the voice. One half
        // must be negative and the other not.
        const bool firstLow = voice.evaluate(0, 0.25f) < 0.0f, secondLow = voice.evaluate(0, 0.75f) < 0.0f;
        EXPECT_NE(firstLow, secondLow) << "cycle " << cycle;
        // From the fourth cycle on, the alternation must also hold across the wrap, so the first
        // half differs from the second half of the cycle before.
        if (cycle > 2) {
            EXPECT_NE(firstLow, previousLow) << "cycle " << cycle;
        }
        previousLow = secondLow;
    }
}

TEST_F(VoiceLFOTest, RandomPhaseOnlyWithoutKeepFlag) {
    lfo.randomPhase = true;
    VoiceLFO<LFORandom> voice(lfo, held, 0, false);
    LFOSeed seed;
    seed.state = 1234u;
    const LFOSeed::Scope scope(seed);
    voice.start(TriggeredVoiceBase::kKeepPhase, 0.3f);
    EXPECT_FLOAT_EQ(voice.phase(), 0.3f);
    // An unchanged state proves that keeping the phase draws no random number, so it cannot shift
    // the values later voices get.
    EXPECT_EQ(seed.state, 1234u);
    voice.start(0, 0.3f);
    LFOSeed reference;
    reference.state = 1234u;
    // The given 0.3 is ignored and the phase is the first draw from the seed, which a second seed
    // with the same state repeats.
    EXPECT_FLOAT_EQ(voice.phase(), reference.draw());
}

// Engines on different threads each draw from their own seed, the same sequence every run.
TEST_F(VoiceLFOTest, EachEngineDrawsFromItsOwnSeedOnItsOwnThread) {
    LFOSeed reference;
    std::vector<float> expected;
    for (int32_t i = 0; i < 1000; ++i) expected.push_back(reference.draw());
    std::vector<float> drawn[2];
    LFOSeed seeds[2];
    std::thread threads[2];
    for (int32_t t = 0; t < 2; ++t)
        threads[t] = std::thread([&, t] {
            // The scope has to be opened inside the thread, as it changes the current seed of the
            // thread it runs on. With a seed shared between threads, the draws would interleave
            // and neither list would match. Each thread fills its own vector, so no lock is needed
            // before the join.
            const LFOSeed::Scope scope(seeds[t]);
            for (int32_t i = 0; i < 1000; ++i) drawn[t].push_back(LFORandom::draw());
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(drawn[0], expected);
    EXPECT_EQ(drawn[1], expected);
    // A scope ends: the thread's own seed is current again, the engine's untouched.
    LFOSeed engine;
    {
        const LFOSeed::Scope scope(engine);
        LFORandom::draw();
    }
    const uint32_t after = engine.state;
    LFORandom::draw();
    EXPECT_EQ(engine.state, after);
    EXPECT_NE(&LFOSeed::current(), &engine);
}

TEST_F(VoiceLFOTest, EnvelopeScalesOutputOnlyWhenUsed) {
    // A 10 ms fade in: the envelope starts at 0.
    lfo.setParameter(LFO::kFadeInId, 0.05);
    // Pulse at shape 1 stays at +1 for nearly the whole cycle, so a lower reading can only come
    // from the envelope.
    lfo.waveform = LFO::kPulse;
    lfo.shape = 1.0f;
    VoiceLFO<LFORandom> with(lfo, held, 0, true), without(lfo, held, 1, false);
    with.start(TriggeredVoiceBase::kKeepPhase, 0.0f);
    without.start(TriggeredVoiceBase::kKeepPhase, 0.0f);
    with.tick();
    without.tick();
    EXPECT_LT(with.value(), 1.0f);
    EXPECT_FLOAT_EQ(without.value(), 1.0f);
    lfo.y3Compatibility = true; // envelope on the unipolar value: level 0 reads -1
    with.envelopeLevel = 0.0;
    // Scaling the bipolar +1 by level 0 would give 0. Here it is first mapped to 0 to 1, scaled to
    // 0 and mapped back, which gives -1.
    EXPECT_FLOAT_EQ(with.value(), -1.0f);
}

TEST_F(VoiceLFOTest, FreeRunningPhaseAdvancesByIncrement) {
    lfo.increment = 0.1f;
    VoiceLFO<LFORandom> voice(lfo, held, 0, false);
    voice.start(TriggeredVoiceBase::kKeepPhase, 0.0f);
    for (int32_t t = 0; t < 3; ++t) voice.tick();
    EXPECT_NEAR(voice.phase(), 0.3f, 1e-5f);
    bool wrapped = false;
    // The |= runs advance on every pass, even once a wrap has been seen. Eight steps take 0.3 to
    // 1.1, which wraps to 0.1.
    for (int32_t t = 0; t < 8; ++t) wrapped |= voice.advance();
    EXPECT_TRUE(wrapped);
    EXPECT_NEAR(voice.phase(), 0.1f, 1e-4f);
}

} // namespace

namespace {

using namespace Sonvar;

// How a note start restarts a voice's LFO, from the retrigger and sync settings.
TEST(VoiceLFOTriggerTest, NoteStartsFollowTheRetriggerRules) {
    struct Case {
        const char* what;
        int32_t retrigger;
        int32_t sync;
        bool frozen;
        int32_t heldNotes; // including the new one
        // Where the LFO runs freely, 0.6 is the stored 0.5 plus 100 ticks of 0.001, as 3200
        // samples make 100 ticks of 32. A restart takes 0.25 and also writes it to the key's
        // entry; the other cases leave the entry at 0.5.
        float expectedPhase;
        float expectedMemory; // the key's stored phase afterwards
    };
    // Start phase 0.25, stored phase 0.5 (age 0), increment 0.001 per tick, note at 3200 samples.
    const Case cases[] = {
        {"frozen keeps the stored phase", TriggerState<1>::kEachNote, PhaseAccumulator::kFree, true, 1, 0.5f, 0.5f},
        {"off joins the free-running phase", TriggerState<1>::kOff, PhaseAccumulator::kFree, false, 1, 0.6f, 0.5f},
        {"first note restarts", TriggerState<1>::kFirstNote, PhaseAccumulator::kFree, false, 1, 0.25f, 0.25f},
        {"a later note keeps the phase", TriggerState<1>::kFirstNote, PhaseAccumulator::kFree, false, 2, 0.5f, 0.5f},
        {"each note restarts and stores it", TriggerState<1>::kEachNote, PhaseAccumulator::kFree, false, 2, 0.25f, 0.25f},
        {"beat sync, a later note keeps it", TriggerState<1>::kEachNote, PhaseAccumulator::kHostPosition, false, 2,
         0.5f, 0.5f},
    };
    // Every case builds its own LFO, because a restart writes to the phase table and would change
    // the next case.
    for (const Case& c : cases) {
        LFO lfo;
        lfo.increment = 0.001f;
        lfo.trigger.retriggerMode = c.retrigger;
        lfo.trigger.syncMode = c.sync;
        lfo.trigger.frozen[0] = c.frozen;
        lfo.trigger.startPhase[0] = 0.25f;
        // Phases are stored in 16 bits: 0.5 becomes 32767 and reads back as 0.49999, which the
        // tolerance of 1e-4 absorbs.
        lfo.trigger.tables[0].fill({0, uint16_t(0.5f * 65535.0f)});
        HeldNotes held;
        // The earlier notes use keys from 41 up, clear of key 60, whose entry is read afterwards.
        for (int32_t n = 1; n < c.heldNotes; ++n) held.press(40 + n);
        held.press(60);
        VoiceLFO<LFORandom> voice(lfo, held, 0, false);
        voice.key = 60;
        voice.noteTime = 3200;
        voice.clock = 3200;
        voice.trigger();
        EXPECT_NEAR(voice.phase(), c.expectedPhase, 1e-4f) << c.what;
        const float stored = float(lfo.trigger.tables[0].entries[60].phase) / 65535.0f;
        EXPECT_NEAR(stored, c.expectedMemory, 1e-4f) << c.what;
    }
}

} // namespace
