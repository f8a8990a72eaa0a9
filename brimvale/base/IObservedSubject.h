#pragma once
// The component interface of subjects that observers can watch.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

class Observer;
class SubjectEvent;

/** Subjects forward these to their embedded ObservedSubjectImp, passing themselves as subject. */
class IObservedSubject : public FUnknown {
public:
    virtual void addObserver(Observer* observer) = 0;
    virtual int32_t removeObserver(Observer* observer) = 0;
    virtual bool hasObserver(Observer* observer) = 0;
    virtual int32_t getNotificationCount() = 0;
    virtual int32_t notify(const SubjectEvent* event) = 0;

protected:
    ~IObservedSubject() = default;
};

} // namespace Brimvale
