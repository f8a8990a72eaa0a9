/*
 * Watches one folder through inotify and reports changes in its entries by running a callback
 * through a run loop. A thread sleeps in poll() until events arrive, empties the queue and hands
 * the loop one task for the whole batch, without saying what changed. The tasks share ownership of
 * the callback's holder with the watch, so one that runs after the watch is gone finds an empty
 * callback and does nothing.
 */
#include "platform/FolderWatch.h"

#include <atomic>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "platform/RunLoop.h"

namespace platform {

namespace {

// Entries appearing, vanishing or being renamed count; writing into an existing file does not.
constexpr uint32_t kEntryEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

/** The callback and whether it may still run; shared with the tasks on the run loop. */
struct Delivery {
    std::mutex mutex;
    std::function<void()> changed; // guarded by mutex; empty once stopped
};

} // namespace

class FolderWatch::Impl {
public:
    Impl(int inotifyFd, int stopFd, RunLoop& loop, std::function<void()> changed)
        : inotifyFd_(inotifyFd), stopFd_(stopFd), loop_(loop), delivery_(std::make_shared<Delivery>()) {
        delivery_->changed = std::move(changed);
        // Started last, since watch() uses the descriptors and delivery_ at once.
        thread_ = std::thread([this] { watch(); });
    }

    ~Impl() {
        {
            std::lock_guard lock(delivery_->mutex);
            delivery_->changed = nullptr;
        }
        const uint64_t one = 1;
        // The counter is never read back, so stopFd_ stays readable and poll() returns even if the
        // thread was busy; join() must precede closing the descriptors it polls.
        [[maybe_unused]] const ssize_t n = ::write(stopFd_, &one, sizeof one);
        thread_.join();
        ::close(inotifyFd_);
        ::close(stopFd_);
    }

private:
    void watch() {
        pollfd fds[2] = {{inotifyFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0) continue;
            if (fds[1].revents) return;
            if (fds[0].revents & POLLIN) {
                drainEvents();
                deliver();
            }
        }
    }

    void drainEvents() {
        alignas(inotify_event) char buffer[4096];
        // The descriptor is non-blocking, so read() fails once the queue is empty and ends the
        // loop.
        while (::read(inotifyFd_, buffer, sizeof buffer) > 0) {
        }
    }

    void deliver() {
        loop_.perform([delivery = delivery_] {
            std::function<void()> changed;
            {
                std::lock_guard lock(delivery->mutex);
                // Copied so that the call runs unlocked: a callback that destroys the watch would
                // otherwise deadlock on this mutex.
                changed = delivery->changed;
            }
            if (changed) changed();
        });
    }

    const int inotifyFd_;
    const int stopFd_;
    RunLoop& loop_;
    std::shared_ptr<Delivery> delivery_;
    std::thread thread_;
};

FolderWatch::FolderWatch(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FolderWatch::~FolderWatch() = default;

std::unique_ptr<FolderWatch> FolderWatch::start(const std::filesystem::path& folder, RunLoop& loop,
                                                std::function<void()> changed) {
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec) || !changed) return nullptr;
    const int inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotifyFd < 0) return nullptr;
    if (::inotify_add_watch(inotifyFd, folder.c_str(), kEntryEvents | IN_ONLYDIR) < 0) {
        ::close(inotifyFd);
        return nullptr;
    }
    const int stopFd = ::eventfd(0, EFD_CLOEXEC);
    if (stopFd < 0) {
        ::close(inotifyFd);
        return nullptr;
    }
    return std::unique_ptr<FolderWatch>(
        new FolderWatch(std::make_unique<Impl>(inotifyFd, stopFd, loop, std::move(changed))));
}

} // namespace platform
