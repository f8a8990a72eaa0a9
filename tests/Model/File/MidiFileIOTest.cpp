/*
 * Builds MIDI files byte by byte, imports them through MidiFileIO and checks the tracks, notes,
 * mixer settings, notices and messages that result; the write tests export a song and compare its
 * bytes or import it again. header(), track() and note() give pieces that are joined with + and
 * handed to load(), which writes them to the temporary home and imports them into a Song. The
 * write fixture builds on the import fixture and adds helpers that fill the song. FileManager,
 * InstrLibrary, AudioController and PopupPresenter are reached through shared instances, so a test
 * that installs a local object there has to take it out again before that object is destroyed.
 */
#include "Model/File/MidiFileIO.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Model/Audio/AudioController.h"
#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SongTrackList.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNBusFeed.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/Model/ViewModels/RecordingPopupPresenter.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using Bytes = std::vector<uint8_t>;
namespace stdfs = std::filesystem;

// The piano and the kit are what the import falls back on when no instrument fits the program: the
// piano on ordinary channels, the kit on channel 10.
constexpr uint32_t kPianoId = 1;
constexpr uint32_t kKitId = 65;
constexpr uint32_t kGuitarId = 7;
constexpr uint32_t kDrumMachineId = 1432663369; // drum program 30

// The low `bytes` bytes of v, highest first, as MIDI files store numbers: be(600000, 3) gives 09
// 27 C0.
Bytes be(uint32_t v, int bytes) {
    Bytes b;
    for (int i = bytes - 1; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
    return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Fourteen bytes: the tag, the length 6 and three 16-bit fields. With the default division of 48 a
// file tick equals a song tick, so most tests can use the same numbers on both sides.
Bytes header(uint16_t format, uint16_t tracks, uint16_t division = 48) {
    return Bytes{'M', 'T', 'h', 'd'} + be(6, 4) + be(format, 2) + be(tracks, 2) + be(division, 2);
}

// Delta 0, then the end-of-track meta event with length 0.
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};
// Status 0x99 is a note on with channel nibble 9, which is channel 10 counted from one. It has no
// delta time in front, so it can be searched for at any position.
const Bytes kNoteOnKit = {0x99, 60, 100};

/** A track chunk with the events and an end-of-track event. */
Bytes track(const Bytes& events, const Bytes& end = kEnd) {
    // The chunk length counts the end event too, so track({}) declares 4 bytes. Events that bring
    // their own end pass an empty `end`; other values make faulty endings.
    return Bytes{'M', 'T', 'r', 'k'} + be(uint32_t(events.size() + end.size()), 4) + events + end;
}

/** Note on at delta 0, note off after `length` ticks, on a channel 0..15. */
Bytes note(uint8_t channel, uint8_t key, uint8_t length = 48) {
    // `length` is written as a one-byte delta time and so must stay below 128. Notes joined with +
    // follow one another: in note(0, 60) + note(1, 62) the second starts at tick 48.
    return Bytes{0x00, uint8_t(0x90 | channel), key, 100, length, uint8_t(0x80 | channel), key, 0};
}

// Differs from the plain template only in its id, so that the controller test has one send bus
// that counts as the reverb and one that does not.
class FakeReverb final : public SNEffectTemplate {
public:
    uint32_t getId() const override { return 1; }
};

class MidiFileIOTest : public ::testing::Test {
protected:
    MidiFileIOTest() {
        // The export's temporary file goes in this case's home, not in one an earlier case removed.
        FileManager::setSharedInstanceForTesting(&files_);
        addInstr(kPianoId, Instrument::kSampler, "Piano", {});
        addInstr(kKitId, Instrument::kDrumSampler, "Kit", {});
        // Programs are counted from 1 here and from 0 in the file: byte 24 finds this guitar
        // through its 25, and the export writes the first entry, 30, as byte 29.
        addInstr(kGuitarId, Instrument::kSampler, "Guitar", {30, 25});
        // Registered without equivalents, so drum program 30 has to lead to it by its id.
        addInstr(kDrumMachineId, Instrument::kDrumSampler, "Machine", {});
    }
    // files_ is destroyed right after this, and the shared pointer must not outlive it.
    ~MidiFileIOTest() override { FileManager::setSharedInstanceForTesting(nullptr); }

    static void addInstr(uint32_t id, int32_t type, const char* name, std::vector<int> programs) {
        auto instr = std::make_shared<Instrument>(type);
        instr->setInstrId(id);
        instr->setName(std::string(name));
        instr->setMidiEquivalents(std::move(programs));
        InstrLibrary::sharedInstance().addInstr(instr);
    }

    // Each call overwrites the same in.mid; the test of refused files expects that name in the
    // message to the user.
    bool load(const Bytes& bytes, Song& song) {
        testing::writeAll(home_.path() / "in.mid", bytes);
        return MidiFileIO(song).loadMidiFile(home_.path() / "in.mid");
    }
    bool load(const Bytes& bytes) { return load(bytes, song_); }

    // Track numbers start at 1. The result is null when there is no such track or it is not a MIDI
    // track.
    std::shared_ptr<MidiTrack> midiTrack(uint16_t number) const {
        return std::dynamic_pointer_cast<MidiTrack>(song_.getTrackNumber(number));
    }
    // Null unless the track has exactly one region. The tests dereference the result directly,
    // because an import puts all notes of a track in one region.
    static std::shared_ptr<MidiRegion> region(const MidiTrack& t) {
        platform::MonitorGuard lock(t.regionsLock());
        return t.regions().size() == 1 ? std::dynamic_pointer_cast<MidiRegion>(t.regions()[0]) : nullptr;
    }
    static std::vector<uint8_t> keys(const MidiTrack& t) {
        std::vector<uint8_t> k;
        for (const auto& n : region(t)->notes()) k.push_back(n->key());
        return k;
    }

    // The order matters: the home exists before the FileManager is made, and the automator before
    // the song that takes it. Destruction runs the other way round.
    testing::TempHome home_;
    FileManager files_;
    testing::FakeAutomator automator_;
    Song song_{automator_};
};

// The song already has track 1, so channels 0, 1 and 9 become tracks 2, 3 and 4. The first note
// ends at tick 48, yet its region is a full bar.
TEST_F(MidiFileIOTest, FormatZeroSplitsChannelsIntoConsecutiveTracksAfterTheSongs) {
    testing::appendTrack<MidiTrack>(song_);
    ASSERT_TRUE(load(header(0, 1) + track(note(0, 60) + note(1, 62) + note(9, 36))));
    ASSERT_EQ(song_.getTrackCount(), 4);
    EXPECT_EQ(keys(*midiTrack(2)), std::vector<uint8_t>{60});
    EXPECT_EQ(keys(*midiTrack(3)), std::vector<uint8_t>{62});
    EXPECT_EQ(keys(*midiTrack(4)), std::vector<uint8_t>{36});
    EXPECT_EQ(midiTrack(2)->instr()->instrId(), kPianoId);
    EXPECT_EQ(midiTrack(4)->instr()->instrId(), kKitId);
    EXPECT_EQ(*midiTrack(4)->name(), "Kit");
    // One region per track, whole bars long.
    EXPECT_EQ(region(*midiTrack(2))->pos(), 0u);
    EXPECT_EQ(region(*midiTrack(2))->length(), song_.ticksPerBar());
}

TEST_F(MidiFileIOTest, FormatOneDropsTheTempoTrackAndTakesTheFirstTempoAndSignature) {
    // 600000 microseconds per quarter are 60000000 / 600000 = 100 beats per minute, and 6, 3 means
    // 6/8, as the denominator is stored as a power of two. The second pair, 200 beats per minute
    // and 3/4 at tick 16, must be ignored.
    const Bytes tempo = Bytes{0x00, 0xFF, 0x51, 0x03} + be(600000, 3) + Bytes{0x00, 0xFF, 0x58, 0x04, 6, 3, 24, 8} +
                        Bytes{0x10, 0xFF, 0x51, 0x03} + be(300000, 3) + Bytes{0x00, 0xFF, 0x58, 0x04, 3, 2, 24, 8};
    ASSERT_TRUE(load(header(1, 3) + track(tempo) + track(note(0, 60)) + track(note(1, 64))));
    ASSERT_EQ(song_.getTrackCount(), 2);
    EXPECT_EQ(keys(*midiTrack(1)), std::vector<uint8_t>{60});
    EXPECT_EQ(keys(*midiTrack(2)), std::vector<uint8_t>{64});
    EXPECT_FLOAT_EQ(song_.tempo(), 100.0f);
    EXPECT_EQ(song_.signature(), 6);
}

TEST_F(MidiFileIOTest, TimeSignaturesBecomeBeatsPerBarInQuarters) {
    struct Case {
        uint8_t numerator, power, beats;
    };
    // The power gives the denominator: 3 is 8 and 2 is 4. 12/8 holds 6 quarters and gives 6; 9/8
    // holds 4.5 and gives 4. 2/4, 6/8 and 7/8 give 4, 6 and 7, the quarters in two of their bars.
    for (const Case c : {Case{6, 3, 6}, Case{12, 3, 6}, Case{2, 2, 4}, Case{7, 3, 7}, Case{9, 3, 4}, Case{3, 2, 3}}) {
        SCOPED_TRACE(int(c.numerator));
        // A new song for each case, so that no signature or track from the case before has an
        // influence.
        testing::FakeAutomator automator;
        Song song(automator);
        ASSERT_TRUE(load(header(0, 1) + track(Bytes{0x00, 0xFF, 0x58, 0x04, c.numerator, c.power, 24, 8} + note(0, 60)),
                         song));
        EXPECT_EQ(song.signature(), c.beats);
    }
}

// The delta 81 40 is 1 * 128 + 64 = 192 file ticks. Key 60 lasts 0x60 = 96 file ticks until its
// note on with velocity 0, so 48 in the song; key 62 lasts 0x30 = 48, so 24.
TEST_F(MidiFileIOTest, PositionsAreScaledToTheSongAndZeroVelocityEndsANote) {
    // Division 96: file tick 192 is song tick 96.
    const Bytes events = {0x81, 0x40, 0x90, 60, 90, 0x60, 0x90, 60, 0, 0x00, 0x90, 62, 80, 0x30, 0x80, 62, 0x40};
    ASSERT_TRUE(load(header(0, 1, 96) + track(events)));
    const auto& notes = region(*midiTrack(1))->notes();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]->pos(), 96u);
    EXPECT_EQ(notes[0]->length(), 48u);
    EXPECT_EQ(notes[0]->velocity(), 90);
    EXPECT_EQ(notes[1]->key(), 62);
    EXPECT_EQ(notes[1]->length(), 24u);
}

