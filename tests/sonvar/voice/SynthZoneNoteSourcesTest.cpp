// What a synth zone's notes take from outside: release-triggered notes of a note-off-trigger zone
// and their release modes, the layer's velocity controller, the slot channel's controllers (pitch
// bend, matrix rows) with the pitch component's tuning, and the engine's audio input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "sonvar/core/LayerProcessor.h"
#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/registry/ModulatorParameterTables.h"
#include "sonvar/registry/SlotLayerTables.h"
#include "sonvar/registry/VoiceParameterTables.h"
#include "sonvar/voice/MultiPointEnvelope.h"
#include "sonvar/voice/ModulationLists.h"
#include "sonvar/voice/Osc.h"
#include "sonvar/voice/Pitch.h"
#include "sonvar/voice/VariationGroups.h"
#include "sonvar/voice/SynthZoneController.h"
#include "sonvar/voice/SynthZoneProcessor.h"
#include "sonvar/voice/SynthZoneVoiceProcessor.h"
#include "sonvar/voice/VoiceControl.h"
#include "tests/sonvar/voice/ZoneTreeTesting.h"

namespace {

using namespace Sonvar;
using Z = OrbinZoneProcessor;
using V = OrbinZoneVoiceProcessor;
using zonetest::noteOn;

// A component's group number fills the upper 16 bits of a parameter id; the id within the
// component is ORed into the lower ones.
constexpr int32_t kVoiceControlGroup = Z::kVoiceControl << 16;

// Adds the release velocity, which the shared helper does not take as an argument.
Brimvale::Kmx::Event noteOff(int32_t offset, int16_t key, int32_t id, float velocity) {
    Brimvale::Kmx::Event event = zonetest::noteOff(offset, key, id);
    event.noteOff.velocity = velocity;
    return event;
}

/** A zone parameter written as the control side and the audio thread would. */
void write(OrbinZoneProcessor& zone, int32_t id, double plain) {
    const ParameterDef* row = Z::layout().findParameter(id);
    ASSERT_NE(row, nullptr) << id;
    const double normalized = row->type->toNormalized(plain);
    zone.prepareParameterChange(id, normalized);
    zone.commitChanges();
    zone.setParameterValue(id, normalized);
}

// Layer parameters are written directly, without a prepare step. The id must be in the layer
// table, since the lookup is not checked.
void writeLayer(LayerProcessor& layer, int32_t id, double plain) {
    layer.setParameterValue(id, layerParameterTable().find(id)->type->toNormalized(plain));
}

// Looks at the left channel only; `samples` must not exceed the buffer's length.
float peakOf(const zonetest::StereoBuffers& out, int32_t samples) {
    float peak = 0.0f;
    for (int32_t i = 0; i < samples; ++i) peak = std::max(peak, std::abs(out.left[size_t(i)]));
    return peak;
}

struct SynthZones {
    SynthZones() {
        registerSynthZoneVoiceSize();
        tree = std::make_unique<zonetest::ZoneTree>();
    }
    // Zones are added over the whole key range, so several of them answer the same note. The tree
    // gets the zone, and the returned pointer is only for looking at it.
    OrbinZoneProcessor* add() {
        auto* zone = new OrbinZoneProcessor;
        tree->insertZone(zone, 0, 127);
        return zone;
    }
    /** A zone that plays only on note-offs, at "Release Level Amount" 100 % in `mode`. */
    OrbinZoneProcessor* addReleaseZone(int32_t mode) {
        OrbinZoneProcessor* zone = add();
        // Switching this on needs the prepare step inside write(), because the table for waiting
        // keys is allocated there.
        write(*zone, kVoiceControlGroup | VoiceControl::kTriggerNoteOff, 1.0);
        write(*zone, kVoiceControlGroup | VoiceControl::kReleaseMode, double(mode));
        write(*zone, kVoiceControlGroup | VoiceControl::kReleaseLevelAmount, 100.0);
        return zone;
    }
    std::unique_ptr<zonetest::ZoneTree> tree;
};

// Release-triggered notes

TEST(SynthZoneReleaseTriggerTest, TheNoteOffStartsAVoiceAtItsReleaseLevelThatEndsWithItsRelease) {
    // "Note-off Vel": the release velocity is the level, audible end to end.
    float peaks[2] = {};
    // The second run plays at a quarter of the first one's release velocity, so its peak should be
    // a quarter too.
    const float velocities[2] = {1.0f, 0.25f};
    for (int32_t run = 0; run < 2; ++run) {
        SynthZones zones;
        OrbinZoneProcessor* zone = zones.addReleaseZone(4);
        zones.tree->run({noteOn(0, 60, 0.8f, 1)}, 512);
        // The note-on starts no voice here; the key is only recorded as waiting until its
        // note-off.
        EXPECT_EQ(zones.tree->voicesOf(zone), 0);
        EXPECT_EQ(zone->waitingKeyCount(), 1);
        zones.tree->run({}, 512); // the zone stays in the manager's list while the key waits
        zones.tree->run({noteOff(0, 60, 1, velocities[run])}, 512);
        ASSERT_EQ(zones.tree->voicesOf(zone), 1);
        ASSERT_NE(zone->newestVoice(), nullptr);
        EXPECT_FLOAT_EQ(zone->newestVoice()->releaseLevel(), velocities[run]);
        // The voice is in its release from its first block and has no held phase, so no later
        // note-off is needed to end it.
        EXPECT_TRUE(zone->newestVoice()->releasing());
        peaks[run] = peakOf(zones.tree->output, 512);
        EXPECT_GT(peaks[run], 0.0f);
        EXPECT_EQ(zone->waitingKeyCount(), 0);
        // The limit of 200 blocks, about 2.1 s at 48 kHz, turns a voice that never ends into a
        // failed check instead of an endless loop.
        for (int32_t b = 0; b < 200 && zones.tree->voicesOf(zone) > 0; ++b) zones.tree->run({}, 512);
        EXPECT_EQ(zones.tree->voicesOf(zone), 0);
        EXPECT_EQ(zones.tree->engine->activeVoiceCount(), 0);
        zones.tree->run({noteOff(0, 60, 1, 1.0f)}, 512); // a second note-off starts nothing
        EXPECT_EQ(zones.tree->voicesOf(zone), 0);
    }
    EXPECT_NEAR(peaks[1] / peaks[0], 0.25f, 0.02f);
}

TEST(SynthZoneReleaseTriggerTest, ReleaseModesReadTheNoteOnVelocityAndTheHeldTime) {
    // "Note-on Vel": the recorded velocity. "Note-off Env": the amp envelope where the key's hold
    // left it, on an envelope rising over 0.5 s to a sustain at full level.
    struct Case {
        int32_t mode;
        int32_t heldBlocks; // of 512 samples at 48 kHz
    };
    // Mode 3 needs no particular hold. For mode 2, 23 blocks are about 0.245 s, roughly halfway up
    // the 0.5 s rise, and 120 blocks are 1.28 s, well past it.
    const Case cases[] = {{3, 1}, {2, 23}, {2, 120}};
    float envelopeLevels[2] = {};
    for (const Case& c : cases) {
        SynthZones zones;
        OrbinZoneProcessor* zone = zones.addReleaseZone(c.mode);
        // The envelope is a default shared between zones until this call; setting points without a
        // copy of its own would change that default.
        zone->makeComponentUnique(Z::kAmpEnvelope);
        zone->commitChanges();
        // A point holds its level and the time to the next point: the first stays 0.5 s on the way
        // from level 0 to the second point's level 1.
        const EnvelopePoint rise[4] = {{0.5f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.1f, 1.0f, 0.0f, 0.0f},
                                       {0.1f, 0.0f, 0.0f, 0.0f}};
        zone->component<MultiPointEnvelope>(Z::kAmpEnvelope).setPoints(rise, 4);
        zones.tree->run({noteOn(0, 60, 0.6f, 1)}, 512);
        for (int32_t b = 1; b < c.heldBlocks; ++b) zones.tree->run({}, 512);
        zones.tree->run({noteOff(0, 60, 1, 1.0f)}, 512);
        ASSERT_NE(zone->newestVoice(), nullptr) << c.mode;
        const float level = zone->newestVoice()->releaseLevel();
        // The note-off below velocity 0.6 would not prove much, so it is sent at 1.0: reading 0.6
        // shows that the note-on velocity was kept.
        if (c.mode == 3) {
            EXPECT_FLOAT_EQ(level, 0.6f);
            continue;
        }
        envelopeLevels[c.heldBlocks > 100 ? 1 : 0] = level;
    }
    EXPECT_GT(envelopeLevels[0], 0.05f);
    // The curve's exact value is left open. The short hold must only have left the start and still
    // be clearly below the level of the long one.
    EXPECT_LT(envelopeLevels[0], 0.8f * envelopeLevels[1]);
}

// Two zones share the key: an ordinary one whose voice sounds from the note-on, and a
// release-triggered one that takes its level from that voice.
TEST(SynthZoneReleaseTriggerTest, EnvelopeAndAmplitudeModesFollowTheNoteOnsOwnVoice) {
    // The note-on zone holds its level through the note-off block (release delay), so the
    // release zone reads what that voice plays now.
    for (int32_t mode : {1, 5}) {
        SynthZones zones;
        OrbinZoneProcessor* held = zones.add();
        OrbinZoneProcessor* release = zones.addReleaseZone(mode);
        held->makeComponentUnique(Z::kVoiceControl);
        held->commitChanges();
        // 4096 samples are eight blocks, so the voice is still held at its level throughout the
        // single note-off block.
        held->component<VoiceControl>(Z::kVoiceControl).releaseDelaySamples = 4096;
        zones.tree->run({noteOn(0, 60, 0.7f, 1)}, 512);
        for (int32_t b = 0; b < 30; ++b) zones.tree->run({}, 512);
        V* first = held->newestVoice();
        ASSERT_NE(first, nullptr);
        zones.tree->run({noteOff(0, 60, 1, 1.0f)}, 512);
        ASSERT_NE(release->newestVoice(), nullptr) << mode;
        // The expected value is read after the block, while the release voice took its level
        // during it. They agree within 1e-6 only because the delay keeps the held voice steady.
        // Mode 5 caps the voice's level at 1.
        const float expected = mode == 1 ? float(first->envelope(V::kAmp).value) : std::min(1.0f, first->level());
        EXPECT_GT(expected, 0.0f) << mode;
        // Being below 1 also rules out that the note-off velocity of 1.0 was used as the level.
        EXPECT_LT(expected, 1.0f) << mode;
        EXPECT_NEAR(release->newestVoice()->releaseLevel(), expected, 1e-6f) << mode;
    }
}

// The layer's velocity controller

struct ControllerVelocity : SynthZones {
    static constexpr int32_t kModWheel = 1;
    explicit ControllerVelocity(int32_t mode) {
        zone = add();
        LayerProcessor& layer = *tree->layer;
        // With inheritance off, the layer's own mode and controller number count.
        writeLayer(layer, LayerProcessor::kInheritVelocitySettings, 0.0);
        writeLayer(layer, LayerProcessor::kVelocityControllerMode, double(mode));
        writeLayer(layer, LayerProcessor::kVelocityController, double(kModWheel));
        // An empty block runs between these writes and the first note, so that the note meets a
        // tree already processed with the new settings.
        tree->run({}, 64);
    }
    // Stores the value in the channel's monitor without sending an event; the zone picks it up
    // from there.
    void setWheel(float value) { tree->engine->getMidiMonitor(0)->storeValue(0, kModWheel, value); }
    OrbinZoneProcessor* zone = nullptr;
};

TEST(SynthZoneVelocityControllerTest, ControllerModeTakesTheVelocityFromTheControllerAndTestsTheRangeWithIt) {
    ControllerVelocity rig(Z::kController);
    rig.zone->setVelocityRange(0, 100);
    rig.setWheel(0.5f);
    // 0.5 of 127 is 63.5, which counts as 64.
    rig.tree->run({noteOn(0, 60, 1.0f, 1)}); // 127 is outside the range, the controller's 64 inside
    ASSERT_EQ(rig.tree->voicesOf(rig.zone), 1);
    EXPECT_FLOAT_EQ(rig.zone->newestVoice()->currentVelocity(), 0.5f);
    EXPECT_EQ(rig.zone->controllerInUse(), ControllerVelocity::kModWheel);
    rig.setWheel(0.9f);
    // The note's own 0.2 is about 25 and would be inside the range, so the unchanged voice count
    // shows that the controller alone decides.
    rig.tree->run({noteOn(0, 64, 0.2f, 2)}); // the controller's 114 is outside
    EXPECT_EQ(rig.tree->voicesOf(rig.zone), 1);
}

// The voice moves towards the controller by a fixed step per control block instead of jumping. At
// 48 kHz the step is 288 / 48000 = 0.006, so two blocks lead from 0.2 to 0.212.
TEST(SynthZoneVelocityControllerTest, ContinuousModeVoicesFollowTheControllerAtTheVelocitySlope) {
    ControllerVelocity rig(Z::kContinuous);
    rig.setWheel(0.2f);
    rig.tree->run({noteOn(0, 60, 0.9f, 1)}, 32);
    V* voice = rig.zone->newestVoice();
    ASSERT_NE(voice, nullptr);
    EXPECT_FLOAT_EQ(voice->currentVelocity(), 0.2f);
    rig.setWheel(0.8f);
    const float step = float(288.0 / rig.tree->sampleRate);
    rig.tree->run({}, 64); // two control blocks
    EXPECT_NEAR(voice->currentVelocity(), 0.2f + 2.0f * step, 1e-5f);
    // 60 runs of two control blocks allow a move of 0.72, more than the 0.588 left, so the voice
    // must stop exactly on 0.8 and not run past it.
    for (int32_t b = 0; b < 60; ++b) rig.tree->run({}, 64);
    EXPECT_FLOAT_EQ(voice->currentVelocity(), 0.8f);
}

TEST(SynthZoneVelocityControllerTest, NoteOnModeKeepsTheNotesVelocity) {
    ControllerVelocity rig(Z::kNoteOn);
    rig.setWheel(0.2f);
    rig.tree->run({noteOn(0, 60, 0.9f, 1)});
    ASSERT_NE(rig.zone->newestVoice(), nullptr);
    EXPECT_FLOAT_EQ(rig.zone->newestVoice()->currentVelocity(), 0.9f);
    // -1 stands for no controller in use, although the wheel holds a value.
    EXPECT_EQ(rig.zone->controllerInUse(), -1);
}

// Audio input

TEST(SynthZoneAudioInputTest, TheInputIsMixedInAtItsLevelWhileSwitchedOn) {
    struct Case {
        bool on;
        double levelPercent;
    };
    // The first case keeps the level at 100 %, so its silence can only come from the switch.
    const Case cases[] = {{false, 100.0}, {true, 50.0}, {true, 100.0}};
    float peaks[3] = {};
    for (int32_t k = 0; k < 3; ++k) {
        SynthZones zones;
        OrbinZoneProcessor* zone = zones.add();
        // With the oscillators off, the output comes from the input alone, and the peaks can be
        // compared directly.
        for (int32_t osc : {Z::kOsc1, Z::kOsc2, Z::kOsc3}) write(*zone, osc << 16 | Osc::kOn, 0.0);
        write(*zone, 10, 1.0); // filter bypass
        write(*zone, 110, cases[k].on ? 1.0 : 0.0);
        write(*zone, 111, cases[k].levelPercent);
        zonetest::StereoBuffers input(1024);
        std::fill(input.left.begin(), input.left.end(), 0.5f);
        std::fill(input.right.begin(), input.right.end(), 0.5f);
        // A set flag would declare its channel silent; zero says that both carry signal.
        input.bus.silenceFlags = 0;
        zones.tree->audioInput = &input.bus;
        zones.tree->run({noteOn(0, 60, 1.0f, 1)}, 512);
        // Gives the amp envelope time to settle, so that the peaks differ by the input level and
        // not by the attack.
        for (int32_t b = 0; b < 20; ++b) zones.tree->run({}, 512);
        peaks[k] = peakOf(zones.tree->output, 512);
    }
    EXPECT_EQ(peaks[0], 0.0f);
    EXPECT_GT(peaks[1], 0.01f);
    // The level is linear in percent: 100 % gives twice the peak of 50 %.
    EXPECT_NEAR(peaks[2] / peaks[1], 2.0f, 0.01f);
}

// The slot channel's controllers and the pitch component

TEST(SynthZoneControllerSourcesTest, PitchTuningBendAndAMatrixRowOnTheModWheelReachTheOscillators) {
    // Octave +1 doubles; a full bend up adds "Bend Up" (2 semitones); a row from the mod wheel to
    // "Pitch" at 100 % adds 5 octaves at full wheel, here a tenth of it.
    struct Case {
        double octave;
        float bend;
        float wheel;
        double factor;
    };
    // The bends give 2^(2/12), about 1.122, and its inverse. The wheel at 0.1 takes a tenth of 5
    // octaves, half an octave, a factor of about 1.414.
    const Case cases[] = {
        {0.0, 0.0f, 0.0f, 1.0}, {1.0, 0.0f, 0.0f, 2.0}, {0.0, 1.0f, 0.0f, std::exp2(2.0 / 12.0)},
        {0.0, -1.0f, 0.0f, std::exp2(-2.0 / 12.0)}, {0.0, 0.0f, 0.1f, std::exp2(0.5)},
    };
    for (const Case& c : cases) {
        SynthZones zones;
        OrbinZoneProcessor* zone = zones.add();
        write(*zone, Z::kPitch << 16 | kPitchOctave, c.octave);
        auto normalized = [](const ParameterTable& table, int32_t id, double plain) {
            return table.find(id)->type->toNormalized(plain);
        };
        // Row parameters use ids within the row, without the row number, which is passed
        // separately. Their lower 16 bits are the id in the source or destination table, so
        // 0xA0002 is converted with entry 2.
        zone->setRowParameter(0, 0x10001, normalized(modulationSourceParameterTable(), 1, double(kSourceModWheel)));
        zone->setRowParameter(0, 0xA0001, normalized(modulationDestinationParameterTable(), 1, double(kDestinationPitch)));
        zone->setRowParameter(0, 0xA0002, normalized(modulationDestinationParameterTable(), 2, 100.0));
        MIDIMonitor& monitor = *zones.tree->engine->getMidiMonitor(0);
        // Number 129 holds the pitch bend, from -1 to 1, next to the ordinary controllers. Both
        // values are stored before the note starts.
        monitor.storeValue(0, 129, c.bend);
        monitor.storeValue(0, 1, c.wheel);
        zones.tree->run({noteOn(0, 60, 0.8f, 1)}, 512);
        for (int32_t b = 0; b < 10; ++b) zones.tree->run({}, 512); // past the row's smoothing
        ASSERT_NE(zone->newestVoice(), nullptr);
        // The tolerance scales with the factor, so each case allows the same relative pitch error.
        EXPECT_NEAR(zone->newestVoice()->frequencyFactor(), c.factor, 1e-3 * c.factor)
            << c.octave << " " << c.bend << " " << c.wheel;
    }
}

// Variation groups

TEST(SynthZoneVariationGroupTest, ZonesOfOneVariationGroupTakeTurnsInARoundRobin) {
    SynthZones zones;
    OrbinZoneProcessor* first = zones.add();
    OrbinZoneProcessor* second = zones.add();
    // Both zones cover the same keys, so without a common group each note would sound in both.
    for (OrbinZoneProcessor* zone : {first, second}) write(*zone, kVoiceControlGroup | VoiceControl::kVariationGroup, 1.0);
    EXPECT_EQ(first->modeGroup(), 1);
    LayerProcessor& layer = *zones.tree->layer;
    layer.setParameterValue(0x40000 | VariationGroups::kEnableId, 1.0);
    layer.setParameterValue(0x40000 | VariationGroups::kModeGroup1Id, 1.0 / 3); // "Round Robin"
    zones.tree->run({});
    std::vector<OrbinZoneProcessor*> turns;
    for (int32_t i = 0; i < 4; ++i) {
        zones.tree->run({noteOn(0, 60, 0.5f, 20 + i)});
        const bool firstPlays = zones.tree->voicesOf(first) > 0 && zones.tree->voicesOf(second) == 0;
        const bool secondPlays = zones.tree->voicesOf(second) > 0 && zones.tree->voicesOf(first) == 0;
        // True only if exactly one zone sounds; with both or neither, the two flags are equal and
        // the check fails.
        EXPECT_TRUE(firstPlays != secondPlays) << i;
        turns.push_back(firstPlays ? first : second);
        zones.tree->run({zonetest::noteOff(0, 60, 20 + i)});
        // A releasing voice still counts for its zone, so the next note waits until it is gone.
        // Otherwise the following turn could show voices in both zones.
        for (int32_t b = 0; b < 100 && zones.tree->voicesOf(turns.back()) > 0; ++b) zones.tree->run({}, 512);
    }
    // Which zone comes first is left open; the turns only have to alternate, as in A, B, A, B.
    EXPECT_NE(turns[0], turns[1]);
    EXPECT_EQ(turns[0], turns[2]);
    EXPECT_EQ(turns[1], turns[3]);
    write(*first, kVoiceControlGroup | VoiceControl::kVariationGroup, 0.0); // "-"
    EXPECT_EQ(first->modeGroup(), 0);
}

// The processors above the zone

TEST(SynthZoneOuterRecordTest, TheLayersLevelPanAndFineTuneAndTheSlotsExpressionReachTheVoice) {
    // A negative `gain` means that the left level is not compared. A `rightToLeft` of 1 asks for
    // equal channels, and any other value for a sound almost entirely on the right.
    struct Case {
        const char* what;
        double layerLevelDb, layerPan, layerFineCents, slotExpression;
        float gain, rightToLeft;
        double factor;
    };
    // -6 dB is a gain of about 0.501. Expression acts as a square, so 0.5 gives 0.25. 100 cents
    // are one semitone, a factor of 2^(1/12).
    const Case cases[] = {
        {"defaults", 0.0, 0.0, 0.0, 1.0, 1.0f, 1.0f, 1.0},
        {"level -6 dB", -6.0, 0.0, 0.0, 1.0, 0.501f, 1.0f, 1.0},
        {"fine +100 cents", 0.0, 0.0, 100.0, 1.0, 1.0f, 1.0f, std::exp2(1.0 / 12.0)},
        {"expression 0.5", 0.0, 0.0, 0.0, 0.5, 0.25f, 1.0f, 1.0},
        {"pan right", 0.0, 100.0, 0.0, 1.0, -1.0f, 0.0f, 1.0},
    };
    float reference = 0.0f;
    for (const Case& c : cases) {
        SynthZones zones;
        OrbinZoneProcessor* zone = zones.add();
        writeLayer(*zones.tree->layer, LayerProcessor::kLevel, c.layerLevelDb);
        writeLayer(*zones.tree->layer, LayerProcessor::kPan, c.layerPan);
        writeLayer(*zones.tree->layer, LayerProcessor::kFine, c.layerFineCents);
        // Expression is passed as a normalized value as it stands, unlike the layer values above,
        // which are converted from plain ones.
        zones.tree->slot->setParameterValue(SlotProcessor::kExpression, c.slotExpression);
        zones.tree->run({noteOn(0, 60, 0.8f, 1)}, 512);
        for (int32_t b = 0; b < 10; ++b) zones.tree->run({}, 512);
        ASSERT_NE(zone->newestVoice(), nullptr) << c.what;
        EXPECT_NEAR(zone->newestVoice()->frequencyFactor(), c.factor, 1e-4 * c.factor) << c.what;
        float left = 0.0f, right = 0.0f;
        for (int32_t i = 0; i < 512; ++i) {
            left = std::max(left, std::abs(zones.tree->output.left[size_t(i)]));
            right = std::max(right, std::abs(zones.tree->output.right[size_t(i)]));
        }
        // The first case sets the reference for the later ones, so "defaults" has to stay at the
        // top of the list.
        if (reference == 0.0f) reference = left;
        if (c.gain > 0.0f) {
            EXPECT_NEAR(left / reference, c.gain, 0.02f) << c.what;
        }
        if (c.rightToLeft == 1.0f) {
            EXPECT_NEAR(right, left, 1e-6f) << c.what;
        } else {
            EXPECT_LT(left, 0.05f * right) << c.what;
        }
    }
    SynthZones muted;
    muted.add();
    writeLayer(*muted.tree->layer, LayerProcessor::kLayerMute, 1.0);
    muted.tree->run({noteOn(0, 60, 0.8f, 1)}, 512);
    // The peak is taken from this second block, so the mute is judged after the block with the
    // note-on.
    muted.tree->run({}, 512);
    EXPECT_EQ(peakOf(muted.tree->output, 512), 0.0f);
}

} // namespace
