/*
 * Sets up a root group covering the whole screen, with its depth checked at compile time against
 * the popups' depth.
 */
#include "View/Common/NoteLayer.h"

#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Popup/PopupView.h"

namespace tonaro {

static_assert(NoteLayer::kDepth < PopupView::kRootZ, "popups are drawn above the notes");

NoteLayer::NoteLayer(Pixwell& pixwell) : ViewTemplate(pixwell) {
    createRootGroupAtZ(kDepth);
    setFrame({{0, 0}, pixwell.screenSize()});
    setVisible(true);
}

} // namespace tonaro