TEST_F(MidiFileIOTest, ProgramChangesChooseInstruments) {
    struct Case {
        Bytes events;
        uint16_t trackNumber;
        uint32_t instrId;
    };
    // In order: byte 24 matches the guitar's 25; byte 30 on channel 10 picks the drum machine; 60
    // on channel 10 and 99 on channel 1 match nothing and fall back to the kit and the piano.
    for (const Case& c : {Case{Bytes{0x00, 0xC0, 24} + note(0, 60), 1, kGuitarId},
                          Case{Bytes{0x00, 0xC9, 30} + note(9, 36), 10, kDrumMachineId},
                          Case{Bytes{0x00, 0xC9, 60} + note(9, 36), 10, kKitId},
                          Case{Bytes{0x00, 0xC0, 99} + note(0, 60), 1, kPianoId}}) {
        SCOPED_TRACE(c.instrId);
        testing::FakeAutomator automator;
        Song song(automator);
        // The empty first chunk takes the place of the tempo track, which a format 1 import drops,
        // so the events land in track 1.
        ASSERT_TRUE(load(header(1, 2) + track({}) + track(c.events), song));
        ASSERT_EQ(song.getTrackCount(), 1);
        EXPECT_EQ(std::dynamic_pointer_cast<MidiTrack>(song.getTrackNumber(1))->instr()->instrId(), c.instrId);
    }
}

