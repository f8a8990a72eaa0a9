/*
 * Checks how musical time becomes a modulation phase, from note lengths up to voices that share
 * remembered phases. A converter turns positions in quarter notes into phases, an accumulator
 * advances its phase tick by tick in free, tempo or host mode, and a triggered voice decides where
 * that phase starts for a note. Voices work together through a shared TriggerState, which stores a
 * phase per key, and HeldNotes, which tells whether other keys are down. One tick stands for 32
 * samples, so start times given to later voices are written as ticks times 32.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sonvar/voice/PhaseAccumulator.h"
#include "sonvar/voice/TriggeredVoice.h"

namespace {

using namespace Sonvar;

TEST(ProjectTimeConverterTest, SyncNotesIncludingOutOfRangeIndexes) {
    const struct {
        int32_t index;
        // Periods are counted in quarter notes, so 1/16 is a 64th note and 64 is sixteen whole
        // notes. Indexes on either side of the table fall back to 64, the same period as the last
        // entry, 22.
        float quarters;
    } cases[] = {{0, 1.0f / 16}, {9, 1.0f}, {13, 8.0f / 3}, {22, 64.0f}, {23, 64.0f}, {-1, 64.0f}, {1000, 64.0f}};
    for (const auto& c : cases) {
        ProjectTimeConverter converter;
        converter.setSyncNote(c.index);
        EXPECT_FLOAT_EQ(converter.period, c.quarters) << c.index;
    }
}

TEST(ProjectTimeConverterTest, NoteLengthsPlainDottedAndTriplet) {
    const struct {
        int32_t type;
        double wholeNotes;
        // Whole notes are multiplied by 4 to get quarters, then by 2/3 for type 1 (triplet) or 3/2
        // for type 2 (dotted). An unknown type such as 7 counts as plain, yet is stored as given.
        float quarters;
    } cases[] = {{0, 0.25, 1.0f}, {1, 0.25, 2.0f / 3}, {2, 0.25, 1.5f}, {7, 0.25, 1.0f}, {0, 16.0, 64.0f}};
    for (const auto& c : cases) {
        ProjectTimeConverter converter;
        converter.setNoteLength(c.type, c.wholeNotes);
        EXPECT_FLOAT_EQ(converter.period, c.quarters) << c.type;
        EXPECT_EQ(converter.noteType, c.type);
    }
}

TEST(ProjectTimeConverterTest, PhasesOfNegativeAndLongPositions) {
    const struct {
        float period;
        float position;
        float phase;
    } cases[] = {{1.0f, -0.5f, 0.5f}, {1.0f, 2.25f, 0.25f}, {2.0f, -0.25f, 0.875f}, {4.0f, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        ProjectTimeConverter converter;
        converter.period = c.period;
        // The phase is the fraction of position / period, moved up into 0..1 for negative
        // positions: -0.25 / 2 is -0.125, which becomes 0.875.
        EXPECT_FLOAT_EQ(converter.toPhase(c.position), c.phase) << c.position;
    }
}

TEST(PhaseAccumulatorTest, FreeRunningWrapsAndReportsTheWrap) {
    PhaseAccumulator a;
    a.rate = 0.3f;
    a.phase = 0.5f;
    const struct {
        float phase;
        bool wrapped;
    } steps[] = {{0.8f, false}, {0.1f, true}, {0.4f, false}};
    for (const auto& s : steps) {
        // The second step reaches 1.1, keeps 0.1 and reports the wrap in that same call.
        EXPECT_EQ(a.advance(1), s.wrapped);
        EXPECT_NEAR(a.phase, s.phase, 1e-6);
    }
}

TEST(PhaseAccumulatorTest, ANegativeRateWrapsUpWithoutAWrapReport) {
    PhaseAccumulator a;
    a.rate = -0.3f;
    a.phase = 0.1f;
    // 0.1 - 0.3 is -0.2 and becomes 0.8. Running backwards over zero is not reported, so onWrap
    // would not be called for it.
    EXPECT_FALSE(a.advance(1));
    EXPECT_NEAR(a.phase, 0.8f, 1e-6);
}

TEST(PhaseAccumulatorTest, ModesOutsideTheThreeHoldThePhaseAtZero) {
    for (int32_t mode : {3, -1, 99}) {
        PhaseAccumulator a;
        a.mode = mode;
        a.rate = 0.3f;
        a.phase = 0.4f;
        // Falling from 0.4 to 0 counts as a wrap once. From then on the phase stays at 0 and
        // nothing more is reported.
        EXPECT_TRUE(a.advance(1)) << mode;
        EXPECT_EQ(a.phase, 0.0f);
        EXPECT_FALSE(a.advance(1)) << mode;
        EXPECT_EQ(a.phaseIncrement(), 0.0f);
    }
}

TEST(PhaseAccumulatorTest, TempoModeCountsQuarterNotesPerTick) {
    PhaseAccumulator a;
    a.mode = PhaseAccumulator::kTempo;
    a.advance(1);
    // The default of 44100 Hz gives 44100 / 32 = 1378.125 ticks per second, or 82687.5 per minute.
    // At 120 beats per minute one tick is therefore 120 / 82687.5 quarter notes.
    EXPECT_NEAR(a.position, 120.0 / 82687.5, 1e-9);
    EXPECT_NEAR(a.phaseIncrement(), 120.0 / 82687.5, 1e-9);
    a.rateFactor = 2.0f;
    a.advance(10);
    // Ten ticks at double rate count as twenty, added to the one before. The phase equals the
    // position because the period is one quarter note and the position is still below 1.
    EXPECT_NEAR(a.position, 21 * 120.0 / 82687.5, 1e-7);
    EXPECT_NEAR(a.phase, 21 * 120.0 / 82687.5, 1e-6);
    a.setSampleRate(48000.0f);
    EXPECT_FLOAT_EQ(a.ticksPerSecond, 1500.0f);
    EXPECT_FLOAT_EQ(a.minutesPerTick, 1.0f / 90000.0f);
}

TEST(PhaseAccumulatorTest, ResyncContinuesFromTheCurrentPhase) {
    PhaseAccumulator a;
    a.mode = PhaseAccumulator::kTempo;
    a.position = 0.5;
    a.phase = 0.2f;
    a.resync();
    // The offset is the phase the position would give minus the phase now, 0.5 - 0.2. It is
    // subtracted on later ticks, so the next phase goes on from 0.2 without a jump.
    EXPECT_FLOAT_EQ(a.syncOffset, 0.3f);
    a.advance(1);
    EXPECT_NEAR(a.phase, 0.2f + 120.0f / 82687.5f, 1e-6);

    PhaseAccumulator free;
    free.phase = 0.2f;
    free.position = 0.5;
    free.resync();
    // A free-running accumulator does not derive its phase from the position, so resync leaves its
    // offset at zero.
    EXPECT_EQ(free.syncOffset, 0.0f);
}

TEST(PhaseAccumulatorTest, TransportJumpsOnlyInHostModeAndAlwaysTakesTheTempo) {
    Brimvale::Kmx::ProcessContext context;
    context.projectTimeMusic = 10.25;
    context.tempo = 90.0;
    Brimvale::Kmx::ProcessData data;
    data.processContext = &context;
    const struct {
        int32_t mode;
        bool jump;
        double position;
    } cases[] = {{PhaseAccumulator::kHostPosition, true, 10.25}, {PhaseAccumulator::kHostPosition, false, 0.0},
                 {PhaseAccumulator::kTempo, true, 0.0}};
    for (const auto& c : cases) {
        PhaseAccumulator a;
        // Every case must take the tempo of 90. The position follows the host just when the mode
        // is kHostPosition and a jump is asked for; otherwise it keeps its initial 0.
        a.mode = c.mode;
        a.updateTransport(data, c.jump);
        EXPECT_EQ(a.position, c.position);
        EXPECT_EQ(a.tempo, 90.0);
    }
}

/** A modulator voice with the common restart. */
template <int N> class TestVoice final : public TriggeredVoice<N> {
public:
    using TriggeredVoice<N>::TriggeredVoice;
    void restart(int32_t /*flags*/, int32_t index, float phase) override { this->restartAccumulator(index, phase); }
    // Counts calls for all accumulators together, without telling them apart.
    void onWrap(int32_t) override { ++wraps; }

    void start(HeldNotes& held, int32_t noteKey, int64_t time) {
        // The key is pressed before trigger, since the trigger modes look at the held notes. Clock
        // and note time are set to the same moment, so the voice starts with no time elapsed, and
        // trigger comes last because it uses all of these values.
        held.press(noteKey);
        this->clock = this->noteTime = time;
        this->key = noteKey;
        this->released = false;
        this->trigger();
    }
    void ticks(int32_t count) {
        for (int32_t i = 0; i < count; ++i) this->tick();
    }

    int32_t wraps = 0;
};

// Remembered phases are 16-bit numbers in which 65535 stands for a full cycle.
float memoryPhase(const TriggerState<1>& state, int32_t key) {
    return float(state.tables[0].entries[key].phase) / 65535.0f;
}

class TriggeredVoiceTest : public testing::Test {
protected:
    TestVoice<1> makeVoice() {
        TestVoice<1> voice(state, held);
        // At 0.01 per tick a cycle lasts 100 ticks, which keeps the expected phases easy to work
        // out.
        voice.accumulators[0].rate = 0.01f;
        return voice;
    }

    // Shared by the voices of a test: what one voice records here decides where the next one
    // starts.
    TriggerState<1> state;
    HeldNotes held;
};

TEST_F(TriggeredVoiceTest, DefaultMemorySpreadsKeysOverTheCycle) {
    EXPECT_EQ(state.tables[0].entries[0].phase, 0);
    // Key k starts at k * 65535 / 128 with the fraction dropped: key 1 gives 511.99, stored as
    // 511, and key 127 gives 65023.
    EXPECT_EQ(state.tables[0].entries[1].phase, 511);
    EXPECT_EQ(state.tables[0].entries[127].phase, 65023);
    EXPECT_NEAR(memoryPhase(state, 61) - memoryPhase(state, 60), 1.0f / 128, 1e-4);
}

