#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/CoalescedTask.h"

namespace tonaro {

/** A notice without user info, posted from a global queue once for each change told, as
    postLater would, but telling a change allocates nothing: the sequencer's playback thread
    tells one for each automated value it applies. The sender is the object given (observers
    compare it, never use it: it may be gone by the time the notice arrives). */
class ChangeNotice final {
public:
    /** `name` must live as long as the process (a literal); `sender` may be nullptr. */
    ChangeNotice(const char* name, platform::QueuePriority priority, const void* sender = nullptr);
    ChangeNotice(const ChangeNotice&) = delete;
    ChangeNotice& operator=(const ChangeNotice&) = delete;

    /** Any thread. */
    void changed();

private:
    std::shared_ptr<std::atomic<uint32_t>> changes_; // told and not yet posted
    platform::CoalescedTask post_;
};

} // namespace tonaro
