// The project file's bytes made in memory: chunk sizes, the regions' bytes kept from one save to
// the next, and what the save holds while it makes them.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Audio/Automator.h"
#include "Model/File/ChunkFile.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Sound/SNSound.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/LoadScale.h"

namespace tonaro {
namespace {

// Upper bound in seconds for the polling loops of the two threaded tests. Those loops leave as
// soon as their condition holds, so the limit is reached when something is stuck, and the test
// then fails instead of hanging.
constexpr double kSafetySeconds = 10;
/** Automation types and the targets of tracks 1 and 2. */
constexpr uint32_t kVolume = 1, kPan = 2, kFirstSend = 4;
// These are automation target ids, not track numbers. Maps from lanePieces are keyed by 100 and
// 200, while maps from trackPieces and regionPieces are keyed by the numbers append gives out,
// such as 1 and 2.
constexpr int32_t kFirstTrack = 100, kSecondTrack = 200;
/** A synth parameter that presets set: the filter's cutoff. */
constexpr int32_t kSynthCutoff = 66;

// Copies four bytes with memcpy, because the offset need not be aligned for a uint32_t. The value
// comes out in the host's byte order, and `at + 4` must not pass the end of `bytes`.
uint32_t le32At(const std::string& bytes, size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

TEST(ChunkFileInMemory, ChunksGetTheirSizesAndTheBufferKeepsItsCapacity) {
    // The old text shows whether createInMemory starts from an empty buffer: had it been kept, the
    // size and every offset checked below would be off by 16. The reserve of 4096 is far above the
    // 30 bytes written, so nothing here needs the string to grow.
    std::string bytes = "left from before";
    bytes.reserve(4096);
    const size_t capacity = bytes.capacity();
    auto file = ChunkFile::createInMemory(bytes);
    const uint64_t outer = file->beginChunk("OUTR");
    file->write(uint16_t(7));
    const uint64_t inner = file->beginChunk("INNR");
    file->write(1.5f);
    // Chunks are closed from the inside out. The outer size can be known once the inner chunk is
    // complete, since it counts the inner header and payload too.
    file->endChunk(inner);
    file->endChunk(outer);
    file->writeChunkHeader("LAST", 0);
    EXPECT_FALSE(file->error());

    // OUTR's header takes 8 bytes and its uint16 2, INNR's header 8 and its float 4, LAST's header
    // 8: 30 in all. That puts INNR at 10, its size field at 14 and LAST at 22.
    ASSERT_EQ(bytes.size(), 4 + 4 + 2 + 4 + 4 + 4 + 8u) << "what was in the buffer is gone";
    EXPECT_EQ(bytes.substr(0, 4), "OUTR");
    // A chunk's size leaves out its own 8-byte header but includes nested chunks whole: 2 for the
    // uint16, 8 for INNR's header and 4 for the float make 14.
    EXPECT_EQ(le32At(bytes, 4), 2 + 8 + 4u);
    EXPECT_EQ(bytes.substr(10, 4), "INNR");
    EXPECT_EQ(le32At(bytes, 14), 4u);
    EXPECT_EQ(bytes.substr(22, 4), "LAST");
    EXPECT_EQ(file->position(), bytes.size());
    // An unchanged capacity shows that the caller's allocation was written into, which lets a
    // buffer be used for one save after another without being allocated again.
    EXPECT_EQ(bytes.capacity(), capacity) << "the buffer was replaced";
}

ProjectBytes cut(const std::vector<std::string>& pieces) {
    ProjectBytes bytes;
    // The loop variable is a copy because the vector is const. That copy is then moved into the
    // bytes, one append for each string, so the caller's list decides where the cuts fall.
    for (std::string piece : pieces) bytes.append(std::move(piece));
    return bytes;
}

// The shorter and longer cases share their whole common part with the reference, so a comparison
// that stops at the end of one side would wrongly call them equal. The differing case changes just
// the last of 12 bytes, in the second piece.
TEST(ProjectBytesTest, BytesCompareByContentHoweverTheyAreCut) {
    const ProjectBytes whole = cut({"HEADTINFTREG"});
    struct Case {
        const char* what;
        ProjectBytes other;
        bool same;
    } cases[] = {
        {"cut elsewhere", cut({"HE", "ADTI", "NFTREG"}), true},
        {"cut at every byte", cut({"H", "E", "A", "D", "T", "I", "N", "F", "T", "R", "E", "G"}), true},
        {"a byte differs", cut({"HEADT", "INFTREX"}), false},
        {"shorter", cut({"HEADTINF"}), false},
        {"longer", cut({"HEADTINFTREG", "!"}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Asked in both directions, because the two sides are cut differently and a walk over the
        // pieces could run out on either side first.
        EXPECT_EQ(whole.sameBytesAs(c.other), c.same);
        EXPECT_EQ(c.other.sameBytesAs(whole), c.same);
        const std::string joined = c.other.joined();
        EXPECT_EQ(whole.equals(std::vector<uint8_t>(joined.begin(), joined.end())), c.same);
    }
}

/** A sound playing a short silent WAV file made in `folder`. */
std::shared_ptr<SNSound> takeIn(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path path = folder / name;
    testing::writeSilentWav(path, 4410);
    auto sound = std::make_shared<SNSound>();
    // Switched off before the file is set, so the setting is already in force when the file is
    // taken in.
    sound->setAutoReadWriteTempo(false);
    // EXPECT rather than ASSERT, since ASSERT macros return without a value and so can't be used
    // in a function that returns one. On failure the sound is still handed back.
    EXPECT_TRUE(sound->setAudioFile(path.string())) << path;
    return sound;
}

// The helpers build a song track by track, and the order of the calls fixes the track numbers that
// tests look pieces up by. The song, its automator, the saving object and the home folder come
// from the fixture base.
class ProjectFileBytesTest : public ::testing::Test, public testing::ProjectFileFixture {
protected:
    /** What a case of the edits' table changes. */
    struct Edited {
        MidiTrack& track;
        MidiRegion& region;
        MidiTrack& synthTrack;
        Synthelle& synth;
        SoundLane& lane;
        AudioRegion& audio;
        Automator& automator;
        const std::filesystem::path& folder;
    };

    std::shared_ptr<MidiTrack> addTrackWithNotes(int notes) {
        auto track = std::make_shared<MidiTrack>();
        track->setBus(std::make_shared<SNBus>());
        auto region = std::make_shared<MidiRegion>();
        // Notes start 12 apart and last 6, so they never overlap and the region ends after the
        // last one. With 20 notes the region is 240 long, and the last note runs from 228 to 234.
        region->setLength(uint32_t(notes) * 12);
        for (int n = 0; n < notes; ++n) {
            auto note = std::make_shared<MidiNote>();
            note->setPos(uint32_t(n) * 12);
            note->setLength(6);
            note->setKey(60);
            region->addNote(note);
        }
        track->addRegion(region);
        // Appended last, so the track already has its bus and region when it becomes visible in
        // the song's list.
        append(track);
        return track;
    }
    std::shared_ptr<MidiTrack> addSynthTrack() {
        auto track = std::make_shared<MidiTrack>();
        track->setBus(std::make_shared<SNBus>());
        track->setInstr(InstrLibrary::sharedInstance().createSynthelleInstr(), true);
        append(track);
        return track;
    }
    /** An audio track with a region playing a take: a short WAV file in the home. */
    std::shared_ptr<SoundLane> addAudioTrack() {
        auto lane = std::make_shared<SoundLane>();
        lane->setBus(std::make_shared<SNBus>());
        auto region = std::make_shared<AudioRegion>();
        region->setAutoFillCache(false);
        // Each call writes the same file name again but makes its own SNSound. Two audio tracks
        // therefore play one path through separate objects, and a tempo set on one sound is not
        // set on the other.
        region->setSound(takeIn(home.path(), "Take 1.wav"));
        region->setLength(96);
        lane->addRegion(region);
        append(lane);
        return lane;
    }
    /** A volume lane on track 1 and a pan lane on track 2, each of `points` points on a ramp. */
    void addLanes(uint32_t points) {
        // Points lie 24 ticks apart, at 0, 24, 48 and so on, and tests delete by these positions:
        // tick 48 is the third point. With 20 points the volume climbs from 0.1 to 0.29 and the
        // pan from -0.5 to -0.12, the last point being at 456.
        for (uint32_t i = 0; i < points; ++i) {
            automator.writeValue(0.1f + 0.01f * float(i), i * 24, 2, kVolume, kFirstTrack, false, false);
            automator.writeValue(-0.5f + 0.02f * float(i), i * 24, 2, kPan, kSecondTrack, false, false);
        }
    }
    void append(const std::shared_ptr<TrackTemplate>& track) {
        platform::MonitorGuard lock(song.tracksLock());
        song.tracks().push_back(track);
        // The number is the list's size after the push, so numbering starts at 1. It is set under
        // the same lock, so another thread that takes the lock can't find the track in the list
        // without its number.
        track->setTrackNumber(uint16_t(song.tracks().size()));
    }
};

/** A synth's state with the cutoff at `cutoff`, as a preset holds it. */
std::vector<uint8_t> presetWithCutoff(double cutoff) {
    Synthelle other;
    other.setParameter(kSynthCutoff, cutoff);
    // If the synth returns no data, the result is an empty vector and the failure is not reported
    // here.
    return other.savePresetToData().value_or(std::vector<uint8_t>());
}

Synthelle& synthOf(const MidiTrack& track) {
    // The track must have an instrument. A synth of another type makes the reference cast throw
    // std::bad_cast. Fetch the reference again after the track is given another instrument, as it
    // refers to the synth of the old one.
    return dynamic_cast<Synthelle&>(*track.instr()->synth());
}

/** The pieces of the bytes that are a chunk `id` ("TREG", "KMXP": the track number after the
    size and a 16-bit field), by track number. */
std::map<uint16_t, const std::string*> trackPieces(const ProjectBytes& bytes, const char* id) {
    // The map holds plain pointers into the pieces, so the ProjectBytes must outlive it. Tests use
    // the addresses to tell a piece that was kept from one that was written again with equal
    // content. If two pieces carry the same track number, the later one wins.
    std::map<uint16_t, const std::string*> pieces;
    // The id takes 4 bytes, the size 4 and the field 2, so the number sits at offset 10, low byte
    // first: bytes 2C 01 give 0x2C + 0x100 = 300. The uint8_t casts keep a byte above 0x7F from
    // being sign-extended and spoiling the high bits.
    for (const auto& piece : bytes.pieces())
        if (piece->compare(0, 4, id) == 0)
            pieces[uint16_t(uint8_t((*piece)[10]) | uint8_t((*piece)[11]) << 8)] = piece.get();
    return pieces;
}

std::map<uint16_t, const std::string*> regionPieces(const ProjectBytes& bytes) {
    return trackPieces(bytes, "TREG");
}

/** The "AUTO" pieces of the bytes by their lane's target (after the size and the 16-bit type). */
std::map<int32_t, const std::string*> lanePieces(const ProjectBytes& bytes) {
    // Keyed by target alone, so two lanes of different types on one target would share an entry.
    // The tests that use this map have one lane for each target.
    std::map<int32_t, const std::string*> pieces;
    for (const auto& piece : bytes.pieces())
        if (piece->compare(0, 4, "AUTO") == 0) pieces[int32_t(le32At(*piece, 10))] = piece.get();
    return pieces;
}

TEST_F(ProjectFileBytesTest, AfterEachEditTheBytesAreThoseOfAFirstSave) {
    // Cases run in order on one song and nothing is reset between them, so the order matters. The
    // added region lets one be deleted later with another left over, and the added send lane is
    // the one the last case deletes, for any target, because the swap and shift before it may have
    // changed its target.
    struct Case {
        const char* what;
        std::function<void(Edited&)> edit;
    } cases[] = {
        {"a note moved", [](Edited& e) { e.region.notes()[3]->setPos(5); }},
        {"a note's length", [](Edited& e) { e.region.notes()[3]->setLength(2); }},
        {"a note's key", [](Edited& e) { e.region.notes()[3]->setKey(61); }},
        {"a note's velocity", [](Edited& e) { e.region.notes()[3]->setVelocity(1); }},
        {"a note's channel", [](Edited& e) { e.region.notes()[3]->setChannel(9); }},
        {"a note added", [](Edited& e) { e.region.addNote(e.region.notes()[0]->copy()); }},
        {"notes deleted",
         [](Edited& e) {
             e.region.deleteNotes({e.region.notes()[0], e.region.notes()[1]});
         }},
        {"an event added",
         [](Edited& e) {
             auto event = std::make_shared<MidiEvent>();
             event->setType(MidiEvent::kControlChange);
             event->setKey(7);
             event->setValue(90);
             e.region.addEvent(event);
         }},
        {"an event's value", [](Edited& e) { e.region.events()[0]->setValue(3); }},
        {"events deleted",
         [](Edited& e) { e.region.deleteEvents(MidiRegion::EventList(e.region.events())); }},
        {"the region moved", [](Edited& e) { e.region.setPos(e.region.pos() + 48); }},
        {"the region's length", [](Edited& e) { e.region.setLength(e.region.length() + 48); }},
        {"the region renamed", [](Edited& e) { e.region.setName(std::string("Verse"), false); }},
        {"the region muted", [](Edited& e) { e.region.setMute(!e.region.mute()); }},
        {"the region's gain", [](Edited& e) { e.region.setGain(0.25f); }},
        {"the region's fades", [](Edited& e) { e.region.setAttackTicks(e.region.attackTicks() + 3); }},
        {"a region added", [](Edited& e) { e.track.addRegion(e.region.deepCopy()); }},
        {"the region moved by its content", [](Edited& e) { e.region.moveByTicks(12); }},
        {"the track renumbered",
         [](Edited& e) { e.track.setTrackNumber(uint16_t(e.track.trackNumber() + 10)); }},
        {"the region deleted",
         [](Edited& e) {
             // The deletion runs under the regions lock, as another thread may be using the list.
             // `region` is a copy of the shared pointer, not a reference to the list's element,
             // which the deletion removes.
             platform::MonitorGuard lock(e.track.regionsLock());
             const auto region = e.track.regions().front();
             e.track.deleteRegion(region);
         }},
        {"a synth parameter set from its panel", [](Edited& e) { e.synth.setParameter(kSynthCutoff, 0.3); }},
        {"an arpeggio step set",
         [](Edited& e) { e.synth.setParameter(Synthelle::getArpeggiatorParameterID(2, 0), 0.7); }},
        {"a preset loaded", [](Edited& e) { e.synth.loadPresetFromData(presetWithCutoff(0.9)); }},
        {"a preset file loaded",
         [](Edited& e) {
             Synthelle other;
             other.setParameter(kSynthCutoff, 0.1);
             const std::string file = (e.folder / "Dark.kmxpreset").string();
             // An ASSERT inside a lambda leaves just the lambda, not the test. The case still
             // fails, and the test goes on to compare the bytes.
             ASSERT_TRUE(other.savePresetToFile(file));
             e.synth.loadPresetFromFile(file);
         }},
        {"the preset renamed", [](Edited& e) { e.synth.setPresetName(std::string("Lead")); }},
        {"the synth track renumbered",
         [](Edited& e) { e.synthTrack.setTrackNumber(uint16_t(e.synthTrack.trackNumber() + 20)); }},
        {"the synth replaced",
         [](Edited& e) {
             e.synthTrack.setInstr(InstrLibrary::sharedInstance().createSynthelleInstr(), true);
         }},
        {"an audio region moved", [](Edited& e) { e.audio.setPos(e.audio.pos() + 96); }},
        {"an audio region's in-point", [](Edited& e) { e.audio.setInPoint(100); }},
        {"an audio region's pitch", [](Edited& e) { e.audio.setPitch(1.5f, 2, 1.0f, 128); }},
        {"an audio region's stretch", [](Edited& e) { e.audio.setStretch(1.5f, 2); }},
        {"an audio region follows the tempo",
         [](Edited& e) { e.audio.setAutoStretch(true, true, false, 120, -1); }},
        {"the take's tempo", [](Edited& e) { e.audio.sound()->setTempo(100); }},
        {"the take renamed",
         [](Edited& e) {
             ASSERT_TRUE(e.audio.sound()->renameAudioFile((e.folder / "Take 2.wav").string()));
         }},
        {"another take", [](Edited& e) { e.audio.setSound(takeIn(e.folder, "Take 3.wav")); }},
        {"the take's file lost",
         [](Edited& e) { EXPECT_FALSE(e.audio.sound()->setAudioFile((e.folder / "Gone.wav").string())); }},
        {"the region's missing file named",
         [](Edited& e) { e.audio.setMissingFileName(std::string("Take 1.wav")); }},
        {"an audio region added", [](Edited& e) { e.lane.addRegion(e.audio.shallowCopy()); }},
        {"an audio track renumbered",
         [](Edited& e) { e.lane.setTrackNumber(uint16_t(e.lane.trackNumber() + 30)); }},
        {"an automation point written",
         [](Edited& e) { e.automator.writeValue(0.7f, 30, 2, kVolume, kFirstTrack, false, false); }},
        {"an automation point deleted",
         [](Edited& e) { EXPECT_TRUE(e.automator.deleteValuesAt(48, 0, kVolume, kFirstTrack)); }},
        {"automation points moved",
         [](Edited& e) {
             // The move works on selected points, so the lane's points have to be selected first.
             // The count returned must be above zero, or the case would have tested nothing.
             e.automator.selectAll(true, kVolume, kFirstTrack);
             EXPECT_GT(e.automator.moveSelectionByTicks(5, 0.1f, kVolume, kFirstTrack), 0u);
         }},
        {"automation points thinned",
         [](Edited& e) { EXPECT_TRUE(e.automator.reduceByFactor(0.5f, 0, 100000, kPan, kSecondTrack)); }},
        {"a lane switched off", [](Edited& e) { e.automator.setEnabled(false, kVolume, kFirstTrack); }},
        {"a lane no longer read",
         [](Edited& e) { EXPECT_TRUE(e.automator.setRead(false, false, kPan, kSecondTrack)); }},
        {"a lane added",
         [](Edited& e) { e.automator.writeValue(0.2f, 0, 2, kFirstSend, kFirstTrack, false, false); }},
        {"two targets' lanes swapped", [](Edited& e) { e.automator.swapTargetId(kFirstTrack, kSecondTrack); }},
        {"the lanes' targets shifted", [](Edited& e) { e.automator.shiftTargetIds(kFirstTrack, 100); }},
        {"a lane deleted",
         [](Edited& e) { e.automator.deleteAutomationWithType(kFirstSend, Automator::kAnyTarget); }},
    };
    const auto track = addTrackWithNotes(20);
    {
        // Gives the region an event from the start, so the first bytes kept already contain one.
        auto event = std::make_shared<MidiEvent>();
        event->setType(MidiEvent::kControlChange);
        event->setKey(1);
        event->setValue(64);
        std::dynamic_pointer_cast<MidiRegion>(track->regions().front())->addEvent(event);
    }
    // Completes four tracks numbered 1 to 4. The renumbering cases turn track 1 into 11, the synth
    // track 3 into 23 and the audio track 4 into 34, so no two tracks ever share a number.
    addTrackWithNotes(20);
    const auto synthTrack = addSynthTrack();
    const auto lane = addAudioTrack();
    addLanes(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ProjectBytes> before = io.projectFileBytes(); // kept for the next call
        ASSERT_TRUE(before);
        std::shared_ptr<MidiRegion> region;
        {
            // The lock covers just the lookup. It is released before the edit, and the shared
            // pointer keeps the region alive even when the edit removes it from the track.
            platform::MonitorGuard lock(track->regionsLock());
            ASSERT_FALSE(track->regions().empty());
            region = std::dynamic_pointer_cast<MidiRegion>(track->regions().back());
        }
        std::shared_ptr<AudioRegion> audio;
        {
            platform::MonitorGuard lock(lane->regionsLock());
            audio = std::dynamic_pointer_cast<AudioRegion>(lane->regions().front());
        }
        Edited edited{*track, *region, *synthTrack, synthOf(*synthTrack), *lane, *audio, automator, home.path()};
        c.edit(edited);
        const std::optional<ProjectBytes> after = io.projectFileBytes();
        // A new ProjectFileIO has no bytes kept from an earlier save, so it makes every piece
        // afresh from the same song and project. Any piece that `io` wrongly reused after the edit
        // shows up as a difference from this result.
        ProjectFileIO firstSave(song);
        firstSave.setProject(io.project());
        const std::optional<ProjectBytes> fresh = firstSave.projectFileBytes();
        ASSERT_TRUE(after && fresh);
        // Guards the check below: an edit that changed nothing would let stale bytes match a first
        // save. Both checks use EXPECT_TRUE with an operator because EXPECT_EQ would print both
        // whole files on failure.
        EXPECT_TRUE(after->joined() != before->joined()) << "the edit is missing";
        EXPECT_TRUE(after->joined() == fresh->joined()) << "the bytes differ from those of a first save";
    }
}

TEST_F(ProjectFileBytesTest, AnEditOfOneTracksRegionsLeavesTheOtherTracksBytesAsTheyWere) {
    struct Case {
        const char* what;
        void (*edit)(MidiRegion&);
    } cases[] = {
        {"the region moved", [](MidiRegion& r) { r.setPos(r.pos() + 96); }},
        {"a note's key", [](MidiRegion& r) { r.notes()[4]->setKey(uint8_t(r.notes()[4]->key() + 1)); }},
        {"a note deleted", [](MidiRegion& r) { r.deleteNotes({r.notes()[0]}); }},
    };
    addTrackWithNotes(50);
    const auto edited = addTrackWithNotes(50);
    addTrackWithNotes(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ProjectBytes> before = io.projectFileBytes();
        ASSERT_TRUE(before);
        {
            platform::MonitorGuard lock(edited->regionsLock());
            // Done under the regions lock, which is let go before the next save because the save
            // takes it too. The static_cast holds since addTrackWithNotes puts nothing but a
            // MidiRegion in the track.
            c.edit(static_cast<MidiRegion&>(*edited->regions().front()));
        }
        const std::optional<ProjectBytes> after = io.projectFileBytes();
        ASSERT_TRUE(after);
        const auto was = regionPieces(*before), is = regionPieces(*after);
        ASSERT_EQ(is.size(), 3u);
        // Compares addresses, not content: the same string object must appear in both saves.
        // `before` is still alive, so its memory can't have been reused for a new string that
        // happens to get the same address.
        EXPECT_EQ(is.at(1), was.at(1)) << "the first track's regions were written again";
        EXPECT_EQ(is.at(3), was.at(3)) << "the third track's regions were written again";
        // Dereferenced, so this one compares content. A new string with the old bytes would not be
        // enough for the edited track.
        EXPECT_NE(*is.at(2), *was.at(2)) << "the edited track's regions are those of before";
    }
}

TEST_F(ProjectFileBytesTest, AnEditOfOneTrackLeavesTheSynthStatesAndAudioRegionsOfTheOthersAsTheyWere) {
    struct Case {
        const char* what;
        void (*edit)(MidiTrack& synthTrack, SoundLane& lane);
    } cases[] = {
        {"the first synth's parameter",
         [](MidiTrack& t, SoundLane&) { synthOf(t).setParameter(kSynthCutoff, 0.2); }},
        {"the first synth's preset",
         [](MidiTrack& t, SoundLane&) { synthOf(t).loadPresetFromData(presetWithCutoff(0.8)); }},
        {"the first audio region moved",
         [](MidiTrack&, SoundLane& l) {
             // The cases that go through the region list take its lock themselves, as the loop
             // calls the edit without holding any.
             platform::MonitorGuard lock(l.regionsLock());
             l.regions().front()->setPos(l.regions().front()->pos() + 96);
         }},
        {"the first take's tempo",
         [](MidiTrack&, SoundLane& l) {
             platform::MonitorGuard lock(l.regionsLock());
             asAudioRegion(l.regions().front().get())->sound()->setTempo(90);
         }},
    };
    const auto firstSynth = addSynthTrack(); // 1
    const auto firstLane = addAudioTrack();  // 2
    addSynthTrack();                         // 3
    addAudioTrack();                         // 4
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ProjectBytes> before = io.projectFileBytes();
        ASSERT_TRUE(before);
        c.edit(*firstSynth, *firstLane);
        const std::optional<ProjectBytes> after = io.projectFileBytes();
        ASSERT_TRUE(after);
        const auto synthsWere = trackPieces(*before, "KMXP"), synthsAre = trackPieces(*after, "KMXP");
        const auto regionsWere = regionPieces(*before), regionsAre = regionPieces(*after);
        // Two of each from four tracks: synth states come from tracks 1 and 3, regions from tracks
        // 2 and 4. A synth track without regions therefore has no TREG piece.
        ASSERT_EQ(synthsAre.size(), 2u);
        ASSERT_EQ(regionsAre.size(), 2u);
        EXPECT_EQ(synthsAre.at(3), synthsWere.at(3)) << "the other synth's state was written again";
        EXPECT_EQ(regionsAre.at(4), regionsWere.at(4))
            << "the other audio track's regions were written again";
        // Each case edits either the synth on track 1 or the audio on track 2, so one of the two
        // must have changed and the other may well be equal.
        EXPECT_TRUE(*synthsAre.at(1) != *synthsWere.at(1) || *regionsAre.at(2) != *regionsWere.at(2))
            << "the edited track's bytes are those of before";
    }
}

TEST_F(ProjectFileBytesTest, AnEditOfOneLaneLeavesTheOtherLanesBytesAsTheyWere) {
    struct Case {
        const char* what;
        std::function<void(Automator&)> edit;
    } cases[] = {
        {"a point written", [](Automator& a) { a.writeValue(0.9f, 7, 2, kVolume, kFirstTrack, false, false); }},
        {"a point deleted", [](Automator& a) { EXPECT_TRUE(a.deleteValuesAt(24, 0, kVolume, kFirstTrack)); }},
        {"the lane switched off", [](Automator& a) { a.setEnabled(false, kVolume, kFirstTrack); }},
    };
    addTrackWithNotes(4);
    addTrackWithNotes(4);
    // Ten points for each lane, at ticks 0 to 216. The written point at tick 7 falls between the
    // first two, and the deletion at 24 takes the second.
    addLanes(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ProjectBytes> before = io.projectFileBytes();
        ASSERT_TRUE(before);
        c.edit(automator);
        const std::optional<ProjectBytes> after = io.projectFileBytes();
        ASSERT_TRUE(after);
        const auto was = lanePieces(*before), is = lanePieces(*after);
        // Still two after the lane is switched off: a disabled lane keeps its piece, with changed
        // bytes.
        ASSERT_EQ(is.size(), 2u);
        EXPECT_EQ(is.at(kSecondTrack), was.at(kSecondTrack)) << "the other lane was written again";
        EXPECT_NE(*is.at(kFirstTrack), *was.at(kFirstTrack)) << "the edited lane's bytes are those of before";
    }
}

TEST_F(ProjectFileBytesTest, WhileASaveWaitsForOneLaneThePlaybackThreadStillGetsTheAutomation) {
    constexpr int kTicks = 1000;
    addTrackWithNotes(4);
    addTrackWithNotes(4);
    addLanes(10);
    const std::vector<Automator::LanePtr> lanes = automator.copyAutomations();
    ASSERT_EQ(lanes.size(), 2u);
    const Automator::LanePtr& second = lanes[1];
    // The baseline counts the holds that exist before the save starts, including the one in
    // `lanes`. Any rise above it means that the save has taken its own hold.
    const long heldHere = second.use_count();
    // Atomic because this thread reads it while the save may be setting it. `bytes` needs no such
    // care, as it is read after the save thread has been joined.
    std::atomic<bool> saved{false};
    std::optional<ProjectBytes> bytes;
    std::thread save;
    {
        // An editor holds the second lane's points: the save waits there.
        platform::SemaphoreGuard editing(second->lock());
        save = std::thread([&] {
            bytes = io.projectFileBytes();
            saved = true;
        });
        const auto deadline = testing::deadlineIn(kSafetySeconds);
        // The save works from its own hold of the lanes once it has them.
        while (second.use_count() == heldHere && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        // EXPECT, not ASSERT: returning here would destroy a thread that is still joinable, which
        // ends the whole process.
        EXPECT_NE(second.use_count(), heldHere) << "the save never took the lanes";
        // As the playback tick does, tick after tick: the store's lock.
        int ticks = 0;
        // tryWait doesn't block, and a failed try is simply repeated. A brief hold by the save is
        // therefore tolerated, but holding the store for the whole wait would keep the count below
        // 1000 until the deadline. `ticks` can be a plain int because this thread reads it after
        // the join.
        std::thread tick([&] {
            while (ticks < kTicks && std::chrono::steady_clock::now() < deadline) {
                if (automator.storeLock().tryWait()) {
                    ++ticks;
                    automator.storeLock().signal();
                }
                std::this_thread::yield();
            }
        });
        tick.join();
        EXPECT_EQ(ticks, kTicks) << "the save held the automation store while it waited for a lane";
        // Checked while the lane is still held. If the save had already finished, the ticks would
        // prove nothing about a save that is waiting.
        EXPECT_FALSE(saved.load()) << "the save did not wait for the lane the editor held";
    }
    // Joined after the guard's block has ended. Inside it, the save would wait for the lane and
    // this thread for the save, forever.
    save.join();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(lanePieces(*bytes).size(), 2u);
}

TEST_F(ProjectFileBytesTest, WhileASaveWaitsForOneTrackThePlaybackThreadStillGetsTheTrackList) {
    const auto first = addTrackWithNotes(10);
    const auto second = addTrackWithNotes(10);
    // Taken before the save starts, as the count to compare with. The first track is watched while
    // the second is held, so a rise shows that the save has the tracks, not that it got past the
    // held one.
    const long heldBySong = first.use_count();
    std::atomic<bool> saved{false};
    std::optional<ProjectBytes> bytes;
    std::thread save;
    {
        // An editor holds the second track's regions: the save waits there.
        platform::MonitorGuard editing(second->regionsLock());
        save = std::thread([&] {
            bytes = io.projectFileBytes();
            saved = true;
        });
        // One deadline serves both the wait for the save and the ticks after it, so time lost in
        // the first leaves less for the second.
        const auto deadline = testing::deadlineIn(kSafetySeconds);
        // The save works from its own hold of the tracks once it has them.
        while (first.use_count() == heldBySong && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_NE(first.use_count(), heldBySong) << "the save never took the tracks";
        EXPECT_TRUE(testing::tickTakesTheTrackList(song, deadline)) << "the save held the track list while it waited for a track";
        EXPECT_FALSE(saved.load()) << "the save did not wait for the track the editor held";
    }
    save.join();
    ASSERT_TRUE(bytes);
    // Both tracks' regions must be there, the held one included: the save waited for it and did
    // not leave it out.
    EXPECT_EQ(regionPieces(*bytes).size(), 2u);
}

} // namespace
} // namespace tonaro
