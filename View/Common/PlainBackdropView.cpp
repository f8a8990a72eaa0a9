/*
 * Fills a view's group with one coloured rectangle that keeps the size of the view's frame.
 */
#include "View/Common/PlainBackdropView.h"

#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Common/PlainRectNode.h"

namespace tonaro {

PlainBackdropView::PlainBackdropView(Pixwell& pixwell, uint16_t z, uint32_t backdropColor)
    : ViewTemplate(pixwell) {
    createRootGroupAtZ(z);
    backdrop_ = std::make_shared<PlainRectNode>(platform::CGRect{}, PWColor::colorWithHex(backdropColor));
    rootGroup()->addNode(backdrop_);
}

void PlainBackdropView::setFrame(const platform::CGRect& frame) {
    ViewTemplate::setFrame(frame);
    // Only the size changes; the origin is already the group's.
    backdrop_->setSize(frame.size);
}

} // namespace tonaro
