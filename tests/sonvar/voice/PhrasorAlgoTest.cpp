/*
 * Drives the phrase player through PlayerRig and checks the events it sends: their times, keys,
 * velocities and note-offs. A typical test loads a pattern, sets parameters, plays keys into one
 * block with run, appends what runUntil collects and filters the list with onlyType. Sent times
 * are in samples while the player's position is in ticks; 50 samples make a tick, so a sixteenth
 * of 120 ticks lasts 6000 samples. Position, held keys and pending note-offs carry over between
 * calls, so each table case starts with a new rig.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/voice/NoteEvents.h"
#include "sonvar/voice/PhraseData.h"
#include "sonvar/voice/PhrasorAlgo.h"
#include "tests/sonvar/voice/PhrasorTesting.h"

namespace {

using Brimvale::Kmx::Event;
using phrasortest::kSixteenth;
using phrasortest::noteOff;
using phrasortest::noteOn;
using phrasortest::onlyType;
using phrasortest::PlayerRig;
using phrasortest::Sent;
using Sonvar::PhrasorAlgo;

constexpr uint16_t kOn = Event::kNoteOn;
constexpr uint16_t kOff = Event::kNoteOff;

std::vector<int32_t> keysOf(const std::vector<Sent>& sent) {
    std::vector<int32_t> keys;
    for (const Sent& s : sent) keys.push_back(s.key);
    return keys;
}

TEST(PhrasorAlgoTest, TheBuiltInPatternArpeggiatesTheHeldChordInSixteenths) {
    PlayerRig rig;
    rig.useBuiltInPattern(Sonvar::PhraseNoteSelection::kUp);
    std::vector<Sent> sent = rig.run({noteOn(0, 60), noteOn(0, 64), noteOn(0, 67)});
    // Stops short of the fifth onset, so four notes are expected at 0, 1, 2 and 3 sixteenths. The
    // fourth is 60 again because the walk over three keys wraps.
    const std::vector<Sent> more = rig.runUntil(4 * kSixteenth);
    sent.insert(sent.end(), more.begin(), more.end());
    const std::vector<Sent> ons = onlyType(sent, kOn);
    ASSERT_EQ(ons.size(), 4u);
    EXPECT_EQ(keysOf(ons), (std::vector<int32_t>{60, 64, 67, 60}));
    for (size_t i = 0; i < ons.size(); ++i) EXPECT_NEAR(double(ons[i].time), double(i) * kSixteenth, 1.0) << i;
    // The fourth note is still sounding when the run ends, so its note-off has not been sent.
    EXPECT_EQ(onlyType(sent, kOff).size(), 3u);
    EXPECT_EQ(rig.algo->playState(), PhrasorAlgo::kPlaying);
}

TEST(PhrasorAlgoTest, KeyAndVelocityRangesIncludingReversedOnes) {
    struct Case {
        int32_t lowKey, highKey, lowVelocity, highVelocity;
        int16_t key;
        float velocity;
        bool played;
    };
    // 49.81 in MIDI units, just inside the slack of 0.2 under the low limit of 50; the 49.7 case
    // falls just outside it.
    const float justBelow = (50.0f - 0.19f) / 127.0f;
    // When a low limit lies above its high one, the values between them are refused and both ends
    // are taken: velocity limits 100 and 20 accept 10 but refuse 60.
    const Case cases[] = {
        {40, 80, 0, 127, 60, 0.8f, true},
        {40, 80, 0, 127, 30, 0.8f, false},
        {80, 40, 0, 127, 30, 0.8f, true},  // high below low: the two outer ranges
        {80, 40, 0, 127, 60, 0.8f, false},
        {80, 40, 0, 127, 90, 0.8f, true},
        {0, 127, 50, 127, 60, justBelow, true}, // 0.2 below the low velocity passes
        {0, 127, 50, 127, 60, 49.7f / 127.0f, false},
        {0, 127, 100, 20, 60, 10.0f / 127.0f, true},
        {0, 127, 100, 20, 60, 60.0f / 127.0f, false},
    };
    for (const Case& c : cases) {
        PlayerRig rig;
        rig.useBuiltInPattern();
        rig.set(PhrasorAlgo::kLowKeyId, c.lowKey);
        rig.set(PhrasorAlgo::kHighKeyId, c.highKey);
        rig.set(PhrasorAlgo::kLowVelocityId, c.lowVelocity);
        rig.set(PhrasorAlgo::kHighVelocityId, c.highVelocity);
        const std::vector<Sent> sent = rig.run({noteOn(0, c.key, c.velocity)});
        ASSERT_EQ(sent.size(), 1u) << c.key;
        // A played key is taken and arpeggiated (the note-on carries the slot channel and a fresh
        // velocity); a refused one passes unchanged.
        EXPECT_EQ(rig.algo->heldCount(), c.played ? 1 : 0) << c.lowKey << "-" << c.highKey << " key " << c.key
                                                           << " velocity " << c.velocity * 127;
    }
}

TEST(PhrasorAlgoTest, RestartModesDecideWhenThePhraseStartsOver) {
    // "New Note": two note-ons 50 ms apart restart once; the second joins the chord at once.
    PlayerRig rig;
    rig.useBuiltInPattern(Sonvar::PhraseNoteSelection::kStep);
    rig.set(PhrasorAlgo::kRestartModeId, 2); // list index of "New Note"
    std::vector<Sent> sent = rig.run({noteOn(0, 60)});
    sent = rig.runUntil(2400); // 50 ms
    const std::vector<Sent> joined = rig.run({noteOn(0, 64)});
    EXPECT_EQ(rig.algo->sortedCount(), 2);
    // 2400 samples are 48 ticks, so a value above 40 means the second key did not reset the
    // position, although it counts as held.
    EXPECT_GT(rig.algo->position(), 40.0); // still counting from the first start
    // A note 200 ms later restarts the phrase.
    rig.runUntil(4 * kSixteenth + 2400);
    rig.run({noteOn(0, 67)});
    // After a restart the position holds no more than the block just run, 480 samples or 9.6
    // ticks.
    EXPECT_LT(rig.algo->position(), 20.0);

    // "New Chord": only a note while no key is down restarts.
    PlayerRig chord;
    chord.useBuiltInPattern();
    chord.set(PhrasorAlgo::kRestartModeId, 1);
    chord.run({noteOn(0, 60)});
    chord.runUntil(2 * kSixteenth + 100);
    const double before = chord.algo->position();
    chord.run({noteOn(0, 64)});
    // Key 60 is still down, so 64 joins the chord and the position runs on from about 12100 / 50 =
    // 242 ticks.
    EXPECT_GT(chord.algo->position(), before);
}

TEST(PhrasorAlgoTest, ASoundingNoteIsCutOneSampleBeforeTheSamePitchStartsAgain) {
    PlayerRig rig;
    rig.useBuiltInPattern();
    rig.set(Sonvar::PhrasorState::kGateScaleId, 200.0); // the built-in pattern keeps its length
    rig.useUserPattern(2, Sonvar::PhraseNoteSelection::kStep, [](std::vector<Sonvar::UserStep>& steps) {
        // One and a half sixteenths reach past the next onset at 6000 samples, and both steps play
        // key 60. Left alone, the first note's late note-off would end the second note.
        steps[0].length = 1.5f; // overlaps the next step
    });
    std::vector<Sent> sent = rig.run({noteOn(0, 60)});
    // Ends after the second onset but before the first note's own end, 9000 samples even without
    // gate scaling, so the first note-off seen must be the early cut.
    const std::vector<Sent> more = rig.runUntil(kSixteenth + 960);
    sent.insert(sent.end(), more.begin(), more.end());
    const std::vector<Sent> ons = onlyType(sent, kOn);
    const std::vector<Sent> offs = onlyType(sent, kOff);
    ASSERT_EQ(ons.size(), 2u);
    ASSERT_GE(offs.size(), 1u);
    EXPECT_EQ(offs[0].time, ons[1].time - 1);
    EXPECT_EQ(offs[0].key, 60);
}

TEST(PhrasorAlgoTest, NextMeasureWaitsUnlessTheKeyIsWithinAFewHundredthsOfTheBar) {
    struct Case {
        double quarters;
        bool immediate;
    };
    // Bars start at 0 and 4 quarters. A key 0.04 late still counts as on the bar and plays in the
    // same block; one 0.06 late waits for the next bar, so its block holds no note-on.
    const Case cases[] = {{4.04, true}, {4.06, false}, {0.0, true}, {5.0, false}};
    for (const Case& c : cases) {
        PlayerRig rig;
        rig.useBuiltInPattern();
        rig.set(PhrasorAlgo::kTriggerModeId, 2); // "Next Measure"
        rig.setHost(c.quarters, true);
        EXPECT_EQ(rig.algo->triggerDelay(&rig.host) == 0.0, c.immediate) << c.quarters;
        const std::vector<Sent> sent = onlyType(rig.run({noteOn(0, 60)}), kOn);
        EXPECT_EQ(sent.size(), c.immediate ? 1u : 0u) << c.quarters;
    }
    PlayerRig beat;
    beat.set(PhrasorAlgo::kTriggerModeId, 1); // "Next Beat"
    beat.setHost(2.5, true);
    EXPECT_NEAR(beat.algo->triggerDelay(&beat.host), 240.0, 1e-9); // half a beat of 480 ticks
    beat.setHost(2.5, true, 3, 2); // a denominator below 4 counts the beat position as 0
    EXPECT_DOUBLE_EQ(beat.algo->triggerDelay(&beat.host), 0.0);
    // The position is still halfway between beats, but with the host flag false the delay is 0 and
    // the phrase need not wait.
    beat.setHost(2.5, false);
    EXPECT_DOUBLE_EQ(beat.algo->triggerDelay(&beat.host), 0.0);
}

TEST(PhrasorAlgoTest, WithLoopOffThePhraseEndsAndStaysOnItsLastTick) {
    PlayerRig rig;
    rig.useUserPattern(2);
    rig.set(PhrasorAlgo::kLoopId, 0.0);
    std::vector<Sent> sent = rig.run({noteOn(0, 60)});
    const std::vector<Sent> more = rig.runUntil(6 * kSixteenth);
    sent.insert(sent.end(), more.begin(), more.end());
    EXPECT_EQ(onlyType(sent, kOn).size(), 2u);
    EXPECT_EQ(rig.algo->playState(), PhrasorAlgo::kEnded);
    // Two sixteenth steps are 240 ticks, so the last tick is 239. The position stays there instead
    // of wrapping, and hangingNotes confirms that both notes were ended.
    EXPECT_DOUBLE_EQ(rig.algo->position(), 239.0);
    EXPECT_EQ(phrasortest::hangingNotes(sent), 0);
    // A new key after a release starts it again.
    rig.run({noteOff(0, 60)});
    EXPECT_EQ(onlyType(rig.run({noteOn(0, 62)}), kOn).size(), 1u);
}

TEST(PhrasorAlgoTest, GatedHoldKeepsThePositionAndHoldOnLatchesUntilANewChord) {
    PlayerRig gated;
    gated.useBuiltInPattern();
    gated.set(PhrasorAlgo::kHoldModeId, 2); // "Gated"
    gated.run({noteOn(0, 60)});
    gated.runUntil(kSixteenth + 100);
    std::vector<Sent> released = gated.run({noteOff(0, 60)});
    // Under "Gated" a release ends the sounding note in the same block while the phrase goes on
    // counting, so a later key would join it partway through.
    EXPECT_EQ(gated.algo->pendingCount(), 0);
    EXPECT_EQ(onlyType(released, kOff).size(), 1u);
    const double at = gated.algo->position();
    EXPECT_TRUE(onlyType(gated.runUntil(3 * kSixteenth), kOn).empty()); // silent ...
    EXPECT_NE(gated.algo->position(), at);                             // ... but running

    PlayerRig latched;
    latched.useBuiltInPattern(Sonvar::PhraseNoteSelection::kUp);
    latched.set(PhrasorAlgo::kHoldModeId, 1); // "On"
    latched.run({noteOn(0, 60), noteOn(0, 64)});
    latched.run({noteOff(0, 60), noteOff(0, 64)});
    std::vector<Sent> sent = latched.runUntil(4 * kSixteenth);
    EXPECT_FALSE(onlyType(sent, kOn).empty()); // latched
    // Both earlier keys are already up, so 72 opens a new chord and drops the latched keys instead
    // of adding to them. This block's own events are left out of the check below.
    latched.run({noteOn(0, 72)});
    sent = latched.runUntil(8 * kSixteenth);
    for (const Sent& s : onlyType(sent, kOn)) EXPECT_EQ(s.key, 72); // the new chord replaced the latched one
}

TEST(PhrasorAlgoTest, VelocityScaleAndItsClamps) {
    struct Case {
        double scale;
        int32_t stepVelocity;
        float expected;
    };
    // The result is step velocity / 127 times the scale, limited to 1/127 through 1. A step of 100
    // at 200 percent would be 1.57 and stops at 1. A step of 0 becomes 1/127, because MIDI reads a
    // note-on with velocity 0 as a note-off.
    const Case cases[] = {{200.0, 100, 1.0f}, {100.0, 0, 1.0f / 127.0f}, {100.0, 127, 1.0f}, {50.0, 127, 0.5f}};
    for (const Case& c : cases) {
        PlayerRig rig;
        const int32_t velocity = c.stepVelocity;
        // A lambda without captures can still read a static, so the case's velocity reaches the
        // step editor this way. It must be assigned before useUserPattern runs the editor.
        static int32_t edited = 0;
        edited = velocity;
        rig.useUserPattern(1, 0, [](std::vector<Sonvar::UserStep>& steps) { steps[0].velocity = edited; });
        rig.set(Sonvar::PhrasorState::kVelocityScaleId, c.scale);
        const std::vector<Sent> ons = onlyType(rig.run({noteOn(0, 60)}), kOn);
        ASSERT_EQ(ons.size(), 1u);
        EXPECT_NEAR(ons[0].velocity, c.expected, 1e-6) << c.scale << " " << c.stepVelocity;
    }
}

TEST(PhrasorAlgoTest, FullSwingMovesTheOffBeatSixteenthFortyTicksLater) {
    PlayerRig rig;
    rig.useUserPattern(2);
    rig.set(Sonvar::PhrasorState::kSwingId, 100.0);
    int32_t blocks = 0;
    // Swing glides toward its setting, even in blocks without keys, so the note waits until it has
    // arrived; starting earlier would give a smaller shift. The limit of 400 blocks keeps the loop
    // finite if the value never gets there.
    for (; blocks < 400 && rig.algo->smoothedSwing() < 1.0f; ++blocks) rig.run({});
    ASSERT_FLOAT_EQ(rig.algo->smoothedSwing(), 1.0f);
    EXPECT_EQ(blocks, 20); // 0.05 per block of 10 ms
    // The glide has used 20 blocks, 9600 samples. Going back to 0 puts the note on the grid and
    // gives runUntil two full sixteenths, enough for the delayed onset at 160 ticks, or 8000
    // samples.
    rig.position = 0;
    std::vector<Sent> sent = rig.run({noteOn(0, 60)});
    const std::vector<Sent> more = rig.runUntil(2 * kSixteenth);
    sent.insert(sent.end(), more.begin(), more.end());
    const std::vector<Sent> ons = onlyType(sent, kOn);
    ASSERT_EQ(ons.size(), 2u);
    const double ticks = double(ons[1].time - ons[0].time) / 50.0; // 50 samples per tick
    EXPECT_NEAR(ticks, 120.0 + 40.0, 0.5); // a third of a sixteenth
}

TEST(PhrasorAlgoTest, UserControllersPlayTheStepValuesOnTheModulesMonitor) {
    PlayerRig rig;
    rig.useUserPattern(2, 0, [](std::vector<Sonvar::UserStep>& steps) {
        steps[0].controller1 = 0.25f;
        steps[1].controller1 = 0.75f;
    });
    rig.set(PhrasorAlgo::kUserCC1Id, 74);
    rig.run({noteOn(0, 60)});
    EXPECT_FLOAT_EQ(rig.algo->monitor().controllerValue(0, 74), 0.25f);
    // One block past the second step, so that step's value has replaced the first one on the
    // monitor.
    rig.runUntil(kSixteenth + 480);
    EXPECT_FLOAT_EQ(rig.algo->monitor().controllerValue(0, 74), 0.75f);
    rig.set(PhrasorAlgo::kUserCC1OnId, 0.0);
    rig.runUntil(2 * kSixteenth + 480);
    EXPECT_FLOAT_EQ(rig.algo->monitor().controllerValue(0, 74), 0.0f); // switched off: reset
}

// Builds a serialized phrase of one quarter in which four lanes hold the same event at tick 0.
// Each lane has its own bit, 1, 2, 4 or 8, and reference 1, the first held note. The number of
// note-ons therefore equals the number of lanes that were let through.
std::vector<uint8_t> phraseWithLanes() {
    Sonvar::ArpeggioData data;
    Sonvar::PhrasorArpeggio& phrase = data.phrase();
    phrase.header().setSignature(1, 1, 4); // one quarter
    phrase.header().words[16] = 1;         // lane selection by key count
    for (uint8_t lane = 0; lane < 4; ++lane) {
        phrase.header().setLane(lane, false, 1, 1 << lane);
        Sonvar::PhraseEvent event;
        event.start = 0;
        event.end = 100;
        event.lane = lane;
        event.keyReference = 1;
        event.data2 = 100;
        phrase.appendEvent(event);
    }
    std::vector<uint8_t> bytes(size_t(data.getDataSize()));
    data.getData(bytes.data());
    return bytes;
}

TEST(PhrasorAlgoTest, LanesPlayByTheNumberOfHeldKeys) {
    struct Case {
        std::vector<int16_t> keys;
        size_t played;
    };
    // One note-on per case means that one lane was picked; with no selection there would be four.
    // Five held keys exceed the four lanes and still pick one.
    const Case cases[] = {{{60}, 1}, {{60, 64}, 1}, {{60, 64, 67, 70, 72}, 1}};
    for (const Case& c : cases) {
        PlayerRig rig;
        rig.setData(Sonvar::PhrasorState::kArpDataId, phraseWithLanes());
        std::vector<Event> chord;
        for (int16_t key : c.keys) chord.push_back(noteOn(0, key));
        EXPECT_EQ(onlyType(rig.run(chord), kOn).size(), c.played) << c.keys.size();
    }
    PlayerRig noData; // a phrase state without phrase data plays nothing
    EXPECT_TRUE(onlyType(noData.runUntil(kSixteenth), kOn).empty());
    EXPECT_TRUE(onlyType(noData.run({noteOn(0, 60)}), kOn).empty());
    EXPECT_EQ(noData.algo->playState(), PhrasorAlgo::kStopped);
}

TEST(PhrasorAlgoTest, EveryStopSendsThePendingNoteOffsButResetDoesNot) {
    struct Case {
        const char* what;
        void (*stop)(PlayerRig&, std::vector<Sent>&);
    };
    // Each entry brings about one kind of stop and hands back the events of the block in which it
    // happens. Parameter changes need an empty block after them, since the player acts on them
    // while processing.
    const Case cases[] = {
        {"release", [](PlayerRig& rig, std::vector<Sent>& sent) { sent = rig.run({noteOff(100, 60)}); }},
        {"bypass",
         [](PlayerRig& rig, std::vector<Sent>& sent) {
             rig.set(PhrasorAlgo::kBypassId, 1.0);
             sent = rig.run({});
         }},
        {"inactive",
         [](PlayerRig& rig, std::vector<Sent>& sent) {
             rig.set(PhrasorAlgo::kActiveId, 0.0);
             sent = rig.run({});
         }},
        {"hold mode changed",
         [](PlayerRig& rig, std::vector<Sent>& sent) {
             rig.set(PhrasorAlgo::kHoldModeId, 2);
             sent = rig.run({});
         }},
        {"mute",
         [](PlayerRig& rig, std::vector<Sent>& sent) {
             rig.set(Sonvar::PhrasorState::kMuteId, 1.0);
             sent = rig.run({});
         }},
    };
    for (const Case& c : cases) {
        PlayerRig rig;
        rig.useBuiltInPattern();
        rig.set(Sonvar::PhrasorState::kUserArpModeId, 0);
        std::vector<Sent> sent = rig.run({noteOn(0, 60)});
        // Makes sure a note is sounding first; otherwise the count of note-offs after the stop
        // would prove nothing.
        ASSERT_EQ(rig.algo->pendingCount(), 1) << c.what;
        std::vector<Sent> stopped;
        c.stop(rig, stopped);
        EXPECT_EQ(onlyType(stopped, kOff).size(), 1u) << c.what;
        EXPECT_EQ(rig.algo->pendingCount(), 0) << c.what;
    }
    PlayerRig rig;
    rig.useBuiltInPattern();
    rig.run({noteOn(0, 60)});
    // Controller 123 is All Notes Off in MIDI. Here the player forgets its pending note-offs
    // without sending them, in contrast to the stops above, and goes back to the stopped state.
    const std::vector<Sent> reset = rig.run({Sonvar::NoteEvents::controllerEvent(123, 0, 0, 10)});
    EXPECT_TRUE(onlyType(reset, kOff).empty());
    EXPECT_EQ(rig.algo->pendingCount(), 0);
    EXPECT_EQ(rig.algo->playState(), PhrasorAlgo::kStopped);
}

TEST(PhrasorAlgoTest, DirectKeyModePassesTheKeys) {
    PlayerRig rig;
    rig.useBuiltInPattern();
    // The key bypasses the pattern: it keeps its offset of 5 samples and its own velocity of 0.5,
    // and it sounds once.
    rig.set(PhrasorAlgo::kKeyModeId, 2); // "Direct"
    const std::vector<Sent> sent = rig.run({noteOn(5, 60, 0.5f)});
    const std::vector<Sent> ons = onlyType(sent, kOn);
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].time, 5);
    EXPECT_FLOAT_EQ(ons[0].velocity, 0.5f);
}

// Packs groove points, in ticks at 480 to the quarter, into the byte form that setData takes. The
// points are taken by value so that they can be moved into the groove.
std::vector<uint8_t> grooveOf(std::vector<double> points) {
    Sonvar::UsrQuanData groove;
    groove.set(480, 1920, std::move(points));
    std::vector<uint8_t> bytes(size_t(groove.getDataSize()));
    groove.getData(bytes.data());
    return bytes;
}

TEST(PhrasorAlgoTest, TheGrooveMovesStepsTowardItsNearestPointByTheAmount) {
    struct Case {
        double amount;
        std::vector<double> points;
        double expectedTicks;
    };
    // The second step sits at tick 120. The point at 150 is 30 ticks away, so 100 percent moves it
    // to 150 and 50 percent to 135. The point at 200 is 80 away and too far to pull. The first
    // step already lies on point 0, so the distance between onsets shows the second step's move
    // alone.
    const Case cases[] = {
        {100.0, {0.0, 150.0}, 150.0},
        {50.0, {0.0, 150.0}, 135.0},
        {100.0, {0.0, 200.0}, 120.0}, // farther than the window: kept
    };
    for (const Case& c : cases) {
        PlayerRig rig;
        rig.useUserPattern(2);
        rig.setData(PhrasorAlgo::kQuantizeDataId, grooveOf(c.points));
        rig.set(PhrasorAlgo::kQuantizeAmountId, c.amount);
        std::vector<Sent> sent = rig.run({noteOn(0, 60)});
        const std::vector<Sent> more = rig.runUntil(2 * kSixteenth);
        sent.insert(sent.end(), more.begin(), more.end());
        const std::vector<Sent> ons = onlyType(sent, kOn);
        ASSERT_EQ(ons.size(), 2u) << c.amount;
        EXPECT_NEAR(double(ons[1].time - ons[0].time) / 50.0, c.expectedTicks, 0.5) << c.amount;
    }
}

TEST(PhrasorAlgoTest, GateScaleShortensUserStepsButNotTheBuiltInPattern) {
    struct Case {
        bool userPattern;
        double gate;
        int64_t length;
    };
    // Lengths are in samples: a full sixteenth is 6000, and a gate of 50 percent halves it to 3000
    // for a user step. The built-in pattern stays at 6000 under the same gate.
    const Case cases[] = {{true, 50.0, 3000}, {true, 100.0, 6000}, {false, 50.0, 6000}};
    for (const Case& c : cases) {
        PlayerRig rig;
        if (c.userPattern) {
            rig.useUserPattern(1, 0, [](std::vector<Sonvar::UserStep>& steps) { steps[0].length = 1.0f; });
        } else {
            rig.useBuiltInPattern();
        }
        rig.set(Sonvar::PhrasorState::kGateScaleId, c.gate);
        std::vector<Sent> sent = rig.run({noteOn(0, 60)});
        const std::vector<Sent> more = rig.runUntil(kSixteenth - 480);
        sent.insert(sent.end(), more.begin(), more.end());
        const std::vector<Sent> offs = onlyType(sent, kOff);
        // The run aims for 5520 samples, so a note of full length may show no note-off yet; its
        // end is then taken as the next step. For the full user step 50 samples, one tick, are
        // subtracted below, and the tolerance of 60 covers either outcome.
        const int64_t end = offs.empty() ? kSixteenth : offs[0].time;
        EXPECT_NEAR(double(end), double(c.length - (c.userPattern && c.gate == 100.0 ? 50 : 0)), 60.0)
            << c.userPattern << " " << c.gate;
    }
}

TEST(PhrasorAlgoTest, NoteRepeatWithoutAPadPlaysTheKeyItselfUntilItsRelease) {
    PlayerRig rig;
    rig.useBuiltInPattern();
    // Without a pad to repeat, the key is played through at its own offset of 7 samples and no
    // pattern step follows. Its note-off is kept pending until the key is released, which is why
    // the count must be back at 0 at the end.
    rig.set(PhrasorAlgo::kNoteRepeatId, 1.0);
    std::vector<Sent> sent = rig.run({noteOn(7, 60, 0.5f)});
    ASSERT_EQ(onlyType(sent, kOn).size(), 1u);
    EXPECT_EQ(onlyType(sent, kOn)[0].time, 7);
    EXPECT_TRUE(onlyType(rig.runUntil(3 * kSixteenth), kOn).empty()); // no phrase without a pad
    sent = rig.run({noteOff(3, 60)});
    ASSERT_EQ(onlyType(sent, kOff).size(), 1u);
    EXPECT_EQ(rig.algo->pendingCount(), 0);
}

} // namespace