TEST_F(MidiFileIOTest, ControllersSetVolumePanBendRangeAndReverbSend) {
    AudioController& audio = AudioController::sharedInstance();
    // Both buses must exist before the import, because a new track gets its feeds for the send
    // buses present when it is made.
    const auto reverb = audio.addSendBus();
    reverb->addEffect(std::make_shared<FakeReverb>());
    const auto delay = audio.addSendBus();
    delay->addEffect(std::make_shared<SNEffectTemplate>());
    // Volume 100 and then 20: the first one sets the gain. Pan 0 is hard left. Controllers 101 and
    // 100 at 0 select the pitch bend range, which data entry 12 sets, and 91 is the reverb send.
    // The eight messages use six different controllers, all at tick 0, hence six recorded events.
    const Bytes events = {0x00, 0xB0, 7, 100, 0x00, 0xB0, 7, 20, 0x00, 0xB0, 10, 0,  0x00, 0xB0, 101, 0,
                          0x00, 0xB0, 100, 0, 0x00, 0xB0, 6, 12, 0x00, 0xB0, 91, 64, 0x00, 0xB0, 6,   40};
    ASSERT_TRUE(load(header(0, 1) + track(events + note(0, 60))));
    const auto t = midiTrack(1);
    EXPECT_FLOAT_EQ(t->bus()->gain(), 100.0f / 127.0f);
    EXPECT_FLOAT_EQ(t->bus()->pan(), -1.0f);
    EXPECT_FLOAT_EQ(t->pitchbendRange(), 12.0f); // the second data entry has no selection
    const SNBusFeed* feed = t->bus()->getBusFeedOfOutput(reverb.get());
    ASSERT_NE(feed, nullptr);
    EXPECT_FLOAT_EQ(feed->level.load(), 64.0f / 127.0f);
    EXPECT_TRUE(feed->enabled.load());
    // A new track feeds every send bus, disabled; controller 91 leaves the non-reverb one so.
    const SNBusFeed* delayFeed = t->bus()->getBusFeedOfOutput(delay.get());
    ASSERT_NE(delayFeed, nullptr);
    EXPECT_FALSE(delayFeed->enabled.load());
    // The controllers are recorded as events of the region too (one per controller and tick).
    EXPECT_EQ(region(*t)->events().size(), 6u);
}

