// The automation editor panel drawn: a track's volume lane with points of the three curve
// shapes (hold then jump, jump then hold, straight), in read mode, with its type list open.

#include <gtest/gtest.h>

#include <functional>

#include "Model/Audio/Automator.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/AutomationEditor/AutomationEditorView.h"
#include "View/Common/GuiConstants.h"
#include "View/TrackList/SongRulerNode.h"
#include "platform/RunLoop.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

constexpr double kPanelWidth = 640, kPanelHeight = 385;

// Compares one rendered frame with a stored image, so whatever moves or depends on earlier tests
// has to be pinned down before the frame is read.
TEST(AutomationEditorPanelDrawing, AVolumeLaneWithItsTypeListDrawsAsStored) {
    testing::TempHome home;
    test::SceneRig rig({kPanelWidth, kPanelHeight, 1.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    GuiConstants::sharedInstance().loadConstantsForScreen(0, &rig.root.textureManager());
    // Declared after the rig, so its destructor runs first, also when an ASSERT leaves the test
    // early. It reloads the shared constants without the rig's texture manager before that manager
    // is gone.
    struct FontsOfRig {
        ~FontsOfRig() { GuiConstants::sharedInstance().loadConstantsForScreen(0); }
    } fontsOfRig;
    Song& song = Project::sharedInstance().song();
    song.clear();
    song.setLength(768);
    Automator& store = Automator::sharedInstance();
    store.deleteAllAutomations();
    auto track = SongTrackList(song).addMidiTrackWithInstr(nullptr, false);
    song.setSelectedTrack(track);
    {
        // The lock covers both creating the lane and filling it, and is released before setMode is
        // called.
        platform::SemaphoreGuard guard(store.storeLock());
        // The four lists run in parallel: tick, value, curve, selected. The second point, tick 192
        // at 2.5, is the only selected one.
        store.addAutomationWithType(1, 100)->setPoints(
            {{48, 192, 336, 480, 624}, {0.4f, 2.5f, 1.0f, 3.2f, 0.2f}, {0, 1, 2, 2, 0}, {0, 1, 0, 0, 0}});
    }
    store.setMode(Automator::kModeRead, 100);

    {
        AutomationEditorView editor(rig.root);
        editor.setVisible(true);
        // Showing the panel starts a slide; it is dropped before the frame is set so that the
        // image shows the resting place.
        editor.rootGroup()->removeAnimations();
        editor.setFrame({{0, 0}, {kPanelWidth, kPanelHeight}});
        editor.setAutomationType(1, 100);
        editor.ruler()->setStartTick(0, 768, false);
        editor.typePulldownTouched();
        // The same goes for the type list: its animation is dropped and the final alpha set by
        // hand.
        editor.groupTypeList()->removeAnimations();
        editor.groupTypeList()->setAlpha(1);
        editor.update();

        rig.root.setRunning(true);
        ASSERT_TRUE(rig.runMainUntil([&] { return rig.drawable.presentCount() >= 1; }));
        // Ten further ticks after the first present let late changes reach the screen before the
        // pixels are read.
        ASSERT_TRUE(rig.waitTicksOnMainLoop(10));
        const platform::Image frame = rig.readFrame();
        rig.root.setRunning(false);
        EXPECT_TRUE(test::matchesGolden(frame, "automation_editor_panel.png", 16));
        editor.rootGroup()->setVisible(false);
    }
    // Song and store are shared by the whole process, so the next test must find them empty.
    song.clear();
    store.deleteAllAutomations();
}

} // namespace
} // namespace tonaro
