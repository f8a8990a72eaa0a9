/*
 * Checks how GuiController and the drag overlay share touches: the peers and the frame that the
 * overlay is given, the order in which views are offered a touch, and who receives it during a
 * drag. OverlayRig builds the views and hands them to the controller, whose wiring the first test
 * reads back. The other tests send touches through the controller and look at the overlay, the
 * browser and the track list's log, where a stray touch would show up.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Model/File/FileManager.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/GuiController.h"
#include "View/Popup/PopupController.h"
#include "View/Sampler/SamplerEditorView.h"
#include "View/TrackList/DragAndDropView.h"
#include "View/Trovary/TrovaryView.h"
#include "platform/Touch.h"
#include "platform/View.h"
#include "tests/View/Controllers/RoutingDoubles.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using testing::RecordingTrackList;
using testing::TouchLog;

/** A GUI controller on a 1024 x 768 root with the track list, the media browser, the
    sampler editor and the overlay. */
struct OverlayRig {
    // The screen is given in points at scale 2, so 512 x 384 makes a scene of 1024 x 768 pixels.
    // It is declared before pixwell and is therefore in place when pixwell is built.
    OverlayRig() : screen({512, 384, 2.0f, 60}) {
        constants.loadConstantsForScreen(0);
        view.setFrame(platform::CGRectMake(0, 0, 512, 384));
        view.setContentScaleFactor(2.0f);
        views.trackListView = trackList = std::make_shared<RecordingTrackList>(pixwell, log);
        views.trovaryView = trovary = std::make_shared<TrovaryView>(pixwell);
        views.samplerEditorView = sampler = std::make_shared<SamplerEditorView>(pixwell);
        views.dragAndDropView = overlay = std::make_shared<DragAndDropView>(pixwell);
        trovary->setFrame({{0, 0}, {1024, 300}});
        // The rig itself sets no peers and no frame on the overlay, so what the first test finds
        // there comes from this constructor.
        controller = std::make_unique<GuiController>(views, pixwell, popups, constants, nullptr);
    }
    // Ending a drag leaves the overlay fading out, so its animations are dropped before the
    // members are destroyed.
    ~OverlayRig() { overlay->rootGroup()->removeAnimations(); }

    PWTouch touch(platform::CGPoint scenePos, platform::TouchPhase phase) {
        platform::Touch t;
        t.hash = 3;
        t.phase = phase;
        // Scene pixels count from the bottom, touch points from the top and at half the size:
        // scene {500, 150} becomes {250, 309}.
        t.location = t.previousLocation = {scenePos.x / 2, (768 - scenePos.y) / 2};
        t.view = &view;
        return PWTouch(t);
    }

    ::tonaro::testing::TempHome home;
    testing::ScreenForTest screen;
    platform::View view;
    PWThread thread;
    Pixwell pixwell{thread};
    PopupController popups;
    GuiConstants constants;
    TouchLog log;
    GuiController::Views views;
    std::shared_ptr<RecordingTrackList> trackList;
    std::shared_ptr<TrovaryView> trovary;
    std::shared_ptr<SamplerEditorView> sampler;
    std::shared_ptr<DragAndDropView> overlay;
    std::unique_ptr<GuiController> controller;
};

TEST(DragAndDropRouting, TheControllerGivesTheOverlayItsPeersTheWholeScreenAndFirstPickOfTouches) {
    OverlayRig rig;
    EXPECT_EQ(rig.overlay->trovary(), rig.trovary.get());
    EXPECT_EQ(rig.overlay->trackList(), rig.trackList.get());
    EXPECT_EQ(rig.overlay->samplerEditorView(), rig.sampler.get());
    EXPECT_EQ(rig.trovary->dragAndDropView(), rig.overlay.get());
    EXPECT_EQ(rig.overlay->rootGroup()->frame(), (platform::CGRect{{0, 0}, {1024, 768}}));
    // Comparing vectors also compares their order, and the overlay has to come first to get a
    // touch ahead of the views under it.
    EXPECT_EQ(rig.controller->touchableViews(),
              (std::vector<ViewTemplate*>{rig.overlay.get(), rig.sampler.get(), rig.trovary.get(),
                                          rig.trackList.get()}));
    EXPECT_FALSE(rig.overlay->visible()) << "hidden until a drag starts";
}

TEST(DragAndDropRouting, TheDraggingTouchMovesAndEndsInTheOverlayNotInTheTrackListUnderIt) {
    OverlayRig rig;
    const std::string path = (FileManager::sharedInstance().audioDir() / "User" / "Loop.wav").string();
    // The browser hands its touch over.
    const PWTouch began = rig.touch({500, 150}, platform::TouchPhase::Began);
    rig.overlay->setFilePath(path);
    rig.overlay->setVisible(true);
    rig.overlay->touchBegan(began);

    PWTouch moving(began);
    const auto moveTo = [&](platform::CGPoint points, platform::CGPoint previous,
                            platform::TouchPhase phase) {
        // The hash 3 is the one touch() uses, so this stays the same finger. Positions are view
        // points here: {250, 100} is scene y 768 - 200 = 568, above the browser's top edge at 300.
        moving.updateFromUITouch(platform::Touch{3, phase, points, previous, 0, &rig.view});
    };
    moveTo({250, 100}, {250, 309}, platform::TouchPhase::Moved);
    rig.controller->touchMoved(moving);
    EXPECT_TRUE(rig.overlay->isOverTrackList());
    // Back over the browser's file list, where a release drops nothing.
    moveTo({250, 309}, {250, 100}, platform::TouchPhase::Moved);
    rig.controller->touchMoved(moving);
    EXPECT_FALSE(rig.overlay->isOverTrackList());
    moveTo({250, 309}, {250, 309}, platform::TouchPhase::Ended);
    rig.controller->touchEnded(moving);

    EXPECT_TRUE(rig.log.events().empty()) << "the track list saw nothing of the drag";
    EXPECT_FALSE(rig.overlay->isTouchedBy(moving));
    EXPECT_FALSE(rig.overlay->visible());
}

TEST(DragAndDropRouting, ABrowserThatClaimsEveryTouchGetsItBeforeAnyView) {
    OverlayRig rig;
    rig.trackList->setVisible(true);
    rig.trovary->setExclusiveTouch(true);
    // Scene y 600 is above the browser's frame, which ends at 300, so it is the exclusive claim
    // and not the position that brings the touch to the browser.
    const PWTouch touch = rig.touch({500, 600}, platform::TouchPhase::Began);
    rig.controller->touchBegan(touch);
    EXPECT_TRUE(rig.trovary->isTouchedBy(touch));
    rig.controller->touchEnded(touch);
    EXPECT_FALSE(rig.trovary->isTouchedBy(touch));
    for (const std::string& e : rig.log.events())
        EXPECT_EQ(e.find("tracks"), std::string::npos) << e;
}

} // namespace
} // namespace tonaro