TEST_F(MidiFileIOTest, TracksWithoutNotesAreNotKept) {
    // The second chunk has a volume controller but no note, so the third chunk becomes track 1 and
    // no gap is left in the numbering.
    ASSERT_TRUE(load(header(1, 3) + track({}) + track({0x00, 0xB0, 7, 100}) + track(note(1, 60))));
    ASSERT_EQ(song_.getTrackCount(), 1);
    EXPECT_EQ(keys(*midiTrack(1)), std::vector<uint8_t>{60});
}

TEST_F(MidiFileIOTest, TheTracksAnImportKeepsGetTheInsertsOfANewTrackAndTheSongsOwnAreLeft) {
    auto own = SongTrackList(song_).addMidiTrackWithInstr(nullptr, false);
    const Bytes notes = track(note(0, 60) + note(1, 62));
    // Read whole, and refused after the notes (the file ends inside its chunk).
    const Bytes cut(notes.begin(), notes.end() - 2);
    for (const Bytes& file : {header(0, 1) + notes, header(0, 1) + cut}) {
        // The result is not checked, because the cut file is refused; what was read before the
        // refusal must still be there and complete.
        load(file);
        ASSERT_EQ(song_.getTrackCount(), 3);
        EXPECT_EQ(own->bus()->getEffectCount(), 0);
        for (uint16_t n : {2, 3}) {
            const SNBus& bus = *midiTrack(n)->bus();
            ASSERT_EQ(bus.getEffectCount(), 2) << n;
            EXPECT_EQ(*bus.getEffectClassAtIndex(0), typeid(SNBrimvaleChannelStrip));
            EXPECT_EQ(*bus.getEffectClassAtIndex(1), typeid(SNBrimvaleVeritone));
        }
        // From the highest number down: deleting track 2 first would move track 3 to its place.
        // Afterwards only the song's own track is left, so the count of 3 holds for the second
        // file too.
        for (uint16_t n : {3, 2}) SongTrackList(song_).deleteTrack(midiTrack(n));
    }
}

TEST_F(MidiFileIOTest, AFileEndingBetweenChunksKeepsWhatWasRead) {
    // The header promises three tracks and one follows. A file that ends exactly between two
    // chunks is accepted; one that ends inside a chunk is refused.
    EXPECT_TRUE(load(header(0, 3) + track(note(0, 60))));
    EXPECT_EQ(song_.getTrackCount(), 1);
}

