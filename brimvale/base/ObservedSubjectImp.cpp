/*
 * Keeps a counted list of observers and calls them in turn, while letting them change the list
 * from inside the call. The nesting depth decides how a change is made: at depth 0 the list is
 * edited directly, and deeper down additions go to the deferred entries and removals blank their
 * slot. The pending flag records such changes, and the outermost notify then has compact merge
 * them.
 */
#include "brimvale/base/ObservedSubjectImp.h"

#include "brimvale/base/Observer.h"

namespace Brimvale {

ObservedSubjectImp::Entry* ObservedSubjectImp::findIn(std::vector<Entry>& entries, const Observer* observer) {
    for (Entry& entry : entries) {
        if (entry.first == observer) return &entry;
    }
    return nullptr;
}

void ObservedSubjectImp::addObserver(Observer* observer) {
    if (Entry* entry = findIn(observers_, observer)) {
        ++entry->second;
        return;
    }
    if (depth_ == 0) {
        observers_.emplace_back(observer, 1);
        return;
    }
    if (!extra_) extra_ = createExtraData();
    if (Entry* entry = findIn(extra_->deferred, observer)) {
        ++entry->second;
    } else {
        extra_->deferred.emplace_back(observer, 1);
    }
    pending_ = true;
}

int32_t ObservedSubjectImp::removeObserver(Observer* observer) {
    if (extra_) {
        // The deferred entries come first: an observer removed and added again during one
        // notification has its live registration there, its old slot being null already.
        if (Entry* entry = findIn(extra_->deferred, observer)) {
            if (--entry->second == 0) {
                *entry = extra_->deferred.back();
                extra_->deferred.pop_back();
            }
            return 0;
        }
    }
    // A null observer is refused before the search, because it would match a slot blanked by an
    // earlier removal.
    Entry* entry = observer != nullptr ? findIn(observers_, observer) : nullptr;
    if (entry == nullptr) return -1;
    if (--entry->second == 0) {
        if (depth_ > 0) {
            // The slot stays in place, since the running loops address observers by index and
            // moving the last entry here could make them miss it.
            entry->first = nullptr;
            pending_ = true;
        } else {
            *entry = observers_.back();
            observers_.pop_back();
        }
    }
    return 0;
}

bool ObservedSubjectImp::hasObserver(Observer* observer) const {
    for (const Entry& entry : observers_) {
        if (entry.first == observer && observer != nullptr) return true;
    }
    if (extra_) {
        for (const Entry& entry : extra_->deferred) {
            if (entry.first == observer) return true;
        }
    }
    return false;
}

int32_t ObservedSubjectImp::notify(void* subject, const SubjectEvent* event) {
    ++notifications_;
    ++depth_;
    int32_t result = 0;
    // The end is fixed before the first call, so the loop covers the observers present at the
    // start.
    const size_t end = observers_.size();
    for (size_t i = 0; i < end && i < observers_.size(); ++i) {
        Observer* observer = observers_[i].first;
        if (observer != nullptr && observer->notify(subject, event) != 0) result = -1;
    }
    if (--depth_ == 0 && pending_) compact();
    return result;
}

void ObservedSubjectImp::compact() {
    // Going backwards means that the entry moved in from the back was already checked. With [A,
    // null, C, null], the last is dropped, C stays, then C moves to index 1, leaving [A, C].
    for (size_t i = observers_.size(); i-- > 0;) {
        if (observers_[i].first != nullptr) continue;
        observers_[i] = observers_.back();
        observers_.pop_back();
    }
    if (extra_) {
        for (const Entry& entry : extra_->deferred) {
            if (entry.first != nullptr) observers_.push_back(entry);
        }
        extra_->deferred.clear();
    }
    pending_ = false;
}

std::vector<Observer*> ObservedSubjectImp::observers() const {
    std::vector<Observer*> present;
    for (const Entry& entry : observers_)
        present.push_back(entry.first);
    return present;
}

} // namespace Brimvale
