/*
 * Cases that choose an instrument for the selected track, by object, by inter-app node or by file
 * path, and check what changes: the track's instrument, name and drum pads, the undo steps and the
 * popups. Each case gets its own project, named after it, while one temporary home and one file
 * manager serve the whole process, since the shared undo manager keeps the first it saw. A case
 * selects a track, makes the choice and then looks for numbered undo steps, where the first step
 * of a case is 1. Popups go to a handler that records them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Libraries/Synthelle/Synthelle.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "Sonnery/Input/SNInputType.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "platform/FileSystem.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/PopupRecorder.h"
#include "tests/support/ReadsWithoutBlocking.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using testing::appendTrack;
using testing::NoticeCounter;

constexpr int32_t kInstrChangedUndoType = 8;
// The pad cases need two kits whose default pads differ; otherwise a kept layout could not be told
// from a replaced one.
constexpr uint32_t kDrumKitId = 211;
constexpr uint32_t kDrumMachineId = 160;
/** The synth's cutoff parameter. */
constexpr int32_t kCutoff = 66;

/** An inter-app node that counts its releases. */
class CountingNode : public SNInterAppNode {
public:
    using SNInterAppNode::SNInterAppNode;
    void releaseAllKeys() override { ++releases; }
    std::atomic<int> releases{0};
};

std::shared_ptr<Instrument> makeInstr(int32_t type, uint32_t id) {
    auto instr = std::make_shared<Instrument>(type);
    instr->setInstrId(id);
    instr->setName("Instr " + std::to_string(id));
    return instr;
}

/** The file manager of one temporary home for the whole test program: the shared undo
    manager keeps the file manager it first saw. */
FileManager& filesOfThisProgram() {
    // The home is built first, so it is in place when the file manager is made. Statics are
    // destroyed in reverse order, so it also outlasts the manager.
    static testing::TempHome home;
    static FileManager files;
    return files;
}

/** The shared undo manager, created on the file manager when it is first asked for. */
UndoManager& undoManagerOn(FileManager& files) {
    // The order matters on the first call in the process: asking for the undo manager before this
    // file manager is installed would tie it to another one for good.
    FileManager::setSharedInstanceForTesting(&files);
    return UndoManager::sharedInstance();
}

/** A project named after the test, with its project file on disk, so that undo steps can
    be taken. */
class ProjectInstrSelectionTest : public ::testing::Test {
protected:
    ProjectInstrSelectionTest() {
        FileManager::setSharedInstanceForTesting(&files);
        project.song().clear(); // the shared song keeps the tracks an earlier case of the process added
        files.createProjectFolderStructure(projectName);
        project.setProjectFileName(projectName);
        // The undo manager needs the project name before it reads the cursor and the step list,
        // for both belong to the project. With the list of an earlier case still loaded, step 1
        // would not be this case's first.
        undo.setProjectFileName(projectName);
        undo.updateCursor();
        undo.loadActionList(); // none: the steps of the case before are not this project's
        writeProjectFile();
        // The piano has the fallback id, so it is what a new track gets when no instrument is
        // chosen.
        InstrLibrary::sharedInstance().addInstr(piano);
        PopupController::sharedInstance().setShowHandlerForTesting(
            [this](const std::shared_ptr<PopupView>& popup, bool) {
                std::lock_guard guard(popupLock);
                shown.push_back(popup);
            });
    }
    ~ProjectInstrSelectionTest() override {
        // Saves still running are waited for first, because the song and the project names are
        // cleared below. The popup handler holds a pointer to this fixture and has to go before
        // the fixture does.
        project.waitForBackgroundSaves();
        PopupController::sharedInstance().setShowHandlerForTesting({});
        project.song().clear();
        undo.setProjectFileName("");
        project.setProjectFileName("");
        FileManager::setSharedInstanceForTesting(nullptr);
    }