TEST_F(MidiFileIOTest, MalformedFilesAreRefusedWithTheirReason) {
    const Bytes ok = header(0, 1);
    struct Case {
        Bytes file;
        const char* reason;
    };
    // Each file is correct up to the one fault its reason names. With a declared length of 10, the
    // three bytes 00 90 60 leave a rest of 7. track(kEnd) holds two end events, so the first comes
    // after 4 of the 8 declared bytes and the length is inaccurate.
    const Case cases[] = {
        {Bytes{'M', 'T', 'h', 'x'} + be(6, 4) + Bytes(6, 0), "Incorrect MThd header."},
        {Bytes{'M', 'T', 'h', 'd'} + be(7, 4) + Bytes(7, 0), "Incorrect header length."},
        {header(2, 1), "Wrong format (cannot parse format 2 files)."},
        {ok + Bytes{'M', 'T', 'r', 'k'} + be(10000000, 4), "Invalid chunk length (10000000) on track 0"},
        {ok + Bytes{'M', 'T', 'r', 'k'} + be(10, 4) + Bytes{0x00, 0x90, 60},
         "Unexpected end of file at track 0 (rest length should be 7)"},
        {ok + track({0x00, 60, 100}), "Illegal status 0 (on track 0)"},
        {ok + track({0x00, 0xF3, 1}), "Illegal SysEx type 243 on track 0"},
        {ok + track({0x00, 0xFF, 0x00, 0x03, 0, 0, 0}), "Wrong length 3 of meta event: sequence number on track 0"},
        {ok + track({0x00, 0xFF, 0x20, 0x02, 0, 0}), "Wrong length of meta event: channel change (on track 0)"},
        {ok + track({}, {0x00, 0xFF, 0x2F, 0x01, 0}), "Wrong length of meta event: end of track 0"},
        {ok + track(kEnd), "Track 1 length was inaccurate"},
        {ok + track({0x00, 0xFF, 0x51, 0x02, 0, 0}), "Wrong length of meta event: tempo (on track 0)"},
        {ok + track({0x00, 0xFF, 0x54, 0x04, 0, 0, 0, 0}), "Wrong length of meta event: SMPTE (on track 0)"},
        {ok + track({0x00, 0xFF, 0x58, 0x01, 4}), "Wrong length of meta event: time signature (on track 0)"},
        {ok + track({0x00, 0xFF, 0x59, 0x03, 0, 0, 0}), "Wrong length of meta event: key signature (on track 0)"},
        // Running status does not carry over a meta or system-exclusive event.
        {ok + track({0x00, 0x90, 60, 100, 0x00, 0xFF, 0x01, 0x00, 0x10, 60, 0}), "Illegal status 0 (on track 0)"},
        {ok + track({0x00, 0x90, 60, 100, 0x00, 0xF0, 0x01, 0xF7, 0x10, 60, 0}), "Illegal status 0 (on track 0)"},
    };
    PopupPresenter* const previousPopups = &PopupPresenter::shared(); // put back at the end
    // A local object installed as the shared presenter, so the earlier one has to be installed
    // again before this test returns.
    testing::RecordingPopupPresenter popups;
    PopupPresenter::install(&popups);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(load(c.file));
        const std::string log = ::testing::internal::GetCapturedStderr();
        // The leading ": " and the newline pin the reason to the end of a log line, so a longer or
        // merely similar message does not match.
        EXPECT_NE(log.find(std::string(": ") + c.reason + "\n"), std::string::npos) << log;
        // The user reads which file it was and what to do, not the reason.
        const std::vector<PopupContent> shown = popups.shown();
        EXPECT_EQ(shown.empty() ? std::string() : shown.back().text,
                  "in.mid could not be imported: it is not a readable MIDI file. Choose another file, or "
                  "export it again as a standard MIDI file and import that.");
    }
    // One popup for each refused file, neither more nor fewer.
    EXPECT_EQ(popups.shown().size(), std::size(cases));
    PopupPresenter::install(previousPopups);
    // An empty path and a file that does not exist must also answer false. They come after the
    // count and with the earlier presenter back in place, so they do not affect it.
    EXPECT_FALSE(MidiFileIO(song_).loadMidiFile({}));
    EXPECT_FALSE(MidiFileIO(song_).loadMidiFile(home_.path() / "missing.mid"));
}

TEST_F(MidiFileIOTest, RunningStatusAfterAChannelMessageIsRead) {
    // The pair 62, 90 has no status byte and takes over the 0x90 before it, and the final 62, 0
    // takes over the 0x80. Read wrongly, key 62 would be lost or the file refused.
    ASSERT_TRUE(load(header(0, 1) + track({0x00, 0x90, 60, 100, 0x00, 62, 90, 0x30, 0x80, 60, 0, 0x00, 62, 0})));
    EXPECT_EQ(keys(*midiTrack(1)), (std::vector<uint8_t>{60, 62}));
}

TEST_F(MidiFileIOTest, AHeaderTrackCountBeyondTheSongLimitStopsAtTheLimit) {
    // Leaves room for one track. The first chunk with notes fills it, the second is dropped, and
    // the import still succeeds.
    for (uint16_t i = 0; i < Song::kMaxTracks - 1; ++i) testing::appendTrack<MidiTrack>(song_);
    ASSERT_TRUE(load(header(1, 60000) + track({}) + track(note(0, 60)) + track(note(1, 62))));
    EXPECT_EQ(song_.getTrackCount(), Song::kMaxTracks);
    EXPECT_EQ(keys(*midiTrack(Song::kMaxTracks)), std::vector<uint8_t>{60});
}

