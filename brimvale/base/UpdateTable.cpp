/*
 * Stores who depends on what, which changes wait and which notifications run; callers must hold
 * the handler's lock. Dependents are spread over an array of maps by object address, and
 * registrations_ counts the same entries by dependent, so each change to a list must be matched
 * there. Running notifications form a linked list of nodes owned by their callers.
 */
#include "brimvale/base/UpdateTable.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace Brimvale {

size_t UpdateTable::mapIndex(const FUnknown* object) {
    // Address 0x12345678 gives 0x12345 after the shift and map 0x45, which is 69; objects within
    // one 4096-byte block share a map.
    return (reinterpret_cast<uintptr_t>(object) >> kMapAddressShift) % kMapCount;
}

const UpdateTable::Dependents* UpdateTable::dependentsOf(FUnknown* object) const {
    const Map& map = mapOf(object);
    const auto entry = map.find(object);
    return entry != map.end() ? &entry->second : nullptr;
}

void UpdateTable::add(FUnknown* object, IDependent* dependent) {
    mapOf(object)[object].push_back(dependent);
    // Counts occurrences, not objects: adding a dependent twice to one object makes 2.
    ++registrations_[dependent];
}

void UpdateTable::forget(IDependent* dependent, size_t times) {
    if (times == 0) return;
    const auto counted = registrations_.find(dependent);
    if (counted == registrations_.end()) return;
    // A count used up is erased rather than left at 0, because holdsEither only asks whether the
    // key exists. From 3, forgetting 2 leaves 1 and forgetting 3 removes the key.
    if (counted->second <= times) {
        registrations_.erase(counted);
    } else {
        counted->second -= times;
    }
}

bool UpdateTable::erase(FUnknown* object, IDependent* dependent) {
    Map& map = mapOf(object);
    const auto entry = map.find(object);
    if (entry == map.end()) return true;
    Dependents& list = entry->second;
    // Erasing A from [A, B, A] moves B to the front, forgets A twice, leaves [B] and answers
    // false.
    const auto kept = std::remove(list.begin(), list.end(), dependent);
    forget(dependent, size_t(list.end() - kept));
    list.erase(kept, list.end());
    if (!list.empty()) return false;
    map.erase(entry);
    return true;
}

void UpdateTable::eraseEntry(FUnknown* object) {
    Map& map = mapOf(object);
    const auto entry = map.find(object);
    if (entry == map.end()) return;
    // The counts must be lowered before the entry goes, since its list is the only record of whom
    // to forget.
    for (IDependent* dependent : entry->second)
        forget(dependent, 1);
    map.erase(entry);
}

void UpdateTable::eraseEverywhere(IDependent* dependent) {
    // registrations_ does not say which objects are concerned, so all maps are walked. Keeping
    // emptied entries leaves the map being iterated unchanged.
    for (Map& map : maps_) {
        for (auto& [object, list] : map) {
            const auto kept = std::remove(list.begin(), list.end(), dependent);
            forget(dependent, size_t(list.end() - kept));
            list.erase(kept, list.end());
        }
    }
}

bool UpdateTable::holdsEither(FUnknown* object, IDependent* dependent) const {
    const Dependents* list = dependentsOf(object);
    return (list != nullptr && !list->empty()) || registrations_.count(dependent) != 0;
}

void UpdateTable::begin(Notification& notification) {
    notification.next = running_;
    running_ = &notification;
}

void UpdateTable::end(Notification& notification) {
    // Walks the links rather than the nodes, so the head needs no special case. Notifications of
    // several threads may end in another order than they began, hence the search.
    for (Notification** link = &running_; *link != nullptr; link = &(*link)->next) {
        if (*link == &notification) {
            *link = notification.next;
            return;
        }
    }
}

bool UpdateTable::isNotifying(FUnknown* object) const {
    for (const Notification* n = running_; n != nullptr; n = n->next) {
        if (n->object == object) return true;
    }
    return false;
}

void UpdateTable::clearInCopies(FUnknown* object, IDependent* dependent) {
    for (Notification* n = running_; n != nullptr; n = n->next) {
        if (object != nullptr && n->object != object) continue;
        for (int32_t i = 0; i < n->count; ++i) {
            // The notifying thread reads the copy without the lock.
            std::atomic_ref<IDependent*> entry(n->dependents[i]);
            if (entry.load(std::memory_order_relaxed) == dependent)
                entry.store(nullptr, std::memory_order_relaxed);
        }
    }
}

void UpdateTable::enqueue(const Change& change) {
    for (const Change& queued : queue_) {
        // Both fields must match: A1, A2, A1 queues two changes, and A1 keeps its first place.
        if (queued.object == change.object && queued.message == change.message) return;
    }
    queue_.push_back(change);
}

void UpdateTable::cancel(FUnknown* object) {
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                [object](const Change& c) { return c.object == object; }),
                 queue_.end());
}

bool UpdateTable::takeFirstOf(FUnknown* object, int32_t& message) {
    const auto found =
        std::find_if(queue_.begin(), queue_.end(), [object](const Change& c) { return c.object == object; });
    if (found == queue_.end()) return false;
    message = found->message;
    queue_.erase(found);
    return true;
}

bool UpdateTable::takeFront(Change& change) {
    if (queue_.empty()) return false;
    change = queue_.front();
    queue_.pop_front();
    return true;
}

void UpdateTable::append(const std::vector<Change>& changes) {
    queue_.insert(queue_.end(), changes.begin(), changes.end());
}

} // namespace Brimvale
