// The headless app's memory with a big song: the song of the memory benchmark (200 tracks of
// which 50 are synths, bench/Model/BigSynthSong.h), written to its file by a child process so
// that its making leaves no trace in the app's heap, is opened as the media browser opens a
// project on a double tap, then 60 region moves are made as the track list makes them (the
// region tapped, moved by a bar, the move saved as an undo step in the background), each save
// written before the next move. Counters, in MB (VmRSS and VmHWM of /proc/self/status):
// "rss_start_MB" before the load, "rss_load_MB" and "hwm_load_MB" after it, "rss_edits_MB"
// after the edits and "peak_MB" (the high-water mark) then; "fileMB". Goal: rss_edits_MB at
// most 1,750.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "App/AppDelegate.h"
#include "Model/File/FileManager.h"
#include "Model/Project/Project.h"
#include "Model/Project/RegionTemplate.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongRegionEditor.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/TrackTemplate.h"
#include "Model/Project/UndoManager.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/TrackList/TrackListView.h"
#include "View/Trovary/TrovaryView.h"
#include "bench/App/AppBenchSupport.h"
#include "bench/Model/BigSynthSong.h"
#include "bench/support/ProcessMemory.h"
#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/Paths.h"
#include "platform/Sync.h"

namespace {

using namespace tonaro;
namespace fs = std::filesystem;
namespace song = bench::big_synth_song;

constexpr int kEdits = 60;
constexpr const char* kProjectName = "Big Song.tqp";
/** How long the launch, and the shutdown at the end, may take on a loaded machine. */
constexpr double kLaunchSeconds = 120;
constexpr double kQuitSeconds = 60;

/** The app's home of this run, removed before the process ends. */
fs::path benchHome;

struct MemoryFigures {
    double rssStart = 0, rssLoad = 0, hwmLoad = 0, rssEdits = 0, peak = 0, fileMB = 0;
    std::string failure;
};

/** In a child process, before the app runs in this one: writes the big song's project file to
    `file`; false when it could not. The child's home is `home`. */
bool writeBigSongFile(const fs::path& home, const fs::path& file) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        setenv("TONARO_HOME", home.c_str(), 1);
        setenv("TONARO_AUDIO", "null", 1);
        platform::resetAppHomeForTesting();
        FileManager files;
        UndoManager undo{files};
        Sonnery::sharedInstance().engine().initAudioSessionWithInput(true);
        Sonnery::sharedInstance().startAudioEngine();
        FileManager::setSharedInstanceForTesting(&files);
        Project project(undo);
        song::fill(project.song());
        files.createProjectFolderStructure(kProjectName);
        project.setProjectFileName(kProjectName);
        project.save();
        std::error_code error;
        fs::copy_file(files.getProjectFilePath(kProjectName), file, error);
        std::fflush(nullptr);
        std::_Exit(error ? EXIT_FAILURE : EXIT_SUCCESS);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS;
}

/** Until the background saves asked for so far are written and the main queue has run what
    was queued on it before. */
void settle(Project& project) {
    project.waitForBackgroundSaves();
    platform::DispatchQueue::main().sync([] {});
}

/** Edit `round` as the track list makes a region move: the last region of a track tapped (its
    track selected, it alone selected), moved a bar later (odd rounds) or back, the regions
    sorted and the move saved as an undo step. A different track each time. On the main thread. */
bool moveARegion(Project& project, int round) {
    Song& song = project.song();
    const auto track = song.getTrackNumber(uint16_t(1 + (round * 7) % song::kTracks));
    if (!track) return false;
    std::shared_ptr<RegionTemplate> region;
    {
        platform::MonitorGuard lock(track->regionsLock());
        if (!track->regions().empty()) region = track->regions().back();
    }
    if (!region) return false;
    TrackMediator::selectTrack(track);
    SongRegionEditor editor(song);
    editor.deselectAllRegions();
    region->setSelected(true);
    const int32_t bar = int32_t(song::kTicksPerBar);
    const bool moved = editor.moveSelectedRegionsByTicks(round % 2 ? bar : -bar, project.snapTicks(),
                                                         project.snapTuplet()) > 0;
    editor.sortAllRegions();
    if (moved) TrackListView::Actions::shared().save(TrackListView::kUndoTypeRegionsMoved, 0);
    return moved;
}

