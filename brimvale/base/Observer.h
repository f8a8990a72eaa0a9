#pragma once
// The receiver of a subject's events.

#include <cstdint>

namespace Brimvale {

class SubjectEvent;

/** Not reference-counted: an observer removes itself (as often as it was added) before it dies. */
class Observer {
public:
    /** 0 for success. */
    virtual int32_t notify(void* subject, const SubjectEvent* event) = 0;

protected:
    ~Observer() = default;
};

} // namespace Brimvale
