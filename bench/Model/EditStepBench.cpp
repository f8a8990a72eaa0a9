// What an edit's undo step costs where the user feels it, on big songs: a 3-hour song of
// 48 MIDI tracks (1.38 million notes, about 15 MB); 200 tracks of four regions of notes each, of which
// 50 are synths playing factory presets (about 9 MB); 100 audio tracks of 150 regions each, on a take
// each or on 24 takes in the project's audio folder (which the unused-audio sweep after each step
// reads); and 48 MIDI tracks of 30 minutes with 5 or 20 automation lanes a track, a point every beat.
// - editStepAsk: the main thread's part of a step (saveInBackgroundWithUndoType after a
//   region move, a note edit or a synth parameter set): median CPU "ask_cpu_ms" and
//   "ask_cpu_ms_per_MB" beside "fileMB", and "ask_wall_ms", which adds the waits for other threads
//   (the synth answers on its own queue). The step's write runs apart, not timed. "rss_growth_MB":
//   the resident memory the edits' steps added.
// - saveTrackLockHold: the longest wait for the song's track list lock (the lock the playback
//   thread takes at each tick) of a thread that takes it back to back while a whole save runs
//   ("longest_hold_ms", "hold_ms_per_MB" beside "fileMB"). One tick at 120 BPM is 10.4 ms.
// - editStepWrite: a whole step on the saving thread (saveWithUndoType after a region move, or
//   after no edit at all, which keeps no step): median "step_ms" beside "fileMB", the check
//   whether the edit changed the song included.
// - startStepCheck: the next start's check of a step that holds the project file's data, a
//   copy of it as a save killed before its rename leaves on a filesystem without hard links
//   (recoverInterruptedChange, which drops it): median "check_ms" beside "fileMB".
// - stepTickWaits: 30 region moves, each saved as a step (its write and sweep included) while a
//   thread takes what the playback tick takes, the track list lock and the automation store's lock,
//   back to back: "longest_wait_ms" and "waits_over_a_tick" (waits longer than 10.4 ms) for a lock
//   found taken.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <cstdio>

#include <time.h>
#include <unistd.h>

#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Audio/AutomationLane.h"
#include "Model/Audio/Automator.h"
#include "Model/File/FileManager.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "bench/Model/BenchRegions.h"
#include "bench/Model/MixdownBenchRig.h"
#include "platform/Sync.h"
#include "sonvar/registry/SynthPresetRecipes.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

/** A track's setting changed and kept as an undo step. */
constexpr int32_t kUndoType = 6;
constexpr uint32_t kTicksPerBar = 192;

using Fill = void (*)(Song&, const std::filesystem::path& home);

/** 3 hours at 120 BPM in regions of 16 bars, a note every 16th on each of 48 tracks. */
void fillThreeHourSong(Song& song, const std::filesystem::path&) {
    constexpr int kTracks = 48, kBars = 3 * 60 * 30, kBarsPerRegion = 16;
    for (int t = 0; t < kTracks; ++t) {
        auto track = SongTrackList(song).addMidiTrackWithoutNotices(nullptr, false);
        for (int bar = 0; bar < kBars; bar += kBarsPerRegion) {
            auto region = bench::regionOfRepeatedNote(kBarsPerRegion * kTicksPerBar, 0, 36, uint8_t(36 + t));
            region->setPos(uint32_t(bar) * kTicksPerBar);
            track->addRegion(region);
        }
    }
}

/** 48 tracks of 30 minutes at 120 BPM, a note every 16th, each track with `Lanes` automation lanes
    (volume, pan, three sends, then synth parameters) of a point every beat, ramping. */
template <int Lanes> void fillAutomatedSong(Song& song, const std::filesystem::path&) {
    constexpr int kTracks = 48, kBars = 30 * 30, kBarsPerRegion = 16;
    constexpr uint32_t kTicksPerBeat = kTicksPerBar / 4;
    constexpr uint32_t kLaneTypes[] = {1, 2, 4, 5, 6, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
                                       110, 111, 112, 113, 114};
    static_assert(Lanes <= int(std::size(kLaneTypes)));
    AutomationLane::Points points;
    for (uint32_t beat = 0; beat <= uint32_t(kBars) * 4; ++beat) {
        points.positions.push_back(beat * kTicksPerBeat);
        points.values.push_back(beat % 2 ? 0.8f : 0.2f);
        points.curves.push_back(AutomationLane::kCurveRamp);
        points.selected.push_back(0);
    }
    for (int t = 0; t < kTracks; ++t) {
        auto track = SongTrackList(song).addMidiTrackWithoutNotices(nullptr, false);
        for (int bar = 0; bar < kBars; bar += kBarsPerRegion) {
            auto region = bench::regionOfRepeatedNote(kBarsPerRegion * kTicksPerBar, 0, 12, uint8_t(36 + t));
            region->setPos(uint32_t(bar) * kTicksPerBar);
            track->addRegion(region);
        }
        for (int l = 0; l < Lanes; ++l) {
            AutomationLane lane(kLaneTypes[l], int32_t(track->trackNumber()) * 100);
            lane.read = true;
            lane.setPoints(points);
            song.automator().addAutomation(&lane);
        }
    }
}

