#pragma once
// The per-block store of note records that the voice managers of an instance's slots share.

#include <atomic>
#include <cstdint>

#include "brimvale/base/FObject.h"

namespace Sonvar {

class Voice;

/** What a voice manager knows of one note during a block. */
struct NoteRecord {
    static constexpr int32_t kMonoChannels = 32;
    static constexpr int32_t kGroupPositions = 128;

    int32_t noteId = -1;
    float pitch = -1.0f;
    float channelPitch[kMonoChannels] = {};
    /** Positions in the manager's group list of the voice groups this note counted. */
    uint16_t groupPositions[kGroupPositions] = {};
    int32_t groupPositionCount = 0;
    Voice* stolenVoice = nullptr;
    NoteRecord* next = nullptr; // bucket link
    bool flag = false;
    int32_t firstKey = -1;
    float firstVelocity = -1.0f;
};

/** 2048 records handed out by an atomic counter that is reset at the end of every block. Audio
    thread. */
class AllocDataPool final : public Brimvale::FObject {
    BRIMVALE_CLASS(AllocDataPool, FObject)
public:
    static constexpr int32_t kRecordCount = 2048;

    /** The next record, or null when the block has used them all. */
    NoteRecord* take();
    /** Records handed out in this block. */
    int32_t handedOut() const { return next_.load(std::memory_order_relaxed); }
    void reset() { next_.store(0, std::memory_order_relaxed); }

private:
    NoteRecord records_[kRecordCount];
    std::atomic<int32_t> next_{0};
};

} // namespace Sonvar
