/*
 * Matches posted notices to registered observers and runs their handlers, on the posting thread,
 * the main queue or a global queue. Impl takes a snapshot of the matching observers under its lock
 * and calls them without it, so handlers may post, add or remove. Removal unlists an observer,
 * marks it dead and then waits for deliveries on other threads to end. Tokens tie a registration
 * to a scope, and LaterPostBatch gathers queued notices of one thread until its outermost batch
 * closes. Typed lookups of a notice's values come first.
 */
#include "platform/NotificationCenter.h"

#include "platform/LaterPostBatch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace platform {

// ---- UserInfo ---------------------------------------------------------------------------

namespace {

// Gives the numeric kinds as a double and nothing for the others, which lets the getters tell a
// stored zero from a value that is no number.
std::optional<double> numberOf(const UserInfo::Value& v) {
    if (auto b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    if (auto i = std::get_if<int64_t>(&v)) return double(*i);
    if (auto d = std::get_if<double>(&v)) return *d;
    return std::nullopt;
}

int64_t saturatingInt(double d) {
    if (std::isnan(d)) return 0;
    // The bound is 2^63, one more than int64_t can hold. Casting a double outside the range is
    // undefined, so 1e19 becomes the maximum and -1e19 the minimum; values between are cut toward
    // zero, 2.9 to 2.
    if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return int64_t(d);
}

} // namespace

bool UserInfo::boolValue(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto i = std::get_if<int64_t>(&it->second)) return *i != 0;
    if (auto n = numberOf(it->second)) return *n != 0;
    return fallback;
}

int64_t UserInfo::intValue(const std::string& key, int64_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // Returned without passing through double, which is exact only up to 2^53: 9007199254740993
    // would come back as 9007199254740992.
    if (auto i = std::get_if<int64_t>(&it->second)) return *i;
    if (auto n = numberOf(it->second)) return saturatingInt(*n);
    return fallback;
}

double UserInfo::doubleValue(const std::string& key, double fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto n = numberOf(it->second)) return *n;
    return fallback;
}