/** A synth instrument playing the factory preset after "Init Preset" that `n` picks, its
    settings made as the factory bank makes them. */
std::shared_ptr<Instrument> synthWithFactoryPreset(int n) {
    const auto& recipes = Sonvar::synthPresetRecipes();
    const Sonvar::SynthPresetRecipe& recipe = recipes[1 + size_t(n) % (recipes.size() - 1)];
    std::shared_ptr<Instrument> instr =
        InstrLibrary::sharedInstance().getInstrWithId(Instrument::kSynthInstrId);
    auto* synth = dynamic_cast<Synthelle*>(instr->synth().get());
    for (const auto& [id, value] : recipe.settings)
        synth->setParameter(id, value);
    synth->setPresetName(std::string(recipe.name));
    return instr;
}

/** 200 tracks of four regions of 64 bars of 16ths, every fourth a synth with a factory preset. */
void fillSynthSong(Song& song, const std::filesystem::path&) {
    constexpr int kTracks = 200, kSynthEvery = 4, kRegions = 4, kBarsPerRegion = 64;
    for (int t = 0; t < kTracks; ++t) {
        const bool isSynth = t % kSynthEvery == 0;
        auto track = SongTrackList(song).addMidiTrackWithoutNotices(
            isSynth ? synthWithFactoryPreset(t) : nullptr, false);
        for (int r = 0; r < kRegions; ++r) {
            auto region =
                bench::regionOfRepeatedNote(kBarsPerRegion * kTicksPerBar, 0, 12, uint8_t(36 + t % 48));
            region->setPos(uint32_t(r * kBarsPerRegion) * kTicksPerBar);
            track->addRegion(region);
        }
    }
}

/** 100 audio tracks, each of 150 one-bar regions, one every other bar, playing the track's take. */
void fillAudioSong(Song& song, const std::filesystem::path& home) {
    constexpr int kTracks = 100, kRegions = 150;
    for (int t = 0; t < kTracks; ++t) {
        auto track = SongTrackList(song).addSoundLaneWithEffects(false);
        auto take = bench::sineSound(home / ("Take " + std::to_string(t + 1) + ".wav"), 0.5f, 220.0f);
        take->setSharedAudioFile(true);
        for (int r = 0; r < kRegions; ++r) {
            auto region = std::make_shared<AudioRegion>();
            region->setSound(take);
            region->setPos(uint32_t(2 * r) * kTicksPerBar);
            region->setLength(kTicksPerBar);
            track->addRegion(region);
        }
    }
}

/** 100 audio tracks of 150 one-bar regions, one every other bar, playing 24 takes in the
    project's audio folder. */
void fillAudioSongOn24Files(Song& song, const std::filesystem::path&) {
    constexpr int kTracks = 100, kRegions = 150, kTakes = 24;
    const FileManager& files = FileManager::sharedInstance();
    const std::filesystem::path audio = files.checkProjectFolderStructure("Bench.tqp") / "Audio";
    std::vector<std::shared_ptr<SNSound>> takes;
    for (int k = 0; k < kTakes; ++k) {
        takes.push_back(bench::sineSound(audio / ("Take " + std::to_string(k + 1) + ".wav"), 0.5f, 220.0f));
        takes.back()->setSharedAudioFile(true);
    }
    for (int t = 0; t < kTracks; ++t) {
        auto track = SongTrackList(song).addSoundLaneWithEffects(false);
        for (int r = 0; r < kRegions; ++r) {
            auto region = std::make_shared<AudioRegion>();
            region->setSound(takes[size_t(t % kTakes)]);
            region->setPos(uint32_t(2 * r) * kTicksPerBar);
            region->setLength(kTicksPerBar);
            track->addRegion(region);
        }
    }
}

struct BenchProject {
    testing::TempHome home;
    FileManager files;
    UndoManager undo{files};
    std::unique_ptr<Project> project;

