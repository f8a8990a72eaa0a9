/*
 * Tells many owners, through one inotify descriptor, whether a folder they watch has changed. Two
 * maps link owners and watches in both directions, and events read from the kernel collect in
 * changed_ until the owner asks or is forgotten. Events are read only when some owner calls
 * HasChanged, which may therefore mark other owners too. A reported change ends the owner's
 * watches, so it has to call Watch again. The public calls share one mutex.
 */
#include "quarvilib/foundation/resources/ZCResFolderWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>

namespace qrQuarviV12_6_0_140 {
namespace {

// Writes to a file's content are left out, since they do not alter which names exist. IN_ONLYDIR
// makes adding a watch fail for anything but a directory.
constexpr uint32_t kWatchedChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                     IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Must hold at least one whole event, or read fails: a 16-byte header plus a name of up to 256
// bytes with its terminator, 272 in all.
constexpr std::size_t kEventBufferSize = 4096;

} // namespace

ZCResFolderWatcher& ZCResFolderWatcher::Shared() {
    // Never destroyed: containers closed during exit still forget their watches.
    static auto* watcher = new ZCResFolderWatcher;
    return *watcher;
}

// Non-blocking, so that ReadPendingEvents stops when the queue is empty instead of waiting. If
// creation fails, fd_ is negative and Watch refuses each folder.
ZCResFolderWatcher::ZCResFolderWatcher() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

ZCResFolderWatcher::~ZCResFolderWatcher() {
    if (fd_ >= 0) close(fd_);
}

bool ZCResFolderWatcher::Watch(Owner owner, const std::string& folder) {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return false;
    const int watch = inotify_add_watch(fd_, folder.c_str(), kWatchedChanges);
    if (watch < 0) return false;
    // inotify returns the same descriptor when a folder is added again, so one watch can have
    // several owners.
    ownersByWatch_[watch].insert(owner);
    watchesByOwner_[owner].insert(watch);
    return true;
}

bool ZCResFolderWatcher::HasChanged(Owner owner) {
    std::lock_guard lock(mutex_);
    ReadPendingEvents();
    if (changed_.erase(owner) == 0) return false;
    ForgetLocked(owner);
    return true;
}

void ZCResFolderWatcher::Forget(Owner owner) {
    std::lock_guard lock(mutex_);
    changed_.erase(owner);
    ForgetLocked(owner);
}

void ZCResFolderWatcher::ReadPendingEvents() {
    alignas(inotify_event) char buffer[kEventBufferSize];
    for (;;) {
        const ssize_t length = read(fd_, buffer, sizeof buffer);
        if (length <= 0) return;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // The kernel dropped events and cannot say for which folders, so every owner with a
            // watch counts as changed.
            if (event->mask & IN_Q_OVERFLOW) {
                for (const auto& [watch, owners] : ownersByWatch_) changed_.insert(owners.begin(), owners.end());
            } else {
                MarkChanged(event->wd);
            }
            // The kernel has already removed this watch. Its owners are marked above, before the
            // entry that names them goes.
            if (event->mask & IN_IGNORED) ownersByWatch_.erase(event->wd);
            // Events vary in length: a 16-byte header with len 16 moves the offset by 32.
            offset += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

void ZCResFolderWatcher::MarkChanged(int watch) {
    if (const auto found = ownersByWatch_.find(watch); found != ownersByWatch_.end())
        changed_.insert(found->second.begin(), found->second.end());
}

// Expects mutex_ to be held. A watch shared by two owners survives the first one's leaving and is
// removed from the kernel with the second.
void ZCResFolderWatcher::ForgetLocked(Owner owner) {
    const auto found = watchesByOwner_.find(owner);
    if (found == watchesByOwner_.end()) return;
    for (const int watch : found->second) {
        const auto owners = ownersByWatch_.find(watch);
        // The entry is gone once IN_IGNORED was read, and then there is no kernel watch left to
        // remove.
        if (owners == ownersByWatch_.end()) continue;
        owners->second.erase(owner);
        if (!owners->second.empty()) continue;
        ownersByWatch_.erase(owners);
        inotify_rm_watch(fd_, watch);
    }
    watchesByOwner_.erase(found);
}

} // namespace qrQuarviV12_6_0_140
