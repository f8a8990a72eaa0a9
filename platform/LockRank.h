#pragma once
// The lock order written at PWThread::openGlLock(), as code: each kind of lock in it has a rank,
// and the test builds check every take of a ranked lock against the ranks the calling thread
// holds. A take out of order ends the program at once with both kinds and the thread, on its
// first meeting: no second thread has to take the other order, and nothing is forgotten.
//
// The check is compiled in where TONARO_LOCK_RANKS_CHECKED is defined (the sanitizer and the
// ThreadSanitizer builds); elsewhere every call is empty and a ranked lock is its plain lock.

#include <cstdint>
#include <mutex>

namespace platform {

/** The kinds, in the order a thread takes them: a thread that holds a lock of one kind takes
    only locks of the kinds after it, or of the same kind where that kind nests. A new lock of
    the written order gets its kind here (and its name in LockRank.cpp). */
enum class LockKind : uint8_t {
    kNone,          // not ranked: not checked
    kQueue,         // a task of a serial queue or of the main queue, which a sync waits for (nests)
    kTrackList,     // the song's track list: views are built under it, the drawing never takes it
    kFrame,         // a frame of the render thread, which waitUntilAfterRendering waits for
    kGlLock,        // PWThread::openGlLock()
    kGroupList,     // the root's list of groups
    kGroupChildren, // a group's children: a parent's before its children's (nests)
    kNodeLock,      // a node's own locks: a region view's handles, the ruler's bar labels
    kSendBuses,     // a model's locks, last: the send-bus list
    kRegionNotes,   // a region's notes
    kRegionEvents,  // a region's events
    kLeafQueue,     // a serial queue whose tasks take no ranked lock: synced to under any
};

/** The kind's name in a report. */
const char* lockKindName(LockKind kind);

namespace lockrank {

#ifdef TONARO_LOCK_RANKS_CHECKED
/** The calling thread is about to wait for `lock` of `kind`: a take out of order ends the
    program now. A lock the thread holds already (a recursive lock taken again) is no take. */
void aboutToTake(LockKind kind, const void* lock);
/** The calling thread holds `lock` from now on (after aboutToTake, or a try that took it). */
void taken(LockKind kind, const void* lock);
/** The calling thread lets go of `lock` (its innermost hold). */
void released(const void* lock);
/** The calling thread waits for whatever holds `lock` (a queue's task, a frame) and holds
    nothing after it: checked as a take. */
inline void waitsFor(LockKind kind, const void* lock) { aboutToTake(kind, lock); }
/** Ranked locks the calling thread holds (tests). */
int heldCountForTesting();
#else
inline void aboutToTake(LockKind, const void*) {}
inline void taken(LockKind, const void*) {}
inline void released(const void*) {}
inline void waitsFor(LockKind, const void*) {}
inline int heldCountForTesting() { return 0; }
#endif

/** Holds `lock` of `kind` for a scope, to the check (a queue's task, a frame). */
class Held final {
public:
    Held(LockKind kind, const void* lock) : lock_(lock) {
        aboutToTake(kind, lock);
        taken(kind, lock);
    }
    ~Held() { released(lock_); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    const void* lock_;
};

} // namespace lockrank

/** A mutex of one kind of the written order, checked at every take. */
template <LockKind Kind, typename Mutex = std::mutex> class RankedMutex final {
public:
    RankedMutex() = default;
    RankedMutex(const RankedMutex&) = delete;
    RankedMutex& operator=(const RankedMutex&) = delete;

    void lock() {
        lockrank::aboutToTake(Kind, this);
        mutex_.lock();
        lockrank::taken(Kind, this);
    }
    bool try_lock() {
        if (!mutex_.try_lock()) return false;
        lockrank::taken(Kind, this);
        return true;
    }
    void unlock() {
        lockrank::released(this);
        mutex_.unlock();
    }

private:
    Mutex mutex_;
};

} // namespace platform
