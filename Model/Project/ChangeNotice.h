#pragma once

#include "platform/CoalescedTask.h"

namespace tonaro {

class MainTurnNotices;

/** A change of an object told from any thread, telling allocating nothing: the sequencer's
    playback thread tells one for each automated value it applies. A global queue hands the
    changes told meanwhile to main-turn notices by sender, which post one notice for the object
    at the main queue's next turn (observers compare the sender, never use it: it may be gone
    by the time the notice arrives) and read its current values. */
class ChangeNotice final {
public:
    /** `notices` (by sender) must live as long as the process; `sender` may be nullptr. */
    ChangeNotice(MainTurnNotices& notices, platform::QueuePriority priority, const void* sender = nullptr);
    ChangeNotice(const ChangeNotice&) = delete;
    ChangeNotice& operator=(const ChangeNotice&) = delete;

    /** Any thread. */
    void changed() { post_.request(); }

private:
    platform::CoalescedTask post_;
};

} // namespace tonaro
