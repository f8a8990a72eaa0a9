// The shown mixer of 200 track strips answering automation: each automated volume or pan
// change of a track posts "trackVolumePanChanged" with the track as its sender.
// - BM_AutomatedVolumeChange: the main thread's answer to one such notice ("answer_us",
//   "answer_us_per_strip" beside "trackStrips"); the strip of the track follows.
// - BM_VolumeChangeOfUnknownTrack: the same notice without a sender, which rebuilds every strip,
//   for comparison.
// While 200 tracks play 20 lanes each, the main thread gets about 4,000 such notices a second at
// the sequencer's tick rate; at 60 frames a second the answers of a second must stay well under
// its 1,000 ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/Mixer/ChannelView.h"
#include "View/Mixer/MixerView.h"
#include "platform/NotificationCenter.h"

namespace tonaro {
namespace {

constexpr int kTracks = 200;
constexpr uint8_t kOutputs = 2;
constexpr double kScreenW = 1024, kMixerH = 385;

struct MixerRig {
    MixerRig() {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        Song& song = Project::sharedInstance().song();
        song.clear();
        Sonnery::sharedInstance().router().setOutputBusCount(kOutputs);
        for (int i = 0; i < kTracks; ++i) tracks.push_back(SongTrackList(song).addMidiTrackWithInstr(nullptr, false));
        mixer = std::make_unique<MixerView>(pixwell);
        mixer->setFrame({{0, 0}, {kScreenW, kMixerH}});
        mixer->setVisible(true);
        mixer->rootGroup()->finishAnimations();
        mixer->updateTrackList();
    }
    ~MixerRig() {
        mixer->rootGroup()->setVisible(false);
        mixer.reset();
        tracks.clear();
        Project::sharedInstance().song().clear();
    }
    /** The volume the automation sets in round `round`, on the bus as the track's setter does. */
    void automate(int round, const TrackTemplate& track) const {
        track.bus()->setGain(0.25f + 0.5f * float(round % 100) / 100.0f);
    }
    PWThread thread;
    Pixwell pixwell{thread};
    std::vector<std::shared_ptr<MidiTrack>> tracks;
    std::unique_ptr<MixerView> mixer;
};

void answer(benchmark::State& state, bool withSender) {
    MixerRig rig;
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    int round = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const TrackTemplate& track = *rig.tracks[size_t(round % kTracks)];
        rig.automate(++round, track);
        center.post("trackVolumePanChanged", withSender ? &track : nullptr);
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                      double(state.iterations());
    const double strips = double(rig.mixer->channels().size());
    state.counters["trackStrips"] = strips;
    state.counters["answer_us"] = us;
    state.counters["answer_us_per_strip"] = us / strips;
}

void BM_AutomatedVolumeChange(benchmark::State& state) {
    answer(state, true);
}
BENCHMARK(BM_AutomatedVolumeChange)->Unit(benchmark::kMicrosecond);

void BM_VolumeChangeOfUnknownTrack(benchmark::State& state) {
    answer(state, false);
}
BENCHMARK(BM_VolumeChangeOfUnknownTrack)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tonaro
