#pragma once
// Sent to a list's observers when an assignment joins or leaves it, and to the set's observers
// when an assignment is added through the set.

#include "sonvar/documents/ObjectDoc.h"

namespace Sonvar {

struct ParameterAssignmentChangedEvent final : DocEvent {
    static constexpr int32_t kKind = 24;
    ParameterAssignmentChangedEvent() : DocEvent(kKind, 0x800) {}
};

} // namespace Sonvar
