#include "View/Sampler/SamplerKeyboardView.h"

#include "Pixwell/Nodes/PWNodeGroup.h"

namespace tonaro {

SamplerKeyboardView::SamplerKeyboardView(PWNodeGroup& parent) : groupKeyRanges_(parent.addGroupAtZ(1)) {}

void SamplerKeyboardView::dragIsOver(platform::CGPoint point) {
    dragPoint_ = point;
    hovering_ = point.x != kClearX;
}

void SamplerKeyboardView::dropFileAt(platform::CGPoint point, const std::string& filePath) {
    dragIsOver({kClearX, 1});
    dragPoint_ = point;
    droppedFiles_.push_back(filePath);
}

} // namespace tonaro
