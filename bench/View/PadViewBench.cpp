// The pads at class 0 in an 874 x 342 play area, sixteen drum pads in two rows: one pad hit
// with its level and note event into a mediator that only counts them (then its release),
// and one layout of the sixteen pads with their labels.

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/Input/PadView.h"

namespace tonaro {
namespace {

constexpr platform::CGRect kPadsBenchArea{{150, 0}, {874, 342}};

struct PadRig {
    PadRig() {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        Song& song = Project::sharedInstance().song();
        song.clear();
        song.setSelectedTrack(
            SongTrackList(song).addMidiTrackWithInstr(std::make_shared<Instrument>(Instrument::kDrumSampler), false));
        Keyboard::sharedInstance().setVelocityEnabled(true);
        pads = std::make_unique<PadView>(pixwell, nullptr, 2);
        pads->setFrame(kPadsBenchArea);
        pads->setVisible(true);
        TrackMediator::setEventHandlerForTesting(
            [this](MidiTrack&, const std::shared_ptr<MidiEvent>&, int32_t) { events.fetch_add(1); });
    }
    ~PadRig() {
        TrackMediator::setEventHandlerForTesting({});
        pads.reset();
        Project::sharedInstance().song().clear();
    }

    PWThread thread;
    Pixwell pixwell{thread};
    std::unique_ptr<PadView> pads;
    std::atomic<int64_t> events{0};
};

void BM_PadHitWithLevelAndNote(benchmark::State& state) {
    PadRig rig;
    const platform::CGRect g = rig.pads->groupPad(5)->frame();
    const platform::CGPoint p{g.origin.x + g.size.width * 0.3, g.origin.y + g.size.height * 0.6};
    for (auto _ : state) {
        rig.pads->triggerPad(5, rig.pads->getVelocityFromPoint(p, 5));
        rig.pads->releasePad(5);
    }
    state.counters["events"] = double(rig.events.load());
}
BENCHMARK(BM_PadHitWithLevelAndNote);

void BM_LayOutSixteenPadsWithLabels(benchmark::State& state) {
    PadRig rig;
    for (auto _ : state)
        rig.pads->layout();
}
BENCHMARK(BM_LayOutSixteenPadsWithLabels)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tonaro
