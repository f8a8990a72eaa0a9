// The MIDI editor's touch editing on a 10,000-note region, routed by the GUI controller as
// on the touch queue: one move of a drag that moves 1,000 selected notes, and one move of
// controller drawing over 10,000 events.

#include <benchmark/benchmark.h>

#include <memory>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/GuiController.h"
#include "View/MidiEditor/MidiEditorEventNode.h"
#include "View/MidiEditor/MidiEditorRegionNode.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/Popup/PopupController.h"
#include "View/TrackList/SongRulerNode.h"
#include "platform/Screen.h"
#include "platform/Touch.h"
#include "platform/View.h"

namespace tonaro {
namespace {

// Drives the editor with a simulated finger, from a platform touch through the touch handler to
// the GUI controller. TouchScene sets up the shared project, the screen and the views, and turns
// ticks, keys and lane values into scene points. A benchmark calls down() once, then moveTo() in
// the timed loop with the touch that down() returned, and finally removes that touch from the
// handler. The one finger object carries its location from call to call, so the order of these
// calls matters.
constexpr platform::ScreenInfo kTouchScreen{1024, 768, 1.0f, 60};
constexpr uint32_t kTouchNotes = 10000, kTouchSpacing = 12, kSelectedEvery = 10;
constexpr uint8_t kTouchCC = 7;

/** 10,000 notes of which every tenth is selected, and 10,000 events of controller 7. */
std::shared_ptr<MidiRegion> touchRegion() {
    // The project is shared by the whole process and a benchmark function can run several times,
    // so the song is emptied first; otherwise tracks would pile up from scene to scene.
    Song& song = Project::sharedInstance().song();
    song.clear();
    song.setLength(kTouchNotes * kTouchSpacing);
    auto track = SongTrackList(song).addMidiTrackWithInstr(nullptr, false);
    auto region = std::make_shared<MidiRegion>();
    region->setLength(kTouchNotes * kTouchSpacing);
    MidiRegion::NoteList notes;
    MidiRegion::EventList events;
    for (uint32_t i = 0; i < kTouchNotes; ++i) {
        auto note = std::make_shared<MidiNote>();
        note->setPos(i * kTouchSpacing);
        note->setLength(10);
        // Keys cycle through 40 to 79. Since every tenth note is selected, the selected ones lie
        // on keys 40, 50, 60 and 70 only.
        note->setKey(uint8_t(40 + i % 40));
        note->setVelocity(100);
        note->setSelected(i % kSelectedEvery == 0);
        notes.push_back(note);
        auto event = std::make_shared<MidiEvent>();
        event->setType(MidiEditorView::kController);
        event->setKey(kTouchCC);
        event->setPos(i * kTouchSpacing);
        event->setValue(uint16_t(i % 128));
        events.push_back(event);
    }
    region->addNotes(notes);
    region->addEvents(events);
    track->addRegion(region);
    return region;
}

/** The editor as the only routed view of a GUI controller, on the whole region. */
struct TouchScene {
    TouchScene() {
        platform::Screen::setMainForTesting(kTouchScreen);
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        // The snap equals the spacing of the notes, so one grid step is the distance from a note
        // to the next.
        Project::sharedInstance().setSnapTicks(12);
        region = touchRegion();
        // The view must exist before the controller is built from the views. The views own the
        // editor; the raw pointer is only a shortcut to it.
        views.midiEditorView = std::make_shared<MidiEditorView>(pixwell);
        editor = views.midiEditorView.get();
        controller = std::make_unique<GuiController>(views, pixwell, popups, GuiConstants::sharedInstance(), nullptr);
        editor->setVisible(true);
        editor->setFrame({{0, 0}, {kTouchScreen.width, 385}});
        editor->setRegion(region, true);
        editor->ruler()->setStartTick(0, 2000, false);
        // at() reads the positions of the nodes, so they have to be at rest before any point is
        // computed.
        editor->rootGroup()->finishAnimations();
        editor->setViewLocked(true); // the view stays where it is while the finger moves
        screen.setFrame(platform::CGRectMake(0, 0, kTouchScreen.width, kTouchScreen.height));
        screen.setContentScaleFactor(1);
        finger.view = &screen;
        finger.hash = 1;
    }
    ~TouchScene() {
        // The controller goes while the views, popups and root it was built with still exist, and
        // the test screen is withdrawn last.
        editor->rootGroup()->setVisible(false);
        controller.reset();
        platform::Screen::setMainForTesting(std::nullopt);
    }
    /** Scene point of a tick and key, or of a tick and lane value with `lane`. */
    platform::CGPoint at(double tick, double keyOrValue, bool lane = false) const {
        // The ruler turns the tick into an x within its group, and the group's position shifts
        // that into the scene.
        const double x = editor->groupRuler()->position().x + editor->ruler()->getXfromTick(float(tick));
        // A lane value is a share of the lane's height: 0.5 is its middle.
        if (lane) return {x, editor->eventNode()->position().y + keyOrValue * editor->eventNode()->size().height};
        return {x, editor->regionNode()->position().y + editor->regionNode()->getYFromKey(float(keyOrValue))};
    }
    std::shared_ptr<PWTouch> down(platform::CGPoint scene) {
        finger.phase = platform::TouchPhase::Began;
        // Scene y counts upwards and touch y downwards, so on the 768-point screen scene y 100
        // becomes 668. Both locations are equal because a finger that has just landed has not
        // moved.
        finger.location = finger.previousLocation = {scene.x, kTouchScreen.height - scene.y};
        auto touch = pixwell.touchHandler().createTouchForUITouch(finger);
        controller->touchBegan(*touch);
        return touch;
    }
    void moveTo(platform::CGPoint scene, const PWTouch& touch) {
        finger.phase = platform::TouchPhase::Moved;
        // The old location is saved before it is overwritten; the difference between the two is
        // the movement of this step.
        finger.previousLocation = finger.location;
        finger.location = {scene.x, kTouchScreen.height - scene.y};
        // The handler updates the touch first, so that the controller sees the new location when
        // it is told of the move.
        pixwell.touchHandler().updateTouchWithUITouch(finger);
        controller->touchMoved(touch);
    }

