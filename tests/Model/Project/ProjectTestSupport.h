#pragma once
// Helpers of the project tests: a project in a temporary home with its own file manager and
// undo manager, whose audio-file housekeeping and instrument loading only record the calls.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "platform/FileSystem.h"
#include "tests/support/QueuedWork.h"
#include "tests/support/TempHome.h"

namespace tonaro::testing {

class RecordingProject final : public Project {
public:
    using Project::Project;
    // A background save still running calls the overrides below: it ends while they exist.
    ~RecordingProject() override { waitForBackgroundSaves(); }
    std::vector<std::string> rescuedProjects;
    int trashCalls = 0;
    void trashUnusedAudioFiles() override { ++trashCalls; }
    void copyAudioFilesToAudioDirForProject(const std::string& path) override {
        rescuedProjects.push_back(path);
    }
};

/** A project in the home that TONARO_HOME names. */
class ProjectFixtureInHome {
public:
    using Path = std::filesystem::path;

    ProjectFixtureInHome() { FileManager::setSharedInstanceForTesting(&files); }
    ~ProjectFixtureInHome() {
        project.clearAllButUndos();
        // The clear's notices for later ("instrChanged") reach the project while it is whole.
        deliverQueuedWork();
        FileManager::setSharedInstanceForTesting(nullptr);
    }

    Song& song() { return project.song(); }
    std::shared_ptr<MidiTrack> addMidiTrack() {
        return SongTrackList(song()).addMidiTrackWithInstr(nullptr, false);
    }
    std::shared_ptr<SoundLane> addAudioTrack() {
        return SongTrackList(song()).addSoundLaneWithEffects(false);
    }
    Path projectFile() const { return files.getProjectFilePath(project.projectFileName()); }
    Path projectFileOf(const std::string& name) const { return files.getProjectFilePath(name); }
    /** Saves the song as the project `name` (with extension) and answers its file. */
    Path saveAs(const std::string& name) {
        files.createProjectFolderStructure(name);
        project.setProjectFileName(name);
        project.save();
        return projectFile();
    }
    static std::string contentOf(const Path& path) {
        return platform::fs::readTextFile(path).value_or("<missing>");
    }

    FileManager files;
    UndoManager undo{files};
    RecordingProject project{undo};
};

struct TempHomeHolder {
    TempHome home;
};

/** A project in a temporary home of its own. */
class ProjectFixture : public TempHomeHolder, public ProjectFixtureInHome {};

} // namespace tonaro::testing