    void writeProjectFile() {
        ASSERT_TRUE(platform::fs::writeFileAtomically(files.getProjectFilePath(projectName), "project"));
    }
    /** A selected MIDI track playing the instrument. */
    std::shared_ptr<MidiTrack> selectedMidiTrackWith(std::shared_ptr<Instrument> instr) {
        auto track = appendTrack<MidiTrack>(project.song());
        track->setInstr(std::move(instr), false);
        project.song().setSelectedTrack(track);
        return track;
    }
    /** Step n was recorded; waits a little for a background save. */
    bool stepTaken(uint32_t n) {
        // For a case that expects no step this uses up the whole wait, which gives a late
        // background save time to show itself.
        return testing::waitFor([&] { return undo.getUndoParamsForCursor(n).has_value(); }, 300);
    }
    /** A preset file of the synth with its cutoff at `cutoff`, written by the synth itself. */
    std::filesystem::path writeSynthPreset(const std::string& name, double cutoff) {
        // No preset name is set on the synth; the cases expect the file name without its extension
        // as the name after loading.
        const auto preset = files.tempDir() / (name + ".kmxpreset");
        Synthelle source;
        source.setParameter(kCutoff, cutoff);
        EXPECT_TRUE(source.savePresetToFile(preset.string())) << name;
        return preset;
    }
    std::vector<std::shared_ptr<PopupView>> shownPopups() {
        std::lock_guard guard(popupLock);
        return shown;
    }
    std::vector<uint8_t> padsOf(const MidiTrack& track) const { return track.drumPads().copy(); }
    static std::vector<uint8_t> defaultPadsOf(uint32_t instrId) {
        const auto pads = MidiTrack::getDrumPadDefaultMappingForInstrId(instrId);
        return {pads.begin(), pads.end()};
    }

    FileManager& files = filesOfThisProgram();
    Project& project = Project::sharedInstance();
    UndoManager& undo = undoManagerOn(files);
    // The home outlives the case, so the test's name keeps the projects of different cases in
    // separate folders.
    const std::string projectName =
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".tqp";
    std::shared_ptr<Instrument> piano = makeInstr(Instrument::kSampler, Instrument::kFallbackInstrId);
    std::mutex popupLock;
    std::vector<std::shared_ptr<PopupView>> shown; // guarded by popupLock
};

TEST_F(ProjectInstrSelectionTest, NewInstrumentReplacesTheOldOneWithAnUndoStep) {
    struct Case {
        const char* what;
        std::shared_ptr<Instrument> old, chosen;
    };
    const Case cases[] = {
        {"sampler to synth", makeInstr(Instrument::kSampler, 7), makeInstr(Instrument::kSynth, 99001)},
        {"synth to sampler (saved at once)", makeInstr(Instrument::kSynth, 99001),
         makeInstr(Instrument::kSampler, 7)},
        {"sampler to none", makeInstr(Instrument::kSampler, 7), nullptr},
        {"none to sampler", nullptr, makeInstr(Instrument::kSampler, 7)},
    };
    // The steps add up within the case's one project: the four changes must record steps 1 to 4.
    uint32_t steps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each change starts with a project file on disk, whatever the step before did with it.
        writeProjectFile();
        auto track = selectedMidiTrackWith(c.old);

        project.selectInstr(c.chosen);

        EXPECT_EQ(track->instr(), c.chosen);
        ASSERT_TRUE(stepTaken(++steps));
        EXPECT_EQ(undo.getUndoTypeForCursor(steps), kInstrChangedUndoType);
        EXPECT_EQ(undo.getTrackNumberForCursor(steps), track->trackNumber());
    }
}

TEST_F(ProjectInstrSelectionTest, ChoosingTheTracksOwnInstrumentOnlyRenamesASynthTrack) {
    auto synthInstr = InstrLibrary::sharedInstance().createSynthelleInstr();
    static_cast<Synthelle&>(*synthInstr->synth()).setPresetName("Warm Pad");
    for (const auto& instr : {piano, synthInstr}) {
        const bool synth = instr == synthInstr;
        SCOPED_TRACE(synth ? "synth" : "sampler");
        auto track = selectedMidiTrackWith(instr);
        track->setName("Renamed");
        // Created after the setup, so the notices of setting up the track are not counted. The
        // synth track is renamed to the preset name, Warm Pad, and one notice goes out; the
        // sampler track keeps the name it was given.
        NoticeCounter instrChanged("instrChanged");

        project.selectInstr(instr);

        EXPECT_EQ(track->instr(), instr);
        EXPECT_EQ(*track->name(), synth ? "Warm Pad" : "Renamed");
        EXPECT_EQ(instrChanged.onTestThread(), synth ? 1 : 0);
    }
    // That this change is step 1 shows that the two choices above recorded none.
    project.selectInstr(nullptr); // the synth track: now a real change
    EXPECT_TRUE(stepTaken(1));
    EXPECT_EQ(undo.getUndoTypeForCursor(1), kInstrChangedUndoType);
}

TEST_F(ProjectInstrSelectionTest, NoInstrumentOnATrackWithoutOneChangesNothing) {
    auto track = selectedMidiTrackWith(nullptr);
    project.selectInstr(nullptr);
    EXPECT_FALSE(stepTaken(1));
    EXPECT_EQ(project.song().getTrackCount(), 1);
}

