/*
 * Gathers key changes per track and posts them in batches. keyChanged() stores the key's state,
 * then marks its bit, then asks the flush task for a run; postChanged() takes the marks and posts
 * the state it finds for each. Nothing here takes a lock, so that order is what keeps the notices
 * right. Track and key numbers outside the tables go straight to postNow().
 */
#include "Model/Project/KeyboardKeyNotices.h"

#include <array>
#include <atomic>
#include <bit>

#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

constexpr uint32_t kKeys = 128;
constexpr uint32_t kKeysPerWord = 64;
constexpr uint32_t kWords = kKeys / kKeysPerWord;
constexpr uint8_t kKeyUp = 1;
constexpr uint8_t kKeyDown = 2;

platform::UserInfo keyInfo(uint16_t trackNumber, uint8_t key, bool down) {
    return {{"trackNumber", int64_t(trackNumber)}, {"key", int64_t(key)}, {"down", down}};
}

} // namespace

struct KeyboardKeyNotices::Tables {
    /** One track's keys: the latest state and which keys changed since the last post. */
    struct Track {
        std::array<std::atomic<uint8_t>, kKeys> state{};
        std::array<std::atomic<uint64_t>, kWords> changed{};
    };

    std::array<std::atomic<Track*>, kMaxTrackNumber> tracks{};

    ~Tables() {
        for (auto& t : tracks)
            delete t.load(std::memory_order_relaxed);
    }

    Track& track(uint16_t number) {
        std::atomic<Track*>& slot = tracks[number - 1];
        Track* t = slot.load(std::memory_order_acquire);
        if (t) return *t;
        auto* made = new Track();
        // On failure the exchange puts the pointer the other thread installed into t, and the last
        // line returns that one.
        if (slot.compare_exchange_strong(t, made, std::memory_order_acq_rel)) return *made;
        delete made; // another thread installed one first
        return *t;
    }

    void postChanged() {
        for (uint16_t i = 0; i < kMaxTrackNumber; ++i) {
            Track* t = tracks[i].load(std::memory_order_acquire);
            if (!t) continue;
            for (uint32_t w = 0; w < kWords; ++w) {
                // Taking and clearing the word in one step leaves a bit set meanwhile for the next
                // run. Key 70 sits in word 1 as bit 6 and is read back as 64 + 6.
                for (uint64_t bits = t->changed[w].exchange(0, std::memory_order_acq_rel); bits != 0;
                     bits &= bits - 1) {
                    const uint32_t key = w * kKeysPerWord + uint32_t(std::countr_zero(bits));
                    const bool down = t->state[key].load(std::memory_order_acquire) == kKeyDown;
                    platform::NotificationCenter::defaultCenter().post("drawKeyboardKey", nullptr,
                                                                       keyInfo(uint16_t(i + 1), uint8_t(key), down));
                }
            }
        }
    }
};

// The task's closure has its own share of the tables, so they stay alive for as long as it does.
// tables_ must stay declared before flush_, whose initializer reads it.
KeyboardKeyNotices::KeyboardKeyNotices(platform::Seconds frame)
    : tables_(std::make_shared<Tables>()),
      flush_(platform::QueuePriority::Default, [tables = tables_] { tables->postChanged(); }, frame) {}

void KeyboardKeyNotices::keyChanged(uint16_t trackNumber, uint8_t key, bool down) {
    if (trackNumber == 0 || trackNumber > kMaxTrackNumber || key >= kKeys) {
        postNow(trackNumber, key, down);
        return;
    }
    Tables::Track& t = tables_->track(trackNumber);
    // Stored before the bit, so a run that sees the bit also sees this state or a newer one.
    t.state[key].store(down ? kKeyDown : kKeyUp, std::memory_order_release);
    t.changed[key / kKeysPerWord].fetch_or(uint64_t(1) << (key % kKeysPerWord), std::memory_order_acq_rel);
    flush_.request();
}

void KeyboardKeyNotices::postNow(uint16_t trackNumber, uint8_t key, bool down) {
    platform::NotificationCenter::defaultCenter().postAsync("drawKeyboardKey", nullptr,
                                                            keyInfo(trackNumber, key, down));
}

} // namespace tonaro
