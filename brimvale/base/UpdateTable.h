#pragma once
// The data of the update handler: dependents per object, deferred changes, running notifications.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

namespace Brimvale {

class FUnknown;
class IDependent;

/** Holds no references. Not locked: the update handler guards it. */
class UpdateTable final {
public:
    using Dependents = std::vector<IDependent*>;

    /** A deferred change. */
    struct Change {
        FUnknown* object;
        int32_t message;
    };

    /** A notification running now: the copy of the object's dependents being called. Lives in
        the notifying call's frame. */
    struct Notification {
        FUnknown* object = nullptr;
        IDependent** dependents = nullptr;
        int32_t count = 0;
        Notification* next = nullptr;
    };

    // Dependents, in the order added, duplicates allowed.
    /** Null when the object has no entry (an entry may be empty). */
    const Dependents* dependentsOf(FUnknown* object) const;
    void add(FUnknown* object, IDependent* dependent);
    /** Erases every occurrence of `dependent` from the object's list and an entry that becomes
        empty; answers whether the object now has no entry. */
    bool erase(FUnknown* object, IDependent* dependent);
    /** Erases the object's entry. */
    void eraseEntry(FUnknown* object);
    /** Erases `dependent` from every list; entries that become empty stay. */
    void eraseEverywhere(IDependent* dependent);
    /** Whether `object` has dependents or `dependent` is a dependent of any object. */
    bool holdsEither(FUnknown* object, IDependent* dependent) const;

    // Running notifications.
    void begin(Notification& notification);
    void end(Notification& notification);
    bool isNotifying(FUnknown* object) const;
    /** Clears `dependent` in the copies of the object's running notifications (every object's
        when `object` is null), so that they skip it. */
    void clearInCopies(FUnknown* object, IDependent* dependent);

    // Deferred changes, first in first out.
    /** Appends unless the same change is queued already. */
    void enqueue(const Change& change);
    void cancel(FUnknown* object);
    /** Takes the first queued change of `object`. */
    bool takeFirstOf(FUnknown* object, int32_t& message);
    bool takeFront(Change& change);
    void append(const std::vector<Change>& changes);
    size_t queuedCount() const { return queue_.size(); }

private:
    static constexpr int kMapCount = 256;
    static constexpr int kMapAddressShift = 12; // address bits 12 to 19 choose the map

    using Map = std::unordered_map<FUnknown*, Dependents>;

    static size_t mapIndex(const FUnknown* object);
    Map& mapOf(const FUnknown* object) { return maps_[mapIndex(object)]; }
    const Map& mapOf(const FUnknown* object) const { return maps_[mapIndex(object)]; }
    void forget(IDependent* dependent, size_t times);

    Map maps_[kMapCount];
    std::unordered_map<IDependent*, size_t> registrations_; // lists holding each dependent, counted
    std::deque<Change> queue_;
    Notification* running_ = nullptr;
};

} // namespace Brimvale