TEST_F(ProjectInstrSelectionTest, WithAnAudioTrackSelectedANewMidiTrackGetsTheInstrument) {
    auto kit = makeInstr(Instrument::kDrumSampler, kDrumKitId);
    // The tracks end up as lane 1, MIDI 2, lane 3, MIDI 4: the audio track keeps its place, and
    // the new track goes last and is selected. Choosing none here means the fallback piano,
    // whereas on a MIDI track it takes the instrument away.
    for (const auto& chosen : {kit, std::shared_ptr<Instrument>()}) {
        SCOPED_TRACE(chosen ? "a kit" : "none: the default instrument");
        auto lane = appendTrack<SoundLane>(project.song());
        project.song().setSelectedTrack(lane);

        project.selectInstr(chosen);

        auto added = std::dynamic_pointer_cast<MidiTrack>(project.song().selectedTrack());
        ASSERT_TRUE(added);
        EXPECT_EQ(added->trackNumber(), project.song().getTrackCount());
        EXPECT_EQ(added->instr(), chosen ? chosen : piano);
    }
    EXPECT_FALSE(stepTaken(1));
}

TEST_F(ProjectInstrSelectionTest, DrumKitsKeepThePadsConsistent) {
    struct Case {
        const char* what;
        std::vector<uint8_t> padsBefore;
        uint32_t oldKitId; // 0: a sampler before
        bool asks;
        std::vector<uint8_t> padsAfter; // empty: the new kit's defaults
    };
    const std::vector<uint8_t> custom = {60, 61, 62};
    // The pads are replaced without asking when there are none, when they are the old kit's
    // defaults, or when they already match the new kit. The last case has the same pads as the
    // second, but a sampler was on the track, so they do not count as the old kit's defaults and
    // are treated as custom.
    const Case cases[] = {
        {"no pads yet", {}, 0, false, {}},
        {"the old kit's default pads", defaultPadsOf(kDrumKitId), kDrumKitId, false, {}},
        {"already the new kit's defaults", defaultPadsOf(kDrumMachineId), kDrumKitId, false, {}},
        {"customised pads", custom, kDrumKitId, true, custom},
        {"a sampler's pads", defaultPadsOf(kDrumKitId), 0, true, defaultPadsOf(kDrumKitId)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeProjectFile();
        auto track = selectedMidiTrackWith(c.oldKitId ? makeInstr(Instrument::kDrumSampler, c.oldKitId)
                                                      : makeInstr(Instrument::kSampler, 7));
        track->setDrumPadsFromArray(c.padsBefore);
        const size_t popupsBefore = shownPopups().size();

        project.selectInstr(makeInstr(Instrument::kDrumSampler, kDrumMachineId));

        // Nobody answers the popup here, so in the cases that ask, the old pads must still be in
        // place. Popups pile up over the cases, hence the difference of the counts.
        EXPECT_EQ(padsOf(*track), c.padsAfter.empty() ? defaultPadsOf(kDrumMachineId) : c.padsAfter);
        EXPECT_EQ(shownPopups().size(), popupsBefore + (c.asks ? 1 : 0));
    }
}

TEST_F(ProjectInstrSelectionTest, CustomPadsAreReplacedOnlyWhenTheUserSaysSo) {
    const std::vector<uint8_t> custom = {60, 61, 62};
    for (const bool useDefault : {false, true}) {
        SCOPED_TRACE(useDefault ? "Use default" : "Keep custom");
        writeProjectFile();
        auto track = selectedMidiTrackWith(makeInstr(Instrument::kDrumSampler, kDrumKitId));
        track->setDrumPadsFromArray(custom);

        project.selectInstr(makeInstr(Instrument::kDrumSampler, kDrumMachineId));

        ASSERT_FALSE(shownPopups().empty());
        const auto popup = shownPopups().back();
        EXPECT_EQ(popup->title(), "Reset the pad layout?");
        EXPECT_EQ(popup->text(),
                  "The drum pad layout was customized.\nShould the custom layout be kept or should "
                  "it be replaced with the default layout?");
        EXPECT_EQ(popup->okButtonText(), "Use default");
        EXPECT_EQ(popup->cancelButtonText(), "Keep custom");
        EXPECT_TRUE(popup->hasOkBtn());
        EXPECT_TRUE(popup->hasCancelBtn());
        EXPECT_EQ(popup->btnStyle(), GuiConstants::sharedInstance().btnStylePopupWide());
        // The cancel block may be empty, since keeping the pads takes no action; the OK block is
        // what replaces them.
        if (useDefault)
            popup->okBlock()();
        else if (popup->cancelBlock())
            popup->cancelBlock()();
        EXPECT_EQ(padsOf(*track), useDefault ? defaultPadsOf(kDrumMachineId) : custom);
    }
}

TEST_F(ProjectInstrSelectionTest, InterAppInstrumentInUseIsRefused) {
    auto node = std::make_shared<CountingNode>(4242);
    auto lane = appendTrack<SoundLane>(project.song());
    // The lane's input carries the node's id, 4242, which is what makes the node count as in use.
    lane->setInputType(SNInputTypeInterApp, node->nodeId(), true, false, true);
    auto track = selectedMidiTrackWith(piano);

    project.selectInstrIAA(node);

    EXPECT_EQ(track->instr(), piano);
    ASSERT_EQ(shownPopups().size(), 1u);
    EXPECT_EQ(shownPopups()[0]->title(), "Instrument in use");
    EXPECT_EQ(shownPopups()[0]->text(),
              "This Inter-App Audio instrument cannot be selected because it is already in use.");
    EXPECT_EQ(shownPopups()[0]->icon(), "popup_icon_error");
    EXPECT_FALSE(stepTaken(1));
}

TEST_F(ProjectInstrSelectionTest, InterAppInstrumentIsInstalledAndTheOldOneReleased) {
    auto oldNode = std::make_shared<CountingNode>(1111);
    auto node = std::make_shared<CountingNode>(2222);
    auto track = selectedMidiTrackWith(InstrLibrary::sharedInstance().createInstrFromInterAppNode(oldNode));

    project.selectInstrIAA(node);
    EXPECT_EQ(oldNode->releases, 1);
    ASSERT_TRUE(track->instr());
    EXPECT_EQ(track->instr()->type(), Instrument::kInterApp);
    EXPECT_EQ(track->instr()->instrId(), 2222u);
    // Read without waiting, unlike stepTaken, so a step saved later in the background would fail
    // here.
    EXPECT_TRUE(undo.getUndoParamsForCursor(1)) << "saved at once";

    const auto installed = track->instr();
    project.selectInstrIAA(node); // the track's own node: nothing
    EXPECT_EQ(track->instr(), installed);
    EXPECT_EQ(node->releases, 0);
    // Not refused as in use (the connection to the node's app, which is none, may fail and be told).
    for (const auto& popup : shownPopups()) EXPECT_NE(popup->title(), "Instrument in use") << popup->text();
}

TEST_F(ProjectInstrSelectionTest, SynthPresetLoadsIntoTheTracksSynth) {
    const auto preset = writeSynthPreset("Bright Lead", 0.25);
    auto synthInstr = InstrLibrary::sharedInstance().createSynthelleInstr();
    auto track = selectedMidiTrackWith(synthInstr);
    // 97 is set on the song alone; finding it in the synth shows that loading a preset also hands
    // over the song's tempo.
    project.song().setTempo(97);

    project.selectInstrAtPath(preset.string());

    EXPECT_EQ(track->instr(), synthInstr) << "the synth is reused";
    auto& synth = static_cast<Synthelle&>(*synthInstr->synth());
    EXPECT_EQ(synth.presetName(), "Bright Lead");
    EXPECT_EQ(synth.tempo(), 97.0);
    EXPECT_NEAR(synth.getParameter(kCutoff), 0.25, 1e-6);
    // The state right after loading is kept as the original, so an unedited preset equals what the
    // synth would save now.
    EXPECT_EQ(track->presetOriginal(), synth.savePresetToData());
    EXPECT_FALSE(track->presetEdited());
    EXPECT_EQ(*track->name(), "Bright Lead");
}

TEST_F(ProjectInstrSelectionTest, APresetChosenOnATrackOfAnotherInstrumentIsWhatCompareGoesBackTo) {
    const auto preset = writeSynthPreset("Warm Pad", 0.75);
    // The track starts with a piano, so a synth has to be made for the preset. The original must
    // match that new synth with the preset already in it, just as when the track's own synth is
    // reused.
    auto track = selectedMidiTrackWith(piano);

    project.selectInstrAtPath(preset.string());

    const auto instr = track->instr();
    ASSERT_TRUE(instr && instr->type() == Instrument::kSynth);
    auto& synth = static_cast<Synthelle&>(*instr->synth());
    EXPECT_NEAR(synth.getParameter(kCutoff), 0.75, 1e-6);
    EXPECT_EQ(track->presetOriginal(), synth.savePresetToData()) << "Compare has nothing to go back to";
    EXPECT_FALSE(track->presetEdited());
}

TEST_F(ProjectInstrSelectionTest, SynthPresetsThatCannotBeReadAreReportedOncePerFile) {
    testing::PopupRecorder popups;
    popups.install();
    // A file below the synth's folder is named in the popup with its path from there, Factory/Init
    // Preset.kmxpreset; the one in the temporary folder by its file name alone.
    const auto damaged = files.synthelleDir() / "Factory" / "Init Preset.kmxpreset";
    std::filesystem::create_directories(damaged.parent_path());
    ASSERT_TRUE(platform::fs::writeFileAtomically(damaged, "no preset"));
    const auto missing = files.tempDir() / "Gone.kmxpreset";
    auto synthInstr = InstrLibrary::sharedInstance().createSynthelleInstr();
    auto track = selectedMidiTrackWith(synthInstr);

    // Two rounds make four failed choices but two popups: a file that was reported once stays
    // quiet the second time.
    for (int i = 0; i < 2; ++i) {
        project.selectInstrAtPath(damaged.string());
        project.selectInstrAtPath(missing.string());
    }

    EXPECT_EQ(track->instr(), synthInstr) << "the track keeps its synth";
    const std::vector<std::string> texts = popups.shownTexts();
    ASSERT_EQ(texts.size(), 2u) << "each file once";
    EXPECT_EQ(texts[0], "Factory/Init Preset.kmxpreset\ncould not be loaded, probably because it is damaged.");
    EXPECT_EQ(texts[1], "Gone.kmxpreset\ncould not be loaded, probably because it is damaged.");
}

// A preset that is no small regular file (a FIFO, a link to a device, a huge file) is refused at
// once, for that reason, and told; the track keeps its synth.
TEST_F(ProjectInstrSelectionTest, SynthPresetsThatAreNoSmallRegularFilesAreRefusedAtOnceAndTold) {
    testing::PopupRecorder popups;
    popups.install();
    auto synthInstr = InstrLibrary::sharedInstance().createSynthelleInstr();
    auto track = selectedMidiTrackWith(synthInstr);
    std::vector<std::string> expected;
    for (const testing::NoSmallRegularFile& c : testing::noSmallRegularFiles(Synthelle::kMaxPresetBytes)) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string(c.name) + ".kmxpreset";
        const std::filesystem::path preset = files.tempDir() / name;
        ASSERT_TRUE(c.place(preset));
        ::testing::internal::CaptureStderr();
        const bool atOnce =
            testing::readsWithoutBlocking([&] { project.selectInstrAtPath(preset.string()); }, {preset});
        // Ends the capture, which has to happen before the next round starts another. The leading
        // colons are needed because the name testing alone finds this program's own namespace
        // here.
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(atOnce) << "the choice waited for the preset";
        EXPECT_NE(told.find(preset.string() + " cannot be read: not a regular file"), std::string::npos)
            << told;
        expected.push_back(name + "\ncould not be loaded, probably because it is damaged.");
        std::filesystem::remove(preset);
    }
    EXPECT_EQ(track->instr(), synthInstr) << "the track keeps its synth";
    EXPECT_EQ(popups.shownTexts(), expected);
}

TEST_F(ProjectInstrSelectionTest, InstrumentFilesAreFoundAsUserOrFactoryInstruments) {
    auto userKit = makeInstr(Instrument::kSampler, 5001);
    userKit->setSourceFileName("Mine.tqi");
    userKit->setIsEditable(true);
    InstrLibrary::sharedInstance().addInstr(userKit);
    auto track = selectedMidiTrackWith(piano);
    NoticeCounter folderChanged("instrFolderChanged");

    // No file Mine.tqi is written by this case; the path in the user folder is matched with the
    // instrument already in the library by its source file name.
    project.selectInstrAtPath((files.deruRidarevUserDir() / "Mine.tqi").string());
    EXPECT_EQ(track->instr(), userKit);

    // Not in the user folder, and no file to add: no instrument.
    project.selectInstrAtPath((files.instrDir() / "Mine.tqi").string());
    // The same file name in the other folder does not match the user instrument, and the track
    // loses the one it had instead of keeping it.
    EXPECT_FALSE(track->instr());
    project.selectInstrAtPath((files.instrDir() / "Notes.txt").string());
    EXPECT_FALSE(track->instr());
    EXPECT_EQ(folderChanged.count(), 0);
}

} // namespace
} // namespace tonaro
