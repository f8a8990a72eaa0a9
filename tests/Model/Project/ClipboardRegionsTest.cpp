/*
 * Copies the selected regions of the shared song to a clipboard, pastes them at a track number and
 * tick, and checks where they land and which audio file they play. The paste leaves the new
 * regions selected and the sources deselected, so the checks find its result through the
 * selection. Project, file manager, undo manager and popup controller are singletons, which the
 * fixture points at a temporary home and releases again afterwards. Many cases change files
 * between copy and paste, because that is when a region's file has to be found, copied or
 * reported.
 */
#include "Model/Project/Clipboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/ClipboardRegionPaste.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/PopupRecorder.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using testing::appendTrack;
using testing::makeRegion;
using testing::writeSilentWav;

// Project, undo manager and folder structure must all be given this one name, or lookups of audio
// files and renames would refer to different projects.
constexpr const char* kProject = "Song.tqp";
// Default length of the WAV files written here; two silent files of this length count as equal
// when a paste compares them.
constexpr uint32_t kFrames = 44100;

/** The shared project with its folders in a temporary home, an empty song, instrument 1 in the
    library and the popups shown recorded. */
struct ClipboardRegionsTest : ::testing::Test {
    // Declared before the file manager, so the temporary home exists when that is constructed and
    // is destroyed after it.
    testing::TempHome home;
    FileManager files;
    Clipboard clipboard;
    // A reference into the singleton, not a song of its own: tracks added by a case stay until
    // they are cleared.
    Song& song = Project::sharedInstance().song();
    std::vector<std::shared_ptr<PopupView>> popups;

    ClipboardRegionsTest() {
        song.clear(); // the shared song keeps the tracks an earlier case of the process added
        // The singleton now refers to a member of this fixture, so the destructor has to set it
        // back to null before the member goes away.
        FileManager::setSharedInstanceForTesting(&files);
        files.createProjectFolderStructure(kProject);
        Project::sharedInstance().setProjectFileName(kProject);
        UndoManager::sharedInstance().setProjectFileName(kProject);
        // The handler captures this fixture and must be removed before it dies. Keeping the shared
        // pointers lets a case read a popup's title and text after the popup has closed.
        PopupController::sharedInstance().setShowHandlerForTesting(
            [this](const std::shared_ptr<PopupView>& p, bool) { popups.push_back(p); });
        auto piano = std::make_shared<Instrument>();
        piano->setInstrId(1);
        // A paste beyond the last track creates a MIDI track, which is expected to get this
        // instrument.
        InstrLibrary::sharedInstance().addInstr(piano);
    }
    ~ClipboardRegionsTest() override {
        // Removed first, so nothing that happens during the rest of the teardown can reach the
        // recorded list through the captured pointer.
        PopupController::sharedInstance().setShowHandlerForTesting({});
        PopupController::sharedInstance().closeAllPopups(); // a failed paste's message waits for no OK
        song.clear();                                       // its sounds' files go with the home
        FileManager::setSharedInstanceForTesting(nullptr);
    }

    fs::path audioFolder() const { return files.getProjectAudioPath(kProject); }
    /** A WAV file outside the project. */
    fs::path outsideWav(const std::string& name, uint32_t frames = kFrames) {
        // The general audio folder is not the project's own one, so a paste has to bring a file
        // from here into the project.
        const fs::path path = files.audioDir() / name;
        writeSilentWav(path, frames);
        return path;
    }
    // Creates a new sound object on each call, so two regions made from one path share the file
    // but not the sound. The file must already exist, as setting it is expected to succeed.
    static std::shared_ptr<AudioRegion> audioRegion(const fs::path& file, uint32_t pos,
                                                    bool selected = true) {
        auto sound = std::make_shared<SNSound>();
        EXPECT_TRUE(sound->setAudioFile(file.string()));
        auto region = makeRegion<AudioRegion>(pos, 96, selected);
        region->setSound(sound);
        return region;
    }
    static std::shared_ptr<MidiRegion> midiRegion(uint32_t pos, bool selected = true) {
        return makeRegion<MidiRegion>(pos, 96, selected);
    }
    // Track numbers start at 1, so number 1 is the first track appended; a number without a track
    // gives null, which the next helper turns into an empty list.
    std::shared_ptr<TrackTemplate> track(uint16_t number) const { return song.getTrackNumber(number); }
    /** The selected regions of a track: those the paste added. */
    std::vector<std::shared_ptr<RegionTemplate>> pasted(uint16_t number) const {
        const auto t = track(number);
        return t ? t->getSelectedRegions() : std::vector<std::shared_ptr<RegionTemplate>>{};
    }
    // Gives null unless exactly one region is selected and it is an audio region, so a single
    // check for non-null covers count and kind.
    std::shared_ptr<AudioRegion> pastedAudio(uint16_t number) const {
        const auto regions = pasted(number);
        return regions.size() == 1 ? std::dynamic_pointer_cast<AudioRegion>(regions[0]) : nullptr;
    }
    /** Copies one region more than a paste shows without its progress popup, all of one file. */
    void copyMoreRegionsThanAPasteShowsWithoutProgress() {
        const fs::path file = audioFolder() / "hit.wav";
        writeSilentWav(file, kFrames);
        auto lane = appendTrack<SoundLane>(song);
        // The region made here is dropped and just its sound is kept, so all regions below play
        // one shared sound object.
        const auto sound = audioRegion(file, 0)->sound();
        // The bound is inclusive on purpose: with a limit of 150 the loop runs from 0 to 150 and
        // adds 151 regions, one above the limit.
        for (uint32_t i = 0; i <= ClipboardRegionPaste::kProgressAudioRegions; ++i) {
            auto region = makeRegion<AudioRegion>(i * 96, 96, true);
            region->setSound(sound);
            lane->addRegion(region);
        }
        clipboard.copySelectedRegions();
    }
    std::vector<std::string> popupTitles() const {
        std::vector<std::string> titles;
        for (const auto& p : popups)
            titles.push_back(p->title());
        return titles;
    }
};

