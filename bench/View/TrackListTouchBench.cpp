// One tap on a region of the arrange view, routed by the GUI controller to the track list:
// the touch begins, selects the region and its track on its end.

#include <benchmark/benchmark.h>

#include <memory>

#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/GuiController.h"
#include "View/MenuBars/MenuBarView.h"
#include "View/MenuBars/ToolBarView.h"
#include "View/Popup/PopupController.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackListView.h"
#include "View/TrackList/TrackTimelineView.h"
#include "platform/Touch.h"
#include "platform/View.h"

namespace {

using namespace tonaro;

// Assembles enough of the arrange screen to send a tap along its real path and times that path.
// The shared song gets its tracks, the views go to a GuiController, and the ruler and rows are
// laid out before a touch point is computed from the constants here. Each pass then creates a
// touch, sends its begin and end to the controller and removes it. The constants have to agree
// with the view's layout, or the point would miss the region.
constexpr double kWidth = 1024, kHeight = 674, kScreenHeight = 768;
constexpr double kHeaderWidth = 200;
constexpr double kRulerHeight = 34, kRowHeight = 64;
constexpr int kTracks = 8;

void BM_TapOnARegionThroughTheGuiController(benchmark::State& state) {
    PWThread thread;
    Pixwell pixwell(thread);
    PopupController popups;
    GuiConstants& constants = GuiConstants::sharedInstance();
    constants.loadConstantsForScreen(0);
    Song& song = Project::sharedInstance().song();
    song.setLength(64 * 192);
    for (int i = 0; i < kTracks; ++i) {
        auto track = SongTrackList(song).addMidiTrackWithInstr(nullptr, false);
        auto region = std::make_shared<MidiRegion>();
        region->setPos(0);
        region->setLength(384);
        track->addRegion(region);
    }
    GuiController::Views views;
    views.menuBarView = std::make_shared<MenuBarView>(pixwell);
    views.toolBarView = std::make_shared<ToolBarView>(pixwell);
    views.trackListView = std::make_shared<TrackListView>(pixwell);
    TrackListView& list = *views.trackListView;
    // Works on a copy of the shared actions, so that only this list gets the empty save and the
    // tap is timed without saving.
    TrackListView::Actions actions = TrackListView::Actions::shared();
    actions.save = [](int32_t, uint16_t) {};
    list.setActions(std::move(actions));
    GuiController controller(views, pixwell, popups, constants, nullptr);
    list.setFrame({{0, 0}, {kWidth, kHeight}});
    list.setVisible(true);
    list.ruler()->setStartTick(0, float(kWidth - kHeaderWidth), false); // one pixel per tick
    // The rows and their regions must be in place before the loop, since the tap has to find a
    // region to select.
    list.updateTrackList();
    for (const auto& timeline : list.timelines())
        timeline->updateRegions();

    platform::View screen;
    screen.setFrame(platform::CGRectMake(0, 0, kWidth, kScreenHeight));
    screen.setContentScaleFactor(1);
    platform::Touch t;
    t.view = &screen;
    const platform::CGRect frame = list.rootGroup()->frame();
    // Node y counts upwards, so the first row lies below the ruler at the top: for a frame at 0
    // with height 674, its middle is at 674 - 34 - 32 = 608.
    const double firstRowY = frame.origin.y + frame.size.height - kRulerHeight - kRowHeight / 2;
    // Turns the point into window coordinates, with y downwards: 768 - 608 = 160. At one pixel per
    // tick, 100 pixels past the header is tick 100, inside the region from 0 to 384.
    t.location = t.previousLocation = {frame.origin.x + kHeaderWidth + 100, kScreenHeight - firstRowY};
    PWTouchHandler& handler = pixwell.touchHandler();
    uint64_t id = 0;
    for (auto _ : state) {
        // A new hash makes each pass a new finger rather than a continued touch.
        t.hash = ++id;
        auto touch = handler.createTouchForUITouch(t);
        controller.touchBegan(*touch);
        controller.touchEnded(*touch);
        // Removed after its end, so that touches don't pile up in the handler over the passes.
        handler.removeTouch(touch);
    }
    // Shows that the taps reached their target: 1 if the first track has a selected region, 0 if
    // they missed.
    state.counters["selected"] = list.timelines()[0]->areRegionsSelected() ? 1 : 0;
}
BENCHMARK(BM_TapOnARegionThroughTheGuiController);

} // namespace
