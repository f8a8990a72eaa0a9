/*
 * Drives Project through its loads, saves, undo steps, templates, load notices, snap grid,
 * quantizing and automation clean-up, and checks the song in memory as well as the files on disk.
 * A test builds a song with the fixture's helpers and mostly gives it a file with saveAs, which
 * comes before the steps wherever undo steps are counted. Clearing the project before a load shows
 * that the tracks found afterwards came from the file. Settings, the audio controller and the
 * notification center are shared instances, so some results are read there and not from the
 * project.
 */
#include "Model/Project/Project.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/ViewModels/Settings.h"
#include "Sonnery/Buses/SNBus.h"
#include "platform/Bundle.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/Model/Project/ProjectTestSupport.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

class ProjectTest : public ::testing::Test, public testing::ProjectFixture {
protected:
    /** A format-0 MIDI file with one note. */
    Path writeMidiFile(const std::string& name) {
        // The check on the next line is an EXPECT because a fatal ASSERT can't be used in a
        // function that returns a value.
        const Path path = files.midiDir() / name;
        EXPECT_TRUE(testing::writeOneNoteMidiFile(path));
        return path;
    }
    // Names the default template's place among the projects; a test must have called
    // loadDefaultTemplate before it can load this file.
    Path templatePath() const {
        return files.getProjectFilePath(std::string(Project::kDefaultTemplateName) + ".tqt");
    }
};

TEST_F(ProjectTest, LoadsProjectFilesAndMidiFilesByType) {
    addMidiTrack();
    addAudioTrack();
    const Path saved = saveAs("Song.tqp");
    project.clear();
    ASSERT_TRUE(project.load(saved.string()));
    EXPECT_EQ(project.projectFileName(), "Song.tqp");
    EXPECT_EQ(song().getMidiTrackCount(), 1);
    EXPECT_EQ(song().getSoundLaneCount(), 1);
    EXPECT_FALSE(project.loading());
    // The setting holds the project's name without its extension.
    EXPECT_EQ(Settings::sharedInstance().getStringForKey("lastProject"), "Song");

    ASSERT_TRUE(project.load(writeMidiFile("Tune.mid").string()));
    EXPECT_EQ(song().getMidiTrackCount(), 1);
    // A MIDI file becomes a project named after it, so only the start of the name is compared.
    EXPECT_TRUE(project.projectFileName().starts_with("Tune"));
    const std::shared_ptr<SNEffectTemplate> reverb = AudioController::sharedInstance().getSendEffect(0);
    ASSERT_TRUE(reverb);
    EXPECT_TRUE(dynamic_cast<SNDravikHallReverb*>(reverb.get()));
    EXPECT_TRUE(reverb->enabled());

    const Path other = files.documentsDir() / "notes.txt";
    ASSERT_TRUE(platform::fs::writeFileAtomically(other, "text"));
    // A refused file still has effects: the song that was open is gone, and "lastProject" already
    // names the refused file.
    EXPECT_FALSE(project.load(other.string()));
    EXPECT_EQ(song().getTrackCount(), 0);
    EXPECT_EQ(Settings::sharedInstance().getStringForKey("lastProject"), "notes");
}

// The media browser loads a project on a background queue while the main thread reads the
// project's name (its title, the loaded project's row).
TEST_F(ProjectTest, TheNameIsReadWhileALoadOnAnotherThreadSetsIt) {
    addMidiTrack();
    const Path first = saveAs("First Song.tqp");
    const Path second = saveAs("Second Song.tqp");
    std::atomic<bool> loaded{false};
    std::atomic<int> reads{0};
    std::thread loader([&] {
        // Without this handshake the six loads could be over before the main thread has read the
        // name once.
        while (reads.load() == 0) // the loads begin once the name is being read
            std::this_thread::yield();
        // Odd rounds load the first song and even rounds the second, so the last round, i = 5,
        // ends on "First Song.tqp", the name expected at the end.
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(project.load((i % 2 ? first : second).string()));
        loaded = true;
    });
    std::set<std::string> names;
    int readsDuringTheLoads = 0;
    while (!loaded.load()) {
        names.insert(project.projectFileName());
        // fetch_add returns the count before this read, so the very first read, which releases the
        // loader, is not counted as one during the loads.
        if (reads.fetch_add(1) > 0) ++readsDuringTheLoads;
    }
    loader.join();
    EXPECT_GT(readsDuringTheLoads, 1);
    // An empty name is allowed because a read may fall between two projects; a mixture of both
    // names would show a torn read.
    for (const std::string& name : names)
        EXPECT_TRUE(name == "First Song.tqp" || name == "Second Song.tqp" || name.empty()) << name;
    EXPECT_EQ(project.projectFileName(), "First Song.tqp");
}

