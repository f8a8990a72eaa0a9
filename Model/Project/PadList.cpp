/*
 * Announces a changed pad list through the platform's default notification center.
 */
#include "Model/Project/PadList.h"

#include "platform/NotificationCenter.h"

namespace tonaro {

void postPadsChanged() {
    platform::NotificationCenter::defaultCenter().post("padsChanged");
}

} // namespace tonaro
