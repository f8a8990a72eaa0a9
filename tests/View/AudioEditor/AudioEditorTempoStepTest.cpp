// A take's tempo typed into the audio editor's tempo popup is a step of its own: the tool bar's
// Undo names it and takes back the tempo alone, Redo brings it back, and so they do after the
// project is opened again.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/MenuBars/ToolBarView.h"
#include "View/Popup/PopupTextfieldView.h"
#include "platform/TextInput.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/View/AudioEditor/AudioEditorTestSupport.h"

namespace tonaro {
namespace {

constexpr int32_t kTrackRenamedUndoType = 9;
constexpr float kTypedTempo = 133.5f;

/** The audio editor and the tool bar whose Undo and Redo act on it or on the project. */
struct TempoStepRig : test::AudioEditorRig {
    TempoStepRig() {
        bar = std::make_unique<ToolBarView>(pixwell);
        bar->setAudioEditor(editor.get());
        bar->setFrame({{0, 674}, {1024, 44}});
    }
    ~TempoStepRig() {
        settle();
        bar->groupUndoInfo()->removeAnimations();
    }
    /** The commands and saves asked so far have run and the views show them. */
    void settle() {
        bar->waitForCommands();
        Project::sharedInstance().waitForBackgroundSaves();
        showQueuedViews();
    }
    /** The tool bar's Undo or Redo, with the editor closed: the project's. */
    void tapUndoOrRedo(bool undo) {
        editor->setVisible(false);
        undo ? bar->undoBtnTouched() : bar->redoBtnTouched();
        settle();
    }
    /** The template's audio track's first take, as the song shows it now. */
    static std::shared_ptr<AudioRegion> take() {
        std::lock_guard guard(song().tracksLock());
        for (const auto& track : song().tracks()) {
            if (!dynamic_cast<SoundLane*>(track.get())) continue;
            std::lock_guard regions(track->regionsLock());
            if (!track->regions().empty()) return std::dynamic_pointer_cast<AudioRegion>(track->regions().front());
        }
        return nullptr;
    }
    static float takeTempo() {
        const auto region = take();
        return region && region->sound() ? region->sound()->tempo() : -1.0f;
    }
    static std::string audioTrackName() {
        const auto region = take();
        const auto track = region ? song().getTrackOfRegion(region.get()) : nullptr;
        return track ? track->name().value_or("") : "<no take>";
    }

