// Save and load of a project with 100 MIDI tracks holding 1,000,000 notes (10,000 notes in
// one region per track) and a controller event every 8 notes. Every load reads into a fresh
// song; ten loads run in one process, and the first and the tenth are reported apart
// ("first_ms", "tenth_ms") beside the notes each load brought in.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "Model/Audio/Automator.h"
#include "Model/File/FileManager.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Sonnery/Buses/SNBus.h"
#include "bench/Model/BenchRegions.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

// Builds one large song in memory and measures writing it to a project file and reading it back.
// Both benchmarks start from a BenchProject, which owns the folder, the filled song and its file
// reader and writer. Saving writes the same song to the same path in each pass; loading saves it
// once and then reads that file into a new song each time.
constexpr int kTracks = 100;
constexpr int kNotesPerTrack = 10'000;

void fill(Song& song) {
    platform::MonitorGuard lock(song.tracksLock());
    for (int t = 0; t < kTracks; ++t) {
        auto track = std::make_shared<MidiTrack>();
        track->setBus(std::make_shared<SNBus>());
        track->setTrackNumber(uint16_t(t + 1));
        auto region = std::make_shared<MidiRegion>();
        // 120,000 ticks: the last note starts at 9,999 * 12 = 119,988 and ends at 119,998, just
        // inside the region.
        region->setLength(kNotesPerTrack * 12);
        MidiRegion::NoteList notes;
        MidiRegion::EventList events;
        for (int n = 0; n < kNotesPerTrack; ++n) {
            auto note = std::make_shared<MidiNote>();
            note->setPos(uint32_t(n) * 12);
            note->setLength(10);
            note->setKey(uint8_t(36 + n % 48));
            notes.push_back(note);
            // Gives 1,250 events a track, each at the position of a note; their values step by 8
            // from 0 to 120 and then start over.
            if (n % 8 == 0) {
                auto event = std::make_shared<MidiEvent>();
                event->setType(MidiEvent::kControlChange);
                event->setKey(7);
                event->setValue(uint16_t(n % 128));
                event->setPos(uint32_t(n) * 12);
                events.push_back(event);
            }
        }
        region->addNotes(notes);
        region->addEvents(events);
        track->addRegion(region);
        song.tracks().push_back(track);
    }
}

// Member order matters: the song takes the automator and io takes the song, so each must be
// declared after what it uses.
struct BenchProject {
    testing::TempHome home;
    FileManager files;
    Automator automator;
    Song song{automator};
    ProjectFileIO io{song};
    std::filesystem::path path;

    BenchProject() {
        FileManager::setSharedInstanceForTesting(&files);
        path = files.createProjectFolderStructure("Bench.tqp") / "Bench.tqp";
        fill(song);
    }
    ~BenchProject() { FileManager::setSharedInstanceForTesting(nullptr); }
};

void saveProject(benchmark::State& state) {
    BenchProject project;
    for (auto _ : state)
        if (!project.io.writeProjectToFile(project.path)) state.SkipWithError("save failed");
    state.counters["bytes"] = double(std::filesystem::file_size(project.path));
}
BENCHMARK(saveProject)->Unit(benchmark::kMillisecond);


constexpr int kLoads = 10;

void loadProject(benchmark::State& state) {
    BenchProject project;
    // After a failed save the loop below runs no pass, loadMs stays empty and the size check
    // returns before front() is called.
    if (!project.io.writeProjectToFile(project.path)) state.SkipWithError("save failed");
    std::vector<double> loadMs;
    size_t notes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Automator automator;
        auto song = std::make_unique<Song>(automator);
        ProjectFileIO io(*song);
        state.ResumeTiming();
        // Started after the new song is built, so each entry covers the load alone.
        const auto start = std::chrono::steady_clock::now();
        if (!io.loadProjectFromFile(project.path)) state.SkipWithError("load failed");
        loadMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        notes = bench::noteCount(*song);
        // Frees the loaded song while timing is paused, so that tearing down its notes does not
        // count as load time.
        song.reset();
        state.ResumeTiming();
    }
    if (loadMs.size() < size_t(kLoads)) return;
    state.counters["first_ms"] = loadMs.front();
    state.counters["tenth_ms"] = loadMs[kLoads - 1];
    state.counters["notes"] = double(notes);
}
// The fixed count gives loadMs exactly the ten entries that "tenth_ms" needs; otherwise the
// library would choose the number of passes.
BENCHMARK(loadProject)->Iterations(kLoads)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro
