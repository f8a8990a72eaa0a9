/*
 * Tests how the Synthelle panel saves presets, compares the edited sound with the loaded one,
 * switches automation modes and copies arpeggiator steps. The fixture catches popups and error
 * texts in place of showing them, so a test can count them. The track carries two optional sounds:
 * presetOriginal is the reference, which a save renews, and presetEdited holds the user's sound
 * while compare mode is on. Values are read back from a track's synth or, after a save, from a
 * fresh Synthelle that loads the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Model/Audio/Automator.h"
#include "Model/File/FileManager.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Nodes/PWButton.h"
#include "View/Popup/PopupController.h"
#include "tests/View/Instr/SynthelleTestSupport.h"
#include "tests/support/OwnHome.h"
#include "tests/support/SmallFileSystem.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

class SynthellePresetsTest : public test::SynthFixture {
protected:
    SynthellePresetsTest() {
        // Both callbacks capture this; the show handler belongs to a shared controller that
        // outlives the fixture, so the destructor has to replace it.
        PopupController::sharedInstance().setShowHandlerForTesting(
            [this](const std::shared_ptr<PopupView>&, bool) { ++popups; });
        panel.setErrorReporter([this](const std::string& text) { errors.push_back(text); });
    }
    ~SynthellePresetsTest() override {
        // The shared controller keeps what was shown; its nodes go with this scene.
        PopupController::sharedInstance().closeAllPopups();
        PopupController::sharedInstance().setShowHandlerForTesting({});
    }

    static fs::path userDir() { return FileManager::sharedInstance().synthelleDir() / "User"; }
    static std::string contentOf(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    int popups = 0;
    std::vector<std::string> errors;
};

TEST_F(SynthellePresetsTest, AFactoryPresetSavesAsANewUserPresetWhichThenSavesInPlace) {
    test::NoticeLog log({"instrFolderChanged"});
    synth().setPresetPath((FileManager::sharedInstance().synthelleDir() / "Factory" / "Bright Lead.kmxpreset").string());
    panel.saveBtnTouched();
    EXPECT_EQ(popups, 1) << "a factory preset asks for a name";
    EXPECT_EQ(panel.saveAsPrefill(), "Bright Lead");
    synth().setParameter(66, 0.3);
    ASSERT_TRUE(panel.savePresetToFile("Bright Lead"));
    const fs::path saved = userDir() / "Bright Lead.kmxpreset";
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_EQ(log.count("instrFolderChanged"), 1u) << "a new name rebuilds the user tree";
    ASSERT_TRUE(track->presetOriginal());
    EXPECT_EQ(*track->presetOriginal(), *synth().savePresetToData()) << "the saved sound is the reference";

    // The save above made the user file the current preset, so the button now writes straight to
    // it: no second popup, and no notice because no file name was added.
    synth().setParameter(66, 0.6);
    panel.saveBtnTouched();
    EXPECT_EQ(popups, 1) << "a user preset saves in place";
    EXPECT_EQ(log.count("instrFolderChanged"), 1u);
    // A fresh synth can only have the value 0.6 from the file.
    Synthelle reread;
    ASSERT_TRUE(reread.loadPresetFromFile(saved.string()));
    EXPECT_DOUBLE_EQ(reread.getParameter(66), 0.6);
}

TEST_F(SynthellePresetsTest, AFailedOverwriteKeepsTheOldFileTheCurrentPresetAndCompareMode) {
    fs::create_directories(userDir());
    const fs::path old = userDir() / "Keep.kmxpreset";
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the panel looks at the file.
    std::ofstream(old) << "old preset";
    synth().setPresetPath(old.string());
    // The presence of a value marks compare mode as on; this test does not look at the bytes.
    track->setPresetEdited(std::vector<uint8_t>{1, 2, 3});
    const std::optional<std::string> pathBefore = synth().presetPath();
    // Fails without touching the file, so the old content survives only if the panel itself leaves
    // it alone.
    panel.setPresetWriter([](Synthelle&, const std::string&) { return false; });
    EXPECT_FALSE(panel.savePresetToFile("Keep"));
    EXPECT_EQ(contentOf(old), "old preset");
    EXPECT_TRUE(track->presetEdited()) << "compare mode stays";
    EXPECT_EQ(synth().presetPath(), pathBefore);
    EXPECT_EQ(errors.size(), 1u) << "the failure is shown";
    EXPECT_TRUE(panel.savePresetToFile("Keep") == false);
    EXPECT_EQ(errors.size(), 2u);
}

/** The panel in a home of its own, so that a file system mounted in it is seen by no other test. */
class SynthellePresetsInItsOwnHomeTest : private testing::OwnHome, public SynthellePresetsTest {};