    // Members are destroyed in reverse order, so the views go before the Pixwell they were built
    // on, and that before its thread.
    PWThread thread;
    Pixwell pixwell{thread};
    PopupController popups;
    GuiController::Views views;
    MidiEditorView* editor = nullptr;
    std::unique_ptr<GuiController> controller;
    std::shared_ptr<MidiRegion> region;
    platform::View screen;
    platform::Touch finger;
};

void BM_MidiEditorMoveOf1000SelectedNotes(benchmark::State& state) {
    TouchScene scene;
    // The first selected note is note 0, at tick 0 on key 40. The region keeps it alive, and its
    // position is read again for each move.
    const MidiNote& first = *scene.region->getFirstSelectedNote();
    // Four ticks into a note of ten and half a key up, so the finger lands inside the note and not
    // on an edge.
    const auto touch = scene.down(scene.at(first.pos() + 4, first.key() + 0.5));
    bool right = true;
    for (auto _ : state) {
        // A grid step to the right and back, so the notes stay within reach.
        scene.moveTo(scene.at(first.pos() + 4 + (right ? 12 : -12), first.key() + 0.5), *touch);
        // With the note at tick 0 the first move aims at tick 16; once the note stands at 12, the
        // next aims at 4, one step back.
        right = !right;
    }
    state.counters["selected"] = double(scene.region->getNumSelectedNotes());
    scene.pixwell.touchHandler().removeTouch(touch);
}
BENCHMARK(BM_MidiEditorMoveOf1000SelectedNotes)->Unit(benchmark::kMillisecond);

void BM_MidiEditorControllerDrawingMove10000Events(benchmark::State& state) {
    TouchScene scene;
    // The parameter area opens in steps, which the loop below runs to the end, so the lane has its
    // final place and height before at() uses them.
    scene.editor->setParamMode(true);
    while (scene.editor->needsParamAreaStep()) scene.editor->preRender();
    // Selects the controller that touchRegion gave its events, so the drawing works on a lane that
    // is already full.
    scene.editor->setParameter(MidiEditorView::kController, kTouchCC);
    scene.editor->setDrawMode(true);
    const auto touch = scene.down(scene.at(500, 0.5, true));
    double tick = 500;
    for (auto _ : state) {
        // Runs from 510 to 1,500 in steps of 10, then starts again at 500, which keeps the finger
        // within the 2,000 ticks shown.
        tick = tick >= 1500 ? 500 : tick + 10;
        scene.moveTo(scene.at(tick, 0.5, true), *touch);
    }
    // Counted after the moves, over the whole tick range, so it tells how many events the drawing
    // left in the region.
    state.counters["events"] = double(scene.region->getEventsBetweenTick(0, UINT32_MAX).size());
    scene.pixwell.touchHandler().removeTouch(touch);
}
BENCHMARK(BM_MidiEditorControllerDrawingMove10000Events)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro
