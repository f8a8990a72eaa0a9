#include "Pixwell/Nodes/PWNodeTemplate.h"

#include "Pixwell/Rendering/PWThread.h"

namespace tonaro {

void PWNodeTemplate::setVisible(bool visible) {
    if (visible_.exchange(visible) == visible) return;
    PWThread::sharedInstance().setRequireRendering(true);
}

} // namespace tonaro
