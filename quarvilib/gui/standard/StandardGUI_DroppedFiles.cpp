// The standard GUI's answer to a file dropped on its view.
#include "quarvilib/gui/CStandardGUI_X.h"

namespace qrQuarviV12_6_0_140 {

int CStandardGUI_X::DoDropFile(PluginViewManager::ZCEventData& event) {
    (void)event;
    return 0;
}

} // namespace qrQuarviV12_6_0_140
