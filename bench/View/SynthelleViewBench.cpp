// The synth panel's full refresh over the synth bridge, and one "synthelleParamChanged"
// refresh: a knob of the shown page and the last step's legato switch (the longest lookup).

#include <benchmark/benchmark.h>

#include <memory>

#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/Instr/SynthelleView.h"
#include "platform/NotificationCenter.h"

namespace {

/** A shown synth panel on a selected synth track. */
struct SynthPanelRig {
    SynthPanelRig() {
        tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0, &pixwell.textureManager());
        tonaro::Song& song = tonaro::Project::sharedInstance().song();
        auto instr = std::make_shared<tonaro::Instrument>(tonaro::Instrument::kSynth);
        synth = std::make_shared<tonaro::Synthelle>();
        instr->setSynth(synth);
        track = tonaro::SongTrackList(song).addMidiTrackWithInstr(instr, false);
        song.setSelectedTrack(track);
        panel = std::make_unique<tonaro::SynthelleView>(pixwell);
        panel->setFrame({{0, 0}, {1024, tonaro::GuiConstants::sharedInstance().getSize(295).height}});
        panel->setVisible(true);
    }
    tonaro::PWThread thread;
    tonaro::Pixwell pixwell{thread};
    std::shared_ptr<tonaro::Synthelle> synth;
    std::shared_ptr<tonaro::MidiTrack> track;
    std::unique_ptr<tonaro::SynthelleView> panel;
};

SynthPanelRig& rig() {
    static auto* shared = new SynthPanelRig(); // lives for the run: the synth library stays up
    return *shared;
}

void BM_SynthelleFullRefresh(benchmark::State& state) {
    SynthPanelRig& r = rig();
    if (!r.synth->hasInstance()) {
        state.SkipWithError("the synth library made no instance");
        return;
    }
    for (auto _ : state) r.panel->update();
}
BENCHMARK(BM_SynthelleFullRefresh)->Unit(benchmark::kMillisecond);

void BM_SynthelleParamChangedRefresh(benchmark::State& state) {
    SynthPanelRig& r = rig();
    if (!r.synth->hasInstance()) {
        state.SkipWithError("the synth library made no instance");
        return;
    }
    const auto param = int32_t(state.range(0));
    const platform::Notification notice{"synthelleParamChanged", nullptr,
                                        {{"trackNumber", int64_t(r.track->trackNumber())}, {"param", int64_t(param)}}};
    for (auto _ : state) r.panel->paramChanged(notice);
}
// Page 0's glide knob; the last step's legato switch.
BENCHMARK(BM_SynthelleParamChangedRefresh)
    ->Arg(4)
    ->Arg(tonaro::Synthelle::getArpeggiatorParameterID(9, 15))
    ->Unit(benchmark::kMicrosecond);

} // namespace
