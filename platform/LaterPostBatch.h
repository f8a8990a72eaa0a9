#pragma once
// Holds a thread's later posts for the length of one piece of work.

#include <string>
#include <utility>
#include <vector>

#include "platform/Dispatch.h"

namespace platform {

/** While one lives, postLater() of a notice without user info on this thread is held, and each
    name of a priority is posted once when the outermost batch of the thread ends, the names of
    one priority by one queued task: reading a file that sets up a hundred tracks wakes each
    global queue once instead of a few hundred times.
    Notices with user info pass at once. Batches nest; a batch lives on one thread. */
class LaterPostBatch final {
public:
    LaterPostBatch();
    ~LaterPostBatch();
    LaterPostBatch(const LaterPostBatch&) = delete;
    LaterPostBatch& operator=(const LaterPostBatch&) = delete;

    /** True when the thread's open batch took the notice. */
    static bool hold(const std::string& name, QueuePriority priority);

private:
    LaterPostBatch* outer_;
    std::vector<std::pair<std::string, QueuePriority>> held_;
};

} // namespace platform