TEST_F(MidiFileIOTest, AHeaderDeclaringManyTracksAddsOnlyTheTracksItsChunksFill) {
    testing::NoticeCounter trackListChanges("trackListChanged");
    ASSERT_TRUE(load(header(1, 10000) + track({}) + track(note(0, 60))));
    EXPECT_EQ(song_.getTrackCount(), 1);
    EXPECT_LE(trackListChanges.count(), 2); // the one track added, not ten thousand
    // A header with no chunk at all is accepted as well and leaves the song as it was.
    ASSERT_TRUE(load(header(1, 10000)));
    EXPECT_EQ(song_.getTrackCount(), 1);
}

TEST_F(MidiFileIOTest, AnImportPostsItsTrackNoticesOnceWhenItsTracksAreComplete) {
    const Bytes ok = header(0, 1);
    struct Case {
        const char* name;
        Bytes file;
        uint16_t tracks;
        int notices;
    };
    // The columns are the tracks the song ends up with and how often each notice is posted. The
    // refused file has already delivered a note, so its track is kept and announced like a
    // complete one.
    const Case cases[] = {
        {"three channels", ok + track(note(0, 60) + note(1, 62) + note(2, 64)), 3, 1},
        {"refused after its first track", ok + track(note(0, 60) + Bytes{0x00, 0xF3, 1}), 1, 1},
        {"no channel event", ok + track({}), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Song song(automator_);
        // Filled in by the observer at the moment of the notice, since reading the song after
        // load() would not show whether it was complete when listeners were told.
        int tracksAtNotice = -1, insertsAtNotice = -1;
        const auto token = platform::NotificationCenter::defaultCenter().observe(
            "trackListChanged", nullptr, [&](const platform::Notification&) {
                tracksAtNotice = song.getTrackCount();
                const auto last = song.getTrackNumber(song.getTrackCount());
                insertsAtNotice = last && last->bus() ? last->bus()->getEffectCount() : -1;
            });
        testing::NoticeCounter instrChanged("instrChanged");
        testing::NoticeCounter listChanged("trackListChanged");
        ::testing::internal::CaptureStderr();
        load(c.file, song);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(song.getTrackCount(), c.tracks);
        EXPECT_EQ(instrChanged.onTestThread(), c.notices);
        EXPECT_EQ(listChanged.onTestThread(), c.notices);
        // Without a notice the observer never ran and both values are still -1.
        if (c.notices == 0) continue;
        EXPECT_EQ(tracksAtNotice, c.tracks);
        EXPECT_EQ(insertsAtNotice, 2); // the default inserts are in place
    }
}

TEST_F(MidiFileIOTest, DataBytesWithTheTopBitSetAreMasked) {
    // 0x80 | 60 is 0xBC, which would be a status byte elsewhere; in a data position only the low
    // seven bits count, so the key is 60 and the velocity 100.
    ASSERT_TRUE(load(header(0, 1) + track({0x00, 0x90, 0x80 | 60, 0x80 | 100, 0x30, 0x80, 0x80 | 60, 0})));
    const auto r = region(*midiTrack(1));
    ASSERT_EQ(r->notes().size(), 1u);
    EXPECT_EQ(r->notes()[0]->key(), 60);
    EXPECT_EQ(r->notes()[0]->velocity(), 100);
}

TEST_F(MidiFileIOTest, ANoteNeverEndedLastsToTheEndOfItsTrackAndIsExported) {
    // Note on at 0, a text event at 96, the end of the track; division 48 = song ticks.
    ASSERT_TRUE(load(header(1, 3) + track({}) + track({0x00, 0x90, 60, 100, 0x60, 0xFF, 0x01, 0x00}) +
                     track({0x00, 0x91, 62, 100, 0x10, 0xFF, 0x01, 0x00})));
    ASSERT_EQ(song_.getTrackCount(), 2);
    // The end of the chunk closes the note: 0x60 = 96 ticks in the first track and 0x10 = 16 in
    // the second, each up to its text event.
    for (const auto& [number, length] : {std::pair{1, 96u}, std::pair{2, 16u}}) {
        const auto r = region(*midiTrack(uint16_t(number)));
        ASSERT_EQ(r->notes().size(), 1u) << number;
        EXPECT_EQ(r->notes()[0]->length(), length) << number;
    }
    // Reading the export back shows that the open note was written with a proper end, as it has
    // its 96 ticks again.
    ASSERT_TRUE(MidiFileIO(song_).writeMidiFile(home_.path() / "out.mid", "Open"));
    testing::FakeAutomator automator;
    Song back(automator);
    ASSERT_TRUE(MidiFileIO(back).loadMidiFile(home_.path() / "out.mid"));
    ASSERT_EQ(back.getTrackCount(), 2);
    EXPECT_EQ(region(*std::dynamic_pointer_cast<MidiTrack>(back.getTrackNumber(1)))->notes()[0]->length(), 96u);
}

/** Writes `prefix` followed by zeros up to 64 GiB, sparse so that it takes no disk: a reader
    that read past a bound would run out of memory. */
void writeEndlessFile(const stdfs::path& path, const Bytes& prefix) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, prefix.data(), prefix.size()), ssize_t(prefix.size()));
    // Extending with ftruncate adds a hole that reads as zeros. The ASSERT above only leaves this
    // function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    EXPECT_EQ(::ftruncate(fd, off_t(64) << 30), 0);
    ::close(fd);
}