TEST_F(ProjectTest, DamagedProjectRescuesItsAudioAndLoadsTheNewestUndoStep) {
    addMidiTrack();
    const Path file = saveAs("Song.tqp");
    addAudioTrack();
    // The step keeps the file as it was before this save, with one track, while the project file
    // now holds two.
    project.saveWithUndoType(2, 2); // step 1: the project with one track
    ASSERT_TRUE(platform::fs::writeFileAtomically(file, "damaged"));
    project.clear();

    ASSERT_TRUE(project.load(file.string()));
    EXPECT_EQ(project.rescuedProjects, std::vector<std::string>{file.string()});
    EXPECT_EQ(song().getTrackCount(), 1);
    EXPECT_TRUE(undo.hasRedo());
    // The damaged file is not thrown away: it takes the place of the step that was loaded, where a
    // redo finds it.
    EXPECT_EQ(contentOf(undo.getFilePathForCursor(1)), "damaged");
}

TEST_F(ProjectTest, DamagedProjectWhoseNewestStepIsGoneOrNoFileLoadsTheStepBelowIt) {
    // Both rounds make the newest step unusable, once with nothing at its path and once with
    // something there that can't be read as a file.
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder in the newest step's place" : "the newest step removed");
        project.clear();
        addMidiTrack();
        const Path file = saveAs(folder ? "Folder.tqp" : "Removed.tqp");
        // The second round goes on with another project, so the cursor must follow to that
        // project's history before steps are added.
        undo.updateCursor();
        addMidiTrack();
        project.saveWithUndoType(1, 2); // step 1: the project with one track
        addMidiTrack();
        project.saveWithUndoType(1, 3); // step 2: two tracks, gone below
        // At this point the project file had three tracks, step 2 has two and step 1 has one, so
        // the track count after the load tells which of them was opened.
        ASSERT_TRUE(platform::fs::writeFileAtomically(file, "damaged"));
        const Path newest = undo.getFilePathForCursor(2);
        ASSERT_TRUE(platform::fs::removeTree(newest));
        if (folder) ASSERT_TRUE(platform::fs::createDirectories(newest / "inside"));
        project.clear();

        ASSERT_TRUE(project.load(file.string()));
        EXPECT_EQ(song().getTrackCount(), 1);
        // The load went back past both steps, the missing one included, and the damaged file now
        // lies where step 1 was.
        EXPECT_EQ(undo.cursor(), 0u);
        EXPECT_EQ(contentOf(undo.getFilePathForCursor(1)), "damaged");
    }
}

TEST_F(ProjectTest, DamagedProjectWithoutHistoryLeavesAnEmptySong) {
    const Path file = projectFileOf("Song.tqp");
    files.createProjectFolderStructure("Song.tqp");
    ASSERT_TRUE(platform::fs::writeFileAtomically(file, "damaged"));

    // With no step to fall back to the load fails, yet the rescue of the project's audio is still
    // asked for, once.
    EXPECT_FALSE(project.load(file.string()));
    EXPECT_EQ(project.rescuedProjects.size(), 1u);
    EXPECT_EQ(song().getTrackCount(), 0);
}

TEST_F(ProjectTest, NewerGenerationFileOpensTheDefaultTemplate) {
    const Path file = projectFileOf("New.tqp");
    files.createProjectFolderStructure("New.tqp");
    std::string bytes(std::begin(ProjectFileIO::kNextGenerationSignature),
                      std::end(ProjectFileIO::kNextGenerationSignature));
    ASSERT_TRUE(platform::fs::writeFileAtomically(file, bytes + "HEAD"));

    // The load succeeds although the file is refused, because the default template opens in its
    // stead.
    ASSERT_TRUE(project.load(file.string()));
    EXPECT_EQ(project.projectFileName(), "My Project.tqp");
    EXPECT_EQ(song().getMidiTrackCount(), 1);
    EXPECT_EQ(song().getSoundLaneCount(), 1);
    // A file of the newer format is not treated as damaged, so no rescue is started for it.
    EXPECT_TRUE(project.rescuedProjects.empty());
}

