#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Model/Project/QuantParams.h"

namespace tonaro {

class RegionTemplate;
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
    /** File name of the current project with its extension; empty = none. */
    const std::string& projectFileName() const { return projectFileName_; }
    void setProjectFileName(const std::string& name) { projectFileName_ = name; }
    bool loading() const { return loading_; }
    void setLoading(bool v) { loading_ = v; }
    /** Saves on a global queue with an undo step; minimal form: saves nothing. */
    void saveInBackgroundWithUndoType(int32_t undoType, uint16_t trackNumber);
    /** Saves at once with an undo step; minimal form: saves nothing. */
    void saveWithUndoType(int32_t undoType, uint16_t trackNumber);
    QuantParams quantization() const;
    void setQuantization(const QuantParams& q);
    /** Quantizes the notes of the MIDI regions with an undo step; minimal form: nothing. */
    void applyAutoQuantizeToRegions(const std::vector<std::shared_ptr<RegionTemplate>>& regions);

private:
    std::unique_ptr<Song> song_;
    std::string projectFileName_;
    std::atomic<bool> loading_{false};
    mutable std::mutex quantizationLock_;
    QuantParams quantization_; // guarded by quantizationLock_
};

} // namespace tonaro
