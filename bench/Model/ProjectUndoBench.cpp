// Undo and redo of a project whose file is about 5 MB (40 MIDI tracks of 12,500 notes each):
// each round trip exchanges the project file with its undo step twice and reloads the song
// twice, keeping the tracks' settings across each reload.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Model/File/FileManager.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/UndoManager.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

constexpr int kTracks = 40;
constexpr int kNotesPerTrack = 12'500;

void fill(Song& song) {
    for (int t = 0; t < kTracks; ++t) {
        std::shared_ptr<MidiTrack> track = SongTrackList(song).addMidiTrackWithInstr(nullptr, false);
        track->setPan(float(t) / kTracks);
        auto region = std::make_shared<MidiRegion>();
        region->setLength(kNotesPerTrack * 12);
        MidiRegion::NoteList notes;
        for (int n = 0; n < kNotesPerTrack; ++n) {
            auto note = std::make_shared<MidiNote>();
            note->setPos(uint32_t(n) * 12);
            note->setLength(10);
            note->setKey(uint8_t(36 + n % 48));
            notes.push_back(note);
        }
        region->addNotes(notes);
        track->addRegion(region);
    }
}

struct BenchProject {
    testing::TempHome home;
    FileManager files;
    UndoManager undo{files};
    std::unique_ptr<Project> project;

    BenchProject() {
        FileManager::setSharedInstanceForTesting(&files);
        project = std::make_unique<Project>(undo);
        fill(project->song());
        files.createProjectFolderStructure("Bench.tqp");
        project->setProjectFileName("Bench.tqp");
        project->save();
        project->song().getTrackNumber(1)->setVolume(0.5f); // an edit: a step that changes nothing is not kept
        project->saveWithUndoType(6, 1);                   // one step to exchange with
    }
    ~BenchProject() {
        project->clearAllButUndos();
        project.reset();
        FileManager::setSharedInstanceForTesting(nullptr);
    }
};

void undoRedoRoundTrip(benchmark::State& state) {
    BenchProject bench;
    for (auto _ : state)
        if (!bench.project->undo() || !bench.project->redo()) state.SkipWithError("undo or redo failed");
    state.counters["fileMB"] = FileManager::getPathSizeMb(bench.files.getProjectFilePath("Bench.tqp"));
}
BENCHMARK(undoRedoRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace tonaro
