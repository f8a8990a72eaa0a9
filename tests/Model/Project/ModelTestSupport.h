#pragma once
// Helpers of the song-model tests: notice counting, waiting, and songs built by hand.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "Model/Audio/Automator.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "platform/FileSystem.h"
#include "platform/NotificationCenter.h"
#include "tests/support/LoadScale.h"

namespace tonaro::testing {

/** Polls `done` every 2 ms until it holds or `timeoutMs`, stretched by the machine's load, have
    passed. */
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 2000) {
    const auto deadline = deadlineIn(timeoutMs / 1000.0);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

/** Counts the notices of one name and whether one arrived on the observing test's thread. */
class NoticeCounter {
public:
    explicit NoticeCounter(const std::string& name)
        : testThread_(std::this_thread::get_id()),
          token_(platform::NotificationCenter::defaultCenter().observe(name, nullptr,
                                                                       [this](const platform::Notification&) {
                                                                           if (std::this_thread::get_id() ==
                                                                               testThread_)
                                                                               ++onTestThread_;
                                                                           ++count_;
                                                                       })) {}
    int count() const { return count_.load(); }
    int onTestThread() const { return onTestThread_.load(); }
    /** Waits until `n` notices arrived, then a little longer for stragglers. */
    int settle(int n) {
        waitFor([&] { return count() >= n; });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return count();
    }

private:
    std::thread::id testThread_;
    std::atomic<int> count_{0};
    std::atomic<int> onTestThread_{0};
    platform::ObserverToken token_;
};

/** An automation store with a chosen last position that records the ticks it applied. */
class FakeAutomator : public Automator {
public:
    uint32_t lastPos = 0;
    std::atomic<int> applied{0};
    std::atomic<uint32_t> lastApplied{0};
    /** Called with each applied tick on the applying thread; set while nothing plays. */
    std::function<void(uint32_t)> onApply;
    void applyPlayback(uint32_t tick, Overwritten) override {
        lastApplied = tick;
        ++applied;
        if (onApply) onApply(tick);
    }
    uint32_t getLastPos() override { return lastPos; }
};

/** Appends the track to the song's list with the next number. */
/** Whether another thread, as the playback tick does, takes the song's track list before
    `deadline`: a holder that waits elsewhere must have let it go. */
inline bool tickTakesTheTrackList(Song& song, std::chrono::steady_clock::time_point deadline) {
    bool taken = false;
    std::thread tick([&] {
        while (!taken && std::chrono::steady_clock::now() < deadline) {
            if (song.tracksLock().try_lock()) {
                taken = true;
                song.tracksLock().unlock();
            }
            std::this_thread::yield();
        }
    });
    tick.join();
    return taken;
}

template <typename Track> std::shared_ptr<Track> appendTrack(Song& song, std::shared_ptr<Track> track) {
    platform::MonitorGuard lock(song.tracksLock());
    song.tracks().push_back(track);
    track->setTrackNumber(uint16_t(song.tracks().size()));
    return track;
}

template <typename Track> std::shared_ptr<Track> appendTrack(Song& song) {
    return appendTrack(song, std::make_shared<Track>());
}

/** A region of the kind at pos with length. */
template <typename Region> std::shared_ptr<Region> makeRegion(uint32_t pos, uint32_t length, bool selected = false) {
    auto r = std::make_shared<Region>();
    r->setPos(pos);
    r->setLength(length);
    r->setSelected(selected);
    return r;
}

/** A format-0 MIDI file of one note at `path`; false when it could not be written. */
inline bool writeOneNoteMidiFile(const std::filesystem::path& path) {
    const std::string bytes("MThd\0\0\0\6\0\0\0\1\0\x60"
                            "MTrk\0\0\0\x0c\0\x90\x3c\x64\x60\x80\x3c\0\0\xff\x2f\0",
                            34);
    return platform::fs::writeFileAtomically(path, bytes);
}

/** Starts an undo off the main thread, as the tool bar does, and answers once its rebuild of the
    song began (its future answers the undo's outcome); `rebuilding` is false when it never did. */
inline std::future<bool> undoUnderWay(Project& project, bool& rebuilding) {
    const uint64_t before = project.rebuildsBegun();
    auto undone = std::async(std::launch::async, [&project] { return project.undo(); });
    // A quick undo may begin and end between two looks: its rebuild is counted.
    rebuilding = waitFor([&] { return project.loading() || project.rebuildsBegun() > before; }, 20000);
    return undone;
}

} // namespace tonaro::testing
