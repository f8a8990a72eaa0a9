#include "Model/Project/MidiTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Model/Audio/Automator.h"
#include "Model/IO/MidiIO.h"
#include "Model/Instr/Instrument.h"
#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Audio/Arpeggiator.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiEventRouter.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Player/SNSource.h"
#include "Sonnery/Sonnery.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/TwoThreadsAtOnce.h"

namespace tonaro {
namespace {

using testing::makeRegion;
using testing::NoticeCounter;

// Counts the requests to release input and output keys and does nothing else, so no MIDI device is
// involved.
class CountingMidiIO : public MidiIO {
public:
    int inReleases = 0;
    int outReleases = 0;
    void releaseMidiInKeys() override { ++inReleases; }
    void releaseMidiOutKeys() override { ++outReleases; }
};

// Notes down mode changes and deletions in call order instead of carrying them out. A deletion
// does not shorten lanes, so the list a test sets stays the same throughout.
class RecordingAutomator : public Automator {
public:
    std::vector<uint32_t> lanes; // types of target 200
    std::vector<std::pair<int32_t, int32_t>> modes;
    std::vector<std::pair<uint32_t, int32_t>> deleted;
    bool setMode(int32_t mode, int32_t target) override {
        modes.emplace_back(mode, target);
        return true;
    }
    std::vector<uint32_t> getAutomationTypesForTarget(int32_t target) override {
        // The fixture's track has number 2, which makes its automation target 200. Another target
        // gets an empty list, so a wrong target shows up as missing deletions.
        return target == 200 ? lanes : std::vector<uint32_t>{};
    }
    void deleteAutomationWithType(uint32_t type, int32_t target) override { deleted.emplace_back(type, target); }
};

// A synth that is not a Synthelle, for the case where the old synth has no automation to remove.
class PlainSynth : public SNSynthTemplate {};

class CountingSynth : public Synthelle {
public:
    int releases = 0;
    void releaseAllKeys() override { ++releases; }
};

// Each call makes a new object, even with equal arguments. Two results with the default id 7 are
// still different instruments to the track.
std::shared_ptr<Instrument> instrument(int32_t type, uint32_t id = 7, uint16_t category = 0) {
    auto instr = std::make_shared<Instrument>(type);
    instr->setInstrId(id);
    instr->setCategory(category);
    return instr;
}

std::shared_ptr<Instrument> synthInstrument(std::shared_ptr<SNSynthTemplate> synth) {
    auto instr = instrument(Instrument::kSynth);
    instr->setSynth(std::move(synth));
    return instr;
}

/** A waiting voice of the engine's player; the engine stays idle, so it waits. */
std::shared_ptr<SNSource> liveVoice(uint32_t trackId, uint32_t instrId, uint32_t noteId) {
    auto voice = std::make_shared<SNSource>();
    voice->setTrackId(trackId);
    voice->setInstrId(instrId);
    // The note id tells voices apart: 0 is a key played live, another value a note from the
    // sequence.
    voice->setNoteId(noteId);
    // The player is shared by the whole process, so a test that adds voices has to remove them at
    // its end.
    Sonnery::sharedInstance().player().addSource(voice);
    return voice;
}

class MidiTrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sonnery::sharedInstance().setResumePrevented(true); // voices wait instead of playing
        MidiIO::setSharedInstanceForTesting(&midiIO);
        Automator::setSharedInstanceForTesting(&automator);
        track.setTrackNumber(2);
    }
    // Runs before the fixture's members are destroyed, so the shared pointers are reset while the
    // objects they refer to still exist.
    void TearDown() override {
        MidiIO::setSharedInstanceForTesting(nullptr);
        Automator::setSharedInstanceForTesting(nullptr);
    }

    CountingMidiIO midiIO;
    RecordingAutomator automator;
    MidiTrack track;
};

