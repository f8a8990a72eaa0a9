#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "brimvale/effects/beatloom/Beatloom.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

class RecordBuffer;

/** A sixteenth boundary in the output record, for a reader drawing the output with its beats. */
struct BeatMark {
    int32_t position = 0; // in the output record
    int32_t sixteenth = 0;
    int32_t sixteenthsPerBar = 0;
    bool gridStep = false;
    double tempo = 0.0;
};

/** Single-producer, single-consumer ring of 128 beat marks over the output record. Marks are
    written only while enabled (off at construction). */
class BeatMarkRing final {
public:
    static constexpr uint32_t kSize = 128;

    BeatMarkRing(std::shared_ptr<RecordBuffer> record, int32_t capacity);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    /** Audio thread. */
    void write(const BeatMark& mark);
    /** Audio thread. Drops the oldest marks lying in [from, from + count) of the record. */
    void dropOverwritten(int32_t from, int32_t count);
    bool empty() const { return readIndex_.load() == writeIndex_.load(); }
    /** Reader side: takes the oldest mark; false when empty. */
    bool take(BeatMark& mark);
    int32_t capacity() const { return capacity_; }

private:
    std::array<BeatMark, kSize> marks_;
    std::atomic<uint32_t> readIndex_{0};
    std::atomic<uint32_t> writeIndex_{0};
    bool enabled_ = false;
    std::shared_ptr<RecordBuffer> record_;
    int32_t capacity_;
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