TEST_F(TriggeredVoiceTest, EachNoteStartsEveryNoteAtTheStartPhase) {
    state.retriggerMode = TriggerState<1>::kEachNote;
    state.startPhase[0] = 0.25f;
    TestVoice<1> first = makeVoice();
    first.start(held, 60, 0);
    EXPECT_FLOAT_EQ(first.accumulators[0].phase, 0.25f);
    first.ticks(7);
    TestVoice<1> second = makeVoice();
    second.start(held, 64, 7 * 32);
    EXPECT_FLOAT_EQ(second.accumulators[0].phase, 0.25f);
    // Seven ticks of 0.01 on top of 0.25. The second note's start must not have touched the voice
    // already running.
    EXPECT_NEAR(first.accumulators[0].phase, 0.32f, 1e-6);
}

TEST_F(TriggeredVoiceTest, FirstNoteLocksLaterVoicesToTheRunningPhase) {
    state.retriggerMode = TriggerState<1>::kFirstNote;
    TestVoice<1> first = makeVoice();
    first.start(held, 60, 0);
    first.ticks(10);
    TestVoice<1> second = makeVoice();
    second.start(held, 64, 10 * 32);
    // The running phase passes through the 16-bit memory, so the two voices may differ by a
    // rounding step or two.
    EXPECT_NEAR(second.accumulators[0].phase, first.accumulators[0].phase, 2.0f / 65535);

    // The keys must leave HeldNotes as well as the voices being released: with nothing held, the
    // third note counts as a first note again and starts from phase 0.
    held.lift(60);
    held.lift(64);
    first.release();
    second.release();
    TestVoice<1> third = makeVoice();
    third.start(held, 67, 20 * 32);
    EXPECT_EQ(third.accumulators[0].phase, 0.0f);
}

TEST_F(TriggeredVoiceTest, OffContinuesAKeysPhaseAsIfItHadKeptRunning) {
    TestVoice<1> first = makeVoice();
    first.start(held, 60, 0);
    EXPECT_NEAR(first.accumulators[0].phase, memoryPhase(state, 60), 1e-6);
    first.ticks(10);
    const float recorded = memoryPhase(state, 60);
    // Ten ticks leave an age of 9, so the record belongs to the time 9 * 32. The expected phase
    // below counts from there.
    EXPECT_EQ(state.tables[0].entries[60].age, 9);
    held.lift(60);
    first.release();

    const int64_t later = 110 * 32;
    TestVoice<1> again = makeVoice();
    again.start(held, 60, later);
    // From 9 * 32 to 110 * 32 are 101 ticks, or 1.01 cycles. After dropping the whole cycle, the
    // key goes on 0.01 beyond its recorded phase.
    const float expected = std::fmod(recorded + float((later - 9 * 32) / 32) * 0.01f, 1.0f);
    EXPECT_NEAR(again.accumulators[0].phase, expected, 1e-4);

    TestVoice<1> neverPlayed = makeVoice();
    neverPlayed.start(held, 61, later);
    // A key that has not been played runs from its default phase since time 0: 61/128 plus 1.1
    // cycles is about 0.577 after the wrap.
    EXPECT_NEAR(neverPlayed.accumulators[0].phase, std::fmod(memoryPhase(state, 61) + 110 * 0.01f, 1.0f), 1e-4);
}

