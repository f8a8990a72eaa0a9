#include "Pixwell/Nodes/PWNodeTemplate.h"

#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"

namespace tonaro {

void PWNodeTemplate::setVisible(bool visible) {
    if (visible_.exchange(visible) == visible) return;
    PWThread::sharedInstance().setRequireRendering(true);
}

platform::CGRect PWNodeTemplate::getAbsoluteFrame() const {
    platform::CGRect rect = frame();
    for (const PWNodeGroup* group = parentGroup_; group; group = group->parentGroup()) {
        rect.origin.x += group->position().x;
        rect.origin.y += group->position().y;
    }
    return rect;
}

} // namespace tonaro
