// The headless app driven by touches through the MIDI editor: a double tap on a MIDI region
// opens the editor on it, the tool bar's erase deletes the selected notes as one undo step,
// and the tool bar's undo brings them back with the editor on the same region, unzoomed. Notes
// added one at a time to the region the editor shows, as a user draws them, while both the
// editor and the track list draw it, never stop the app.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "App/AppDelegate.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWView.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/MenuBars/ToolBarView.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/TrackList/MidiRegionView.h"
#include "View/TrackList/RegionViewTemplate.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackListView.h"
#include "View/TrackList/TrackTimelineView.h"
#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/support/LoadScale.h"
#include "tests/support/TempHome.h"
#include "tests/support/Watchdog.h"

namespace tonaro {
namespace {

using Clock = std::chrono::steady_clock;
using platform::CGPoint;
using platform::CGRect;

constexpr auto kEditorStepPause = test::SceneFinger::kStepPause;
constexpr double kEditorLoadSeconds = 60;
constexpr double kEditorStepSeconds = 10;
constexpr double kEditorQuitSeconds = 30;
constexpr uint64_t kEditorFinger = 1;

template <typename Done> bool waitUntil(Done done, double seconds = kEditorStepSeconds) {
    return test::waitUntil(done, seconds);
}

CGPoint originOf(const ViewTemplate& view) {
    return view.rootGroup()->frame().origin;
}

CGPoint middleOf(const CGRect& r, CGPoint by) {
    return {by.x + r.origin.x + r.size.width / 2, by.y + r.origin.y + r.size.height / 2};
}

/** A scene point (pixels, from the lower left) as a touch of the window, on the main queue. */
void touchAt(platform::TouchPhase phase, CGPoint scene) {
    const PWView& view = PWView::sharedInstance();
    const double scale = view.contentScaleFactor();
    const CGRect b = view.bounds();
    const double sceneHeight = std::min(b.size.width, b.size.height) * scale;
    const CGPoint window{scene.x / scale, (sceneHeight - scene.y) / scale};
    platform::DispatchQueue::main().sync(
        [&] { platform::Application::shared().injectTouch(kEditorFinger, phase, window); });
    std::this_thread::sleep_for(kEditorStepPause);
}

void tapAt(CGPoint scene) {
    touchAt(platform::TouchPhase::Began, scene);
    touchAt(platform::TouchPhase::Ended, scene);
}

/** The loaded app with a region of three notes on the template's MIDI track, shown in the
    MIDI editor after a double tap on its view in the track list. */
struct EditorOnRegion {
    GuiController* gui = nullptr;
    MidiEditorView* editor = nullptr;
    std::shared_ptr<MidiTrack> track;
    std::shared_ptr<MidiRegion> region;
    uint32_t saved = 0; // the undo cursor once the region was saved
};

/** Answers what failed, empty when the editor shows `shown.region`. */
std::string openEditorOnNewRegion(AppDelegate& delegate, EditorOnRegion& shown) {
    const auto loaded = [&] {
        ViewController* controller = delegate.viewController();
        GuiController* gui = controller && controller->initialized() ? controller->guiController() : nullptr;
        return Pixwell::sharedInstance().running() && gui && gui->trackListView() && gui->toolBarView();
    };
    if (!waitUntil(loaded, kEditorLoadSeconds)) return "the app did not finish loading";
    GuiController& gui = *delegate.viewController()->guiController();
    TrackListView& list = *gui.trackListView();
    MidiEditorView& editor = *list.midiEditor();
    Project& project = Project::sharedInstance();
    Song& song = project.song();
    shown.gui = &gui;
    shown.editor = &editor;

    // A region of three notes on the template's MIDI track, in view at the song's start.
    std::shared_ptr<MidiTrack> track;
    for (uint16_t n = 1; n <= song.getTrackCount() && !track; ++n)
        track = std::dynamic_pointer_cast<MidiTrack>(song.getTrackNumber(n));
    if (!track) return "the template has no MIDI track";
    auto region = std::make_shared<MidiRegion>();
    region->setPos(0);
    region->setLength(2 * song.ticksPerBar());
    for (uint32_t i = 0; i < 3; ++i) {
        auto note = std::make_shared<MidiNote>();
        note->setPos(i * 96);
        note->setLength(48);
        note->setKey(uint8_t(60 + 2 * i));
        note->setVelocity(100);
        region->addNote(note);
    }
    // Off the main thread: the track list builds the region's view there, waiting for the
    // render thread, which draws labels on the main thread.
    track->addRegion(region);
    track->calculateEventsAndNotify(true);
    platform::post("trackContentChanged");
    project.save(); // the state the undo returns to
    project.waitForBackgroundSaves();
    shown.saved = project.undoManager().cursor();
    shown.track = track;
    shown.region = region;

    CGPoint target{};
    const auto regionInView = [&] {
        for (const auto& timeline : list.timelines()) {
            if (timeline->track() != track || !timeline->rootGroup()) continue;
            const CGRect row = timeline->rootGroup()->frame();
            const CGPoint rowAt{originOf(list).x + list.groupList().frame().origin.x + row.origin.x,
                                originOf(list).y + list.groupList().frame().origin.y + row.origin.y};
            for (const auto& view : timeline->regionViews())
                if (view->region() == region) {
                    target = middleOf(view->frame(), rowAt);
                    return view->frame().size.width > 0;
                }
        }
        return false;
    };
    if (!waitUntil(regionInView)) return "the region is not drawn in its track";

    // The region's view rests where it is drawn before the taps aim at it.
    CGPoint resting = target;
    auto lastMove = Clock::now();
    waitUntil([&] {
        regionInView();
        if (target.x != resting.x || target.y != resting.y) lastMove = Clock::now();
        resting = target;
        return Clock::now() - lastMove > std::chrono::milliseconds(300);
    });

    // A double tap opens the editor on the region; a loaded machine may stretch the pair
    // beyond the double-tap time, so a pair that came too slowly is tried again.
    const auto opened = [&] { return editor.visible() && editor.region() == region; };
    for (int attempt = 0; attempt < 5 && !opened(); ++attempt) {
        tapAt(target);
        tapAt(target);
        waitUntil(opened, 2);
    }
    if (!opened()) return "the double tap did not open the MIDI editor on the region";
    if (!waitUntil([&] { return !editor.rootGroup()->areAnimationsActive(); }))
        return "the editor kept sliding";
    return {};
}

/** Answers what failed, empty when the script held. */
std::string runEditorScript(AppDelegate& delegate) {
    EditorOnRegion shown;
    if (std::string failure = openEditorOnNewRegion(delegate, shown); !failure.empty()) return failure;
    auto& toolBar = dynamic_cast<ToolBarView&>(*shown.gui->toolBarView());
    MidiEditorView& editor = *shown.editor;
    Project& project = Project::sharedInstance();
    const std::shared_ptr<MidiTrack>& track = shown.track;
    const std::shared_ptr<MidiRegion>& region = shown.region;
    const uint32_t saved = shown.saved;

    // With the notes selected, the tool bar's erase deletes them in one undo step.
    platform::DispatchQueue::main().sync([&] { editor.selectAllNotes(true); });
    toolBar.waitForCommands();
    tapAt(middleOf(toolBar.btnErase()->frame(), originOf(toolBar)));
    if (!waitUntil([&] { return region->notes().empty(); })) return "the erase button deleted no notes";
    project.waitForBackgroundSaves();
    if (project.undoManager().cursor() != saved + 1) return "the erase is not one undo step";
    if (project.undoManager().getDescriptionForNextUndo().value_or("") !=
        "Notes deleted on track " + std::to_string(track->trackNumber()))
        return "the erase's undo step is not named for the deleted notes";

    // The undo brings them back, in the editor on the same region and range.
    const float start = editor.ruler()->startTick(), end = editor.ruler()->endTick();
    tapAt(middleOf(toolBar.btnUndo()->frame(), originOf(toolBar)));
    const auto restored = [&] {
        const auto shown = editor.region();
        return project.undoManager().cursor() == saved && shown && shown != region &&
               shown->notes().size() == 3;
    };
    if (!waitUntil(restored)) return "the undo did not show the region with its notes again";
    toolBar.waitForCommands();
    if (!editor.visible()) return "the undo closed the editor";
    if (editor.ruler()->startTick() != start || editor.ruler()->endTick() != end) return "the undo zoomed";
    return {};
}

/** The region view of `region` in the track list; null when it has none. Main thread. */
std::shared_ptr<RegionViewTemplate> trackListViewOf(GuiController& gui,
                                                    const std::shared_ptr<MidiRegion>& region) {
    for (const auto& timeline : gui.trackListView()->timelines())
        for (const auto& view : timeline->regionViews())
            if (view->region() == region) return view;
    return nullptr;
}

/** A thousand notes drawn into the region the editor shows, one at a time, each as the editor's
    note drawing adds it (the track's events rebuilt and told), with frames drawn throughout:
    the editor's rebuilds and the track list's layouts of the region read the notes at once. */
std::string addNotesOneAtATimeScript(AppDelegate& delegate) {
    constexpr uint32_t kNotes = 1000;
    EditorOnRegion shown;
    if (std::string failure = openEditorOnNewRegion(delegate, shown); !failure.empty()) return failure;
    const platform::Drawable* layer = PWView::sharedInstance().layer();
    if (!layer) return "the app has no layer to present to";
    const uint32_t length = shown.region->length(), before = uint32_t(shown.region->notes().size());
    for (uint32_t i = 0; i < kNotes; ++i) {
        const uint64_t frames = layer->presentCount();
        auto note = std::make_shared<MidiNote>();
        note->setPos(i * (length / kNotes));
        note->setLength(std::max(1u, length / kNotes));
        note->setKey(uint8_t(48 + i % 36));
        note->setVelocity(100);
        platform::DispatchQueue::main().sync([&] {
            shown.region->addNote(note);
            shown.track->calculateEventsAndNotify(true);
            shown.editor->rootGroup()->setFrameChanged(true);
            if (const auto view = trackListViewOf(*shown.gui, shown.region)) view->forceUpdate();
        });
        if ((i % 10 == 0 || i + 1 == kNotes) && !waitUntil([&] { return layer->presentCount() > frames; }))
            return "no frame was drawn after note " + std::to_string(before + i + 1);
    }
    const auto laidOut = [&] {
        return test::onMain([&] {
            const auto view =
                std::dynamic_pointer_cast<MidiRegionView>(trackListViewOf(*shown.gui, shown.region));
            return view && view->noteVBO().count == 4 * (before + kNotes);
        });
    };
    if (!waitUntil(laidOut)) return "the track list's view did not lay out every note";
    return {};
}

[[noreturn]] void runAppWithEditorScript(std::string (*run)(AppDelegate&)) {
    // A frozen app answers no step of the script and never quits: the process ends with this.
    const testing::Watchdog watchdog(kEditorLoadSeconds + 4 * kEditorStepSeconds + kEditorQuitSeconds,
                                     "MIDI editor script: the app froze");
    setenv("TONARO_VIDEO", "headless", 1);
    AppDelegate delegate;
    std::string failure;
    std::thread script([&] {
        failure = run(delegate);
        platform::Application::shared().terminate(failure.empty() ? 0 : 1);
    });
    char name[] = "tonaro";
    char* argv[] = {name, nullptr};
    platform::Application::shared().run(1, argv, delegate);
    script.join();
    if (delegate.viewController() && !delegate.viewController()->waitUntilQuit(kEditorQuitSeconds))
        failure += " (the shutdown did not finish)";
    if (!failure.empty()) std::fprintf(stderr, "MIDI editor script: %s\n", failure.c_str());
    std::fflush(nullptr);
    std::_Exit(failure.empty() ? 0 : 1);
}

// A forked process of its own: the app's shared services start once per process.
TEST(MidiEditorEndToEnd, DoubleTapEraseAndUndoThroughTheEditorInTheHeadlessApp) {
    testing::TempHome home;
    EXPECT_EXIT(runAppWithEditorScript(runEditorScript), ::testing::ExitedWithCode(0), "");
}

TEST(MidiEditorEndToEnd, AThousandNotesDrawnOneAtATimeIntoTheShownRegionNeverStopTheApp) {
    testing::TempHome home;
    EXPECT_EXIT(runAppWithEditorScript(addNotesOneAtATimeScript), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
