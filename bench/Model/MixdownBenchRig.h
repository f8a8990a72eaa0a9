#pragma once
// The mixdown benchmarks' song on an engine without hardware: audio tracks that play regions
// of in-memory sines through their buses into output bus 1, MIDI tracks whose notes reach
// their sample instruments through the rig's track mediator and trigger, and the offline
// mixdown of it timed as a multiple of real time (one rendering thread, 64-frame blocks).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

#include "Model/Audio/Mixdown.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNAudioFileWriter.h"
#include "Sonnery/Sound/SNSound.h"
#include "bench/Model/BenchRegions.h"
#include "bench/Model/EngineBenchRig.h"
#include "bench/support/SineSound.h"

namespace tonaro::bench {

inline constexpr uint32_t kMixdownBar = 192;
inline constexpr uint32_t kMixdownSongTicks = 90 * kMixdownBar; // 3 minutes at 120 bpm
inline constexpr double kMixdownSongSeconds = 180.0;

struct MixdownRig : EngineRig {
    static constexpr uint32_t kRegionTicks = 4 * kMixdownBar;
    static constexpr uint32_t kNoteSpacing = 12;

    Sequencer transport{{root.get(),
                         &song,
                         &metronome,
                         &midi,
                         &trigger,
                         &mixdown,
                         &settings,
                         &clock,
                         {},
                         [](int32_t, uint16_t) {},
                         true,
                         nullptr,
                         nullptr,
                         {}}};
    TrackMediator mediator{mediatorServices([this] { return transport.playing(); })};
    std::vector<std::shared_ptr<SoundLane>> audioTracks;
    std::vector<std::shared_ptr<SNSound>> sounds; // each track's, audio tracks first

    /** Audio track t plays 110 (t + 1) Hz, or with `distinctSignals` > 0 110 (t mod
        distinctSignals + 1) Hz, so that every track count plays the same few signals. */
    MixdownRig(int audioTrackCount, int midiTrackCount, int distinctSignals = 0) {
        TrackMediator::setSharedInstanceForTesting(&mediator); // notes reach this rig's trigger
        root->router().setOutputBusCount(1);
        song.setLength(kMixdownSongTicks);
        mixdown.setSequencer(&transport);
        for (int t = 0; t < audioTrackCount; ++t)
            addAudioTrack(t, distinctSignals > 0 ? t % distinctSignals : t);
        for (int t = 0; t < midiTrackCount; ++t)
            addMidiTrack(t);
    }
    ~MixdownRig() { TrackMediator::setSharedInstanceForTesting(nullptr); }

