#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace tonaro {

class Song;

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
    bool loading() const { return loading_; }
    void setLoading(bool v) { loading_ = v; }
    /** The open project's folder name ("" when none). */
    const std::string& projectFileName() const { return projectFileName_; }
    void setProjectFileName(std::string name) { projectFileName_ = std::move(name); }
    /** Saves on a global queue with an undo step; minimal form: saves nothing. */
    void saveInBackgroundWithUndoType(int32_t undoType, uint16_t trackNumber);

private:
    std::unique_ptr<Song> song_;
    std::atomic<bool> loading_{false};
    std::string projectFileName_;
};

} // namespace tonaro
