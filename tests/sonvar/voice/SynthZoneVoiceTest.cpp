/*
 * Runs a synth zone inside a small zone tree and checks what its voices do sample block by sample
 * block. Tests set up the zone through the fixture, feed note events with tree->run, then read the
 * newest voice, the tree's output buffer or the zone's parameters. Voice state carries over from
 * one run to the next, so the order and lengths of the runs are part of what is tested. Component
 * fields are changed after the component has been made unique, and voice() is read after a run
 * that started a note.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "sonvar/core/ParameterType.h"
#include "sonvar/core/VoiceManager.h"
#include "sonvar/registry/ModulatorParameterTables.h"
#include "sonvar/voice/Filter.h"
#include "sonvar/voice/SynthZoneController.h"
#include "sonvar/voice/SynthZoneProcessor.h"
#include "sonvar/voice/SynthZoneVoiceProcessor.h"
#include "sonvar/voice/VoiceControl.h"
#include "tests/sonvar/voice/ZoneTreeTesting.h"

namespace {

using namespace Sonvar;
using Z = OrbinZoneProcessor;
using V = OrbinZoneVoiceProcessor;
using zonetest::noteOff;
using zonetest::noteOn;

/** One synth zone in a tree; components made unique up front (as the control side does). */
class SynthZoneVoiceTest : public testing::Test {
protected:
    // Replaces the whole tree, so it can also be called from inside a test to start again with a
    // fresh zone. The zone pointer is valid as long as the current tree, and any voice pointer
    // taken earlier is stale afterwards.
    void SetUp() override {
        registerSynthZoneVoiceSize();
        tree = std::make_unique<zonetest::ZoneTree>();
        zone = new OrbinZoneProcessor;
        tree->insertZone(zone, 0, 127);
    }
    // Takes the reference after the commit, so that it names the zone's own component. T has to
    // match the component that sits at the given index.
    template <class T> T& own(int32_t group) {
        zone->makeComponentUnique(group);
        zone->commitChanges();
        return zone->component<T>(group);
    }
    // Null until a note has started a voice, which is why tests assert on it before reading
    // through it.
    V* voice() const { return zone->newestVoice(); }
    // Fills one modulation matrix row. Source and destination are plain list indexes and the depth
    // is in percent; all three pass through the parameter tables, because setRowParameter takes
    // normalized values.
    void row(int32_t index, int32_t source, int32_t destination, double depthPercent) {
        auto normalized = [](const ParameterTable& table, int32_t id, double plain) {
            return table.find(id)->type->toNormalized(plain);
        };
        // The low 16 bits of each row id equal the id looked up in the table: 0x10001 goes with
        // source id 1, 0xA0001 and 0xA0002 with destination ids 1 and 2. Change them together.
        zone->setRowParameter(index, 0x10001, normalized(modulationSourceParameterTable(), 1, double(source)));
        zone->setRowParameter(index, 0xA0001, normalized(modulationDestinationParameterTable(), 1, double(destination)));
        zone->setRowParameter(index, 0xA0002, normalized(modulationDestinationParameterTable(), 2, depthPercent));
    }

    std::unique_ptr<zonetest::ZoneTree> tree;
    OrbinZoneProcessor* zone = nullptr;
};

TEST_F(SynthZoneVoiceTest, ControlBlocksSplitAcrossCallsCarryThePartialBlock) {
    tree->run({noteOn(0, 60, 0.8f, 1)}, 70);
    ASSERT_NE(voice(), nullptr);
    EXPECT_EQ(voice()->controlUpdates(), 1 + 3); // the note start's, then 32, 32 and 6
    // The third update covers 32 samples but the call had 6 left, so 32 - 6 = 26 samples stay
    // covered for the next call.
    EXPECT_EQ(voice()->carryOver(), 26);
    tree->run({}, 64); // 26 without an update, then 32 and 6
    EXPECT_EQ(voice()->controlUpdates(), 6);
    EXPECT_EQ(voice()->carryOver(), 26);
    // Exactly uses up the carried samples: no update is due, and the next call would begin on a
    // control block boundary.
    tree->run({}, 26);
    EXPECT_EQ(voice()->controlUpdates(), 6);
    EXPECT_EQ(voice()->carryOver(), 0);
}