TEST_F(MidiTrackTest, NewTrackHasTheDefaultSettings) {
    MidiTrack fresh;
    EXPECT_EQ(fresh.instr(), nullptr);
    EXPECT_FLOAT_EQ(fresh.attackDuration(), 0.0f);
    EXPECT_FLOAT_EQ(fresh.releaseDuration(), 0.15f);
    EXPECT_FLOAT_EQ(fresh.pitchbendRange(), 2.0f);
    EXPECT_EQ(fresh.inputType(), 0);
    EXPECT_EQ(fresh.midiInPort(), 126u);
    EXPECT_EQ(fresh.midiInChannel(), 126);
    EXPECT_EQ(fresh.midiOutPort(), 255);
    EXPECT_EQ(fresh.midiOutChannel(), 1);
    EXPECT_FALSE(fresh.midiThru());
    EXPECT_TRUE(fresh.midiEffectRecordsToTrack());
    EXPECT_FALSE(fresh.midiEffectThru());
    EXPECT_EQ(fresh.lowestKey(), 0);
    EXPECT_EQ(fresh.highestKey(), 127);
    EXPECT_EQ(fresh.arpeggiator(), nullptr);
    EXPECT_EQ(fresh.drumPads().count(), 0u);
    EXPECT_EQ(fresh.chordPads().count(), 0u);
    ASSERT_EQ(fresh.chordButtons().size(), 10u);
    EXPECT_EQ(fresh.chordButtons()[0], (ChordKeys{48, 62, 64, 67}));
    EXPECT_EQ(fresh.chordButtons()[9], (ChordKeys{45, 55, 57, 60, 64}));
    fresh.addArpeggiator();
    auto* arpeggiator = fresh.arpeggiator().get();
    // A second call must keep the existing arpeggiator; replacing it would lose its settings and
    // leave the pointer taken above dangling.
    fresh.addArpeggiator();
    EXPECT_EQ(fresh.arpeggiator().get(), arpeggiator);
}

TEST_F(MidiTrackTest, DescriptionCountsNotesAndNamesTheInstrument) {
    auto region = makeRegion<MidiRegion>(0, 96);
    region->addNote(std::make_shared<MidiNote>());
    region->addNote(std::make_shared<MidiNote>());
    track.addRegion(region);
    // With autoSetParams false the track takes no name from the instrument, so the description
    // shows "(null)". It also shows 0 events, as the list has not been built.
    track.setInstr(instrument(Instrument::kSampler, 42), false);
    EXPECT_EQ(track.description(),
              "<MidiTrack #2 | ID = " + std::to_string(track.trackId()) +
                  " | Name = (null) | 1 regions | 2 notes | 0 events | eventCursor=0 | instrId=42>");
}

TEST_F(MidiTrackTest, EnvelopeTimesAreClamped) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        bool release;
        bool sampler;
        float seconds;
        float expected;
    };
    // Release is held to 0.01 up to 3 seconds, or up to 10 for a sampler instrument, and attack to
    // 0 up to 3. NaN ends at the lower bound of each. A release of 20 thus becomes 10 or 3
    // depending on the instrument.
    for (const Case c : {Case{"release 0", true, false, 0.0f, 0.01f}, Case{"release 20, sampler", true, true, 20.0f, 10.0f},
                         Case{"release 20, other", true, false, 20.0f, 3.0f}, Case{"release NaN", true, false, kNaN, 0.01f},
                         Case{"release in range", true, false, 1.5f, 1.5f}, Case{"attack -1", false, false, -1.0f, 0.0f},
                         Case{"attack 5", false, false, 5.0f, 3.0f}, Case{"attack NaN", false, false, kNaN, 0.0f}}) {
        SCOPED_TRACE(c.what);
        MidiTrack t;
        auto instr = instrument(Instrument::kSampler);
        // This flag selects the longer limit, not the instrument's type, which is kSampler in each
        // case.
        instr->setIsSamplerInstr(c.sampler);
        t.setInstr(instr, false);
        auto set = [&](float s) { c.release ? t.setReleaseDuration(s) : t.setAttackDuration(s); };
        set(c.seconds);
        EXPECT_FLOAT_EQ(c.release ? t.releaseDuration() : t.attackDuration(), c.expected);
    }
}

TEST_F(MidiTrackTest, OnlyEnvelopeChangesPostOnTheCallingThread) {
    NoticeCounter changed("trackInstrParamChanged");
    track.setReleaseDuration(0.15f); // the initial value
    // The comparison with the old value comes after clamping: -2 becomes 0, which is already set,
    // so no notice goes out.
    track.setAttackDuration(-2.0f);  // clamps to the initial 0
    EXPECT_EQ(changed.count(), 0);
    track.setReleaseDuration(0.5f);
    track.setAttackDuration(0.2f);
    EXPECT_EQ(changed.onTestThread(), 2);
}

TEST_F(MidiTrackTest, InputKindsAboveOneAreIgnored) {
    track.setInputType(1);
    // The unknown kind is dropped, not clamped or reset, so the earlier 1 stays.
    track.setInputType(2);
    EXPECT_EQ(track.inputType(), 1);
}

