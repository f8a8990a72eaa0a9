// The headless app's undo and redo of a project of 200 tracks, 50 of them synths with a region of
// notes each: each step reloads the song, whose synths load their states again while the synth
// library's idle timer runs its pass over their engines. "undo_s" and "redo_s": the slowest of
// three undos and of three redos. Goal: under 2 s each.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "App/AppDelegate.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "View/Controllers/ViewController.h"
#include "bench/App/AppBenchSupport.h"
#include "platform/Application.h"

namespace {

using namespace tonaro;

constexpr int kTracks = 200;
constexpr int kSynthTracks = 50;
constexpr int kRounds = 3;
/** A track's setting changed and kept as an undo step. */
constexpr int32_t kUndoType = 6;
/** How long the launch, and the shutdown at the end, may take on a loaded machine. */
constexpr double kLaunchTimeoutSeconds = 120;
constexpr double kQuitTimeoutSeconds = 60;

/** The app's home of this run, removed before the process ends. */
std::filesystem::path benchHome;

struct UndoFigures {
    double slowestUndo = 0;
    double slowestRedo = 0;
    bool failed = false;
};

/** A bar of a chord: what makes a synth track's song part. */
std::shared_ptr<MidiRegion> chordRegion() {
    auto region = std::make_shared<MidiRegion>();
    region->setLength(192);
    for (const uint8_t key : {60, 64, 67}) {
        auto note = std::make_shared<MidiNote>();
        note->setLength(192);
        note->setKey(key);
        note->setVelocity(100);
        region->addNote(note);
    }
    return region;
}

/** The song's tracks, a synth every fourth one. */
bool fillSong(Song& song) {
    const std::shared_ptr<Instrument> synth =
        InstrLibrary::sharedInstance().getInstrWithId(Instrument::kSynthInstrId);
    if (!synth) return false;
    for (int i = 0; i < kTracks; ++i) {
        const bool isSynth = i % (kTracks / kSynthTracks) == 0;
        auto track = SongTrackList(song).addMidiTrackWithInstr(isSynth ? synth : nullptr, false);
        if (!track) return false;
        if (isSynth) {
            track->addRegion(chordRegion());
            track->calculateEventsAndNotify(true);
        }
    }
    return true;
}

double secondsOf(const std::function<bool()>& step, bool& failed) {
    const auto start = std::chrono::steady_clock::now();
    failed = !step() || failed;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/** Runs the headless app, fills its song, keeps two undo steps, then undoes and redoes one. */
UndoFigures measureUndo() {
    benchHome = bench::useFreshHome("/tmp/tonaro-undo-bench-XXXXXX", true);
    AppDelegate delegate;
    UndoFigures figures;
    std::thread driver([&] {
        if (!bench::waitForTheLaunch(delegate, kLaunchTimeoutSeconds) ||
            !fillSong(Project::sharedInstance().song())) {
            figures.failed = true;
        } else {
            Project& project = Project::sharedInstance();
            project.saveWithUndoType(kUndoType, 1);
            project.song().getTrackNumber(1)->setPan(0.25f);
            project.saveWithUndoType(kUndoType, 1);
            for (int round = 0; round < kRounds; ++round) {
                figures.slowestUndo =
                    std::max(figures.slowestUndo, secondsOf([&] { return project.undo(); }, figures.failed));
                figures.slowestRedo =
                    std::max(figures.slowestRedo, secondsOf([&] { return project.redo(); }, figures.failed));
            }
        }
        platform::Application::shared().terminate(0);
    });
    bench::runAppUntilDriverEnds(delegate, driver);
    // The shutdown runs on a global queue over the delegate's services: they stay until it ends.
    if (!bench::shutdownFinished(delegate, kQuitTimeoutSeconds)) figures.failed = true;
    return figures;
}

void BM_UndoOfTwoHundredTracksWithFiftySynths(benchmark::State& state) {
    for (auto _ : state) {
        const UndoFigures figures = measureUndo();
        if (figures.failed)
            state.SkipWithError(
                "the app did not start or stop, the song could not be made, or an undo or redo failed");
        state.SetIterationTime(figures.slowestUndo + figures.slowestRedo);
        state.counters["undo_s"] = figures.slowestUndo;
        state.counters["redo_s"] = figures.slowestRedo;
    }
}
// The app runs once per process (its singletons live until the process ends).
BENCHMARK(BM_UndoOfTwoHundredTracksWithFiftySynths)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    return tonaro::bench::RunAppBenchmarks(argc, argv, benchHome);
}
