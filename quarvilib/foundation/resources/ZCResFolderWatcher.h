#pragma once
// One inotify instance for the whole process, shared by every resource container: folders are
// watched on behalf of owners, and an owner learns whether one of its folders changed since it
// started watching.

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace qrQuarviV12_6_0_140 {

/** Thread-safe. An owner's watches stay until it calls Forget, or until a change is seen in one
    of them (which drops them all, so the owner lists its folders again). */
class ZCResFolderWatcher final {
public:
    using Owner = const void*;

    static ZCResFolderWatcher& Shared();

    ZCResFolderWatcher();
    ~ZCResFolderWatcher();
    ZCResFolderWatcher(const ZCResFolderWatcher&) = delete;
    ZCResFolderWatcher& operator=(const ZCResFolderWatcher&) = delete;

    /** Starts watching the folder's entries (created, deleted, renamed, attributes) and the folder
        itself; false when it cannot (no such folder, no inotify, limits reached). */
    bool Watch(Owner owner, const std::string& folder);
    /** True when a change reached one of the owner's watches, or the event queue overflowed,
        since they were made; the owner's watches are then dropped. One system call when
        nothing happened. */
    bool HasChanged(Owner owner);
    /** Drops the owner's watches and its change mark. */
    void Forget(Owner owner);

private:
    void ReadPendingEvents();       // guarded by mutex_
    void MarkChanged(int watch);    // guarded by mutex_
    void ForgetLocked(Owner owner); // guarded by mutex_

    std::mutex mutex_;
    int fd_ = -1;
    std::map<int, std::set<Owner>> ownersByWatch_; // guarded by mutex_
    std::map<Owner, std::set<int>> watchesByOwner_; // guarded by mutex_
    std::set<Owner> changed_;                       // guarded by mutex_
};

} // namespace qrQuarviV12_6_0_140