TEST_F(SynthZoneVoiceTest, AKeyOnDelayStartsTheNoteInsideALaterBlock) {
    // Written straight in samples, so the test does not depend on a conversion from milliseconds.
    // With blocks of 64 the note begins at 100 - 64 = 36 in the second block.
    own<VoiceControl>(Z::kVoiceControl).keyOnDelaySamples = 100;
    tree->run({noteOn(0, 60, 0.8f, 1)}, 64);
    EXPECT_EQ(tree->output.peak(), 0.0f);
    // The voice exists during the delay; it is silent and not yet started.
    ASSERT_NE(voice(), nullptr);
    EXPECT_FALSE(voice()->started());
    tree->run({}, 64);
    EXPECT_TRUE(voice()->started());
    for (int32_t i = 0; i < 36; ++i) EXPECT_EQ(tree->output.left[size_t(i)], 0.0f) << i;
    float later = 0.0f;
    for (int32_t i = 36; i < 64; ++i) later = std::max(later, std::abs(tree->output.left[size_t(i)]));
    EXPECT_GT(later, 0.0f);
}

TEST(SynthZoneUnisonTest, DetuneSpreadsLinearlyOrBentByTheDistribution) {
    struct Case {
        int32_t voices;
        double distribution;
        double cents[5];
    };
    // Neighbouring voices are 20 cents apart at distribution 0, so five voices reach 2 * 20 = 40
    // cents on both sides. The distribution moves inner voices: the outermost and the middle one
    // keep their place, which leaves three voices unchanged by it.
    const Case cases[] = {
        {3, 0.0, {-20, 0, 20}},
        {3, 1.0, {-20, 0, 20}},
        {3, -0.7, {-20, 0, 20}},
        {5, 0.0, {-40, -20, 0, 20, 40}},
        {5, 1.0, {-40, -4, 0, 4, 40}},
    };
    for (const Case& c : cases) {
        for (int32_t i = 0; i < c.voices; ++i)
            EXPECT_NEAR(V::unisonDetune(i, 20.0, c.voices, c.distribution) * 1200.0, c.cents[i], 0.05)
                << c.voices << " voices, distribution " << c.distribution << ", voice " << i;
    }
    // The result is in octaves, hence the factor 1200 above. A single voice gets the full detune
    // instead of zero: 12 cents / 1200 = 0.01.
    EXPECT_EQ(V::unisonDetune(2, 0.0, 5, 0.3), 0.0);
    EXPECT_DOUBLE_EQ(V::unisonDetune(0, 12.0, 1, 0.0), 0.01);
    // Negative distributions push the inner voices outward.
    EXPECT_GT(std::abs(V::unisonDetune(1, 20.0, 5, -0.8)), std::abs(V::unisonDetune(1, 20.0, 5, 0.0)));
}

TEST_F(SynthZoneVoiceTest, UnisonVoicesOnlyWhileUnisonIsOn) {
    VoiceControl& control = own<VoiceControl>(Z::kVoiceControl);
    // A parameter id holds the component index in the upper 16 bits and the component's own
    // parameter in the lower 16; the shift binds tighter than the or.
    const int32_t voices = Z::kVoiceControl << 16 | VoiceControl::kUnisonVoices;
    const int32_t enable = Z::kVoiceControl << 16 | VoiceControl::kUnisonEnable;
    zone->setParameterValue(voices, 1.0); // 8 voices, unison still off
    tree->run({noteOn(0, 60, 0.8f, 1)});
    EXPECT_EQ(tree->voicesOf(zone), 1);
    tree->run({noteOff(0, 60, 1)});
    // Lets the released voice fade out completely, since a remaining one would be counted together
    // with the unison voices below.
    for (int32_t i = 0; i < 300; ++i) tree->run({});
    ASSERT_EQ(tree->voicesOf(zone), 0);
    zone->setParameterValue(enable, 1.0);
    ASSERT_TRUE(control.unisonOn);
    tree->run({noteOn(0, 62, 0.8f, 2)});
    EXPECT_EQ(tree->voicesOf(zone), int32_t(control.unisonVoices));
}

