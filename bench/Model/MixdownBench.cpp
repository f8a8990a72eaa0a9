// Offline mixdown of a 3-minute song of 16 audio and 16 MIDI tracks on an engine without
// hardware, as a multiple of real time (one rendering thread, 64-frame blocks, WAV out).
// What sounds: the audio tracks play regions of in-memory sounds through their buses into
// output bus 1, and the MIDI tracks' notes reach their sample instruments through the track
// mediator and the trigger, whose voices play into the same output.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Audio/Metronome.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Audio/Trigger.h"
#include "Model/File/AudioFileConverter.h"
#include "Model/File/FileManager.h"
#include "Model/IO/MidiIO.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNAudioFileWriter.h"
#include "Sonnery/Sound/SNSound.h"
#include "bench/Model/BenchRegions.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

constexpr int kAudioTracks = 16;
constexpr int kMidiTracks = 16;
constexpr uint32_t kBar = 192;
constexpr uint32_t kSongTicks = 90 * kBar; // 3 minutes at 120 bpm
constexpr double kSongSeconds = 180.0;
constexpr uint32_t kRegionTicks = 4 * kBar;
constexpr float kRate = 44100.0f;
constexpr uint32_t kNoteSpacing = 12;

/** An engine whose I/O never starts. */
class SilentEngine final : public SNEngine {
public:
    void start() override {}
    void stop() override {}
};

/** A mono 16-bit WAV of a quiet sine, loaded into memory. */
std::shared_ptr<SNSound> sineSound(const std::filesystem::path& path, float seconds, float hz) {
    const auto frames = uint32_t(seconds * kRate);
    std::vector<float> samples(frames);
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = 0.05f * std::sin(6.2831853f * hz * float(i) / kRate);
    auto writer = SNAudioFileWriter::create(path.string(), 0, 0, false, kRate, 16, frames * 2);
    writer->setRecording(true);
    writer->writeFloatLeft(samples.data(), nullptr, frames);
    writer->closeFile();
    auto sound = std::make_shared<SNSound>();
    sound->setAutoReadWriteTempo(false);
    sound->setAudioFile(path.string());
    sound->load();
    return sound;
}

struct Rig {
    testing::TempHome home;
    Automator automator;
    Song song{automator};
    Metronome metronome;
    Settings settings;
    MidiIO midi;
    PWThread clock;
    std::unique_ptr<Sonnery> root = std::make_unique<Sonnery>(
        Sonnery::Components{std::make_shared<SilentEngine>(), nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, [](double, std::function<void()>) {}});
    Trigger trigger{Trigger::Services{root.get(), &song, &metronome, &settings, &clock}};
    FileManager files;
    AudioController controller{{root.get(), &settings, &automator, &song, &metronome, [] { return false; }}};
    AudioFileConverter converter;
    Mixdown mixdown{{root.get(), &song, nullptr, &controller, &converter, &files, &settings, {}, {}}};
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
    TrackMediator mediator{makeMediatorServices()};

    TrackMediator::Services makeMediatorServices() {
        TrackMediator::Services services;
        services.song = &song;
        services.automator = &automator;
        services.sonnery = root.get();
        services.trigger = &trigger;
        services.midiIO = &midi;
        services.settings = &settings;
        services.audioController = &controller;
        services.playing = [this] { return transport.playing(); };
        services.recording = [] { return false; };
        return services;
    }

    Rig() {
        TrackMediator::setSharedInstanceForTesting(&mediator); // notes reach this rig's trigger
        root->router().setOutputBusCount(1);
        song.setLength(kSongTicks);
        mixdown.setSequencer(&transport);
        for (int t = 0; t < kAudioTracks; ++t)
            addAudioTrack(t);
        for (int t = 0; t < kMidiTracks; ++t)
            addMidiTrack(t);
    }
    ~Rig() { TrackMediator::setSharedInstanceForTesting(nullptr); }

    std::shared_ptr<SNBus> outputBus() {
        auto bus = std::make_shared<SNBus>();
        root->router().addBus(bus);
        bus->addOutputBus(root->router().getOutputBusNumber(1));
        return bus;
    }
    void append(const std::shared_ptr<TrackTemplate>& track) {
        platform::MonitorGuard lock(song.tracksLock());
        song.tracks().push_back(track);
        track->setTrackNumber(uint16_t(song.tracks().size()));
    }
    void addAudioTrack(int t) {
        auto track = std::make_shared<SoundLane>();
        track->setBus(outputBus());
        append(track);
        auto sound = sineSound(home.path() / ("a" + std::to_string(t) + ".wav"), 8.0f, 110.0f * float(t + 1));
        sound->setSharedAudioFile(true);
        for (uint32_t pos = 0; pos < kSongTicks; pos += kRegionTicks) {
            auto region = std::make_shared<AudioRegion>();
            region->setPos(pos);
            region->setLength(kRegionTicks);
            region->setSound(sound);
            track->addRegion(region);
        }
    }
    void addMidiTrack(int t) {
        auto instr = std::make_shared<Instrument>(Instrument::kSampler);
        instr->setInstrId(uint32_t(100 + t));
        auto sample = instr->addSample();
        sample->setSound(sineSound(home.path() / ("m" + std::to_string(t) + ".wav"), 1.0f, 220.0f));
        sample->setBaseKey(60);
        sample->setKeyRange({0, 128});
        auto track = std::make_shared<MidiTrack>();
        track->setBus(outputBus());
        track->setInstr(instr, false);
        append(track);
        auto region = bench::regionOfRepeatedNote(kSongTicks, uint32_t(t % 4), kNoteSpacing, uint8_t(48 + t));
        track->addRegion(region);
    }
};

/** From start() until the WAV is in place; the figure includes the thread's 0.1 s start pause. */
void offlineMixdownOfAThreeMinuteSong(benchmark::State& state) {
    for (auto _ : state) {
        Rig rig; // not timed: the figure is the manual time below
        std::atomic<bool> finished{false};
        rig.mixdown.setFinishBlock([&] { finished = true; });
        rig.mixdown.setPath((rig.home.path() / "Mix.wav").string());
        rig.mixdown.setRangeEnabled(true);
        rig.mixdown.setRangeEndTick(kSongTicks);
        rig.mixdown.setTailEnabled(false);
        const auto start = std::chrono::steady_clock::now();
        rig.mixdown.start();
        while (rig.transport.playing())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const double rendered =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        while (!finished)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["render_s"] = rendered; // the playback thread's part, start pause included
        state.SetIterationTime(elapsed);
        state.counters["x_realtime"] = kSongSeconds / elapsed;
        state.counters["blocks"] = double(rig.mixdown.renderedFrames()) / Sequencer::kOfflineBlockFrames;
    }
}
BENCHMARK(offlineMixdownOfAThreeMinuteSong)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro
