// The memory a big song holds while it is edited and after its edits are taken back and made
// again: 200 tracks of which 50 are synths, each track with four regions of 60 bars of 16ths (a
// file of about 9 MB), opened from its file with the engine running on the null audio device
// and the heap set as the app's start sets it. 20 region moves, each saved as an undo step
// whose write finishes before the next edit, then 20 undos and 20 redos, each of which reloads
// the song from its file; after each reload the bench waits until the engine has freed the
// synths of the song it replaced ("synths_kept": those that outlived the wait's bound, which
// should be 0).
// Counters, in MB: "rss_edits_MB" and "hwm_edits_MB" (VmRSS and VmHWM) after the edits,
// "rss_reloads_MB" and "hwm_reloads_MB" after the reloads, "heap_edits_MB" and
// "heap_reloads_MB" (the heap in use, mallinfo2, without the blocks mapped apart) beside them,
// and "fileMB". The high-water mark and the heap's shape belong to the process: compare
// separate runs of the program.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "App/LargeBlockMapping.h"
#include "Model/File/FileManager.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/UndoManager.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "bench/Model/BigSynthSong.h"
#include "bench/support/ProcessMemory.h"
#include "platform/RunLoop.h"
#include "platform/Sync.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

/** A track's setting changed and kept as an undo step. */
constexpr int32_t kUndoType = 6;
using namespace bench::big_synth_song;
constexpr int kEdits = 20;
/** A safety bound only: the engine frees a replaced song's synths within a few blocks. */
constexpr auto kFreeingBound = std::chrono::seconds(60);

double heapInUseMB() {
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

/** Runs the main queue's work until none is left, as the app's main loop would between a
    user's actions: the notices of a save or a reload, and what they keep alive. */
void settleMainQueue() {
    while (platform::RunLoop::main().drain() > 0) {
    }
}

/** The synths of the song's tracks, watched without keeping them alive. */
std::vector<std::weak_ptr<SNSynthTemplate>> synthsOf(Song& song) {
    std::vector<std::weak_ptr<SNSynthTemplate>> synths;
    platform::MonitorGuard lock(song.tracksLock());
    for (const auto& track : song.tracks())
        if (const auto* midi = dynamic_cast<const MidiTrack*>(track.get()))
            if (const auto instr = midi->instr(); instr && instr->synth()) synths.push_back(instr->synth());
    return synths;
}

/** Runs the main queue until the engine has let go of every synth in `synths` (or the bound
    passed); answers how many are still alive. */
size_t awaitFreed(const std::vector<std::weak_ptr<SNSynthTemplate>>& synths) {
    const auto alive = [&] {
        size_t count = 0;
        for (const auto& synth : synths) count += synth.expired() ? 0 : 1;
        return count;
    };
    platform::RunLoop::main().runUntil([&] { return alive() == 0; }, platform::Seconds(kFreeingBound));
    settleMainQueue();
    return alive();
}

struct MemoryFigures {
    double rss = 0, hwm = 0, heap = 0;

    static MemoryFigures now() {
        return {bench::processStatusMB("VmRSS"), bench::processStatusMB("VmHWM"), heapInUseMB()};
    }
};

struct BenchProject {
    testing::TempHome home;
    FileManager files;
    UndoManager undo{files};
    std::unique_ptr<Project> project;
    bool loaded = false;

    BenchProject() {
        LargeBlockMapping::keepLargeBlocksMapped(); // as the app's start does
        setenv("TONARO_AUDIO", "null", 1);
        Sonnery::sharedInstance().engine().initAudioSessionWithInput(true);
        Sonnery::sharedInstance().startAudioEngine();
        FileManager::setSharedInstanceForTesting(&files);
        project = std::make_unique<Project>(undo);
        fill(project->song());
        files.createProjectFolderStructure("Bench.tqp");
        project->setProjectFileName("Bench.tqp");
        project->save();
        // As the app opens a project: the song the edits change is the one its file gives.
        const auto built = synthsOf(project->song());
        loaded = project->load(files.getProjectFilePath("Bench.tqp"));
        awaitFreed(built);
    }
    ~BenchProject() {
        project->waitForBackgroundSaves();
        project->clearAllButUndos();
        project.reset();
        FileManager::setSharedInstanceForTesting(nullptr);
    }
    /** An undo (or a redo), then the wait until the engine has freed the synths of the song it
        replaced; false when it failed. */
    bool reload(bool undo) {
        const auto replaced = synthsOf(project->song());
        const bool done = undo ? project->undo() : project->redo();
        synthsKept += awaitFreed(replaced);
        return done;
    }
    /** Synths of replaced songs that outlived the bound. */
    size_t synthsKept = 0;
    /** Edit `round` moves the last region of a track a bar later (odd rounds) or earlier, a
        different track each time, so that each edit changes the song and keeps a step. */
    uint16_t moveARegion(int round) {
        const auto number = uint16_t(1 + (round * 7) % kTracks);
        auto track = project->song().getTrackNumber(number);
        platform::MonitorGuard lock(track->regionsLock());
        const uint32_t bar = (kRegionsPerTrack - 1) * kBarsPerRegion + (round % 2 ? 1 : -1);
        track->regions().back()->setPos(bar * kTicksPerBar);
        return number;
    }
};

void editsUndosAndRedos(benchmark::State& state) {
    MemoryFigures afterEdits, afterReloads;
    double fileMB = 0, synthsKept = 0;
    for (auto _ : state) {
        BenchProject bench;
        if (!bench.loaded) state.SkipWithError("the project did not load");
        for (int round = 1; round <= kEdits; ++round) {
            bench.project->saveInBackgroundWithUndoType(kUndoType, bench.moveARegion(round));
            bench.project->waitForBackgroundSaves();
            settleMainQueue();
        }
        afterEdits = MemoryFigures::now();
        for (int i = 0; i < kEdits; ++i)
            if (!bench.reload(true)) state.SkipWithError("an undo failed");
        for (int i = 0; i < kEdits; ++i)
            if (!bench.reload(false)) state.SkipWithError("a redo failed");
        afterReloads = MemoryFigures::now();
        fileMB = FileManager::getPathSizeMb(bench.files.getProjectFilePath("Bench.tqp"));
        synthsKept = double(bench.synthsKept);
    }
    state.counters["fileMB"] = fileMB;
    state.counters["synths_kept"] = synthsKept;
    state.counters["rss_edits_MB"] = afterEdits.rss;
    state.counters["hwm_edits_MB"] = afterEdits.hwm;
    state.counters["heap_edits_MB"] = afterEdits.heap;
    state.counters["rss_reloads_MB"] = afterReloads.rss;
    state.counters["hwm_reloads_MB"] = afterReloads.hwm;
    state.counters["heap_reloads_MB"] = afterReloads.heap;
}
BENCHMARK(editsUndosAndRedos)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
} // namespace tonaro