    explicit BenchProject(Fill fill) {
        FileManager::setSharedInstanceForTesting(&files);
        project = std::make_unique<Project>(undo);
        fill(project->song(), home.path());
        files.checkProjectFolderStructure("Bench.tqp");
        project->setProjectFileName("Bench.tqp");
        project->save();
    }
    ~BenchProject() {
        project->waitForBackgroundSaves();
        project->clearAllButUndos();
        project.reset();
        FileManager::setSharedInstanceForTesting(nullptr);
    }
    double fileMB() const { return FileManager::getPathSizeMb(files.getProjectFilePath("Bench.tqp")); }
    /** The first region of the first track, moved by a bar: a user's edit. */
    void moveARegion(int round) {
        auto track = song().getTrackNumber(1);
        platform::MonitorGuard lock(track->regionsLock());
        track->regions().front()->setPos(uint32_t(round % 2) * kTicksPerBar);
    }
    /** A note of the first track's first region raised or lowered. */
    void changeANote(int round) {
        auto track = song().getTrackNumber(1);
        platform::MonitorGuard lock(track->regionsLock());
        auto& region = static_cast<MidiRegion&>(*track->regions().front());
        region.notes().front()->setKey(uint8_t(60 + round % 2));
    }
    /** A parameter of the first track's synth set to another value, as its panel does. */
    void setASynthParameter(int round) {
        auto track = std::static_pointer_cast<MidiTrack>(song().getTrackNumber(1));
        auto* synth = dynamic_cast<Synthelle*>(track->instr()->synth().get());
        synth->setParameter(kSynthParameter, round % 2 == 0 ? 0.25 : 0.75);
    }
    /** No edit: a step asked for a song as saved. */
    void leaveAsSaved(int) {}
    Song& song() { return project->song(); }

    /** A synth parameter the factory presets set (the filter's cutoff). */
    static constexpr int32_t kSynthParameter = 66;
};

/** CPU time of the calling thread, in milliseconds. */
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

