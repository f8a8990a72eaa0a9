/*
 * Holds beat marks between a write index and a read index, both masked into 0 to 127; equal
 * indices mean empty. Marks leave oldest first, through take or when dropOverwritten skips those
 * in a given stretch of the record.
 */
#include "brimvale/effects/beatloom/BeatMarkRing.h"

#include "brimvale/effects/beatloom/RecordBuffer.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

namespace {
constexpr uint32_t kMask = BeatMarkRing::kSize - 1;
}

BeatMarkRing::BeatMarkRing(std::shared_ptr<RecordBuffer> record, int32_t capacity)
    : record_(std::move(record)), capacity_(capacity) {}

void BeatMarkRing::write(const BeatMark& mark) {
    if (!enabled_) {
        return;
    }
    const uint32_t at = writeIndex_.load();
    marks_[at & kMask] = mark;
    writeIndex_.store((at + 1) & kMask);
}

void BeatMarkRing::dropOverwritten(int32_t from, int32_t count) {
    const int32_t length = record_->length();
    while (!empty() && length > 0) {
        const int32_t position = marks_[readIndex_.load() & kMask].position;
        // Forward distance from `from` around the record; adding length keeps it from going
        // negative. With length 1000, from 990 and position 5 it is 15, so a count of 20 drops the
        // mark and a count of 10 ends the loop.
        const int32_t distance = ((position - from) % length + length) % length;
        if (distance >= count) {
            return;
        }
        readIndex_.store((readIndex_.load() + 1) & kMask);
    }
}

bool BeatMarkRing::take(BeatMark& mark) {
    if (empty()) {
        return false;
    }
    const uint32_t at = readIndex_.load();
    mark = marks_[at & kMask];
    readIndex_.store((at + 1) & kMask);
    return true;
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
