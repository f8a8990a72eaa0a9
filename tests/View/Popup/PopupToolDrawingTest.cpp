// What the bars' tool popups look like open under their buttons: the tempo popup under the
// menu bar's tempo display, the time-stretch and the audio transpose popups under the tool
// bar's buttons, each compared with a small stored image.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Model/Audio/Metronome.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/MenuBars/MenuBarView.h"
#include "View/MenuBars/ToolBarView.h"
#include "View/Popup/PopupAudioTransposeView.h"
#include "View/Popup/PopupTempoView.h"
#include "View/Popup/PopupTimeStretch.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/View/Popup/ToolPopupTestSupport.h"
#include "tests/support/MetronomeKept.h"

namespace tonaro {
namespace {

using platform::CGRect;
using test::PopupScene;

constexpr int kToolGoldenTolerance = 12;
constexpr double kMenuBarHeight = 50, kToolBarHeight = 44;

/** The smallest rectangle around both, grown by a margin. */
CGRect around(const CGRect& a, const CGRect& b) {
    const double x0 = std::min(a.origin.x, b.origin.x), y0 = std::min(a.origin.y, b.origin.y);
    const double x1 = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const double y1 = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return test::grown({{x0, y0}, {x1 - x0, y1 - y0}}, 4);
}

/** The two bars across the top of the scene, as the app places them. */
struct BarsRig {
    BarsRig() {
        // The menu bar's click button is off, whatever an earlier case left.
        Metronome& click = InstrLibrary::sharedInstance().metronome();
        click.setEnabledAtPlay(false);
        click.setEnabledAtRec(false);
        GuiConstants::sharedInstance().loadConstantsForScreen(0, &scene.root().textureManager());
        const double h = test::kPopupSceneHeight, w = test::kPopupSceneWidth;
        menuBar = std::make_unique<MenuBarView>(scene.root());
        menuBar->setVisible(true);
        menuBar->setFrame({{0, h - kMenuBarHeight}, {w, kMenuBarHeight}});
        toolBar = std::make_unique<ToolBarView>(scene.root());
        toolBar->setVisible(true);
        toolBar->setFrame({{0, h - kMenuBarHeight - kToolBarHeight}, {w, kToolBarHeight}});
    }
    ~BarsRig() { toolBar->waitForCommands(); }

    testing::MetronomeKept clickKept;
    test::PopupScene scene;
    bool attached = scene.rig.attachLayer();
    std::unique_ptr<MenuBarView> menuBar;
    std::unique_ptr<ToolBarView> toolBar;
    Metronome metronome;
    test::RecordingServices recorder;
};

TEST(PopupToolDrawing, TheTempoPopupUnderTheTempoDisplay) {
    BarsRig rig;
    ASSERT_TRUE(rig.attached);
    Project::sharedInstance().song().setTempo(96.5f);
    rig.metronome.setPunchIn(true);
    auto popup = std::make_shared<PopupTempoView>(rig.scene.root(), rig.recorder.services(&rig.metronome));
    const CGRect area = around(popup->groupPopup()->getAbsoluteFrame(), rig.menuBar->tempoLcd()->getAbsoluteFrame());
    EXPECT_TRUE(test::matchesGolden(test::drawn(rig.scene, *popup, area), "popup_tempo.png", kToolGoldenTolerance));
}

TEST(PopupToolDrawing, TheTimeStretchPopupUnderTheStretchButtonWithItsOptionsOpen) {
    BarsRig rig;
    ASSERT_TRUE(rig.attached);
    auto popup = std::make_shared<PopupTimeStretch>(rig.scene.root(), rig.recorder.services());
    popup->setManStretch(true);
    popup->openCloseArrowTouched();
    const CGRect area = around(popup->groupPopup()->getAbsoluteFrame(), rig.toolBar->btnStretch()->getAbsoluteFrame());
    EXPECT_TRUE(
        test::matchesGolden(test::drawn(rig.scene, *popup, area), "popup_time_stretch.png", kToolGoldenTolerance));
    popup->setVisible(false); // while shown, the project's region handles stretch instead of resizing
}

TEST(PopupToolDrawing, TheAudioTransposePopupUnderTheTransposeButton) {
    BarsRig rig;
    ASSERT_TRUE(rig.attached);
    auto popup = std::make_shared<PopupAudioTransposeView>(rig.scene.root(), rig.recorder.services());
    const CGRect button = rig.toolBar->btnTranspose()->getAbsoluteFrame();
    popup->setX(button.origin.x + button.size.width / 2);
    popup->setPitch(1.5);
    popup->setAlgorithm(PopupToolView::kAlgorithmPro);
    const CGRect area = around(popup->groupPopup()->getAbsoluteFrame(), button);
    EXPECT_TRUE(
        test::matchesGolden(test::drawn(rig.scene, *popup, area), "popup_audio_transpose.png", kToolGoldenTolerance));
}

} // namespace
} // namespace tonaro