TEST_F(MidiTrackTest, SettingTheSameInstrumentAgainDoesNothing) {
    NoticeCounter changed("instrChanged");
    NoticeCounter renamed("trackNameChanged");
    auto instr = instrument(Instrument::kSampler);
    track.setInstr(instr, true);
    ASSERT_EQ(changed.settle(1), 1);
    ASSERT_EQ(renamed.settle(1), 1);
    // Serves as a marker: if setting the same instrument ran the automatic settings again, the
    // release would be overwritten.
    track.setReleaseDuration(1.0f);
    track.setInstr(instr, true);
    EXPECT_EQ(changed.settle(1), 1);
    EXPECT_EQ(renamed.count(), 1);
    EXPECT_FLOAT_EQ(track.releaseDuration(), 1.0f);
    // A new object with the same type and id counts as a change, because identity is what is
    // compared.
    track.setInstr(instrument(Instrument::kSampler), true);
    EXPECT_EQ(changed.settle(2), 2);
    EXPECT_EQ(changed.onTestThread(), 0); // from a queue
}

TEST_F(MidiTrackTest, PitchbendRangeFollowsTheWideBendCategory) {
    struct Case {
        int oldCategory; // -1: no instrument
        int newCategory;
        bool autoSetParams;
        float expected;
    };
    // Entering category 14 sets the range to 12 and leaving it sets 2, even without autoSetParams
    // or when one side has no instrument. Staying in 14, or moving between two other categories as
    // in 3 to 4, keeps the range.
    for (const Case c : {Case{14, 3, true, 2.0f}, Case{3, 14, true, 12.0f}, Case{14, 14, true, 5.0f},
                         Case{-1, 14, false, 12.0f}, Case{14, -1, true, 2.0f}, Case{3, 4, true, 5.0f}}) {
        SCOPED_TRACE(::testing::Message() << c.oldCategory << " -> " << c.newCategory);
        MidiTrack t;
        if (c.oldCategory >= 0) t.setInstr(instrument(Instrument::kSampler, 1, uint16_t(c.oldCategory)), false);
        // Set after the old instrument, whose arrival may change the range. The value 5 differs
        // from both 2 and 12, so an untouched range can be recognised.
        t.setPitchbendRange(5.0f);
        t.setInstr(c.newCategory >= 0 ? instrument(Instrument::kSampler, 2, uint16_t(c.newCategory)) : nullptr,
                   c.autoSetParams);
        EXPECT_FLOAT_EQ(t.pitchbendRange(), c.expected);
    }
}

TEST_F(MidiTrackTest, AutoSetParamsTakesNameEnvelopeAndInputKindFromTheInstrument) {
    auto unnamed = makeRegion<MidiRegion>(0, 96);
    auto ownName = makeRegion<MidiRegion>(96, 96);
    ownName->setName("Verse", false);
    track.addRegion(unnamed);
    track.addRegion(ownName);
    auto kit = instrument(Instrument::kDrumSampler);
    kit->setName("Rock Kit");
    kit->setDefaultAttack(0.02f);
    // The value is below the 0.01 that setReleaseDuration would enforce; an instrument's default
    // does not go through that limit.
    kit->setDefaultRelease(0.004f); // stored as it is
    track.setInstr(kit, true);
    EXPECT_EQ(track.name(), "Rock Kit");
    EXPECT_EQ(unnamed->name(), "Rock Kit");
    // A region is renamed only while it has no name of its own or still carries the old
    // instrument's name.
    EXPECT_EQ(ownName->name(), "Verse");
    EXPECT_FLOAT_EQ(track.attackDuration(), 0.02f);
    EXPECT_FLOAT_EQ(track.releaseDuration(), 0.004f);
    EXPECT_EQ(track.inputType(), 1);

    auto synth = std::make_shared<Synthelle>();
    // The slash is dropped when the preset name becomes the track's name, giving "WarmPad".
    synth->setPresetName("Warm/Pad");
    auto synthInstr = synthInstrument(synth);
    synthInstr->setDefaultRelease(0.3f);
    track.setInstr(synthInstr, true);
    EXPECT_EQ(track.name(), "WarmPad"); // the old instrument's name followed
    EXPECT_EQ(unnamed->name(), "WarmPad");
    EXPECT_EQ(track.inputType(), 0);

    track.setName("My Lead");
    auto piano = instrument(Instrument::kSampler);
    piano->setName("Piano");
    piano->setDefaultRelease(2.0f);
    track.setInputType(1);
    // Without autoSetParams the name, envelope and input kind all stay: the release remains 0.3
    // and not the piano's 2.0.
    track.setInstr(piano, false);
    EXPECT_EQ(track.name(), "My Lead");
    EXPECT_EQ(unnamed->name(), "WarmPad");
    EXPECT_FLOAT_EQ(track.releaseDuration(), 0.3f);
    EXPECT_EQ(track.inputType(), 1);
    track.setInstr(instrument(Instrument::kSampler), true);
    EXPECT_EQ(track.name(), "My Lead"); // named by the user
}