TEST_F(ProjectTest, TemplatesMakeNumberedMyProjects) {
    ASSERT_TRUE(project.loadDefaultTemplate());
    EXPECT_EQ(project.projectFileName(), "My Project.tqp");
    // "My Project" is taken by the first call, so the second one counts up to "(1)" and leaves the
    // first project on disk.
    ASSERT_TRUE(project.loadDefaultTemplate());
    EXPECT_EQ(project.projectFileName(), "My Project (1).tqp");
    EXPECT_TRUE(stdfs::exists(projectFileOf("My Project.tqp")));
    EXPECT_TRUE(stdfs::exists(projectFile()));
    EXPECT_TRUE(stdfs::is_directory(projectFile().parent_path() / "Backup"));
    EXPECT_EQ(Settings::sharedInstance().getStringForKey("lastProject"), "My Project (1)");
    EXPECT_EQ(files.getMostRecentProjectFilePath(), projectFile());
}

TEST_F(ProjectTest, TemplateNamesStayInsideTheProjectsFolder) {
    ASSERT_TRUE(project.loadDefaultTemplate()); // installs the factory template
    struct Case {
        const char* name;
        const char* projectFileName;
    };
    // The rows depend on their order. The default template has already made "My Project.tqp", so a
    // name of which nothing usable is left, such as "../../..", becomes "My Project (1).tqp", and
    // the next such name gets "(2)".
    const Case cases[] = {
        {"../x", "x.tqp"},
        {"../../..", "My Project (1).tqp"},
        {"a/b", "ab.tqp"},
        {"", "My Project (2).tqp"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(project.loadTemplate(templatePath().string(), c.name)) << c.name;
        EXPECT_EQ(project.projectFileName(), c.projectFileName) << c.name;
        // A project file lies in a folder of its own, so the projects folder must be exactly two
        // levels up.
        EXPECT_EQ(projectFile().parent_path().parent_path(), files.projectDir()) << c.name;
    }
    EXPECT_FALSE(stdfs::exists(files.projectDir().parent_path() / "x.tqp"));
}

TEST_F(ProjectTest, MissingTemplateLeavesNoProject) {
    EXPECT_FALSE(project.loadTemplate((files.projectDir() / "None.tqt" / "None.tqt").string(), "Song"));
    EXPECT_TRUE(project.projectFileName().empty());
    EXPECT_EQ(song().getTrackCount(), 0);
    // The loading mark must be taken back on a failed load too, since saves write nothing while it
    // is set.
    EXPECT_FALSE(project.loading());
}

TEST_F(ProjectTest, LastProjectFallsBackToTheMostRecentThenToTheTemplate) {
    addMidiTrack();
    saveAs("Recent.tqp");
    // Names a project that isn't on disk, so the load has to look for the most recent one.
    Settings::sharedInstance().setObject("Gone", "lastProject");
    ASSERT_TRUE(project.loadLastProject());
    EXPECT_EQ(project.projectFileName(), "Recent.tqp");

    Settings::sharedInstance().setObject("", "lastProject");
    ASSERT_TRUE(project.loadLastProject());
    EXPECT_EQ(project.projectFileName(), "My Project.tqp");
}

TEST_F(ProjectTest, SaveDuringALoadWritesNothing) {
    files.createProjectFolderStructure("Song.tqp");
    project.setProjectFileName("Song.tqp");
    project.setLoading(true);
    project.save();
    project.saveWithUndoType(6, 1);
    EXPECT_FALSE(stdfs::exists(projectFile()));
    project.setLoading(false);
    // The same call now writes, which shows that the mark held the earlier saves back and not a
    // missing folder or name.
    project.save();
    EXPECT_TRUE(stdfs::exists(projectFile()));
}

TEST_F(ProjectTest, SaveWithoutANameNeverWritesIntoAnotherProject) {
    const Path other = projectFileOf("My Project.tqp");
    files.createProjectFolderStructure("My Project.tqp");
    ASSERT_TRUE(platform::fs::writeFileAtomically(other, "another project"));

    // A project without a name is given the next free default name at its first save; "My
    // Project.tqp" exists, so that is "(1)".
    project.save();
    EXPECT_EQ(project.projectFileName(), "My Project (1).tqp");
    EXPECT_TRUE(stdfs::exists(projectFile()));
    EXPECT_EQ(contentOf(other), "another project");
}

TEST_F(ProjectTest, FailedWriteLeavesNoPartialFile) {
    addMidiTrack();
    files.createProjectFolderStructure("Song.tqp");
    project.setProjectFileName("Song.tqp");
    // A folder with something in it can't be replaced by renaming a file over it, so the write
    // fails at its last step.
    stdfs::create_directories(projectFile() / "occupied"); // the file's place cannot be taken
    // Counts everything in the project's folder, so a temporary file would be noticed whatever its
    // name.
    const auto entries = [&] { return platform::fs::listDirectory(projectFile().parent_path()).size(); };
    const size_t before = entries();

    project.save();
    EXPECT_TRUE(stdfs::is_directory(projectFile() / "occupied"));
    EXPECT_EQ(entries(), before); // no temporary file left beside it
}

TEST_F(ProjectTest, UndoStepsKeepThePreviousFileAndRecordingsKeepTheirTakes) {
    saveAs("Song.tqp");
    // The counts below are compared with this one, so calls made by saveAs don't matter.
    const int trashedBefore = project.trashCalls;
    song().setTempo(song().tempo() + 1); // each step holds an edit
    // A step of type 33 must leave the trash count as it is, while the step of type 6 below raises
    // it by one.
    project.saveWithUndoType(33, 0);
    EXPECT_EQ(project.trashCalls, trashedBefore);
    song().setTempo(song().tempo() + 1);
    project.saveWithUndoType(6, 1);
    EXPECT_EQ(project.trashCalls, trashedBefore + 1);
    EXPECT_EQ(undo.cursor(), 2u);
    EXPECT_TRUE(stdfs::exists(undo.getFilePathForCursor(2)));
    EXPECT_EQ(undo.getUndoTypeForCursor(2), 6);
}

// The next start drops a step that holds the project file's own song: none is kept.
TEST_F(ProjectTest, ASaveWithAnUndoTypeKeepsAStepOnlyWhenItChangesTheSong) {
    constexpr int32_t kTempoUndoType = 34;
    song().setTempo(100);
    saveAs("Song.tqp");
    // The song equals the file just saved, so the cursor must stay at 0.
    project.saveWithUndoType(kTempoUndoType, 0);
    EXPECT_EQ(undo.cursor(), 0u) << "a step that changes nothing";
    song().setTempo(110);
    project.saveWithUndoType(kTempoUndoType, 0);
    ASSERT_EQ(undo.cursor(), 1u);
    project.saveWithUndoType(kTempoUndoType, 0);
    project.saveInBackgroundWithUndoType(kTempoUndoType, 0);
    // The background save may still be running when its call returns; the cursor is final only
    // after this wait.
    project.waitForBackgroundSaves();
    EXPECT_EQ(undo.cursor(), 1u) << "a second step of the same song";

    undo.recoverInterruptedChange(); // as the next start does
    // The kept step holds 100 BPM and the project file 110, so the recovery has no reason to drop
    // it.
    EXPECT_EQ(undo.cursor(), 1u);
    ASSERT_TRUE(project.undo());
    EXPECT_EQ(song().tempo(), 100);
}

TEST_F(ProjectTest, BackgroundSaveWritesTheProject) {
    files.createProjectFolderStructure("Song.tqp");
    project.setProjectFileName("Song.tqp");
    project.saveInBackground();
    // Polls for the file, since the save returns before it is written.
    EXPECT_TRUE(testing::waitFor([&] { return stdfs::exists(projectFile()); }));
}

// Background saves run on a concurrent queue: a project without a name gets one, once.
TEST_F(ProjectTest, BackgroundSavesOfAnUnnamedProjectMakeOneProject) {
    project.setProjectFileName("");
    // The saves may overlap: the one that comes first has to choose the name, and the others must
    // use it instead of each choosing another.
    for (int i = 0; i < 8; ++i)
        project.saveInBackground();
    project.waitForBackgroundSaves();
    int made = 0;
    // rfind with position 0 tests for a prefix, so a second project such as "My Project (1)" would
    // be counted as well.
    for (const auto& entry : stdfs::directory_iterator(files.projectDir()))
        made += entry.path().filename().string().rfind(Project::kDefaultProjectName, 0) == 0;
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(stdfs::exists(projectFile()));
}

TEST_F(ProjectTest, EndOfLoadingPostsTheLoadedProjectNoticesInOrder) {
    // The order matters as much as the names, since the whole list is compared with what was
    // posted.
    const std::vector<std::string> expected = {
        "trackListChanged",     "trackSelected",         "hideEffectRackIfEffectInexistent",
        "effectParamChanged",   "midiEffectChanged",     "forceAUXEffectUpdate",
        "tempoChanged",         "outputBusChanged",      "padsChanged",
        "keyboardToolsChanged", "scrollToSelectedTrack", "scrollToSelectedChannel",
        "snapGridChanged",      "projectLoaded",         "switchOffManualStretch"};
    std::mutex lock;
    std::vector<std::string> posted;
    // Declared after the list and its lock, so the observers are dropped first and none can write
    // to a list already destroyed.
    std::vector<platform::ObserverToken> tokens;
    for (const std::string& name : expected)
        tokens.push_back(
            platform::NotificationCenter::defaultCenter().observe(name, nullptr, [&, name](const auto&) {
                std::lock_guard guard(lock);
                posted.push_back(name);
            }));

    // Setting the mark posts none of these notices; they belong to the change back to false.
    project.setLoading(true);
    EXPECT_TRUE(posted.empty());
    project.setLoading(false);
    project.setLoading(false); // no change: nothing
    std::lock_guard guard(lock);
    // Compared right after the calls without waiting, so the notices must have been delivered
    // before setLoading returns.
    EXPECT_EQ(posted, expected);
}

TEST_F(ProjectTest, SnapGridAcceptsMusicalLengths) {
    struct Case {
        uint16_t requested;
        uint16_t stored;
    };
    // Lengths the grid knows are stored as they are, and others fall back to 24, so both 25 and
    // 100 become 24.
    const Case cases[] = {{192, 192}, {96, 96}, {48, 48}, {12, 12}, {6, 6},   {3, 3},
                          {0, 0},     {25, 24}, {7, 24},  {24, 24}, {100, 24}};
    for (const Case& c : cases) {
        project.setSnapTicks(c.requested);
        EXPECT_EQ(project.snapTicks(), c.stored) << c.requested;
    }
}

TEST_F(ProjectTest, SnapTupletAndGridTicks) {
    project.setSnapTicks(24);
    project.setSnapTuplet(2);
    // Tuplet 2 makes the grid one and a half times as long, 24 * 3 / 2 = 36; tuplet 3 puts three
    // in the place of two, 24 * 2 / 3 = 16.
    EXPECT_DOUBLE_EQ(project.getGridTicks(), 36.0);
    project.setSnapTuplet(3);
    EXPECT_DOUBLE_EQ(project.getGridTicks(), 16.0);

    project.setSnapTicks(192); // a bar: straight only
    // The tuplet was 3 until now; choosing the bar-long grid set it back to 1.
    EXPECT_EQ(project.snapTuplet(), 1);
    project.setSnapTicks(0);
    // Created after the grid was set to 0, so it would count only a notice from the refused
    // tuplet.
    testing::NoticeCounter notices("snapGridChanged");
    project.setSnapTuplet(3);
    EXPECT_EQ(project.snapTuplet(), 1);
    EXPECT_EQ(notices.count(), 0);
}

TEST_F(ProjectTest, BarLongGridFollowsTheSignature) {
    project.setSnapTicks(192);
    song().setSignature(3);
    // A beat has 48 ticks, so a bar of three has 144. The grid follows some time after the
    // signature changes, hence the polling.
    EXPECT_TRUE(testing::waitFor([&] { return project.snapTicks() == 144; }));
    project.setSnapTicks(48);
    song().setSignature(4);
    // That nothing happens can't be polled for; the pause gives a wrong change time to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(project.snapTicks(), 48);
}

TEST_F(ProjectTest, AutoQuantizeQuantizesMidiRegionsAndSavesAStep) {
    const QuantParams initial = project.quantization();
    EXPECT_EQ(initial.grid, 16);
    EXPECT_EQ(initial.tuplet, 1);
    EXPECT_FLOAT_EQ(initial.hardness, 1.0f);
    QuantParams soft = initial;
    // Half hardness would move the note only part of the way; the checks below show that
    // auto-quantize works at full hardness and leaves that value set.
    soft.hardness = 0.5f;
    project.setQuantization(soft);
    auto track = addMidiTrack();
    saveAs("Song.tqp");
    auto region = testing::makeRegion<MidiRegion>(0, 192);
    auto note = std::make_shared<MidiNote>();
    note->setPos(10);
    note->setLength(6);
    region->addNotes({note});
    track->addRegion(region);

    project.applyAutoQuantizeToRegions({testing::makeRegion<AudioRegion>(0, 96)});
    EXPECT_EQ(undo.cursor(), 0u); // no MIDI region: nothing saved
    project.applyAutoQuantizeToRegions({region});
    // A grid of 16 in a bar of 192 ticks has a line every 12 ticks, so the note at 10 moves to 12.
    EXPECT_EQ(note->pos(), 12u);
    EXPECT_EQ(project.quantization().ticksPerBar, 192);
    EXPECT_EQ(project.quantization().ticksPerBeat, 48);
    EXPECT_FLOAT_EQ(project.quantization().hardness, 1.0f);
    EXPECT_EQ(undo.cursor(), 1u);
    EXPECT_EQ(undo.getUndoTypeForCursor(1), 50);
}

TEST_F(ProjectTest, AutomationOfMissingTracksAndEffectsIsDeleted) {
    for (int i = 0; i < 6; ++i)
        addMidiTrack();
    // A plain pointer is enough here because the track, which stays in the song, holds the bus.
    SNBus* bus3 = song().getTrackNumber(3)->bus().get();
    for (int i = 0; i < 5; ++i)
        EffectMediator::addEffect(std::make_shared<SNBrimvaleVeritone>(), uint32_t(i), bus3, false);
    Automator& automator = song().automator();
    // The hundreds give the track and the rest the effect counted from one: 305 is the fifth
    // effect of track 3, and 600 is track 6 itself. With six tracks, 700 and 701 point to a track
    // that doesn't exist.
    const int32_t targets[] = {305, 600, 700, 701, 99, -9999, 0, -10100};
    for (const int32_t target : targets)
        automator.writeValue(0.5f, 0, 0, 1, target, false, false);
    // Sorted, so that the comparisons don't depend on the order in which the automator lists its
    // targets.
    auto remaining = [&] {
        std::vector<uint32_t> types;
        std::vector<int32_t> found;
        automator.getAutomationTypes(&types, &found);
        std::sort(found.begin(), found.end());
        return found;
    };

    project.deleteUnusedAutomations();
    EXPECT_EQ(remaining(), (std::vector<int32_t>{-9999, 0, 99, 305, 600})); // no send bus for -10100

    // Index 4 is the fifth and last effect, so 305 loses its target while the other automation
    // must stay.
    bus3->removeEffectAtIndex(4);
    project.deleteUnusedAutomations();
    EXPECT_EQ(remaining(), (std::vector<int32_t>{-9999, 0, 99, 600}));
}

TEST_F(ProjectTest, LargeProjects) {
    saveAs("Song.tqp");
    EXPECT_FALSE(project.isLarge());
    // The song has no region that uses this file, so the size is judged by what lies in the
    // project's folder; 21 MiB is over the limit.
    ASSERT_TRUE(platform::fs::writeFileAtomically(files.getProjectAudioPath("Song.tqp") / "Take.wav",
                                                  std::string(21 * 1024 * 1024, '\0')));
    EXPECT_TRUE(project.isLarge());
}

// Writes the factory template into resources/ when run with TONARO_TEMPLATE_OUT set to that
// folder: a project of one MIDI track and one audio track, written by the project itself.
TEST_F(ProjectTest, DISABLED_WriteDefaultTemplate) {
    // The DISABLED_ prefix keeps this out of normal runs; it has to be asked for explicitly, with
    // the variable set, or it fails here before writing anything.
    const char* out = std::getenv("TONARO_TEMPLATE_OUT");
    ASSERT_TRUE(out);
    auto defaultInstr = std::make_shared<Instrument>(Instrument::kSampler);
    defaultInstr->setInstrId(Instrument::kFallbackInstrId);
    SongTrackList(song()).addMidiTrackWithInstr(defaultInstr, true);
    SongTrackList(song()).addSoundLaneWithEffects(true);
    const std::string name = std::string(Project::kDefaultTemplateName) + ".tqt";
    saveAs(name);
    // The name serves twice, for the template's folder and for the file inside it, the same layout
    // a project has.
    const Path target = Path(out) / Project::kFactoryTemplateFolder / name;
    stdfs::create_directories(target);
    stdfs::copy_file(projectFile(), target / name, stdfs::copy_options::overwrite_existing);
}

} // namespace
} // namespace tonaro
