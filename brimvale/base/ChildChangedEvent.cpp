/*
 * Wraps an event for the next level up; an inner ChildChangedEvent passes on its origin, so no
 * chain walk is needed.
 */
#include "brimvale/base/ChildChangedEvent.h"

namespace Brimvale {

ChildChangedEvent::ChildChangedEvent(void* child, const SubjectEvent* inner)
    : SubjectEvent(1), inner_(inner), child_(child), origin_(this) {
    if (inner != nullptr && inner->getType() == kChildChanged)
        origin_ = static_cast<const ChildChangedEvent*>(inner)->origin_;
}

} // namespace Brimvale
