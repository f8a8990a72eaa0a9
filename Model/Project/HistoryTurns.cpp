/*
 * Numbers turns from one counter under a lock; a waiting turn sleeps until firstOpen_ reaches its
 * own number.
 */
#include "Model/Project/HistoryTurns.h"

namespace tonaro {

HistoryTurns::Turn::~Turn() {
    turns_.end(number_);
}

void HistoryTurns::Turn::waitForEarlierTurns() const {
    std::unique_lock lock(turns_.lock_);
    turns_.advanced_.wait(lock, [this] { return turns_.firstOpen_ == number_; });
}

bool HistoryTurns::Turn::earlierTurnsEnded() const {
    std::lock_guard lock(turns_.lock_);
    return turns_.firstOpen_ == number_;
}

std::shared_ptr<HistoryTurns::Turn> HistoryTurns::take() {
    std::lock_guard lock(lock_);
    return std::shared_ptr<Turn>(new Turn(*this, next_++));
}

uint64_t HistoryTurns::taken() {
    std::lock_guard lock(lock_);
    return next_;
}

void HistoryTurns::end(uint64_t number) {
    {
        std::lock_guard lock(lock_);
        // If turns 1 and 2 end before 0, they wait in the set; when 0 ends, the loop removes 0, 1
        // and 2 and firstOpen_ becomes 3.
        endedAhead_.insert(number);
        while (endedAhead_.erase(firstOpen_) != 0)
            ++firstOpen_;
    }
    advanced_.notify_all();
}

} // namespace tonaro
