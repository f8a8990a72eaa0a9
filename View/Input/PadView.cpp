#include "View/Input/PadView.h"

#include "Pixwell/Nodes/PWNodeGroup.h"

namespace tonaro {

PadView::PadView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z) : ViewTemplate(pixwell) {
    createRootGroupInGroup(group, z);
    rootGroup()->setVisible(false);
}

} // namespace tonaro
