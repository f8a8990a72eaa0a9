/*
 * Latches a gesture's refusal in one atomic flag and its single telling in another, so steps on
 * several threads agree without a lock; begin() clears both or starts already refused.
 */
#include "View/Popup/RefusableGesture.h"

#include "View/Popup/EditRefusalWhileRebuilding.h"

namespace tonaro {

void RefusableGesture::begin() {
    told_.store(false);
    refused_.store(false);
}

void RefusableGesture::begin(const EditRefusalWhileRebuilding& refusal) {
    told_.store(false);
    refused_.store(refusal.rebuildingNow());
}

bool RefusableGesture::refused(const EditRefusalWhileRebuilding& refusal) {
    if (!refused_.load() && !refusal.rebuildingNow()) return false;
    refused_.store(true);
    if (!told_.exchange(true)) refusal.tell(); // a step on another thread may have told it
    return true;
}

} // namespace tonaro
