// The audio editor panel drawn: a stereo drum loop the test writes, with the time ruler, a
// selection from 1 s to 2.5 s over both channels and the playhead at 0.5 s.

#include <gtest/gtest.h>

#include <functional>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/AudioEditor/AudioEditorView.h"
#include "View/AudioEditor/WaveformNode.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupController.h"
#include "platform/RunLoop.h"
#include "tests/Model/ViewModels/AudioEditorTestSupport.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/View/AudioEditor/WaveformLines.h"

namespace tonaro {
namespace {

// Used for both the rig's surface and the editor's frame, so the panel fills the picture; a change
// here needs a new stored image.
constexpr double kPanelWidth = 800, kPanelHeight = 385;

TEST(AudioEditorPanelDrawing, AStereoDrumLoopWithASelectionDrawsAsStored) {
    FileManager& files = test::editorFiles();
    FileManager::setSharedInstanceForTesting(&files);
    test::SceneRig rig({kPanelWidth, kPanelHeight, 1.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    GuiConstants::sharedInstance().loadConstantsForScreen(0, &rig.root.textureManager());
    // Undoes the global state even when an ASSERT returns early. It is declared after the rig and
    // so destroyed before it: the constants are loaded again without the rig's texture manager
    // while that still exists.
    struct Restore {
        ~Restore() {
            GuiConstants::sharedInstance().loadConstantsForScreen(0);
            FileManager::setSharedInstanceForTesting(nullptr);
        }
    } restore;
    const auto path = test::writeSignal(files.tempDir() / "Drum Loop.wav", 4 * test::kEditorRate, 2, test::drumLoop);
    auto region = std::make_shared<AudioRegion>();
    region->setSound(test::openSound(path));
    ASSERT_TRUE(region->sound());
    region->setName(std::string("Drum Loop"), false);

    AudioEditor::Services quiet;
    PopupController popups;
    {
        // The inner scope destroys the editor before the popups, the services and the rig it was
        // given.
        AudioEditorView editor(rig.root, quiet, &popups);
        editor.setRulerShowsBars(false);
        editor.setRegion(region);
        editor.setVisible(true);
        // Drops running animations, so that the picture does not depend on how far they have got.
        editor.rootGroup()->removeAnimations();
        editor.setFrame({{0, 0}, {kPanelWidth, kPanelHeight}});
        // Converts seconds to pixels only after the frame is set, so that the handles land at 1 s
        // and 2.5 s for the final width.
        const auto xOf = [&](float s) { return editor.waveform()->getPxFromSec(s); };
        editor.rulerHandleLeftMovedToX(xOf(1));
        editor.rulerHandleRightMovedToX(xOf(2.5f));
        editor.audioEditor().setCursor(0.5f);
        editor.update();

        rig.root.setRunning(true);
        // A first presented frame may still lack the waveform, so the test then waits for its
        // lines and lets ten more ticks pass before it reads the picture.
        ASSERT_TRUE(rig.runMainUntil([&] { return rig.drawable.presentCount() >= 1; }));
        ASSERT_TRUE(test::waitForWaveformLines(rig, {editor.waveform()}, true)) << "the drum loop's columns were not drawn";
        ASSERT_TRUE(rig.waitTicksOnMainLoop(10));
        const platform::Image frame = rig.readFrame();
        rig.root.setRunning(false);
        EXPECT_TRUE(test::matchesGolden(frame, "audio_editor_panel.png", 16));
        editor.rootGroup()->setVisible(false);
    }
}

} // namespace
} // namespace tonaro
