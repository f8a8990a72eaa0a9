#pragma once

#include <memory>

#include "View/Controllers/ViewTemplate.h"

namespace tonaro {

class PlainRectNode;

/** A top-level view whose group holds a plain backdrop over its frame: the minimal form
    of views whose artwork and content are not there yet. */
class PlainBackdropView : public ViewTemplate {
public:
    /** Creates the root group at depth `z` with a backdrop of colour 0xRRGGBB. */
    PlainBackdropView(Pixwell& pixwell, uint16_t z, uint32_t backdropColor);

    void setFrame(const platform::CGRect& frame) override;

private:
    std::shared_ptr<PlainRectNode> backdrop_;
};

} // namespace tonaro