/** Runs the headless app, opens the big song's file from the projects folder and edits it. */
MemoryFigures measureMemory() {
    MemoryFigures figures;
    const fs::path staging = bench::useFreshHome("/tmp/tonaro-big-song-XXXXXX", true);
    const fs::path stagedFile = staging / kProjectName;
    const bool written = !staging.empty() && fs::create_directory(staging / "home") &&
                         writeBigSongFile(staging / "home", stagedFile);
    benchHome = bench::useFreshHome("/tmp/tonaro-memory-bench-XXXXXX", true);
    if (!written) {
        figures.failure = "the big song's file could not be written";
        return figures;
    }
    auto* delegate = new AppDelegate; // kept to the process's end, as the app keeps it
    std::thread driver([&] {
        Project& project = Project::sharedInstance();
        const GuiController* gui = nullptr;
        if (bench::waitForTheLaunch(*delegate, kLaunchSeconds)) gui = delegate->viewController()->guiController();
        if (!gui || !gui->trovaryView()) {
            figures.failure = "the app did not start";
        } else {
            // The file sits in the projects folder, as one the user made before.
            FileManager& files = FileManager::sharedInstance();
            const fs::path file = files.createProjectFolderStructure(kProjectName) / kProjectName;
            std::error_code error;
            fs::rename(stagedFile, file, error);
            settle(project);
            figures.rssStart = bench::processStatusMB("VmRSS");
            // As a double tap on the project's row in the media browser, on a background queue.
            project.save();
            gui->trovaryView()->loadProject(file.string());
            settle(project);
            figures.rssLoad = bench::processStatusMB("VmRSS");
            figures.hwmLoad = bench::processStatusMB("VmHWM");
            figures.fileMB = FileManager::getPathSizeMb(file);
            if (error || project.projectFileName() != kProjectName ||
                project.song().getTrackCount() < song::kTracks)
                figures.failure = "the big song did not load";
            const uint32_t stepsBefore = project.undoManager().cursor();
            for (int round = 1; round <= kEdits && figures.failure.empty(); ++round) {
                bool moved = false;
                platform::DispatchQueue::main().sync([&] { moved = moveARegion(project, round); });
                if (!moved) figures.failure = "a region could not be moved";
                settle(project);
            }
            figures.rssEdits = bench::processStatusMB("VmRSS");
            figures.peak = bench::processStatusMB("VmHWM");
            if (figures.failure.empty() && project.undoManager().cursor() != stepsBefore + kEdits)
                figures.failure = "the moves were not kept as undo steps";
        }
        platform::Application::shared().terminate(0);
    });
    bench::runAppUntilDriverEnds(*delegate, driver);
    if (!bench::shutdownFinished(*delegate, kQuitSeconds) && figures.failure.empty())
        figures.failure = "the shutdown did not finish";
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    return figures;
}

void BM_OpenAndEditSongOf200TracksWith50Synths(benchmark::State& state) {
    for (auto _ : state) {
        const MemoryFigures figures = measureMemory();
        if (!figures.failure.empty()) state.SkipWithError(figures.failure.c_str());
        state.counters["rss_start_MB"] = figures.rssStart;
        state.counters["rss_load_MB"] = figures.rssLoad;
        state.counters["hwm_load_MB"] = figures.hwmLoad;
        state.counters["rss_edits_MB"] = figures.rssEdits;
        state.counters["peak_MB"] = figures.peak;
        state.counters["fileMB"] = figures.fileMB;
    }
}
// The app runs once per process (its singletons live until the process ends).
BENCHMARK(BM_OpenAndEditSongOf200TracksWith50Synths)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    return tonaro::bench::RunAppBenchmarks(argc, argv, benchHome);
}
