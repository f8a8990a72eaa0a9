#pragma once
// The event by which a child's change climbs its document tree.

#include "brimvale/base/SubjectEvent.h"

namespace Brimvale {

/** Names the child, the child's event and the origin: the bottom ChildChangedEvent of a chain
    built while an event climbs the tree. */
class ChildChangedEvent final : public SubjectEvent {
public:
    ChildChangedEvent(void* child, const SubjectEvent* inner);
    ChildChangedEvent(const ChildChangedEvent&) = delete;
    ChildChangedEvent& operator=(const ChildChangedEvent&) = delete;

    int32_t getType() const override { return kChildChanged; }
    const SubjectEvent* inner() const { return inner_; }
    void* child() const { return child_; }
    const ChildChangedEvent* origin() const { return origin_; }

private:
    const SubjectEvent* inner_;
    void* child_;
    const ChildChangedEvent* origin_;
};

} // namespace Brimvale
