#include "View/Popup/RefusableGesture.h"

#include "View/Popup/EditRefusalWhileRebuilding.h"

namespace tonaro {

bool RefusableGesture::refused(const EditRefusalWhileRebuilding& refusal) {
    if (refused_.load()) return true;
    if (!refusal.rebuildingNow()) return false;
    if (!refused_.exchange(true)) refusal.tell(); // a step on another thread may have told it
    return true;
}

} // namespace tonaro
