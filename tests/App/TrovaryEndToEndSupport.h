#pragma once
// Places of the media browser that the end-to-end scripts touch, in scene pixels.

#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Trovary/TrovaryView.h"
#include "platform/Geometry.h"

namespace tonaro::test {

inline platform::CGPoint centreOfRect(const platform::CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

/** The middle of a row's name. */
inline platform::CGPoint nameCellOf(TrovaryView& trovary, const PWListRow& row) {
    const platform::CGRect icon = trovary.getCategoryIconRectOfRow(row);
    const platform::CGPoint origin = trovary.rootGroup()->frame().origin;
    return {origin.x + icon.origin.x + icon.size.width + 80, origin.y + icon.origin.y + icon.size.height / 2};
}

} // namespace tonaro::test
