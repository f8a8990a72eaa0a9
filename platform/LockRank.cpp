/*
 * Checks the locks a thread takes against a list of the ranked locks it holds, and ends the
 * program at the first take out of order. A take goes through aboutToTake(), which compares and
 * records nothing, and then taken(), which appends the hold; released() removes it. The list is
 * thread-local, so it needs no lock of its own. Without TONARO_LOCK_RANKS_CHECKED only the name
 * lookup is compiled.
 */
#include "platform/LockRank.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include <pthread.h>

#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define TONARO_LOCK_RANKS_STACK 1
#endif

namespace platform {
namespace {

struct KindInfo {
    const char* name;
    bool nests; // a lock of the kind may be taken under another of the same kind
};

// Indexed by LockKind.
constexpr KindInfo kKinds[] = {
    {"an unranked lock", true},
    {"a serial queue or the main queue", true},
    {"the song's track list", false},
    {"the render thread's frame", false},
    {"the GL lock", false},
    {"the root's group list", false},
    {"a group's children", true},
    {"a node's own lock", false},
    {"the send-bus list", false},
    {"a region's notes", false},
    {"a region's events", false},
    {"a serial queue whose tasks take no ranked lock", false},
};
// Catches a row left out, not rows in the wrong order: a new row must stand at its enumerator's
// place, and kLeafQueue must stay the last kind.
static_assert(std::size(kKinds) == std::size_t(LockKind::kLeafQueue) + 1, "a name for every kind");

const KindInfo& infoOf(LockKind kind) {
    const auto index = std::size_t(kind);
    // A value outside the table reads row 0, the unranked lock, instead of memory past the end.
    return kKinds[index < std::size(kKinds) ? index : 0];
}

} // namespace

const char* lockKindName(LockKind kind) {
    return infoOf(kind).name;
}

#ifdef TONARO_LOCK_RANKS_CHECKED
namespace lockrank {
namespace {

struct Hold {
    LockKind kind;
    const void* lock;
};

// The ranked locks the thread holds, in the order taken. Deeper than any nesting of the app
// (groups nest as deep as the scene): a thread past it ends with a report too.
constexpr int kMaxHolds = 256;
struct Holds {
    Hold held[kMaxHolds];
    int count = 0;
};
thread_local Holds tHolds;

void printHolds(const Holds& holds) {
    std::fprintf(stderr, "ranked locks held, first taken first:\n");
    for (int i = 0; i < holds.count; ++i)
        std::fprintf(stderr, "  %s (%p)\n", lockKindName(holds.held[i].kind), holds.held[i].lock);
#ifdef TONARO_LOCK_RANKS_STACK
    std::fprintf(stderr, "the take:\n");
    __sanitizer_print_stack_trace();
#endif
}

const char* threadName(char (&name)[32]) {
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) name[0] = '\0';
    return name;
}

[[noreturn]] void reportOutOfOrder(const Holds& holds, const Hold& held, LockKind kind, const void* lock) {
    char name[32];
    std::fprintf(stderr,
                 "lock order violated: thread \"%s\" takes %s (%p) while it holds %s (%p); the order is "
                 "written at PWThread::openGlLock() (platform/LockRank.h)\n",
                 threadName(name), lockKindName(kind), lock, lockKindName(held.kind), held.lock);
    printHolds(holds);
    std::fflush(stderr);
    std::abort();
}

[[noreturn]] void reportTooDeep(const Holds& holds) {
    char name[32];
    std::fprintf(stderr, "lock order: thread \"%s\" holds more than %d ranked locks\n", threadName(name), kMaxHolds);
    printHolds(holds);
    std::fflush(stderr);
    std::abort();
}

} // namespace

void aboutToTake(LockKind kind, const void* lock) {
    if (kind == LockKind::kNone) return;
    const Holds& holds = tHolds;
    // All holds are searched before any rank is compared. A thread that holds the GL lock and then
    // the group list may take the same recursive GL lock again; the rank check alone would report
    // it.
    for (int i = 0; i < holds.count; ++i)
        if (holds.held[i].lock == lock) return; // taken again by its holder: no take
    // Every hold is compared, not just the last, because RankedMutex::try_lock() records a hold
    // without a check, so the ranks in the list need not rise. With kTrackList (2) and kGlLock (4)
    // held, a take of kFrame (3) is reported against kGlLock. A second kGroupChildren passes, as
    // that kind nests; a second, different kNodeLock does not.
    for (int i = holds.count - 1; i >= 0; --i) { // the innermost hold the take goes against
        const Hold& held = holds.held[i];
        if (held.kind < kind || (held.kind == kind && infoOf(kind).nests)) continue;
        reportOutOfOrder(holds, held, kind, lock);
    }
}

void taken(LockKind kind, const void* lock) {
    if (kind == LockKind::kNone) return;
    Holds& holds = tHolds;
    // Tested before the write, so the 257th hold is reported and never stored past the array.
    if (holds.count == kMaxHolds) reportTooDeep(holds);
    holds.held[holds.count++] = {kind, lock};
}

void released(const void* lock) {
    Holds& holds = tHolds;
    // Searched from the end, so a recursive lock gives up its latest entry first. A lock without
    // an entry, such as one of kNone, changes nothing.
    for (int i = holds.count - 1; i >= 0; --i) {
        if (holds.held[i].lock != lock) continue;
        // Locks may be released in any order: with A, B and C held, releasing B moves C down and
        // keeps the order taken.
        for (int j = i + 1; j < holds.count; ++j)
            holds.held[j - 1] = holds.held[j];
        --holds.count;
        return;
    }
}

int heldCountForTesting() {
    return tHolds.count;
}

} // namespace lockrank
#endif

} // namespace platform