TEST_F(SynthellePresetsInItsOwnHomeTest, AnOverwriteOnAFullDiskSaysSoKeepsTheOldFileAndTheNextOneWithRoomWrites) {
    // Mounted over the user folder before the first save, so the preset is written to the small
    // disk. Where mounting is not possible the test is skipped, not failed.
    const testing::SmallFileSystem disk(userDir(), 4);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    ASSERT_TRUE(panel.savePresetToFile("Keep"));
    const fs::path kept = userDir() / "Keep.kmxpreset";
    const std::string old = contentOf(kept);
    ASSERT_TRUE(disk.fill());
    // The failed save leaves this value in the synth, and the save after empty() then writes it.
    synth().setParameter(66, 0.7);
    EXPECT_FALSE(panel.savePresetToFile("Keep"));
    EXPECT_EQ(errors, std::vector<std::string>{"The preset could not be saved: not enough free disk space. Free up "
                                               "space by deleting e.g. large media files (video, audio) from your "
                                               "device."});
    EXPECT_EQ(contentOf(kept), old);

    disk.empty();
    EXPECT_TRUE(panel.savePresetToFile("Keep"));
    Synthelle reread;
    ASSERT_TRUE(reread.loadPresetFromFile(kept.string()));
    EXPECT_DOUBLE_EQ(reread.getParameter(66), 0.7);
}

TEST_F(SynthellePresetsTest, CompareSwapsTheEditedAndTheLoadedSoundAndAnEditEndsIt) {
    panel.compareBtnTouched(); // nothing loaded yet
    EXPECT_FALSE(track->presetEdited());
    synth().setParameter(66, 0.2);
    track->setPresetOriginal(synth().savePresetToData());
    synth().setParameter(66, 0.8);
    synth().setParameter(step(2, 3), 0.4);
    // The first press stores the edited sound (0.8) in presetEdited and loads the original (0.2);
    // the second loads 0.8 back and clears presetEdited.
    panel.compareBtnTouched();
    EXPECT_TRUE(track->presetEdited());
    EXPECT_EQ(panel.btnCompare()->state(), 1);
    EXPECT_DOUBLE_EQ(synth().getParameter(66), 0.2);
    panel.compareBtnTouched();
    EXPECT_FALSE(track->presetEdited());
    EXPECT_EQ(panel.btnCompare()->state(), 0);
    EXPECT_DOUBLE_EQ(synth().getParameter(66), 0.8);
    EXPECT_DOUBLE_EQ(synth().getParameter(step(2, 3)), 0.4) << "the arpeggiator comes back too";

    panel.compareBtnTouched();
    showPage(1);
    // The finger goes down and up on the same spot, so the knob keeps 0.2. The touch alone ends
    // compare mode, and the stored 0.8 is dropped with it.
    const std::shared_ptr<PWTouch> t = fingers.down(knobCentre(66));
    panel.touchBegan(*t);
    fingers.lift(t, knobCentre(66));
    panel.touchEnded(*t);
    fingers.release(t);
    EXPECT_FALSE(track->presetEdited()) << "turning a knob keeps the compared-to sound";
    EXPECT_NEAR(synth().getParameter(66), 0.2, 1e-6);
}

