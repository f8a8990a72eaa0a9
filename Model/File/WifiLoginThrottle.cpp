/*
 * Keeps a record of failures per peer and turns it into a growing wait, which the caller asks for
 * before it tests a code. The public methods take the lock; a success drops the whole record, so
 * counting starts again from zero.
 */
#include "Model/File/WifiLoginThrottle.h"

#include <algorithm>

namespace tonaro {

WifiLoginThrottle::WifiLoginThrottle(std::function<Clock::time_point()> now)
    : now_(now ? std::move(now) : [] { return Clock::now(); }) {}

WifiLoginThrottle::Clock::duration WifiLoginThrottle::waitBeforeAttempt(const std::string& peer) const {
    std::lock_guard guard(lock_);
    const auto record = peers_.find(peer);
    if (record == peers_.end()) return Clock::duration::zero();
    // A time already past gives a negative difference, which becomes zero.
    return std::max(Clock::duration::zero(), record->second.nextAttempt - now_());
}

void WifiLoginThrottle::recordFailure(const std::string& peer) {
    std::lock_guard guard(lock_);
    // Only a new peer needs room; a known one updates its record without pushing another out.
    if (!peers_.contains(peer) && peers_.size() >= kMaxPeers) forgetQuietestPeer();
    PeerRecord& record = peers_[peer];
    ++record.failures;
    if (record.failures < kFreeAttempts) return;
    // The failure that reaches kFreeAttempts waits kFirstDelay, the next twice that, then four
    // times. The cap of 16 bounds the factor at 65536, however many failures follow.
    const int doublings = std::min(record.failures - kFreeAttempts, 16);
    const Clock::duration delay =
        std::min<Clock::duration>(kFirstDelay * (int64_t(1) << doublings), kLongestDelay);
    record.nextAttempt = now_() + delay;
}

void WifiLoginThrottle::recordSuccess(const std::string& peer) {
    std::lock_guard guard(lock_);
    peers_.erase(peer);
}

// Runs with the lock already held by recordFailure. The peer with the earliest next attempt goes,
// which keeps the longest waits in force.
void WifiLoginThrottle::forgetQuietestPeer() {
    const auto quietest = std::min_element(peers_.begin(), peers_.end(), [](const auto& a, const auto& b) {
        return a.second.nextAttempt < b.second.nextAttempt;
    });
    if (quietest != peers_.end()) peers_.erase(quietest);
}

} // namespace tonaro
