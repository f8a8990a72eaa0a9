#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace tonaro {

class PopupView;

/** The popup controller's changes to its queue and to its popups' nodes, made on the main thread:
    at once there, on what shows then; from other threads queued for it in the order asked, their
    callers never waiting. A close asked before a waiting show was made drops that show.
    Destroyed on the main thread; the changes still waiting then are dropped. */
class PopupQueueChanges final {
public:
    using Change = std::function<void()>;
    using Matcher = std::function<bool(const PopupView&)>;

    /** `shows`: the popup the change shows (kept by the change), for dropShows() and waits(). */
    void make(Change change, const PopupView* shows = nullptr);
    /** Drops the waiting shows, not yet begun, of the popups `closed` matches. */
    void dropShows(const Matcher& closed);
    /** A show of a popup `shown` matches waits or is being made. */
    bool waits(const Matcher& shown) const;

private:
    struct Waiting {
        uint64_t id;
        Change change;
        const PopupView* shows;
        bool begun = false;
    };
    struct Pending {
        mutable std::mutex lock;
        std::deque<Waiting> changes; // guarded by lock, the oldest first; each until it is made
        uint64_t lastId = 0;         // guarded by lock
    };
    struct Unlisting;
    /** Main thread: makes the waiting changes, the oldest first, and those queued meanwhile. */
    static void makeWaiting(Pending& pending);

    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
};

} // namespace tonaro