TEST_F(TriggeredVoiceTest, AFrozenAccumulatorOnlyTakesItsRememberedPhase) {
    state.retriggerMode = TriggerState<1>::kEachNote;
    state.startPhase[0] = 0.5f;
    state.frozen[0] = true;
    TestVoice<1> voice = makeVoice();
    voice.start(held, 64, 0);
    // Key 64 remembers 32767 / 65535, about 0.499992. That is close to the start phase of 0.5, so
    // a tolerance wider than 1e-6 could no longer tell which of the two was used.
    EXPECT_NEAR(voice.accumulators[0].phase, memoryPhase(state, 64), 1e-6);
    const PhaseMemoryEntry before = state.tables[0].entries[64];
    voice.ticks(50);
    EXPECT_NEAR(voice.accumulators[0].phase, memoryPhase(state, 64), 1e-6);
    EXPECT_EQ(state.tables[0].entries[64].phase, before.phase);
    // Freezing stops the phase and its recording, but the voice's clock goes on counting.
    EXPECT_EQ(voice.clock, 50 * 32);
}

TEST_F(TriggeredVoiceTest, AReleasedVoiceNoLongerWritesTheMemory) {
    TestVoice<1> voice = makeVoice();
    voice.start(held, 60, 0);
    voice.ticks(5);
    const PhaseMemoryEntry recorded = state.tables[0].entries[60];
    // From here on the entry must stay as the last sounding tick left it, so a later note can
    // continue from that point.
    voice.release();
    voice.ticks(40);
    EXPECT_EQ(state.tables[0].entries[60].age, recorded.age);
    EXPECT_EQ(state.tables[0].entries[60].phase, recorded.phase);
}

TEST_F(TriggeredVoiceTest, AVoiceWithoutAKeyUsesNoPerKeyCount) {
    state.retriggerMode = TriggerState<1>::kEachNote;
    state.startPhase[0] = 0.75f;
    TestVoice<1> voice = makeVoice();
    voice.start(held, -1, 64);
    EXPECT_FLOAT_EQ(voice.accumulators[0].phase, 0.75f);
    EXPECT_EQ(state.tables[0].newestStart, 64);
    // With no key to file the phase under, the start phase is written to all entries, and key -1
    // is not used as an index.
    for (const PhaseMemoryEntry& e : state.tables[0].entries) EXPECT_EQ(e.phase, phaseToMemory(0.75f));
    voice.ticks(3);

    TriggerState<1> off;
    HeldNotes none;
    TestVoice<1> keyless(off, none);
    keyless.accumulators[0].rate = 0.01f;
    keyless.start(none, -1, 3200);
    // In this mode the start normally comes from a key's entry. Without a key the exact phase is
    // left open, and just its range is checked.
    EXPECT_GE(keyless.accumulators[0].phase, 0.0f);
    EXPECT_LT(keyless.accumulators[0].phase, 1.0f);
}

TEST_F(TriggeredVoiceTest, TickReportsWrapsOfEachAccumulator) {
    TriggerState<2> two;
    TestVoice<2> voice(two, held);
    voice.accumulators[0].rate = 0.25f;
    voice.accumulators[1].rate = 0.5f;
    voice.start(held, 60, 0);
    // The start gave both accumulators the remembered phase of key 60. Setting them to 0 makes the
    // count exact: 8 ticks at 0.25 wrap twice and at 0.5 four times, and both rates add up without
    // rounding.
    voice.accumulators[0].phase = voice.accumulators[1].phase = 0.0f;
    voice.ticks(8);
    EXPECT_EQ(voice.wraps, 2 + 4);
}

} // namespace