// The name is looked up in steps: a synth's preset name, then the instrument's own name, then
// "MIDI Track" with the track's number. A missing instrument goes straight to the last.
TEST_F(MidiTrackTest, InstrumentNamesFallBackToTheTrackNumber) {
    MidiTrack t;
    t.setTrackNumber(3);
    EXPECT_EQ(t.getInstrName(nullptr), "MIDI Track 3");
    EXPECT_EQ(t.getInstrName(instrument(Instrument::kSampler).get()), "MIDI Track 3");
    auto synth = std::make_shared<Synthelle>(); // no preset loaded
    auto instr = synthInstrument(synth);
    instr->setName("Synthelle");
    EXPECT_EQ(t.getInstrName(instr.get()), "Synthelle");
}

// A hosted unit does not name the track, even with autoSetParams true.
TEST_F(MidiTrackTest, ExternalInstrumentsKeepTheDefaultTrackName) {
    auto hosted = instrument(Instrument::kAudioUnit);
    hosted->setName("Hosted Synth");
    track.setInstr(hosted, true);
    EXPECT_EQ(track.name(), std::nullopt);
}

TEST_F(MidiTrackTest, SynthInstrumentPlaysThroughOneVoiceOnTheTrackBus) {
    auto bus = std::make_shared<SNBus>();
    track.setBus(bus);
    auto synth = std::make_shared<CountingSynth>();
    track.setInstr(synthInstrument(synth), false);
    const std::shared_ptr<SNSource> voice = track.synthSource();
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->synth(), synth);
    EXPECT_EQ(voice->bus(), bus);
    EXPECT_EQ(voice->trackId(), track.trackId());
    EXPECT_FALSE(voice->removalRequested());

    auto next = std::make_shared<SNBus>();
    track.setBus(next);
    // The voice already connected is moved to the new bus; no second voice is made.
    EXPECT_EQ(voice->bus(), next);
    track.setBus(nullptr);
    EXPECT_EQ(voice->bus(), next); // a voice keeps its last bus

    track.setInstr(instrument(Instrument::kSampler), false);
    EXPECT_EQ(track.synthSource(), nullptr);
    // The voice is asked to leave, not destroyed at once. The local pointer keeps it alive so that
    // the request can be seen.
    EXPECT_TRUE(voice->removalRequested());
}

TEST_F(MidiTrackTest, DestroyingTheTrackRemovesItsSynthVoice) {
    std::shared_ptr<SNSource> voice;
    {
        // The inner scope destroys the track while voice still holds the source, which makes the
        // removal request visible afterwards.
        MidiTrack t;
        t.setInstr(synthInstrument(std::make_shared<CountingSynth>()), false);
        voice = t.synthSource();
    }
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->removalRequested());
}

TEST_F(MidiTrackTest, FrozenTrackKeepsItsInstrumentButConnectsNoVoice) {
    // Frozen before the instrument is set, since it is setInstr that would connect the voice.
    track.setFrozenByTrack(std::make_shared<TrackTemplate>());
    auto instr = synthInstrument(std::make_shared<CountingSynth>());
    track.setInstr(instr, false);
    EXPECT_EQ(track.instr(), instr);
    EXPECT_EQ(track.synthSource(), nullptr);
}

