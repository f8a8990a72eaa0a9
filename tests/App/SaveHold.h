#pragma once
// A background save held on its own thread at a known point, for the tests of what runs beside it.

#include <condition_variable>
#include <mutex>

#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

namespace tonaro::test {

/** Holds the saves that keep an undo step, on their own thread, once the step is kept and before
    the song is written, until released. */
class SaveHold {
public:
    SaveHold()
        : token_(platform::NotificationCenter::defaultCenter().observe(
              "undoCursorChanged", nullptr, [this](const platform::Notification&) { hold(); })) {}
    ~SaveHold() { release(); }
    SaveHold(const SaveHold&) = delete;
    SaveHold& operator=(const SaveHold&) = delete;

    bool reached() const {
        std::lock_guard guard(lock_);
        return reached_;
    }
    void release() {
        {
            std::lock_guard guard(lock_);
            released_ = true;
        }
        changed_.notify_all();
    }

private:
    void hold() {
        if (platform::isMainThread()) return;
        std::unique_lock guard(lock_);
        reached_ = true;
        changed_.wait(guard, [this] { return released_; });
    }

    mutable std::mutex lock_;
    std::condition_variable changed_;
    bool reached_ = false;
    bool released_ = false;
    platform::ObserverToken token_;
};

} // namespace tonaro::test
