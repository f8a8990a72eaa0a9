#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

namespace tonaro {

/** The order of the changes to a project's undo history: a background save, a recording's step,
    an undo and a redo each take a turn when they are asked for and act once every turn taken
    before theirs has ended, so that each lands in the history in the order it was asked for.
    Any thread. */
class HistoryTurns final {
public:
    /** A place in the order; it ends when the last holder lets go of it, acted on or not. */
    class Turn final {
    public:
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        /** Returns once every turn taken before this one has ended. */
        void waitForEarlierTurns() const;
        /** Every turn taken before this one has ended. */
        bool earlierTurnsEnded() const;

    private:
        friend class HistoryTurns;
        Turn(HistoryTurns& turns, uint64_t number) : turns_(turns), number_(number) {}
        HistoryTurns& turns_;
        const uint64_t number_;
    };

    HistoryTurns() = default;
    HistoryTurns(const HistoryTurns&) = delete;
    HistoryTurns& operator=(const HistoryTurns&) = delete;

    /** The next place in the order. The turns must not outlive this object. */
    std::shared_ptr<Turn> take();
    /** How many turns were taken so far, ended or not. */
    uint64_t taken();

private:
    void end(uint64_t number);

    std::mutex lock_;
    std::condition_variable advanced_;
    uint64_t next_ = 0;             // guarded by lock_
    uint64_t firstOpen_ = 0;        // the earliest turn not ended; guarded by lock_
    std::set<uint64_t> endedAhead_; // ended before an earlier one; guarded by lock_
};

} // namespace tonaro