TEST_F(ClipboardRegionsTest, BlockKeepsItsLayoutAndStartsAtThePastePosition) {
    for (int i = 0; i < 4; ++i)
        appendTrack<MidiTrack>(song);
    // The block spans tracks 2 to 4 and starts at 192. The unselected region at 0 must not be
    // copied; if it were, it would shift the start of the block and raise the count to 3.
    track(2)->addRegion(midiRegion(192));
    track(4)->addRegion(midiRegion(384));
    track(4)->addRegion(midiRegion(0, false));
    clipboard.copySelectedRegions();
    ASSERT_TRUE(clipboard.containsRegions());
    EXPECT_EQ(clipboard.numberOfRegionsOnClipboard(), 2);

    clipboard.pasteRegionsAtTrack(1, 970); // quantised to the sixteenth at 972
    ASSERT_EQ(pasted(1).size(), 1u);
    ASSERT_EQ(pasted(3).size(), 1u);
    EXPECT_TRUE(pasted(2).empty()) << "the source regions are deselected";
    // The earliest region, at 192, lands on 972, and the one at 384 keeps its distance of 192 from
    // it. Across tracks, 2 and 4 become 1 and 3, so the gap of one track stays too.
    EXPECT_EQ(pasted(1)[0]->pos(), 972u);
    EXPECT_EQ(pasted(3)[0]->pos(), 972u + 192u);
    EXPECT_EQ(track(2)->regions().size(), 1u);
}

TEST_F(ClipboardRegionsTest, AudioRegionsPassMidiTracksAndLaterTracksFollow) {
    // The tracks are MIDI, audio, MIDI, MIDI, audio. The copied regions come from tracks 2 and 4,
    // and the paste at track 3 needs a track of the right kind for both.
    appendTrack<MidiTrack>(song);
    appendTrack<SoundLane>(song)->addRegion(audioRegion(outsideWav("loop.wav"), 0));
    appendTrack<MidiTrack>(song);
    appendTrack<MidiTrack>(song)->addRegion(midiRegion(0));
    appendTrack<SoundLane>(song);
    clipboard.copySelectedRegions();

    // Audio for track 3 (MIDI) goes on past track 4 (MIDI) to track 5; the MIDI regions of
    // the fourth source track then land beyond the last track on a new MIDI track.
    clipboard.pasteRegionsAtTrack(3, 0);
    EXPECT_EQ(pasted(5).size(), 1u);
    // Just one track is added to the five, although the block was pushed past the end: no empty
    // filler tracks appear.
    ASSERT_EQ(song.getTrackCount(), 6);
    const auto created = std::dynamic_pointer_cast<MidiTrack>(track(6));
    ASSERT_TRUE(created);
    ASSERT_TRUE(created->instr());
    EXPECT_EQ(created->instr()->instrId(), 1u);
    EXPECT_EQ(pasted(6).size(), 1u);
    // A track created by the paste also becomes the song's selected track.
    EXPECT_EQ(song.selectedTrack(), created);
}

