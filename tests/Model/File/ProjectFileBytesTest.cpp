// The project file's bytes made in memory: chunk sizes, the regions' bytes kept from one save to
// the next, and what the save holds while it makes them.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "Model/File/ChunkFile.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Sonnery/Buses/SNBus.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/support/LoadScale.h"

namespace tonaro {
namespace {

constexpr double kSafetySeconds = 10;

uint32_t le32At(const std::string& bytes, size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

TEST(ChunkFileInMemory, ChunksGetTheirSizesAndTheBufferKeepsItsCapacity) {
    std::string bytes = "left from before";
    bytes.reserve(4096);
    const size_t capacity = bytes.capacity();
    auto file = ChunkFile::createInMemory(bytes);
    const uint64_t outer = file->beginChunk("OUTR");
    file->write(uint16_t(7));
    const uint64_t inner = file->beginChunk("INNR");
    file->write(1.5f);
    file->endChunk(inner);
    file->endChunk(outer);
    file->writeChunkHeader("LAST", 0);
    EXPECT_FALSE(file->error());

    ASSERT_EQ(bytes.size(), 4 + 4 + 2 + 4 + 4 + 4 + 8u) << "what was in the buffer is gone";
    EXPECT_EQ(bytes.substr(0, 4), "OUTR");
    EXPECT_EQ(le32At(bytes, 4), 2 + 8 + 4u);
    EXPECT_EQ(bytes.substr(10, 4), "INNR");
    EXPECT_EQ(le32At(bytes, 14), 4u);
    EXPECT_EQ(bytes.substr(22, 4), "LAST");
    EXPECT_EQ(file->position(), bytes.size());
    EXPECT_EQ(bytes.capacity(), capacity) << "the buffer was replaced";
}

ProjectBytes cut(const std::vector<std::string>& pieces) {
    ProjectBytes bytes;
    for (std::string piece : pieces) bytes.append(std::move(piece));
    return bytes;
}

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
        EXPECT_EQ(whole.sameBytesAs(c.other), c.same);
        EXPECT_EQ(c.other.sameBytesAs(whole), c.same);
        const std::string joined = c.other.joined();
        EXPECT_EQ(whole.equals(std::vector<uint8_t>(joined.begin(), joined.end())), c.same);
    }
}

class ProjectFileBytesTest : public ::testing::Test, public testing::ProjectFileFixture {
protected:
    std::shared_ptr<MidiTrack> addTrackWithNotes(int notes) {
        auto track = std::make_shared<MidiTrack>();
        track->setBus(std::make_shared<SNBus>());
        auto region = std::make_shared<MidiRegion>();
        region->setLength(uint32_t(notes) * 12);
        for (int n = 0; n < notes; ++n) {
            auto note = std::make_shared<MidiNote>();
            note->setPos(uint32_t(n) * 12);
            note->setLength(6);
            note->setKey(60);
            region->addNote(note);
        }
        track->addRegion(region);
        platform::MonitorGuard lock(song.tracksLock());
        song.tracks().push_back(track);
        track->setTrackNumber(uint16_t(song.tracks().size()));
        return track;
    }
};

/** The "TREG" pieces of the bytes by track number. */
std::map<uint16_t, const std::string*> regionPieces(const ProjectBytes& bytes) {
    std::map<uint16_t, const std::string*> pieces;
    for (const auto& piece : bytes.pieces())
        if (piece->compare(0, 4, "TREG") == 0) pieces[uint16_t(uint8_t((*piece)[10]) | uint8_t((*piece)[11]) << 8)] = piece.get();
    return pieces;
}

TEST_F(ProjectFileBytesTest, AfterEachEditTheBytesAreThoseOfAFirstSave) {
    struct Case {
        const char* what;
        std::function<void(MidiTrack&, MidiRegion&)> edit;
    } cases[] = {
        {"a note moved", [](MidiTrack&, MidiRegion& r) { r.notes()[3]->setPos(5); }},
        {"a note's length", [](MidiTrack&, MidiRegion& r) { r.notes()[3]->setLength(2); }},
        {"a note's key", [](MidiTrack&, MidiRegion& r) { r.notes()[3]->setKey(61); }},
        {"a note's velocity", [](MidiTrack&, MidiRegion& r) { r.notes()[3]->setVelocity(1); }},
        {"a note's channel", [](MidiTrack&, MidiRegion& r) { r.notes()[3]->setChannel(9); }},
        {"a note added", [](MidiTrack&, MidiRegion& r) { r.addNote(r.notes()[0]->copy()); }},
        {"notes deleted", [](MidiTrack&, MidiRegion& r) { r.deleteNotes({r.notes()[0], r.notes()[1]}); }},
        {"an event added",
         [](MidiTrack&, MidiRegion& r) {
             auto event = std::make_shared<MidiEvent>();
             event->setType(MidiEvent::kControlChange);
             event->setKey(7);
             event->setValue(90);
             r.addEvent(event);
         }},
        {"an event's value", [](MidiTrack&, MidiRegion& r) { r.events()[0]->setValue(3); }},
        {"events deleted", [](MidiTrack&, MidiRegion& r) { r.deleteEvents(MidiRegion::EventList(r.events())); }},
        {"the region moved", [](MidiTrack&, MidiRegion& r) { r.setPos(r.pos() + 48); }},
        {"the region's length", [](MidiTrack&, MidiRegion& r) { r.setLength(r.length() + 48); }},
        {"the region renamed", [](MidiTrack&, MidiRegion& r) { r.setName(std::string("Verse"), false); }},
        {"the region muted", [](MidiTrack&, MidiRegion& r) { r.setMute(!r.mute()); }},
        {"the region's gain", [](MidiTrack&, MidiRegion& r) { r.setGain(0.25f); }},
        {"the region's fades", [](MidiTrack&, MidiRegion& r) { r.setAttackTicks(r.attackTicks() + 3); }},
        {"a region added", [](MidiTrack& t, MidiRegion& r) { t.addRegion(r.deepCopy()); }},
        {"the region moved by its content", [](MidiTrack&, MidiRegion& r) { r.moveByTicks(12); }},
        {"the track renumbered", [](MidiTrack& t, MidiRegion&) { t.setTrackNumber(uint16_t(t.trackNumber() + 10)); }},
        {"the region deleted",
         [](MidiTrack& t, MidiRegion&) {
             platform::MonitorGuard lock(t.regionsLock());
             const auto region = t.regions().front();
             t.deleteRegion(region);
         }},
    };
    const auto track = addTrackWithNotes(20);
    {
        auto event = std::make_shared<MidiEvent>();
        event->setType(MidiEvent::kControlChange);
        event->setKey(1);
        event->setValue(64);
        std::dynamic_pointer_cast<MidiRegion>(track->regions().front())->addEvent(event);
    }
    addTrackWithNotes(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ProjectBytes> before = io.projectFileBytes(); // kept for the next call
        ASSERT_TRUE(before);
        std::shared_ptr<MidiRegion> region;
        {
            platform::MonitorGuard lock(track->regionsLock());
            ASSERT_FALSE(track->regions().empty());
            region = std::dynamic_pointer_cast<MidiRegion>(track->regions().back());
        }
        c.edit(*track, *region);
        const std::optional<ProjectBytes> after = io.projectFileBytes();
        ProjectFileIO firstSave(song);
        firstSave.setProject(io.project());
        const std::optional<ProjectBytes> fresh = firstSave.projectFileBytes();
        ASSERT_TRUE(after && fresh);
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
            c.edit(static_cast<MidiRegion&>(*edited->regions().front()));
        }
        const std::optional<ProjectBytes> after = io.projectFileBytes();
        ASSERT_TRUE(after);
        const auto was = regionPieces(*before), is = regionPieces(*after);
        ASSERT_EQ(is.size(), 3u);
        EXPECT_EQ(is.at(1), was.at(1)) << "the first track's regions were written again";
        EXPECT_EQ(is.at(3), was.at(3)) << "the third track's regions were written again";
        EXPECT_NE(*is.at(2), *was.at(2)) << "the edited track's regions are those of before";
    }
}

TEST_F(ProjectFileBytesTest, WhileASaveWaitsForOneTrackThePlaybackThreadStillGetsTheTrackList) {
    const auto first = addTrackWithNotes(10);
    const auto second = addTrackWithNotes(10);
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
        const auto deadline = testing::deadlineIn(kSafetySeconds);
        // The save works from its own hold of the tracks once it has them.
        while (first.use_count() == heldBySong && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        bool tickGotTheList = false;
        std::thread tick([&] {
            while (!tickGotTheList && std::chrono::steady_clock::now() < deadline) {
                if (song.tracksLock().try_lock()) {
                    tickGotTheList = true;
                    song.tracksLock().unlock();
                }
                std::this_thread::yield();
            }
        });
        tick.join();
        EXPECT_TRUE(tickGotTheList) << "the save held the track list while it waited for a track";
        EXPECT_FALSE(saved.load()) << "the save did not wait for the track the editor held";
    }
    save.join();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(regionPieces(*bytes).size(), 2u);
}

} // namespace
} // namespace tonaro
