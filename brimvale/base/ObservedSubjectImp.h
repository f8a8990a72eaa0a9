#pragma once
// The observer list that a subject embeds.

#include <cstdint>
#include <memory>
#include <vector>

namespace Brimvale {

class Observer;
class SubjectEvent;

/** Observers with registration counts, called synchronously by notify. Observers may add and
    remove observers (themselves too) during a notification: additions wait in the deferred
    entries, removals leave a null entry, and both are settled when the outermost notify returns
    (the order of the remaining observers is not kept). No lock: one thread at a time. */
class ObservedSubjectImp {
public:
    /** The entries added during a notification. */
    struct ExtraData {
        std::vector<std::pair<Observer*, int32_t>> deferred;
    };

    ObservedSubjectImp() = default;
    ObservedSubjectImp(const ObservedSubjectImp&) = delete;
    ObservedSubjectImp& operator=(const ObservedSubjectImp&) = delete;
    /** The observers are not told. */
    virtual ~ObservedSubjectImp() = default;

    void addObserver(Observer* observer);
    /** 0, or -1 when the observer is not registered. */
    int32_t removeObserver(Observer* observer);
    /** Among the observers or the deferred entries. */
    bool hasObserver(Observer* observer) const;
    /** 0, or -1 when an observer answered non-zero (all are called). */
    int32_t notify(void* subject, const SubjectEvent* event);
    int32_t getNotificationCount() const { return notifications_; }
    /** Observers in their present order (null for one removed during a notification). */
    std::vector<Observer*> observers() const;

protected:
    virtual std::unique_ptr<ExtraData> createExtraData() { return std::make_unique<ExtraData>(); }

private:
    using Entry = std::pair<Observer*, int32_t>;

    static Entry* findIn(std::vector<Entry>& entries, const Observer* observer);
    void compact();

    std::unique_ptr<ExtraData> extra_;
    std::vector<Entry> observers_;
    int32_t notifications_ = 0;
    int32_t depth_ = 0;
    bool pending_ = false;
};

} // namespace Brimvale