/** The process's resident memory, in MB. */
double residentMB() {
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

using Edit = void (BenchProject::*)(int);

void editStepAsk(benchmark::State& state, Fill fill, Edit edit) {
    BenchProject bench(fill);
    int round = 0;
    std::vector<double> askCpuMs, askWallMs;
    const double residentBefore = residentMB();
    for (auto _ : state) {
        state.PauseTiming();
        bench.project->waitForBackgroundSaves();
        (bench.*edit)(++round);
        state.ResumeTiming();
        const double start = threadCpuMs();
        const auto started = std::chrono::steady_clock::now();
        bench.project->saveInBackgroundWithUndoType(kUndoType, 1);
        askCpuMs.push_back(threadCpuMs() - start);
        askWallMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    }
    bench.project->waitForBackgroundSaves();
    const double mb = bench.fileMB();
    state.counters["fileMB"] = mb;
    state.counters["ask_cpu_ms"] = median(askCpuMs);
    state.counters["ask_cpu_ms_per_MB"] = median(askCpuMs) / mb;
    state.counters["ask_wall_ms"] = median(askWallMs);
    state.counters["rss_growth_MB"] = residentMB() - residentBefore;
}
BENCHMARK_CAPTURE(editStepAsk, threeHourSongRegionMove, fillThreeHourSong, &BenchProject::moveARegion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(editStepAsk, threeHourSongNoteEdit, fillThreeHourSong, &BenchProject::changeANote)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(editStepAsk, synthSongRegionMove, fillSynthSong, &BenchProject::moveARegion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(editStepAsk, synthSongSynthParameter, fillSynthSong, &BenchProject::setASynthParameter)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(editStepAsk, audioSongRegionMove, fillAudioSong, &BenchProject::moveARegion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(editStepAsk, audioSongOn24FilesRegionMove, fillAudioSongOn24Files, &BenchProject::moveARegion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(editStepAsk, fiveLanesSongRegionMove, fillAutomatedSong<5>, &BenchProject::moveARegion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(editStepAsk, twentyLanesSongRegionMove, fillAutomatedSong<20>, &BenchProject::moveARegion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

double msSince(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

void editStepWrite(benchmark::State& state, Fill fill, Edit edit) {
    BenchProject bench(fill);
    int round = 0;
    std::vector<double> stepMs;
    for (auto _ : state) {
        state.PauseTiming();
        (bench.*edit)(++round);
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        bench.project->saveWithUndoType(kUndoType, 1);
        stepMs.push_back(msSince(started));
    }
    state.counters["fileMB"] = bench.fileMB();
    state.counters["step_ms"] = median(stepMs);
    state.counters["steps_kept"] = double(bench.undo.cursor());
}
BENCHMARK_CAPTURE(editStepWrite, twentyLanesSongRegionMove, fillAutomatedSong<20>, &BenchProject::moveARegion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(editStepWrite, twentyLanesSongNoEdit, fillAutomatedSong<20>, &BenchProject::leaveAsSaved)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

void startStepCheck(benchmark::State& state, Fill fill) {
    BenchProject bench(fill);
    const std::filesystem::path project = bench.files.getProjectFilePath("Bench.tqp");
    std::vector<double> checkMs;
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path step = bench.undo.getFilePathForCursor(bench.undo.cursor() + 1);
        std::filesystem::copy_file(project, step, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        bench.undo.recoverInterruptedChange();
        checkMs.push_back(msSince(started));
        if (std::filesystem::exists(step)) state.SkipWithError("the step of the project file's data stayed");
    }
    state.counters["fileMB"] = bench.fileMB();
    state.counters["check_ms"] = median(checkMs);
}
BENCHMARK_CAPTURE(startStepCheck, twentyLanesSong, fillAutomatedSong<20>)->Unit(benchmark::kMillisecond)->Iterations(15);

void saveTrackLockHold(benchmark::State& state, Fill fill) {
    BenchProject bench(fill);
    Song& song = bench.project->song();
    double longestMs = 0;
    for (auto _ : state) {
        std::atomic<bool> saving{true};
        std::atomic<double> longest{0};
        std::thread ticks([&] {
            while (saving.load()) {
                const auto asked = std::chrono::steady_clock::now();
                { platform::MonitorGuard lock(song.tracksLock()); }
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
                if (ms > longest.load()) longest.store(ms);
            }
        });
        bench.project->save();
        saving.store(false);
        ticks.join();
        longestMs = std::max(longestMs, longest.load());
    }
    const double mb = bench.fileMB();
    state.counters["fileMB"] = mb;
    state.counters["longest_hold_ms"] = longestMs;
    state.counters["hold_ms_per_MB"] = longestMs / mb;
}
BENCHMARK_CAPTURE(saveTrackLockHold, threeHourSong, fillThreeHourSong)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(saveTrackLockHold, synthSong, fillSynthSong)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(saveTrackLockHold, audioSong, fillAudioSong)->Unit(benchmark::kMillisecond)->Iterations(5);

/** One tick at 120 BPM. */
constexpr double kTickMs = 10.4;

void stepTickWaits(benchmark::State& state, Fill fill) {
    constexpr int kSteps = 30;
    BenchProject bench(fill);
    Song& song = bench.project->song();
    const Automator& automator = song.automator();
    double longestMs = 0;
    int overATick = 0;
    for (auto _ : state) {
        std::atomic<bool> editing{true};
        std::atomic<double> longest{0};
        std::atomic<int> over{0};
        std::thread ticks([&] {
            // Only a lock found taken is waited for: a thread that is not run on a busy machine
            // waits for no lock.
            const auto waited = [&](auto& lock, auto tryTake, auto take, auto release) {
                if ((lock.*tryTake)()) {
                    (lock.*release)();
                    return;
                }
                const auto asked = std::chrono::steady_clock::now();
                (lock.*take)();
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
                (lock.*release)();
                if (ms > longest.load()) longest.store(ms);
                if (ms > kTickMs) over.fetch_add(1);
            };
            using Monitor = platform::MonitorLock;
            using Semaphore = platform::Semaphore;
            while (editing.load()) {
                waited(song.tracksLock(), &Monitor::try_lock, &Monitor::lock, &Monitor::unlock);
                waited(automator.storeLock(), &Semaphore::tryWait, static_cast<void (Semaphore::*)()>(&Semaphore::wait),
                       &Semaphore::signal);
            }
        });
        for (int step = 1; step <= kSteps; ++step) {
            bench.moveARegion(step);
            bench.project->saveInBackgroundWithUndoType(kUndoType, 1);
            bench.project->waitForBackgroundSaves();
        }
        editing.store(false);
        ticks.join();
        longestMs = std::max(longestMs, longest.load());
        overATick += over.load();
    }
    state.counters["fileMB"] = bench.fileMB();
    state.counters["longest_wait_ms"] = longestMs;
    state.counters["waits_over_a_tick"] = double(overATick) / double(state.iterations());
}
BENCHMARK_CAPTURE(stepTickWaits, fiveLanesSong, fillAutomatedSong<5>)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(stepTickWaits, twentyLanesSong, fillAutomatedSong<20>)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(stepTickWaits, synthSong, fillSynthSong)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(stepTickWaits, audioSongOn24Files, fillAudioSongOn24Files)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace tonaro