TEST(SynthZoneReleaseLevelTest, AmountMixesTheModeValueIntoFullLevel) {
    struct Case {
        float amount, value, level;
    };
    // Between 0 and 1 the level is 1 - amount * (1 - value): amount 0.5 with value 0 gives 0.5. A
    // negative amount counts as none and leaves full level.
    const Case cases[] = {{0.0f, 0.2f, 1.0f}, {-1.0f, 0.2f, 1.0f}, {1.0f, 0.25f, 0.25f}, {0.5f, 0.0f, 0.5f}, {1.0f, 0.999f, 0.999f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(V::releaseLevelOf(c.amount, c.value), c.level);
}

TEST_F(SynthZoneVoiceTest, OutputSourceIsFourTimesTheOutputLevelAtMostOne) {
    tree->run({noteOn(0, 60, 1.0f, 1)}, 512);
    // Both 512 and 96 are multiples of the 32 sample control block, so every run ends on a block
    // boundary and sample 95 is the last one the output source can have seen.
    for (int32_t b = 0; b < 10; ++b) {
        tree->run({}, 96);
        const float last = std::abs(tree->output.left[95]);
        EXPECT_FLOAT_EQ(voice()->modulation().sources[kSourceOutput], std::min(1.0f, 4.0f * last));
    }
}

TEST_F(SynthZoneVoiceTest, FilterKeyFollowCountsSemitonesFromTheCentreKey) {
    Filter& filter = own<Filter>(Z::kFilter);
    filter.keyFollow = 1.0f;
    filter.centerKey = 60;
    tree->run({noteOn(0, 72, 0.8f, 1)});
    ASSERT_NE(voice(), nullptr);
    // Key 72 lies 12 semitones above the centre. The second note lies 12 below and follows by
    // half, which gives -6 semitones.
    EXPECT_NEAR(voice()->filter().keyFollowOffset, VoiceFilter<2>::kSemitone * 12.0, 1e-9);
    filter.keyFollow = 0.5f;
    tree->run({noteOn(0, 48, 0.8f, 2)});
    EXPECT_NEAR(voice()->filter().keyFollowOffset, VoiceFilter<2>::kSemitone * 0.5 * -12.0, 1e-9);
}

TEST_F(SynthZoneVoiceTest, PitchEnvelopeStepsEachControlBlockAndMovesThePitchThroughTheMatrix) {
    // A pitch envelope that rises to full level over 50 ms and holds there.
    MultiPointEnvelope& envelope = own<MultiPointEnvelope>(Z::kPitchEnvelope);
    const EnvelopePoint points[4] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.05f, 1.0f, 0.0f, 0.0f}, {0.1f, 1.0f, 0.0f, 0.0f},
                                     {0.1f, 0.0f, 0.0f, 0.0f}};
    envelope.setPoints(points, 4);
    MultiPointEnvelope& user = own<MultiPointEnvelope>(Z::kUserEnvelope);
    user.setPoints(points, 4);
    // The pitch envelope is routed to pitch, while the user envelope gets no row: its source value
    // has to advance all the same.
    row(0, kSourcePitchEnvelope, kDestinationPitch, 50.0);
    tree->run({noteOn(0, 60, 1.0f, 1)}, 64);
    ASSERT_NE(voice(), nullptr);
    const double first = voice()->frequencyFactor();
    // Together with the first run this makes 41 * 64 = 2624 samples, about 55 ms at 48000 Hz and
    // so past the 50 ms rise.
    for (int32_t b = 0; b < 40; ++b) tree->run({}, 64);
    EXPECT_GT(voice()->modulation().sources[kSourcePitchEnvelope], 0.9f);
    EXPECT_GT(voice()->modulation().sources[kSourceUserEnvelope], 0.9f);
    EXPECT_GT(voice()->frequencyFactor(), first * 1.05);
}

TEST_F(SynthZoneVoiceTest, ARetriggeredVoiceRestartsItsEnvelopesAndFollowsTheNewKey) {
    tree->run({noteOn(0, 60, 0.8f, 1)});
    V* v = voice();
    ASSERT_NE(v, nullptr);
    tree->run({noteOff(0, 60, 1)});
    tree->run({});
    EXPECT_TRUE(v->releasing());
    // A copy of the sounding note's start data, so that the changed key and velocity reach the
    // voice through restart alone.
    VoiceStartInfo record = tree->zones[0]->voices().first()->info();
    record.key = 64;
    record.velocity = 0.5f;
    v->restart(record, 0);
    EXPECT_FALSE(v->releasing());
    EXPECT_EQ(v->envelope(V::kAmp).state, EnvelopeVoice::kRunning);
    EXPECT_FLOAT_EQ(v->modulation().sources[kSourceKeyFollow], 0.0f); // (64 - 64) / 64
    // The restart has to move the voice's entry among the held notes from the old key to the new
    // one; a count left at 60 would belong to no sounding note.
    EXPECT_EQ(zone->heldNotes().countOf(60), 0);
    EXPECT_EQ(zone->heldNotes().countOf(64), 1);
}

} // namespace


namespace {

TEST_F(SynthZoneVoiceTest, LegatoTakesOverTheSoundingVoiceWithoutRestartingItsEnvelopes) {
    VoiceManager& manager = tree->program->voiceManager();
    // With one voice allowed, the second note cannot sound beside the first and has to take over
    // its voice.
    manager.setPolyphony(1);
    manager.setTriggerMode(2); // "Legato"
    tree->run({noteOn(0, 60, 0.8f, 1)}, 512);
    for (int32_t b = 0; b < 20; ++b) tree->run({}, 512);
    V* first = voice();
    ASSERT_NE(first, nullptr);
    // Read before the second note. A restarted envelope would report a smaller position than this
    // one afterwards.
    const double position = first->envelope(V::kAmp).getPlaybackPosition();
    EXPECT_GT(position, 0.0);
    tree->run({noteOn(0, 64, 0.8f, 2)}, 512);
    EXPECT_EQ(tree->voicesOf(zone), 1);
    V* now = voice();
    ASSERT_NE(now, nullptr);
    EXPECT_GE(now->envelope(V::kAmp).getPlaybackPosition(), position); // continued, not restarted
    EXPECT_FLOAT_EQ(now->modulation().sources[kSourceKeyFollow], 0.0f); // key 64
    EXPECT_EQ(zone->heldNotes().countOf(64), 1);
    EXPECT_GT(tree->output.peak(), 0.01f); // no gap
}

} // namespace

namespace {

TEST_F(SynthZoneVoiceTest, InCompatibilityModeOnlyModulatedEnvelopeOffsetsApply) {
    // "Amp Env Attack" offset +100 % scales the attack by 30000 unless the old engine's rule
    // drops offsets of destinations no row modulates.
    struct Case {
        bool compatibility;
        bool rowOnAttack;
        float scale;
    };
    const Case cases[] = {{false, false, 30000.0f}, {true, false, 1.0f}, {true, true, 30000.0f}};
    for (const Case& c : cases) {
        // The fixture has already run this once; calling it again gives each case a zone without
        // the rows, parameters and voices of the case before.
        SetUp();
        zone->setParameterValue(130, c.compatibility ? 1.0 : 0.0);
        zone->setParameterValue(200, 1.0);
        // The row matters by being there, not by its depth: 0.1 % of velocity 0.8 is tiny, and the
        // 2 % tolerance below leaves room for it.
        if (c.rowOnAttack) row(0, kSourceVelocity, 50, 0.1); // "Amp Env Attack Time", a trace of velocity
        tree->run({noteOn(0, 60, 0.8f, 1)});
        ASSERT_NE(voice(), nullptr);
        EXPECT_NEAR(voice()->envelope(V::kAmp).attackScale, c.scale, c.scale * 0.02f)
            << c.compatibility << " " << c.rowOnAttack;
    }
}

} // namespace

namespace {

TEST_F(SynthZoneVoiceTest, EnvelopePositionMonitorsShowTheNewestVoice) {
    tree->run({noteOn(0, 60, 0.8f, 1)}, 512);
    for (int32_t b = 0; b < 4; ++b) tree->run({}, 512);
    ASSERT_NE(voice(), nullptr);
    for (int32_t i = 0; i < V::kEnvelopes; ++i) {
        // Relies on the envelope components having consecutive indexes in the same order as the
        // voice's envelopes. The monitor is the playback position divided by 128.
        const int32_t id = (Z::kAmpEnvelope + i) << 16 | MultiPointEnvelope::kPlaybackPositionId;
        EXPECT_NEAR(zone->getParameterValue(id), voice()->envelope(i).getPlaybackPosition() / 128.0, 1e-6) << i;
    }
    EXPECT_GT(zone->getParameterValue(Z::kAmpEnvelope << 16 | MultiPointEnvelope::kPlaybackPositionId), 0.0);
    tree->run({noteOff(0, 60, 1)}, 512);
    // Stops as soon as the voice has ended, after 200 blocks at the latest. The extra run that
    // follows gives the zone a block without voices, in which the monitor goes back to 0.
    for (int32_t b = 0; b < 200 && tree->voicesOf(zone) > 0; ++b) tree->run({}, 512);
    tree->run({}, 512);
    EXPECT_EQ(zone->getParameterValue(Z::kAmpEnvelope << 16 | MultiPointEnvelope::kPlaybackPositionId), 0.0);
}

} // namespace

#include "brimvale/base/FDynamicMemoryStream.h"
#include "sonvar/voice/ModulationMatrixLiveData.h"

namespace {

TEST_F(SynthZoneVoiceTest, LiveDataCarriesTheNewestVoicesDestinationSumsAndTheVoiceCount) {
    row(0, kSourceVelocity, kDestinationCutoff, 50.0);
    // The velocities differ, so the two voices have different cutoff sums and the data can be told
    // to come from the newest voice.
    tree->run({noteOn(0, 60, 0.8f, 1), noteOn(0, 64, 0.6f, 2)}, 512);
    ASSERT_NE(voice(), nullptr);
    // Released by hand once the data has been read, so the live data must be filled from it before
    // that.
    auto* stream = new Brimvale::FDynamicMemoryStream;
    ASSERT_EQ(zone->getParameterData(Z::kLiveDataId, stream), 0);
    ModulationMatrixLiveData live;
    ASSERT_TRUE(live.setData(stream->getData(), int32_t(stream->getSize())));
    EXPECT_EQ(live.voiceCount, 2);
    EXPECT_FLOAT_EQ(live.sums[kDestinationCutoff], voice()->modulation().destinationSums[kDestinationCutoff]);
    EXPECT_GT(live.sums[kDestinationCutoff], 0.0f);
    stream->release();
    EXPECT_EQ(zone->getParameterData(Z::kLiveDataId, nullptr), -1);
}

} // namespace

namespace {

/** The start delays of a fresh zone's unison voices of one note (3 voices, 10 ms). */
std::vector<int64_t> unisonStartDelays() {
    // Builds a separate zone on each call, so two calls can show whether any random state is
    // shared between zones.
    registerSynthZoneVoiceSize();
    zonetest::ZoneTree tree;
    auto* zone = new OrbinZoneProcessor;
    tree.insertZone(zone, 0, 127);
    zone->makeComponentUnique(Z::kVoiceControl);
    zone->commitChanges();
    VoiceControl& control = zone->component<VoiceControl>(Z::kVoiceControl);
    control.unisonOn = true;
    control.unisonVoices = 3;
    control.unisonDelayMs = 10;
    // The component fields above are written directly, without setParameterValue, so the zone is
    // told its voice count separately.
    zone->setUnisonVoices(3);
    // One sample is enough to start the voices and fix their delays.
    tree.run({noteOn(0, 60, 0.8f, 1)}, 1);
    std::vector<int64_t> delays;
    for (Voice* v = zone->voices().first(); v != nullptr; v = VoiceZoneList::next(v))
        delays.push_back(static_cast<V*>(v->processor())->startDelay());
    return delays;
}

TEST(SynthZoneUnisonDelayTest, LaterUnisonVoicesStartWithinTheirShareOfTheDelayTheSameInEveryZone) {
    const std::vector<int64_t> first = unisonStartDelays();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], 0);
    for (int32_t i = 1; i < 3; ++i) {
        EXPECT_GT(first[size_t(i)], 0) << i;
        // Voice i of 3 may wait up to i / 2 of 10 ms: 240 samples for voice 1 and 480 for voice 2.
        // Voice 0 does not wait.
        EXPECT_LE(first[size_t(i)], 48000 * 10 * i / 2 / 1000) << i;
    }
    EXPECT_EQ(unisonStartDelays(), first); // each zone draws from its own generator
}

} // namespace