TEST_F(SynthellePresetsTest, ReadAndWriteButtonsCycleTheModeWithAnUndoStepEach) {
    // A project file of this test's home to keep undo steps beside (an earlier test's is gone).
    Project::sharedInstance().setProjectFileName("");
    Project::sharedInstance().saveWithUndoType(0, 0);
    Automator& automator = Automator::sharedInstance();
    const int32_t target = TrackMediator::trackTarget(track->trackNumber());
    struct Case {
        int32_t from;
        bool write;
        int32_t to;
    };
    // Mode 0 is off, 1 read and 2 write. The read button turns 0 into 1 and the other two into 0;
    // the write button turns 2 into 1 and the other two into 2.
    for (const Case& k : {Case{0, false, 1}, Case{1, false, 0}, Case{2, false, 0}, Case{0, true, 2},
                          Case{1, true, 2}, Case{2, true, 1}}) {
        automator.setMode(k.from, target);
        // Brings the saved state in line with k.from, so that the cursor moves only for the
        // button's own change.
        Project::sharedInstance().save();
        const uint32_t before = undoCursor();
        panel.readWriteBtnTouched(k.write);
        EXPECT_EQ(automator.getModeForTarget(target), k.to) << k.from << (k.write ? " write" : " read");
        // A save writes the write mode as read: a step is kept where the saved mode changes.
        const auto saved = [](int32_t mode) { return mode == 2 ? 1 : mode; };
        // From 0 to 2 the saved mode goes from 0 to 1, one step; from 1 to 2 it stays 1, no step.
        EXPECT_EQ(undoCursor(), before + (saved(k.from) != saved(k.to) ? 1 : 0)) << k.from << " to " << k.to;
        panel.update();
        EXPECT_EQ(panel.btnRead()->visible(), k.to != 0);
        EXPECT_EQ(panel.btnWrite()->visible(), k.to == 2);
    }
    test::NoticeLog log({"showAutomationEditor"});
    panel.automatorBtnTouched();
    ASSERT_EQ(log.count("showAutomationEditor"), 1u);
    EXPECT_EQ(log.lastInfo().intValue("type"), 100);
    EXPECT_EQ(log.lastInfo().intValue("target"), target);
}

TEST_F(SynthellePresetsTest, StepsCopiedOnOneTrackPasteOnAnotherAndResetKeepsLegato) {
    panel.pasteStepsBtnTouched(); // nothing copied yet
    EXPECT_FALSE(panel.arpClipboard());
    const std::pair<int32_t, double> settings[] = {{1100, 1}, {1106, 0.5}, {1123, 1}, {1101, 0.25}, {1110, 0.7},
                                                   {1113, 0.3}, {1117, 7.0 / 31}};
    for (const auto& [param, value] : settings) synth().setParameter(param, value);
    for (int s = 0; s < 8; ++s) synth().setParameter(step(4, s), 0.1 * s);
    panel.copyStepsBtnTouched();
    ASSERT_TRUE(panel.arpClipboard());

    const std::shared_ptr<MidiTrack> other = addSynthTrack();
    // Copy and paste work on the selected track's synth, while the clipboard stays with the panel,
    // so selecting another track is enough to paste there.
    song().setSelectedTrack(other);
    panel.pasteStepsBtnTouched();
    for (const auto& [param, value] : settings) EXPECT_NEAR(synthOf(other).getParameter(param), value, 1e-9) << param;
    for (int s = 0; s < 8; ++s) EXPECT_NEAR(synthOf(other).getParameter(step(4, s)), 0.1 * s, 1e-9);

    synthOf(other).setParameter(step(9, 3), 1);
    synthOf(other).setParameter(step(1, 3), 0);
    panel.resetStepsBtnTouched();
    // The reset covers all 16 steps, although the test gave values to only 8 of them before the
    // copy.
    for (int s = 0; s < 16; ++s) {
        EXPECT_EQ(synthOf(other).getParameter(step(1, s)), 1) << s;
        EXPECT_NEAR(synthOf(other).getParameter(step(3, s)), 0.03094717, 1e-7);
    }
    EXPECT_EQ(synthOf(other).getParameter(step(9, 3)), 1) << "legato stays";
    EXPECT_NEAR(synthOf(other).getParameter(1117), 7.0 / 31, 1e-9) << "the step count stays";
}

} // namespace
} // namespace tonaro
