#pragma once
// What the end-to-end tests that touch the inspector share.

#include "View/Inspector/InspectorView.h"

namespace tonaro::test {

/** The inspector neither animates nor scrolls: a touch that begins now reaches the section its
    frames place under it (a touch that begins while the sections move scrolls them instead). */
inline bool inspectorAtRest(const InspectorView& inspector) {
    return !inspector.rootGroup()->areAnimationsActive() && !inspector.groupSections()->isMoving();
}

} // namespace tonaro::test
