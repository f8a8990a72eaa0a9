#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/CoalescedTask.h"

namespace tonaro {

/** A notice without sender or user info, posted from a global queue once for each change
    told, as postLater would, but telling a change allocates nothing: the sequencer's
    playback thread tells one for each automated value it applies. */
class ChangeNotice final {
public:
    /** `name` must live as long as the process (a literal). */
    ChangeNotice(const char* name, platform::QueuePriority priority);
    ChangeNotice(const ChangeNotice&) = delete;
    ChangeNotice& operator=(const ChangeNotice&) = delete;

    /** Any thread. */
    void changed();

private:
    std::shared_ptr<std::atomic<uint32_t>> changes_; // told and not yet posted
    platform::CoalescedTask post_;
};

} // namespace tonaro