TEST_F(MidiFileIOTest, NoMoreIsReadThanTheHeaderAllows) {
    const stdfs::path endless = home_.path() / "endless.mid";
    // The wrong tag must be refused from the header alone. The next file is correct and declares
    // one track, so reading has to end after that chunk and leave the zeros untouched.
    ASSERT_NO_FATAL_FAILURE(writeEndlessFile(endless, Bytes{'R', 'I', 'F', 'F'} + be(6, 4) + Bytes(6, 0)));
    EXPECT_FALSE(MidiFileIO(song_).loadMidiFile(endless));
    ASSERT_NO_FATAL_FAILURE(writeEndlessFile(endless, header(0, 1) + track(note(0, 60))));
    EXPECT_TRUE(MidiFileIO(song_).loadMidiFile(endless));
    EXPECT_EQ(song_.getTrackCount(), 1);
}

class MidiFileWriteTest : public MidiFileIOTest {
protected:
    std::shared_ptr<MidiTrack> addTrack(uint32_t instrId) {
        return SongTrackList(song_).addMidiTrackWithInstr(InstrLibrary::sharedInstance().getInstrWithId(instrId), true);
    }
    static void addNote(MidiRegion& r, uint32_t pos, uint32_t length, uint8_t key, uint8_t velocity) {
        auto n = std::make_shared<MidiNote>();
        n->setPos(pos);
        n->setLength(length);
        n->setKey(key);
        n->setVelocity(velocity);
        r.addNote(n);
    }
    // For a control change, key is the controller number and value its setting; the round trip
    // leaves key at 0 for pitch bend and channel aftertouch.
    static void addEvent(MidiRegion& r, int32_t type, uint32_t pos, uint8_t key, uint16_t value) {
        auto e = std::make_shared<MidiEvent>();
        e->setType(type);
        e->setPos(pos);
        e->setKey(key);
        e->setValue(value);
        r.addEvent(e);
    }
};

TEST_F(MidiFileWriteTest, WritesFormatOneWithATempoTrack) {
    song_.setTempo(100);
    song_.setSignature(3);
    auto piano = addTrack(kGuitarId);
    piano->setVolume(0.5f);
    auto kit = addTrack(kKitId);
    for (const auto& t : {piano, kit}) {
        auto r = testing::makeRegion<MidiRegion>(0, 192);
        addNote(*r, 0, 48, 60, 100);
        t->addRegion(r);
    }
    ASSERT_TRUE(MidiFileIO(song_).writeMidiFile(home_.path() / "out.mid", "My Song"));
    const Bytes b = testing::readAll(home_.path() / "out.mid");
    // Three tracks: the tempo track comes first, then one for each MIDI track.
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 14), header(1, 3, 48));
    const Bytes tempoTrack = Bytes{0x00, 0xFF, 0x03, 7, 'M', 'y', ' ', 'S', 'o', 'n', 'g'} +
                             Bytes{0x00, 0xFF, 0x58, 0x04, 3, 2, 24, 8} + Bytes{0x00, 0xFF, 0x51, 0x03} +
                             be(600000, 3) + Bytes{0x60, 0xFF, 0x2F, 0x00};
    // Compares the chunk with its 8 bytes of tag and length. The expected bytes contain their own
    // end event at delta 0x60, so track() gets an empty end.
    EXPECT_EQ(Bytes(b.begin() + 14, b.begin() + 14 + 8 + ptrdiff_t(tempoTrack.size())), track(tempoTrack, {}));
    // Offset of the guitar's chunk: 14 for the file header, 8 for the chunk header and 30 for the
    // tempo events make 52.
    const size_t first = 14 + 8 + tempoTrack.size();
    // The name is written twice, as track name (meta event 03) and as instrument name (04); both
    // are "Guitar" here.
    const Bytes names = Bytes{0x00, 0xFF, 0x03, 6, 'G', 'u', 'i', 't', 'a', 'r', 0x00, 0xFF, 0x04, 6} +
                        Bytes{'G', 'u', 'i', 't', 'a', 'r'};
    // Program 30 is stored as 29. Volume 0.5 gives 63, as 0.5 * 127 = 63.5 is cut off, and the
    // centred pan is 63 too. The note off carries velocity 64.
    const Bytes start = names + Bytes{0x00, 0xC0, 29, 0x00, 0xB0, 7, 63, 0x00, 0xB0, 10, 63} +
                        Bytes{0x00, 0x90, 60, 100, 0x30, 0x80, 60, 64, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(Bytes(b.begin() + ptrdiff_t(first), b.begin() + ptrdiff_t(first + 8 + start.size())), track(start, {}));
    // The kit plays on channel 10.
    const size_t second = first + 8 + start.size();
    EXPECT_NE(std::search(b.begin() + ptrdiff_t(second), b.end(), kNoteOnKit.begin(), kNoteOnKit.end()), b.end());
}

