#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/NotificationCenter.h"

namespace tonaro {

/** A notice about a subject (a track number, say) and a detail of it (one of its parameters),
    posted on the main thread at the main queue's next turn once for each subject told meanwhile,
    however often, in the order the subjects were first told. Its detail is the one told, or
    kSeveral when different ones were told; the observers read the current values. The
    sequencer's playback tick tells one for each automated value it applies, far more often than
    a view can show them. A subject told while its notice is delivered is posted again at the
    turn after. */
class MainTurnNotices final {
public:
    static constexpr int64_t kSeveral = -1;

    /** `name` must live as long as the process (a literal). The notices carry the subject under
        `subjectKey` and the detail under `detailKey`. */
    MainTurnNotices(const char* name, const char* subjectKey, const char* detailKey);
    /** Notices that carry nothing: one per turn. */
    explicit MainTurnNotices(const char* name);
    /** Notices whose subjects are their senders (observers compare them, never use them: one
        may be gone by the time its notice arrives); they carry nothing. */
    struct BySender {};
    MainTurnNotices(const char* name, BySender);
    MainTurnNotices(const MainTurnNotices&) = delete;
    MainTurnNotices& operator=(const MainTurnNotices&) = delete;

    /** Any thread. Allocates only for a subject not told since the last turn. */
    void changed(int64_t subject = 0, int64_t detail = 0);
    /** As changed(), for notices by sender. */
    void changedBy(const void* sender) { changed(int64_t(reinterpret_cast<intptr_t>(sender))); }

private:
    struct Told {
        int64_t subject;
        int64_t detail;
    };
    struct State {
        const char* name;
        const char* subjectKey; // nullptr: the notices carry nothing
        bool bySender = false;  // each subject is the sender of its notice
        const char* detailKey;
        std::mutex lock;                            // a leaf: nothing else is locked while it is held
        std::vector<Told> told;                     // guarded by lock, in the order first told
        std::unordered_map<int64_t, size_t> places; // guarded by lock, each subject's place in told
        /** Main thread: posts the notices told so far, on the default center. */
        void postTold();
    };
    std::shared_ptr<State> state_; // the queued turn holds it: it may come after this has gone
};

} // namespace tonaro
