// The MIDI editor panel: the GUI controller's per-frame checks while nothing moves, a frame of
// the panel on a 10,000-note region whose geometry is built (at rest, from the panel's kept
// picture, and while the rows scroll, rebuilt and drawn directly),
// and the parameter list's rebuild on a region of 10,000 events. Run with TONARO_RESOURCES at the
// repository's resources.

#include <benchmark/benchmark.h>

#include <GLES/gl.h>

#include <chrono>
#include <memory>
#include <thread>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWRenderBatch.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/MidiEditor/MidiEditorRegionNode.h"
#include "View/MidiEditor/MidiEditorVelocityNode.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/TrackList/SongRulerNode.h"
#include "platform/GLContext.h"
#include "platform/Screen.h"

namespace tonaro {
namespace {

constexpr platform::ScreenInfo kEditorScreen{1280, 720, 1.0f, 60};
constexpr uint32_t kEditorCount = 10000;
constexpr uint32_t kEditorSpacing = 12;

/** A region of 10,000 notes and 10,000 events of the last listed controller, so that the
    parameter list scans every event for each of the other rows. */
std::shared_ptr<MidiRegion> busyRegion() {
    Song& song = Project::sharedInstance().song();
    song.clear();
    song.setLength(kEditorCount * kEditorSpacing);
    auto track = SongTrackList(song).addMidiTrackWithInstr(nullptr, false);
    auto region = std::make_shared<MidiRegion>();
    region->setLength(kEditorCount * kEditorSpacing);
    MidiRegion::NoteList notes;
    MidiRegion::EventList events;
    for (uint32_t i = 0; i < kEditorCount; ++i) {
        auto note = std::make_shared<MidiNote>();
        note->setPos(i * kEditorSpacing);
        note->setLength(10);
        note->setKey(uint8_t(36 + i % 48));
        note->setVelocity(uint8_t(i % 128));
        notes.push_back(note);
        auto event = std::make_shared<MidiEvent>();
        event->setType(MidiEditorView::kController);
        event->setKey(127);
        event->setPos(i * kEditorSpacing);
        event->setValue(uint16_t(i % 128));
        events.push_back(event);
    }
    region->addNotes(notes);
    region->addEvents(events);
    track->addRegion(region);
    return region;
}

/** A root with its framebuffers, not running: the benchmark makes the ticks. The editor shows
    the whole region, slid in. */
struct EditorScene {
    EditorScene() : drawable(int(kEditorScreen.width), int(kEditorScreen.height)) {
        platform::Screen::setMainForTesting(kEditorScreen);
        root = std::make_unique<Pixwell>(thread);
        root->setViewLayer(&drawable);
        while (root->frameBuffer() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        root->setRunning(true);
        root->setRunning(false);
        GuiConstants::sharedInstance().loadConstantsForScreen(0, &root->textureManager());
        region = busyRegion();
        editor = std::make_unique<MidiEditorView>(*root);
        editor->setVisible(true);
        editor->setFrame({{0, 0}, {kEditorScreen.width, 385}});
        editor->setRegion(region, true);
        editor->ruler()->setStartTick(0, float(region->length()), false);
        editor->rootGroup()->finishAnimations();
        thread.setRequireRendering(true);
        thread.render(); // builds the geometry
    }
    ~EditorScene() {
        editor->rootGroup()->setVisible(false);
        editor.reset();
        root.reset();
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        platform::Screen::setMainForTesting(std::nullopt);
    }
    /** One frame, the rasteriser's work included. */
    void drawFrame() {
        thread.setRequireRendering(true);
        thread.render();
        thread.runBlock([] { glFinish(); });
    }

    platform::Drawable drawable;
    PWThread thread;
    std::unique_ptr<Pixwell> root;
    std::shared_ptr<MidiRegion> region;
    std::unique_ptr<MidiEditorView> editor;
};

void BM_MidiEditorPerFrameChecksAtRest(benchmark::State& state) {
    EditorScene scene;
    MidiEditorView& editor = *scene.editor;
    for (auto _ : state) {
        bool due = editor.visible() && editor.ruler()->scrolling();
        due |= editor.needsInertiaStep();
        due |= editor.needsParamAreaStep();
        due |= editor.isScrolling();
        benchmark::DoNotOptimize(due);
    }
}
BENCHMARK(BM_MidiEditorPerFrameChecksAtRest);

void BM_MidiEditorPanelFrame10000Notes(benchmark::State& state) {
    EditorScene scene;
    for (int frame = 0; frame < 3; ++frame) scene.drawFrame(); // the keys settle, the pictures are taken
    for (auto _ : state) {
        scene.drawFrame();
    }
    // What the notes became: sub-pixel notes and bars merge per pixel column.
    state.counters["noteBoxes"] = double(scene.editor->regionNode()->noteFills().figures());
    state.counters["noteMarks"] = double(scene.editor->regionNode()->noteMarkVBO().count / 4);
    state.counters["bars"] = double(scene.editor->velocityNode()->bars().figures());
    state.counters["drawCalls"] = double(scene.thread.renderBatch().lastFrameStats().drawCalls);
    state.counters["cachedPictures"] = double(int(scene.editor->regionNode()->picture().drewCached()) +
                                              int(scene.editor->velocityNode()->picture().drewCached()));
    state.counters["keptPanel"] = double(scene.editor->rootGroup()->picture()->drewCached());
}
BENCHMARK(BM_MidiEditorPanelFrame10000Notes)->Unit(benchmark::kMillisecond)->UseRealTime();

/** The same panel while the rows scroll by a key each frame: the note area is rebuilt and
    drawn directly. */
void BM_MidiEditorPanelFrameScrolling10000Notes(benchmark::State& state) {
    EditorScene scene;
    MidiEditorRegionNode& notes = *scene.editor->regionNode();
    const float home = notes.keyStart();
    int step = 0;
    for (auto _ : state) {
        notes.setKeyStart(home + float(step++ % 8));
        scene.drawFrame();
    }
    state.counters["cachedPictures"] = double(int(notes.picture().drewCached()));
}
BENCHMARK(BM_MidiEditorPanelFrameScrolling10000Notes)->Unit(benchmark::kMillisecond)->UseRealTime();

/** The same panel on an empty region: what the frame costs besides the notes. */
void BM_MidiEditorPanelFrameWithoutNotes(benchmark::State& state) {
    EditorScene scene;
    scene.editor->setRegion(std::make_shared<MidiRegion>(), false);
    scene.thread.setRequireRendering(true);
    scene.thread.render();
    for (auto _ : state) {
        scene.drawFrame();
    }
}
BENCHMARK(BM_MidiEditorPanelFrameWithoutNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MidiEditorRebuildParamList10000Events(benchmark::State& state) {
    EditorScene scene;
    for (auto _ : state) scene.editor->rebuildParamList();
    state.counters["rows"] = double(MidiEditorView::kParamRowCount);
}
BENCHMARK(BM_MidiEditorRebuildParamList10000Events)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro
