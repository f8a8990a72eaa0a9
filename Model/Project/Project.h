#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace tonaro {

class Song;
class TrackTemplate;

/** The open project. Minimal form: the one song and the loading flag the transport reads;
    files, undo and saving come with the project model. */
class Project {
public:
    Project();
    ~Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    static Project& sharedInstance();

    Song& song() const { return *song_; }
    /** File name of the current project with its extension; empty = none. */
    const std::string& projectFileName() const { return projectFileName_; }
    void setProjectFileName(const std::string& name) { projectFileName_ = name; }
    bool loading() const { return loading_; }
    void setLoading(bool v) { loading_ = v; }
    /** Saves on a global queue with an undo step; minimal form: saves nothing. */
    void saveInBackgroundWithUndoType(int32_t undoType, uint16_t trackNumber);
    /** Restores the track that a freeze track holds; minimal form: does nothing. */
    void unfreezeTrack(const std::shared_ptr<TrackTemplate>& track);

private:
    std::unique_ptr<Song> song_;
    std::string projectFileName_;
    std::atomic<bool> loading_{false};
};

} // namespace tonaro