TEST_F(MidiTrackTest, ChangingTheInstrumentRemovesTheOldOnesAutomation) {
    struct Case {
        const char* what;
        // A function rather than an instrument, so that each case creates its own old instrument
        // when it runs.
        std::function<std::shared_ptr<Instrument>()> old;
        bool autoSetParams;
        std::vector<std::pair<int32_t, int32_t>> modes;
        size_t deletions;
        uint32_t firstDeleted;
    };
    // A hosted unit gets mode 0 on target 200 and loses the lanes from 100000 up: 100000 and
    // 100005 of the four, while 1 and 2 stay. A Synthelle loses the 30 types 100 to 129, whether
    // or not the lanes list them. The other old instruments, and a change without autoSetParams,
    // remove nothing.
    const std::vector<Case> cases = {
        {"hosted unit", [] { return instrument(Instrument::kAudioUnit); }, true, {{0, 200}}, 2, 100000},
        {"synth", [] { return synthInstrument(std::make_shared<Synthelle>()); }, true, {}, 30, 100},
        {"synth of another kind", [] { return synthInstrument(std::make_shared<PlainSynth>()); }, true, {}, 0, 0},
        {"sampler", [] { return instrument(Instrument::kSampler); }, true, {}, 0, 0},
        {"without autoSetParams", [] { return instrument(Instrument::kAudioUnit); }, false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingAutomator store;
        store.lanes = {1, 100000, 2, 100005};
        MidiTrack t;
        t.setTrackNumber(2);
        t.setInstr(c.old(), false);
        // Installed after the old instrument is in place, so the store records just the change
        // under test.
        Automator::setSharedInstanceForTesting(&store);
        NoticeCounter changed("automationChanged");
        t.setInstr(instrument(Instrument::kSampler), c.autoSetParams);
        EXPECT_EQ(store.modes, c.modes);
        ASSERT_EQ(store.deleted.size(), c.deletions);
        // The checks on front() and back() below need at least one deletion.
        if (c.deletions == 0) {
            EXPECT_EQ(changed.count(), 0);
            continue;
        }
        EXPECT_EQ(store.deleted.front(), std::make_pair(c.firstDeleted, int32_t(200)));
        EXPECT_EQ(store.deleted.back().first, c.deletions == 2 ? 100005u : 129u);
        // One notice covers the whole change, however many lanes were deleted.
        EXPECT_EQ(changed.onTestThread(), 1);
    }
}

TEST_F(MidiTrackTest, PortAndChannelChangesReleaseHeldKeysAndPost) {
    struct Case {
        const char* what;
        std::function<void(MidiTrack&)> change;
        int inReleases;
        int outReleases;
        int notices;
    };
    // Setting a port acts each time, even with the same value, while a channel acts only on a real
    // change: 126 in and 1 out are the defaults and do nothing. Thru posts on each switch but
    // releases the output keys only when it goes off. Muting releases them only while thru is on
    // and posts nothing itself, so the one notice there comes from switching thru on.
    const std::vector<Case> cases = {
        {"input port, twice the same", [](MidiTrack& t) { t.setMidiInPort(5); t.setMidiInPort(5); }, 2, 0, 2},
        {"input channel, twice the same", [](MidiTrack& t) { t.setMidiInChannel(3); t.setMidiInChannel(3); }, 1, 0, 1},
        {"unchanged input channel", [](MidiTrack& t) { t.setMidiInChannel(126); }, 0, 0, 0},
        {"output port, twice the same", [](MidiTrack& t) { t.setMidiOutPort(2); t.setMidiOutPort(2); }, 0, 2, 2},
        {"output channel", [](MidiTrack& t) { t.setMidiOutChannel(1); t.setMidiOutChannel(16); }, 0, 1, 1},
        {"thru on and off", [](MidiTrack& t) { t.setMidiThru(true); t.setMidiThru(true); t.setMidiThru(false); }, 0, 1, 2},
        {"mute while thru", [](MidiTrack& t) { t.setMidiThru(true); t.setMute(true); }, 0, 1, 1},
        {"mute without thru", [](MidiTrack& t) { t.setMute(true); }, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingMidiIO io;
        MidiIO::setSharedInstanceForTesting(&io);
        // Declared after io and so destroyed before it; the track never outlives the MidiIO that
        // it may call.
        MidiTrack t;
        NoticeCounter changed("trackIOChanged");
        c.change(t);
        EXPECT_EQ(io.inReleases, c.inReleases);
        EXPECT_EQ(io.outReleases, c.outReleases);
        EXPECT_EQ(changed.settle(c.notices), c.notices);
        EXPECT_EQ(changed.onTestThread(), 0); // from a queue
    }
}

TEST_F(MidiTrackTest, PortsAndChannelsAreStored) {
    // More than 255, so the input port must not be narrowed to eight bits.
    track.setMidiInPort(300);
    track.setMidiInChannel(4);
    track.setMidiOutPort(254);
    track.setMidiOutChannel(0);
    track.setMidiInPortName("Keys");
    EXPECT_EQ(track.midiInPort(), 300u);
    EXPECT_EQ(track.midiInChannel(), 4);
    EXPECT_EQ(track.midiOutPort(), 254);
    EXPECT_EQ(track.midiOutChannel(), 0);
    EXPECT_EQ(track.midiInPortName(), "Keys");
}

TEST_F(MidiTrackTest, ReleasingKeysStopsTheLiveVoicesOfTheTrackAndInstrument) {
    track.setInstr(instrument(Instrument::kSampler, 9), false);
    // Each of the next three voices differs from this one in a single property: note id,
    // instrument or track. Only the voice that matches in all three may be released.
    auto live = liveVoice(track.trackId(), 9, 0);
    auto sequenced = liveVoice(track.trackId(), 9, 5);
    auto otherInstrument = liveVoice(track.trackId(), 8, 0);
    auto otherTrack = liveVoice(track.trackId() + 1000, 9, 0);
    track.setMidiInChannel(2); // a channel change releases the held keys
    // A waiting voice releases once it played as long as it waited, from its first block on.
    const auto released = [](const SNSource& v) { return v.releasing() || v.releaseHeld(); };
    EXPECT_TRUE(released(*live));
    EXPECT_FALSE(released(*sequenced));
    EXPECT_FALSE(released(*otherInstrument));
    EXPECT_FALSE(released(*otherTrack));
    // Empties the shared player so that these waiting voices do not reach other tests.
    Sonnery::sharedInstance().player().removeAllSources(false);
}

TEST_F(MidiTrackTest, ReleasingKeysOfASynthReleasesTheSynth) {
    auto synth = std::make_shared<CountingSynth>();
    track.setInstr(synthInstrument(synth), false);
    track.releaseAllKeys();
    track.setMidiInPort(3); // once more as the old port was not "none"
    // One release comes from releaseAllKeys and two from the port change, which releases the keys
    // for the old port as well as for the new.
    EXPECT_EQ(synth->releases, 3);
    MidiTrack empty;
    empty.releaseAllKeys(); // no instrument: nothing to release
}

TEST_F(MidiTrackTest, NoteCountsSumTheRegions) {
    // Two regions with three notes each, the first of them selected, add up to 6 notes and 2
    // selected ones.
    for (uint32_t start : {0u, 96u}) {
        auto region = makeRegion<MidiRegion>(start, 96);
        for (int i = 0; i < 3; ++i) {
            auto note = std::make_shared<MidiNote>();
            note->setSelected(i == 0);
            region->addNote(note);
        }
        track.addRegion(region);
    }
    EXPECT_EQ(track.getNumNotes(), 6u);
    EXPECT_EQ(track.getNumSelectedNotes(), 2u);
}

// The live tools create a track's note repeat on the main thread the first time it is switched
// on, while the MIDI routing decides on its own thread where the notes played on it go.
TEST(MidiTrackArpeggiator, ANoteRepeatSwitchedOnWhileNotesAreRoutedIsSeenWhole) {
    // An arpeggiator is created just once per track, so each track offers a single chance for the
    // two threads to meet. Many tracks make a meeting likely.
    constexpr int kTracks = 300;
    std::vector<std::shared_ptr<MidiTrack>> tracks;
    for (int i = 0; i < kTracks; ++i) tracks.push_back(std::make_shared<MidiTrack>());
    auto note = std::make_shared<MidiEvent>();
    note->setType(MidiEvent::kNoteOn);
    note->setKey(60);
    note->setValue(100);
    test::runOnTwoThreadsAtOnce(kTracks, [&](int thread, int i) {
        MidiTrack& track = *tracks[size_t(i)];
        if (thread == 0) {
            track.addArpeggiator();
            track.arpeggiator()->setEnabled(true);
        } else {
            // The answer is ignored because either is right while the other thread is still
            // switching the repeat on. What counts is that routing never meets a half-made
            // arpeggiator.
            MidiEventRouter::decide(track, *note, MidiEventRouter::kInputControls, 0, false);
        }
    });
    // Once both threads are done the answer is settled: each track must now send the note to its
    // note repeat.
    for (const auto& track : tracks)
        EXPECT_TRUE(MidiEventRouter::decide(*track, *note, MidiEventRouter::kInputControls, 0, false).noteRepeat);
}

} // namespace
} // namespace tonaro