    std::unique_ptr<ToolBarView> bar;
};

/** The template with a take on its audio track, the track renamed "Drums" (a step), and the
    take's tempo typed into the open editor's popup (the step after it); answers the take's tempo
    before it. */
float renameAndTypeATempo(TempoStepRig& rig) {
    Project& project = Project::sharedInstance();
    EXPECT_TRUE(project.loadDefaultTemplate());
    uint16_t number = 0;
    {
        std::lock_guard guard(TempoStepRig::song().tracksLock());
        for (const auto& track : TempoStepRig::song().tracks())
            if (dynamic_cast<SoundLane*>(track.get())) number = track->trackNumber();
    }
    EXPECT_NE(number, 0) << "the template has no audio track";
    const auto loop = test::writeSignal(rig.files.tempDir() / "Drum Loop.wav", 2 * test::kEditorRate, 2,
                                        test::drumLoop);
    EXPECT_TRUE(project.addAudioFile(loop.string(), 0, number, true, false));
    project.save();
    const float before = TempoStepRig::takeTempo();
    EXPECT_GT(before, 0);
    // The edit before the tempo's.
    TempoStepRig::song().getTrackNumber(number)->setName("Drums");
    project.saveWithUndoType(kTrackRenamedUndoType, number);

    // The tempo typed into the editor's popup.
    rig.open(TempoStepRig::take());
    rig.editor->bpmButtonTouched();
    const auto popup = std::dynamic_pointer_cast<PopupTextfieldView>(rig.popup("Tempo"));
    EXPECT_TRUE(popup);
    if (!popup) return before;
    popup->textfield().setText("133.5");
    popup->okBtnTouched();
    EXPECT_TRUE(test::waitFor([] { return TempoStepRig::takeTempo() == kTypedTempo; })) << "the tempo was not set";
    rig.settle();
    return before;
}

TEST(AudioEditorTempoStep, UndoNamesATakesTempoAndTakesItBackAloneAndRedoBringsItBackAfterAnOpeningToo) {
    TempoStepRig rig;
    Project& project = Project::sharedInstance();
    const float before = renameAndTypeATempo(rig);
    ASSERT_FALSE(::testing::Test::HasFailure());

    const auto undoThenRedo = [&](const char* when) {
        SCOPED_TRACE(when);
        rig.tapUndoOrRedo(true);
        EXPECT_EQ(rig.bar->undoInfoLabel()->getText(), "Undo: Audio file edited");
        EXPECT_FLOAT_EQ(TempoStepRig::takeTempo(), before) << "the undo did not take back the tempo";
        EXPECT_EQ(TempoStepRig::audioTrackName(), "Drums") << "the undo took back the edit before the tempo's too";
        rig.tapUndoOrRedo(false);
        EXPECT_EQ(rig.bar->undoInfoLabel()->getText(), "Redo: Audio file edited");
        EXPECT_FLOAT_EQ(TempoStepRig::takeTempo(), kTypedTempo) << "the redo did not bring the tempo back";
    };
    undoThenRedo("in the session");
    ASSERT_TRUE(project.load(rig.files.getProjectFilePath(project.projectFileName()).string()));
    rig.settle();
    EXPECT_FLOAT_EQ(TempoStepRig::takeTempo(), kTypedTempo) << "the opening lost the tempo";
    undoThenRedo("after the project was opened again");
}

TEST(AudioEditorTempoStep, UndoAndRedoWithTheEditorOpenMoveTheProjectsHistoryAndItsFileWithTheTempo) {
    TempoStepRig rig;
    Project& project = Project::sharedInstance();
    const float before = renameAndTypeATempo(rig);
    ASSERT_FALSE(::testing::Test::HasFailure());
    const std::string file = rig.files.getProjectFilePath(project.projectFileName()).string();
    const uint32_t cursor = project.undoManager().cursor();

    // Tapped with the editor open, each moves the project's history with the editor's.
    rig.bar->undoBtnTouched();
    rig.settle();
    ASSERT_FLOAT_EQ(TempoStepRig::takeTempo(), before) << "the undo did not take back the tempo";
    EXPECT_EQ(project.undoManager().cursor(), cursor - 1)
        << "the project's history stayed on the tempo's step";
    rig.bar->redoBtnTouched();
    rig.settle();
    ASSERT_FLOAT_EQ(TempoStepRig::takeTempo(), kTypedTempo) << "the redo did not bring the tempo back";
    EXPECT_EQ(project.undoManager().cursor(), cursor);
    rig.bar->undoBtnTouched();
    rig.settle();
    ASSERT_FLOAT_EQ(TempoStepRig::takeTempo(), before);

    // What the screen shows is what the project's file holds, as a start after a kill reads it.
    rig.editor->setVisible(false);
    ASSERT_TRUE(project.load(file));
    rig.settle();
    EXPECT_FLOAT_EQ(TempoStepRig::takeTempo(), before) << "the project's file still holds the typed tempo";

    // With the editor closed the next step back is the one before the tempo's, and it shows.
    rig.tapUndoOrRedo(true);
    EXPECT_EQ(rig.bar->undoInfoLabel()->getText(), "Undo: Track 2 renamed");
    EXPECT_NE(TempoStepRig::audioTrackName(), "Drums") << "the undo took back the tempo's step a second time";
    EXPECT_FLOAT_EQ(TempoStepRig::takeTempo(), before);
}

} // namespace
} // namespace tonaro