    /** A bus of the render order that plays into output bus 1. */
    std::shared_ptr<SNBus> outputBus(uint8_t renderOrder = 0) {
        auto bus = std::make_shared<SNBus>();
        bus->setRenderOrder(renderOrder);
        root->router().addBus(bus);
        bus->addOutputBus(root->router().getOutputBusNumber(1));
        return bus;
    }
    void append(const std::shared_ptr<TrackTemplate>& track) {
        platform::MonitorGuard lock(song.tracksLock());
        song.tracks().push_back(track);
        track->setTrackNumber(uint16_t(song.tracks().size()));
    }
    void addAudioTrack(int t, int signal) {
        auto track = std::make_shared<SoundLane>();
        track->setBus(outputBus());
        append(track);
        auto sound = sineSound(home.path() / ("a" + std::to_string(t) + ".wav"), 8.0f, 110.0f * float(signal + 1));
        sound->setSharedAudioFile(true);
        sounds.push_back(sound);
        for (uint32_t pos = 0; pos < kMixdownSongTicks; pos += kRegionTicks) {
            auto region = std::make_shared<AudioRegion>();
            region->setPos(pos);
            region->setLength(kRegionTicks);
            region->setSound(sound);
            track->addRegion(region);
        }
        audioTracks.push_back(track);
    }
    void addMidiTrack(int t) {
        auto instr = std::make_shared<Instrument>(Instrument::kSampler);
        instr->setInstrId(uint32_t(100 + t));
        auto sample = instr->addSample();
        sounds.push_back(sineSound(home.path() / ("m" + std::to_string(t) + ".wav"), 1.0f, 220.0f));
        sample->setSound(sounds.back());
        sample->setBaseKey(60);
        sample->setKeyRange({0, 128});
        auto track = std::make_shared<MidiTrack>();
        track->setBus(outputBus());
        track->setInstr(instr, false);
        append(track);
        auto region = regionOfRepeatedNote(kMixdownSongTicks, uint32_t(t % 4), kNoteSpacing, uint8_t(48 + t));
        track->addRegion(region);
    }
};

/** FNV-1a over a file's bytes (0 when it cannot be read): equal digests, equal mixdowns. */
inline uint32_t fileDigest(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    uint32_t hash = 2166136261u;
    char byte;
    bool any = false;
    while (in.get(byte)) {
        hash = (hash ^ uint8_t(byte)) * 16777619u;
        any = true;
    }
    return any ? hash : 0;
}

/** Seconds of one offline mixdown of the song's first `songTicks`, from start() until the
    playback thread ends ("rendered") and until the WAV is in place ("elapsed"), and the
    process's CPU seconds until the thread ends ("renderedCpu": on a busy machine it leaves out
    the time the threads wait for a core). */
struct MixdownTimes {
    double rendered = 0.0;
    double elapsed = 0.0;
    double renderedCpu = 0.0;
};

/** CPU seconds of every thread of the process. */
inline double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}
template <typename Rig> MixdownTimes runOfflineMixdown(Rig& rig, uint32_t songTicks) {
    std::atomic<bool> finished{false};
    rig.mixdown.setFinishBlock([&] { finished = true; });
    rig.mixdown.setPath((rig.home.path() / "Mix.wav").string());
    rig.mixdown.setRangeEnabled(true);
    rig.mixdown.setRangeEndTick(songTicks);
    rig.mixdown.setTailEnabled(false);
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = processCpuSeconds();
    auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    rig.mixdown.start();
    while (rig.transport.playing())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    MixdownTimes times;
    times.rendered = since();
    times.renderedCpu = processCpuSeconds() - startCpu;
    while (!finished)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    times.elapsed = since();
    return times;
}

/** Song seconds of the first `songTicks`. */
inline double songSecondsOf(uint32_t songTicks) {
    return kMixdownSongSeconds * double(songTicks) / double(kMixdownSongTicks);
}

/** The counters of one offline mixdown of the song's first `songTicks`: the playback thread's
    part ("render_s") and the CPU seconds until then ("render_cpu_s"), "x_realtime", what was
    rendered ("frames", "blocks") and a digest of the file ("digest"), so that runs of two
    builds can be compared. */
template <typename Rig>
void recordMixdown(benchmark::State& state, const MixdownTimes& times, const Rig& rig, uint32_t songTicks) {
    state.counters["render_s"] = times.rendered;
    state.counters["render_cpu_s"] = times.renderedCpu;
    state.counters["x_realtime"] = songSecondsOf(songTicks) / times.elapsed;
    state.counters["frames"] = double(rig.mixdown.renderedFrames());
    state.counters["blocks"] = double(rig.mixdown.renderedFrames()) / Sequencer::kOfflineBlockFrames;
    state.counters["digest"] = double(fileDigest(rig.home.path() / "Mix.wav"));
}

/** One offline mixdown of the song's first `songTicks` per iteration, from start() until the
    WAV is in place; the figure includes the thread's 0.1 s start pause. Counters as
    recordMixdown's. */
template <typename MakeRig>
void timeOfflineMixdowns(benchmark::State& state, MakeRig makeRig, uint32_t songTicks = kMixdownSongTicks) {
    for (auto _ : state) {
        auto rig = makeRig(); // not timed: the figure is the manual time below
        const MixdownTimes times = runOfflineMixdown(*rig, songTicks);
        state.SetIterationTime(times.elapsed);
        recordMixdown(state, times, *rig, songTicks);
    }
}

} // namespace tonaro::bench
