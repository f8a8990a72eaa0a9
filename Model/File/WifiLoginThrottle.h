#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace tonaro {

/** Slows down the guessing of the Wi-Fi access code: after a few wrong codes a peer must
    wait before its next code is looked at, twice as long after each further wrong one.
    Any thread; guarded by its own lock. */
class WifiLoginThrottle final {
public:
    using Clock = std::chrono::steady_clock;
    /** Wrong codes a peer may send before it has to wait. */
    static constexpr int kFreeAttempts = 5;
    static constexpr auto kFirstDelay = std::chrono::seconds(1);
    static constexpr auto kLongestDelay = std::chrono::seconds(60);

    /** `now` answers the time; empty: the steady clock. */
    explicit WifiLoginThrottle(std::function<Clock::time_point()> now = {});

    /** How long the peer must still wait before a code of it is checked; zero: now. */
    Clock::duration waitBeforeAttempt(const std::string& peer) const;
    /** A wrong code from the peer. */
    void recordFailure(const std::string& peer);
    /** The right code: the peer starts afresh. */
    void recordSuccess(const std::string& peer);

private:
    struct PeerRecord {
        int failures = 0;
        Clock::time_point nextAttempt;
    };
    /** Peers remembered at most; the quietest go first beyond it. */
    static constexpr size_t kMaxPeers = 1024;

    void forgetQuietestPeer();

    std::function<Clock::time_point()> now_;
    mutable std::mutex lock_;
    std::map<std::string, PeerRecord> peers_; // guarded by lock_
};

} // namespace tonaro