std::string UserInfo::stringValue(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

std::vector<std::string> UserInfo::stringList(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    if (auto l = std::get_if<std::vector<std::string>>(&it->second)) return *l;
    return {};
}

NotificationRect UserInfo::rectValue(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    if (auto r = std::get_if<NotificationRect>(&it->second)) return *r;
    return {};
}

// ---- Observers --------------------------------------------------------------------------

namespace {

// One registration. Snapshots share its ownership, so it outlives its removal from the lists for
// as long as a delivery still refers to it.
struct Observer {
    ObserverId id;
    const void* owner;
    std::string name; // empty: every name
    const void* object;
    NotificationCenter::Handler handler;
    bool onMain; // delivered on the main thread only
    std::atomic<bool> alive{true};
    std::atomic<int> inFlight{0}; // deliveries running now, on any thread

    bool matches(const std::string& n, const void* sender) const {
        return (name.empty() || name == n) && (object == nullptr || object == sender);
    }
};

// The observers whose handlers the calling thread is running, innermost last.
thread_local std::vector<const Observer*> tRunningObservers;

} // namespace

class NotificationCenter::Impl : public std::enable_shared_from_this<NotificationCenter::Impl> {
public:
    ObserverId add(const void* owner, const std::string& name, const void* object, Handler handler,
                   bool onMain) {
        std::lock_guard lock(mutex_);
        auto observer = std::make_shared<Observer>();
        // Ids rise in registration order and start at 1. matching() relies on the rise to merge
        // its lists, and 0 stays free for an empty token.
        observer->id = nextId_++;
        observer->owner = owner;
        observer->name = name;
        observer->object = object;
        observer->handler = std::move(handler);
        observer->onMain = onMain;
        byName_[name].push_back(observer);
        observers_.push_back(std::move(observer));
        return observers_.back()->id;
    }

    // Three steps whose order matters: unlist under the lock so that new snapshots miss the
    // observers, mark them dead so that existing snapshots skip them, then wait for handlers
    // already running. The wait comes after the lock is released, because a running handler may
    // itself need mutex_ to post, add or remove before it can finish.
    template <typename Pred> void remove(Pred pred) {
        std::vector<std::shared_ptr<Observer>> removed;
        {
            std::lock_guard lock(mutex_);
            // Stable, so the observers that stay keep their registration order.
            auto split = std::stable_partition(observers_.begin(), observers_.end(),
                                               [&](const auto& o) { return !pred(*o); });
            removed.assign(std::make_move_iterator(split), std::make_move_iterator(observers_.end()));
            observers_.erase(split, observers_.end());
            for (const auto& o : removed)
                unindex(o);
        }
        // All are marked before the first wait, so none of them starts another handler while an
        // earlier one is being waited for.
        for (const auto& o : removed)
            o->alive.store(false, std::memory_order_seq_cst);
        for (const auto& o : removed)
            waitUntilIdle(*o);
    }

    void deliver(const Notification& n) {
        // Fixed for this notice: an observer added by one of the handlers is not called for it,
        // while one removed meanwhile is skipped by deliverTo().
        std::vector<std::shared_ptr<Observer>> snapshot = matching(n);
        if (isMainThread()) {
            for (const auto& o : snapshot)
                deliverTo(*o, n);
            return;
        }
        // Moves the main-thread observers behind the others, keeping the registration order within
        // both groups.
        const auto onMain =
            std::stable_partition(snapshot.begin(), snapshot.end(), [](const auto& o) { return !o->onMain; });
        for (auto it = snapshot.begin(); it != onMain; ++it)
            deliverTo(**it, n);
        if (onMain == snapshot.end()) return;
        snapshot.erase(snapshot.begin(), onMain);
        // A removal meanwhile is seen by deliverTo(), which the task runs on the main thread.
        DispatchQueue::main().async([self = shared_from_this(), observers = std::move(snapshot), n] {
            for (const auto& o : observers)
                self->deliverTo(*o, n);
        });
    }

private:
    // The observers of the notice's name and of every name, in registration order.
    std::vector<std::shared_ptr<Observer>> matching(const Notification& n) {
        static const std::vector<std::shared_ptr<Observer>> kNone;
        std::vector<std::shared_ptr<Observer>> found;
        std::lock_guard lock(mutex_);
        const auto named = byName_.find(n.name);
        const auto& ofName = named == byName_.end() ? kNone : named->second;
        // A notice with an empty name already finds the observers of every name in the first
        // lookup; looking them up again would deliver to them twice.
        const auto every = n.name.empty() ? byName_.end() : byName_.find(std::string());
        const auto& ofEvery = every == byName_.end() ? kNone : every->second;
        found.reserve(ofName.size() + ofEvery.size());
        auto a = ofName.begin(), b = ofEvery.begin();
        while (a != ofName.end() || b != ofEvery.end()) {
            // Merges two lists sorted by id. Observers 1 and 4 of the name and 2 of every name
            // come out as 1, 2, 4. The end of a list is checked before its id is read.
            const bool takeName = b == ofEvery.end() || (a != ofName.end() && (*a)->id < (*b)->id);
            const auto& o = takeName ? *a++ : *b++;
            if (o->matches(n.name, n.object)) found.push_back(o);
        }
        return found;
    }

    // Under mutex_.
    void unindex(const std::shared_ptr<Observer>& o) {
        const auto named = byName_.find(o->name);
        if (named == byName_.end()) return;
        auto& list = named->second;
        list.erase(std::find(list.begin(), list.end(), o));
        // Drops the entry with its last observer, so names no longer observed don't pile up in the
        // map.
        if (list.empty()) byName_.erase(named);
    }

    // Counts the delivery before checking liveness, so that a remover either sees it
    // running or this delivery sees the removal.
    void deliverTo(Observer& o, const Notification& n) {
        o.inFlight.fetch_add(1, std::memory_order_seq_cst);
        // Undoes the bookkeeping on every way out, including the early return for a dead observer
        // and a handler that throws.
        struct Finish {
            Impl& impl;
            Observer& o;
            ~Finish() {
                tRunningObservers.pop_back();
                o.inFlight.fetch_sub(1, std::memory_order_seq_cst);
                // Only a removed observer can have a waiter, since remove() clears alive before
                // waiting, so ordinary deliveries skip the lock. Notifying under idleMutex_ keeps
                // the wake-up from falling between a waiter's check of the count and its sleep.
                if (!o.alive.load(std::memory_order_seq_cst)) {
                    std::lock_guard lock(impl.idleMutex_);
                    impl.idle_.notify_all();
                }
            }
        };
        tRunningObservers.push_back(&o);
        Finish finish{*this, o};
        if (!o.alive.load(std::memory_order_seq_cst)) return;
        o.handler(n);
    }

    // Waits for deliveries on other threads; those of the calling thread are its own callers.
    void waitUntilIdle(const Observer& o) {
        // A handler that removes its own observer must not wait for itself. If this thread is two
        // deliveries deep in the observer and another thread runs a third, inFlight is 3 and own
        // is 2, so the wait ends when the count falls to 2.
        const auto own = int(std::count(tRunningObservers.begin(), tRunningObservers.end(), &o));
        if (o.inFlight.load(std::memory_order_seq_cst) <= own) return;
        std::unique_lock lock(idleMutex_);
        idle_.wait(lock, [&] { return o.inFlight.load(std::memory_order_seq_cst) <= own; });
    }

    std::mutex mutex_;
    std::vector<std::shared_ptr<Observer>> observers_; // guarded by mutex_, registration order
    /** observers_ by name ("": every name), each in registration order; guarded by mutex_. */
    std::unordered_map<std::string, std::vector<std::shared_ptr<Observer>>> byName_;
    ObserverId nextId_ = 1;                            // guarded by mutex_
    std::mutex idleMutex_;
    std::condition_variable idle_;
};

// ---- ObserverToken ------------------------------------------------------------------------

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : center_(std::exchange(other.center_, nullptr)), id_(std::exchange(other.id_, 0)) {}

// Removes the observer held so far before taking over the other's, which is left empty. Without
// the self check, reset() would remove the very observer being moved.
ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        reset();
        center_ = std::exchange(other.center_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

ObserverToken::~ObserverToken() {
    reset();
}

// Does nothing on an empty or moved-from token and may be repeated. The token holds a bare
// pointer, so the center must outlive it. As with any removal, this can block until the handler
// finishes on another thread.
void ObserverToken::reset() {
    if (center_) center_->removeObserver(id_);
    center_ = nullptr;
    id_ = 0;
}

// ---- NotificationCenter -------------------------------------------------------------------

NotificationCenter::NotificationCenter() : impl_(std::make_shared<Impl>()) {}
// Queued tasks hold their own reference to Impl, so notices already under way can still be
// delivered after the center is gone.
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never deleted, so the center remains usable by tokens and tasks that run while static
    // objects are being destroyed.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

ObserverId NotificationCenter::addObserver(const void* owner, const std::string& name, const void* object,
                                           Handler handler) {
    return impl_->add(owner, name, object, std::move(handler), false);
}

ObserverToken NotificationCenter::observe(const std::string& name, const void* object, Handler handler) {
    // Registered without an owner, so removal by owner can't reach it; it goes by its id, which
    // the token holds.
    return ObserverToken(this, addObserver(nullptr, name, object, std::move(handler)));
}

ObserverId NotificationCenter::addMainObserver(const void* owner, const std::string& name, const void* object,
                                               Handler handler) {
    return impl_->add(owner, name, object, std::move(handler), true);
}

ObserverToken NotificationCenter::observeOnMain(const std::string& name, const void* object,
                                                Handler handler) {
    return ObserverToken(this, addMainObserver(nullptr, name, object, std::move(handler)));
}

void NotificationCenter::removeObserver(ObserverId id) {
    impl_->remove([&](const Observer& o) { return o.id == id; });
}

void NotificationCenter::removeObserver(const void* owner) {
    // Token-held observers all have a null owner, so a null here would otherwise remove every one
    // of them.
    if (!owner) return;
    impl_->remove([&](const Observer& o) { return o.owner == owner; });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    if (!owner) return;
    // The name is compared as registered: an owner's observer of every name goes only when the
    // empty name is given.
    impl_->remove([&](const Observer& o) { return o.owner == owner && o.name == name; });
}

void NotificationCenter::post(const std::string& name, const void* object, const UserInfo& userInfo) {
    impl_->deliver(Notification{name, object, userInfo});
}

// The name and user info travel with the task, but the sender is a bare pointer that nothing here
// keeps alive.
void NotificationCenter::postAsync(const std::string& name, const void* object, UserInfo userInfo,
                                   QueuePriority priority) {
    DispatchQueue::global(priority).async(
        [impl = impl_, n = Notification{name, object, std::move(userInfo)}] { impl->deliver(n); });
}

void NotificationCenter::postAllAsync(std::vector<std::string> names, QueuePriority priority) {
    DispatchQueue::global(priority).async([impl = impl_, names = std::move(names)] {
        for (const std::string& name : names) impl->deliver(Notification{name, nullptr, {}});
    });
}

void post(const std::string& name, const UserInfo& userInfo) {
    NotificationCenter::defaultCenter().post(name, nullptr, userInfo);
}

// Only notices without user info can be batched, as a batch keeps just name and priority. One with
// user info is queued at once and may overtake notices held before it.
void postLater(const std::string& name, QueuePriority priority, UserInfo userInfo) {
    if (userInfo.empty() && LaterPostBatch::hold(name, priority)) return;
    NotificationCenter::defaultCenter().postAsync(name, nullptr, std::move(userInfo), priority);
}

// ---- LaterPostBatch -----------------------------------------------------------------------

namespace {

// The innermost open batch of this thread; other threads' posts are unaffected by it.
thread_local LaterPostBatch* openBatch = nullptr;

} // namespace

// Batches nest as a chain through outer_, so they must close on the thread that opened them, in
// reverse order.
LaterPostBatch::LaterPostBatch() : outer_(openBatch) {
    openBatch = this;
}

LaterPostBatch::~LaterPostBatch() {
    // Must come before the loop: hold() adds to openBatch, which would otherwise still be this
    // batch, whose list is being read. An inner batch hands its notices outward, where repeats are
    // dropped again, and only the outermost one posts.
    openBatch = outer_;
    if (outer_) {
        for (const auto& [name, priority] : held_) hold(name, priority);
        return;
    }
    try {
        // One queued task per priority delivers its names in the order they were held.
        std::vector<QueuePriority> priorities;
        for (const auto& held : held_)
            if (std::find(priorities.begin(), priorities.end(), held.second) == priorities.end())
                priorities.push_back(held.second);
        // If A and C are held at one priority and B at another, two tasks are queued, one
        // delivering A then C, the other B. Order is kept within a priority, not between them.
        for (const QueuePriority priority : priorities) {
            std::vector<std::string> names;
            for (const auto& [name, heldPriority] : held_)
                if (heldPriority == priority) names.push_back(name);
            NotificationCenter::defaultCenter().postAllAsync(std::move(names), priority);
        }
    } catch (...) {
        // Out of memory while posting: the notices are lost rather than the batch's unwinding.
    }
}

// Answers false when no batch is open, which leaves the posting to the caller. A repeat of the
// same name and priority is dropped but still counts as held, keeping its first place; the same
// name at another priority is a separate entry.
bool LaterPostBatch::hold(const std::string& name, QueuePriority priority) {
    LaterPostBatch* batch = openBatch;
    if (!batch) return false;
    const auto same = [&](const auto& held) { return held.first == name && held.second == priority; };
    if (std::none_of(batch->held_.begin(), batch->held_.end(), same)) batch->held_.emplace_back(name, priority);
    return true;
}

} // namespace platform
