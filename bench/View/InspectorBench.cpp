// The slid-out inspector of a MIDI track, its nine sections shown: `layoutSections` while one
// section unfolds (goal 0.1 ms), and `preRenderSystemMetering` in frames that change nothing
// (goal 1 us).

#include <benchmark/benchmark.h>

#include <memory>

#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/Inspector/InspectorSends.h"
#include "View/Inspector/InspectorView.h"

namespace tonaro {
namespace {

// Measures two calls on an inspector that a rig has brought to a settled, fully slid-out state for
// a new MIDI track. The rig works on the shared project's song, so it clears that song both before
// and after use. One benchmark lays out the sections while an unfolding is held open; the other
// repeats the metering with a constant load. Counters report whether each of these conditions
// really held.
constexpr double kPanelWidth = 214, kPanelHeight = 674;

struct InspectorRig {
    InspectorRig() {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        Song& song = Project::sharedInstance().song();
        song.clear();
        song.setSelectedTrack(SongTrackList(song).addMidiTrackWithInstr(nullptr, false));
        view = std::make_unique<InspectorView>(pixwell);
        // The three functions return constants, so each reading equals the last and the meter has
        // no change to show.
        view->setSystemLoad({[] { return false; }, [] { return 0.4f; }, [] { return 0.0f; }});
        view->setFrame({{0, 0}, {kPanelWidth, kPanelHeight}});
        view->setExtended(true);
        // Brings the slide-out started by setExtended() to its end at once, since no frames are
        // drawn here to carry it on.
        view->rootGroup()->finishAnimations();
        view->updateTrack();
    }
    ~InspectorRig() {
        view->rootGroup()->setVisible(false);
        view.reset();
        Project::sharedInstance().song().clear();
    }
    int shownSections() const {
        int shown = 0;
        for (InspectorSectionTemplate* section : view->touchableSections())
            shown += section->visible() ? 1 : 0;
        return shown;
    }
    PWThread thread;
    Pixwell pixwell{thread};
    std::unique_ptr<InspectorView> view;
};

void BM_LayoutSectionsOneUnfolding(benchmark::State& state) {
    InspectorRig rig;
    InspectorSectionTemplate& sends = *rig.view->sectionSends();
    sends.setExtended(true); // its content's unfolding stays active: no frame is drawn
    // Taken before the loop, so the counter tells whether the unfolding was active when timing
    // began.
    const bool animating = sends.groupContent()->areAnimationsActive();
    for (auto _ : state)
        rig.view->layoutSections();
    state.counters["sections"] = rig.shownSections();
    state.counters["animating"] = animating ? 1 : 0;
}
BENCHMARK(BM_LayoutSectionsOneUnfolding);

void BM_PreRenderSystemMeteringUnchanged(benchmark::State& state) {
    InspectorRig rig;
    PWThread& thread = rig.pixwell.renderThread();
    rig.view->updateSysMeterLevel(); // the bar stands at the load it will read again
    // Cleared last, after the set-up and the first meter update, which may ask for a frame
    // themselves. A counter of 0 then means that no timed pass asked for one.
    thread.setRequireRendering(false);
    for (auto _ : state)
        rig.view->preRenderSystemMetering();
    state.counters["redrawAsked"] = thread.requireRendering() ? 1 : 0;
}
BENCHMARK(BM_PreRenderSystemMeteringUnchanged);

} // namespace
} // namespace tonaro