TEST_F(ClipboardRegionsTest, AutoMoveStartsBehindTheRegionUnderThePastePosition) {
    auto target = appendTrack<MidiTrack>(song);
    target->addRegion(midiRegion(0, false));
    target->regions()[0]->setLength(100); // ends at 100, the sixteenth at 96 is nearest
    appendTrack<MidiTrack>(song)->addRegion(midiRegion(500));
    clipboard.copySelectedRegions();
    clipboard.setAutoMove(true);
    clipboard.setAutoMoveQuantGrid(16);
    // Tick 48 lies inside the region from 0 to 100, so the start moves to that region's end, 100,
    // and is then rounded on the sixteenth grid to 96. Without rounding it would be 100.
    clipboard.pasteRegionsAtTrack(1, 48);
    ASSERT_EQ(pasted(1).size(), 1u);
    EXPECT_EQ(pasted(1)[0]->pos(), 96u);

    // With the automatic move off, the same call starts at 48 although regions already lie there.
    // The size check still finds one region because this paste deselects the previous one.
    clipboard.setAutoMove(false);
    clipboard.pasteRegionsAtTrack(1, 48);
    ASSERT_EQ(pasted(1).size(), 1u);
    EXPECT_EQ(pasted(1)[0]->pos(), 48u);
}

struct FileCase {
    const char* name;
    uint32_t framesInProject; // of a file of the same name in the project; 0 = none
    // Name the region's file is expected to have in the project's audio folder after the paste.
    const char* pastedFile;
    // Whether the paste makes a new file; the pasted sound is expected to be marked as sharing its
    // audio file exactly when this is false.
    bool copied;
};

// Joins the fixture with a table of files, so the singletons are set up anew for each row.
class ClipboardFileTest : public ClipboardRegionsTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ClipboardFileTest, FileFromOutsideIsBroughtIntoTheProject) {
    const FileCase& c = GetParam();
    const fs::path source = outsideWav("drums.wav");
    // Written before the paste to provoke a name collision. One second's worth of frames equals
    // the source, while four times as many makes the content differ under the same name.
    if (c.framesInProject) writeSilentWav(audioFolder() / "drums.wav", c.framesInProject);
    appendTrack<SoundLane>(song)->addRegion(audioRegion(source, 0));
    clipboard.copySelectedRegions();
    clipboard.pasteRegionsAtTrack(1, 0);

    const auto region = pastedAudio(1);
    ASSERT_TRUE(region);
    const fs::path file = audioFolder() / c.pastedFile;
    EXPECT_EQ(fs::path(region->sound()->path()), file);
    // The region is named after the file it ends up with, without extension: drums, or drums (1)
    // when the copy had to take a new name.
    EXPECT_EQ(region->name(), std::optional<std::string>(file.stem().string()));
    // Compares two truth values, so it also fails when a numbered copy appears in a row that
    // should not produce one.
    EXPECT_EQ(fs::exists(audioFolder() / "drums (1).wav"), file.filename() == "drums (1).wav");
    // The file is copied, not moved, as it may be in use outside the project.
    EXPECT_TRUE(fs::exists(source));
    EXPECT_EQ(region->sound()->sharedAudioFile(), !c.copied);
    // A copy renamed on collision must not write its overview over that of the other file.
    EXPECT_EQ(fs::path(region->sound()->getWaveformCacheFilePath()), files.getCachePathForFilePath(file));
}

INSTANTIATE_TEST_SUITE_P(Files, ClipboardFileTest,
                         ::testing::Values(FileCase{"CopiedWhenAbsent", 0, "drums.wav", true},
                                           FileCase{"UsedWhenEqual", kFrames, "drums.wav", false},
                                           FileCase{"CopiedUnderANewNameWhenDifferent", 4 * kFrames,
                                                    "drums (1).wav", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipboardRegionsTest, RegionWithAMissingFileFailsAloneWithAPopup) {
    const fs::path gone = outsideWav("gone.wav");
    auto lane = appendTrack<SoundLane>(song);
    lane->addRegion(audioRegion(gone, 0));
    lane->addRegion(audioRegion(outsideWav("kept.wav"), 200));
    clipboard.copySelectedRegions();
    // Deleted after the copy, since the sound could not have been set up without its file. The
    // clipboard still holds the region and the paste has to notice the loss.
    fs::remove(gone);
    clipboard.pasteRegionsAtTrack(1, 0);

    // The failure of the first region must not stop the loop: the second one is still pasted, and
    // the lost one adds one popup, not a region without sound.
    ASSERT_EQ(pasted(1).size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<AudioRegion>(pasted(1)[0])->sound()->wavName(), "kept.wav");
    ASSERT_EQ(popupTitles(), std::vector<std::string>{"Paste failed"});
    EXPECT_EQ(popups[0]->text(),
              "Unable to paste audio event\nbecause the file could not be found:\ngone.wav");
    EXPECT_EQ(popups[0]->icon(), "popup_icon_error");
    EXPECT_TRUE(popups[0]->hasOkBtn());
    EXPECT_FALSE(popups[0]->hasCancelBtn());
}

TEST_F(ClipboardRegionsTest, FileThatCannotBeCopiedIsReportedAndNotPasted) {
    appendTrack<SoundLane>(song)->addRegion(audioRegion(outsideWav("drums.wav"), 0));
    clipboard.copySelectedRegions();
    // The source file is still there, but its destination folder is gone, so the copying itself
    // fails. The region is then left out, just as for a missing source.
    fs::remove_all(audioFolder());
    clipboard.pasteRegionsAtTrack(1, 0);
    EXPECT_TRUE(pasted(1).empty());
    EXPECT_EQ(popupTitles(), std::vector<std::string>{"Paste failed"});
}

TEST_F(ClipboardRegionsTest, MissingFileIsFoundInTheTrashUnderItsOtherName) {
    const fs::path original = audioFolder() / "take.wav";
    writeSilentWav(original, kFrames);
    appendTrack<SoundLane>(song)->addRegion(audioRegion(original, 0));
    clipboard.copySelectedRegions();
    // The file was renamed and then trashed.
    UndoManager::sharedInstance().audioFile(original, audioFolder() / "take 2.wav");
    fs::rename(original, files.trashDir() / "take 2.wav");
    {
        // The track list is changed under its lock. Emptying it removes the song's region, so the
        // paste has to find the file from the clipboard and the recorded rename.
        platform::MonitorGuard lock(song.tracksLock());
        song.tracks().clear();
    }
    appendTrack<SoundLane>(song);
    clipboard.pasteRegionsAtTrack(1, 0);

    const auto region = pastedAudio(1);
    ASSERT_TRUE(region);
    // The lookup goes from take.wav to the recorded take 2.wav, finds that in the trash and brings
    // it back to the audio folder. The region keeps the newer name, and no popup appears because
    // nothing failed.
    EXPECT_EQ(fs::path(region->sound()->path()), audioFolder() / "take 2.wav");
    EXPECT_TRUE(fs::exists(audioFolder() / "take 2.wav"));
    EXPECT_TRUE(popups.empty());
}

TEST_F(ClipboardRegionsTest, RegionTakesTheSongsSoundOfTheSameFile) {
    const fs::path file = audioFolder() / "bass.wav";
    writeSilentWav(file, kFrames);
    auto lane = appendTrack<SoundLane>(song);
    lane->addRegion(audioRegion(file, 0));
    clipboard.copySelectedRegions();
    // A reload of the project gives the song new sound objects.
    auto reloaded = std::make_shared<SNSound>();
    ASSERT_TRUE(reloaded->setAudioFile(file.string()));
    // The song now plays the new object while the clipboard still holds a region with the old one,
    // both for the same path.
    std::static_pointer_cast<AudioRegion>(lane->regions()[0])->setSound(reloaded);
    clipboard.pasteRegionsAtTrack(1, 500);

    ASSERT_EQ(pasted(1).size(), 1u);
    // Compares the objects, not the paths: a paste that kept the clipboard's sound would leave two
    // sounds for one file in the song.
    EXPECT_EQ(std::static_pointer_cast<AudioRegion>(pasted(1)[0])->sound(), reloaded);
}

TEST_F(ClipboardRegionsTest, LargePasteShowsProgressUntilItIsDone) {
    copyMoreRegionsThanAPasteShowsWithoutProgress();
    // A copy of the list taken before the paste. Comparing with it, and not with an empty list,
    // keeps the check independent of popups queued earlier.
    const auto queuedBefore = PopupController::sharedInstance().popups(); // an earlier case's
    clipboard.pasteRegionsAtTrack(1, 0);

    ASSERT_EQ(popupTitles(), std::vector<std::string>{"Paste"});
    EXPECT_EQ(popups[0]->icon(), "popup_icon_progress");
    EXPECT_FALSE(popups[0]->hasOkBtn() || popups[0]->hasCancelBtn());
    // One popup is updated in place, so the recorded object shows the last text, which counts up
    // to the full number of regions.
    EXPECT_EQ(popups[0]->text(), "Pasting event 151 of 151");
    EXPECT_EQ(PopupController::sharedInstance().popups(), queuedBefore) << "closed after the paste";
    EXPECT_EQ(pasted(1).size(), 151u);
}

TEST_F(ClipboardRegionsTest, ALargePasteThatFailsMidwayClosesItsProgress) {
    copyMoreRegionsThanAPasteShowsWithoutProgress();
    testing::PopupRecorder failing;
    failing.failTextUpdates = true; // the paste throws at its first region
    failing.install();

    // The error must reach the caller, yet the popup has to be closed on the way out, as it has no
    // button with which the user could close it.
    EXPECT_ANY_THROW(clipboard.pasteRegionsAtTrack(1, 0));

    EXPECT_EQ(failing.shownTitles(), std::vector<std::string>{"Paste"});
    EXPECT_EQ(failing.openCount(), 0u) << "the progress popup stays";
}

TEST_F(ClipboardRegionsTest, FileQueriesAndCountsFollowTheContent) {
    const fs::path file = outsideWav("Vox.wav");
    auto lane = appendTrack<SoundLane>(song);
    lane->addRegion(audioRegion(file, 0));
    lane->addRegion(audioRegion(file, 200));
    appendTrack<MidiTrack>(song)->addRegion(midiRegion(0));
    clipboard.copySelectedRegions();

    // Paths are matched without regard to case, so VOX.WAV finds both regions of Vox.wav, although
    // each has its own sound object.
    EXPECT_EQ(clipboard.getAudioRegionsLinkedToFile((files.audioDir() / "VOX.WAV").string()).size(), 2u);
    EXPECT_TRUE(clipboard.getSoundForPathInClipboard(file.string()));
    // Run twice to show that the counts are rebuilt and not added up: they stay at 3 regions, 2 of
    // them audio.
    clipboard.updateFileDictionaries();
    clipboard.updateFileDictionaries();
    EXPECT_EQ(clipboard.numberOfRegionsOnClipboard(), 3);
    EXPECT_EQ(clipboard.numberOfAudioRegionsOnClipboard(), 2);
}

TEST_F(ClipboardRegionsTest, IndependentSoundPlaysATemporaryCopy) {
    const fs::path file = audioFolder() / "vox.wav";
    writeSilentWav(file, kFrames);
    auto lane = appendTrack<SoundLane>(song);
    // The two regions start with separate sound objects for one file; making the file independent
    // must merge them onto one new sound.
    lane->addRegion(audioRegion(file, 0));
    lane->addRegion(audioRegion(file, 200));
    clipboard.copySelectedRegions();

    // A path that no copied region uses must leave the clipboard unchanged.
    clipboard.makeSoundIndependent((audioFolder() / "other.wav").string()); // not on the clipboard
    clipboard.makeSoundIndependent(file.string());
    const fs::path copy = files.tempDir() / "vox (1).wav";
    EXPECT_TRUE(fs::exists(copy));
    const auto regions = clipboard.getAudioRegionsLinkedToFile(copy.string());
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0]->sound(), regions[1]->sound());
    EXPECT_TRUE(regions[0]->sound()->sharedAudioFile());
    EXPECT_EQ(clipboard.getSoundForPathInClipboard(copy.string()), regions[0]->sound());
    // The clipboard is now known by the path of the copy alone; the old path no longer leads to a
    // sound.
    EXPECT_FALSE(clipboard.getSoundForPathInClipboard(file.string()));
    // The song's own region keeps its sound, so later changes to the project's file do not reach
    // what the clipboard plays.
    EXPECT_NE(std::static_pointer_cast<AudioRegion>(lane->regions()[0])->sound(), regions[0]->sound());

    // A new copy of regions clears the temporary copies of the last one.
    clipboard.copySelectedRegions();
    EXPECT_FALSE(fs::exists(copy));
}

TEST_F(ClipboardRegionsTest, NothingIsCopiedOrPastedWhileTheProjectLoads) {
    appendTrack<MidiTrack>(song)->addRegion(midiRegion(0));
    Project::sharedInstance().setLoading(true);
    clipboard.copySelectedRegions();
    EXPECT_FALSE(clipboard.containsRegions());
    // Loading is switched off for a real copy and on again for the paste, so the second half tests
    // the paste's own check and not an empty clipboard.
    Project::sharedInstance().setLoading(false);
    clipboard.copySelectedRegions();
    Project::sharedInstance().setLoading(true);
    clipboard.pasteRegionsAtTrack(1, 0);
    EXPECT_EQ(track(1)->regions().size(), 1u);
    // The project outlives this case, so the flag must be reset. The checks above do not abort on
    // failure, which ensures this line is reached.
    Project::sharedInstance().setLoading(false);
}

} // namespace
} // namespace tonaro
