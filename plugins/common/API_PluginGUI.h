#pragma once
// The GUIs the GUI exports act on.
#include "plugins/common/API_Plugin.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace zp::gui {

/** The GUI of that name in the instance's map, or null. */
inline qrQuarviV12_6_0_140::CStandardGUI_X* Named(Instance* instance, const char* name) {
    return instance->m_algorithm->GetGUIPtr(name);
}
inline qrQuarviV12_6_0_140::CStandardGUI_X* Primary(Instance* instance) {
    return Named(instance, qrQuarviV12_6_0_140::cALGORITHM::kPrimaryGUIName);
}

} // namespace zp::gui
