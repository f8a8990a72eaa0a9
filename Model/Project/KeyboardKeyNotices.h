#pragma once

#include <cstdint>
#include <memory>

#include "platform/CoalescedTask.h"

namespace tonaro {

/** "drawKeyboardKey" for the keys that playback plays: the latest state of each key of each
    track is kept, and once per display frame every key that changed is posted once, with its
    state then, from a global queue. Telling it a key is a few atomic stores: no allocation
    per note and no queue wake-up per event. */
class KeyboardKeyNotices final {
public:
    /** Track numbers 1 up to this are coalesced; others are posted at once. */
    static constexpr uint16_t kMaxTrackNumber = 10000;

    /** Posts once per `frame` at most. */
    explicit KeyboardKeyNotices(platform::Seconds frame = platform::CoalescedTask::kDisplayFrame);
    KeyboardKeyNotices(const KeyboardKeyNotices&) = delete;
    KeyboardKeyNotices& operator=(const KeyboardKeyNotices&) = delete;

    /** Any thread. Key 0..127 of the track went down or up. Allocates once per track, the
        first time one of its keys is told. */
    void keyChanged(uint16_t trackNumber, uint8_t key, bool down);

    /** Posts "drawKeyboardKey" at once, as a notice from a global queue. */
    static void postNow(uint16_t trackNumber, uint8_t key, bool down);

private:
    struct Tables;
    std::shared_ptr<Tables> tables_;
    platform::CoalescedTask flush_;
};

} // namespace tonaro