TEST_F(MidiFileWriteTest, TheTrackCountCountsEveryMidiTrack) {
    // More than 255 tracks, so that the high byte of the count is needed: with the tempo track it
    // is 301, stored as 01 2D. The low byte alone would read 45.
    for (int i = 0; i < 300; ++i) addTrack(kPianoId);
    ASSERT_TRUE(MidiFileIO(song_).writeMidiFile(home_.path() / "out.mid", "Many"));
    const Bytes b = testing::readAll(home_.path() / "out.mid");
    EXPECT_EQ(b[10] << 8 | b[11], 301);
}

TEST_F(MidiFileWriteTest, ARoundTripKeepsNotesAndEvents) {
    auto t = addTrack(kPianoId);
    auto r = testing::makeRegion<MidiRegion>(0, 384);
    // The first two notes overlap, from 0 to 24 and from 12 to 112, so each note off has to find
    // the note of its own key.
    addNote(*r, 0, 24, 60, 100);
    addNote(*r, 12, 100, 64, 80);
    addNote(*r, 200, 48, 67, 127);
    addEvent(*r, MidiEvent::kControlChange, 10, 1, 64);
    // 10000 needs both 7-bit halves of a pitch bend message: 78 * 128 + 16. Losing or swapping one
    // would change the value.
    addEvent(*r, MidiEvent::kPitchBend, 30, 0, 10000);
    addEvent(*r, MidiEvent::kChannelAftertouch, 50, 0, 33);
    t->addRegion(r);
    ASSERT_TRUE(MidiFileIO(song_).writeMidiFile(home_.path() / "out.mid", "Round"));

    testing::FakeAutomator automator;
    Song back(automator);
    ASSERT_TRUE(MidiFileIO(back).loadMidiFile(home_.path() / "out.mid"));
    ASSERT_EQ(back.getTrackCount(), 1);
    const auto rb = region(*std::dynamic_pointer_cast<MidiTrack>(back.getTrackNumber(1)));
    ASSERT_EQ(rb->notes().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rb->notes()[i]->pos(), r->notes()[i]->pos());
        EXPECT_EQ(rb->notes()[i]->length(), r->notes()[i]->length());
        EXPECT_EQ(rb->notes()[i]->key(), r->notes()[i]->key());
        EXPECT_EQ(rb->notes()[i]->velocity(), r->notes()[i]->velocity());
    }
    // The written volume and pan controllers come back as events too.
    std::vector<std::tuple<int32_t, uint32_t, uint8_t, uint16_t>> events;
    // Plain tuples let the whole list be compared at once, its order included: the two written
    // controllers at tick 0 come ahead of the song's own events.
    for (const auto& e : rb->events()) events.emplace_back(e->type(), e->pos(), e->key(), e->value());
    const std::vector<std::tuple<int32_t, uint32_t, uint8_t, uint16_t>> expected = {
        {MidiEvent::kControlChange, 0, 7, 127},     {MidiEvent::kControlChange, 0, 10, 63},
        {MidiEvent::kControlChange, 10, 1, 64},     {MidiEvent::kPitchBend, 30, 0, 10000},
        {MidiEvent::kChannelAftertouch, 50, 0, 33}};
    EXPECT_EQ(events, expected);
}

} // namespace
} // namespace tonaro
