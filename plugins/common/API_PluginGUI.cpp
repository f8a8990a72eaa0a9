// The GUI and event exports of the plug-in C API in the form without a GUI.
#include "plugins/common/API_Plugin.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/runtime/cALGORITHM.h"

using qrQuarviV12_6_0_140::cALGORITHM;

namespace {
constexpr int kNoGUI = cALGORITHM::kNoPrimaryGUI;

int notHandled(bool* flag) {
    if (flag != nullptr) *flag = false;
    return 0;
}
} // namespace

ZP_EXPORT int ZP_CreateGUI(zp::Instance*) { return kNoGUI; }
ZP_EXPORT int ZP_InitGUI(zp::Instance*, bool) { return kNoGUI; }

ZP_EXPORT int ZP_DisposeGUI(zp::Instance* instance) {
    instance->m_algorithm->DisposeAdditionalGUIs();
    instance->m_algorithm->DisposeGuiAndRemoveFromMap(cALGORITHM::kPrimaryGUIName);
    return instance->m_gui_resources != nullptr ? qrQuarviV12_6_0_140::RM::DetachResContainer(instance->m_gui_resources) : 0;
}

ZP_EXPORT int ZP_CreateAdditionalGUIs(zp::Instance* instance) { return instance->m_algorithm->CreateAdditionalGUIs(); }
ZP_EXPORT int ZP_DisposeAdditionalGUIs(zp::Instance* instance) { return instance->m_algorithm->DisposeAdditionalGUIs(); }

ZP_EXPORT int ZP_ActivateWindow(zp::Instance*, void*) { return 0; }
ZP_EXPORT int ZP_ActivateWindowForGui(zp::Instance*, const char*, void*) { return 0; }
ZP_EXPORT int ZP_DeactivateWindow(zp::Instance*) { return 0; }
ZP_EXPORT int ZP_DeactivateWindowForGui(zp::Instance*, const char*) { return 0; }
ZP_EXPORT int ZP_GetViewRect(zp::Instance*, void*) { return kNoGUI; }
ZP_EXPORT int ZP_GetViewRectForGui(zp::Instance*, const char*, void*) { return kNoGUI; }

ZP_EXPORT int ZP_GetDrawInstructions(zp::Instance*, zp::MemObj*) { return kNoGUI; }
ZP_EXPORT int ZP_GetDrawInstructionsForGui(zp::Instance*, const char*, zp::MemObj*) { return kNoGUI; }
ZP_EXPORT int ZP_GetDrawInstructionsForControl(zp::Instance*, unsigned long, zp::MemObj*) { return kNoGUI; }

ZP_EXPORT int ZP_ClearTouchEventsMap(zp::Instance*) { return kNoGUI; }
ZP_EXPORT int ZP_ClearTouchEventsMapForGui(zp::Instance*, const char*) { return kNoGUI; }
ZP_EXPORT int ZP_DoMouseDown(zp::Instance*, void*) { return kNoGUI; }
ZP_EXPORT int ZP_DoMouseDownForGui(zp::Instance*, const char*, void*) { return kNoGUI; }
ZP_EXPORT int ZP_DoMouseMove(zp::Instance*, void*) { return 0; }
ZP_EXPORT int ZP_DoMouseMoveForGui(zp::Instance*, const char*, void*) { return 0; }
ZP_EXPORT int ZP_DoMouseUp(zp::Instance*, void*) { return kNoGUI; }
ZP_EXPORT int ZP_DoMouseUpForGui(zp::Instance*, const char*, void*) { return kNoGUI; }
ZP_EXPORT int ZP_DoMouseWheel(zp::Instance*, void*) { return kNoGUI; }
ZP_EXPORT int ZP_DoMouseWheelForGui(zp::Instance*, const char*, void*) { return kNoGUI; }
ZP_EXPORT int ZP_DragDropStart(zp::Instance*, void*) { return 0; }
ZP_EXPORT int ZP_DragDropMove(zp::Instance*, void*) { return 0; }
ZP_EXPORT int ZP_DragDropStop(zp::Instance*, void*) { return 0; }
ZP_EXPORT int ZP_DoKeyDown(zp::Instance*, void*, bool* handled) { return notHandled(handled); }
ZP_EXPORT int ZP_DoKeyDownForGui(zp::Instance*, const char*, void*, bool* handled) { return notHandled(handled); }
ZP_EXPORT int ZP_DoKeyUp(zp::Instance*, void*) { return 0; }
ZP_EXPORT int ZP_DoTouch(zp::Instance*, zp::MemObj*, bool* handled) { return notHandled(handled); }
ZP_EXPORT int ZP_DoTouchForGui(zp::Instance*, const char*, zp::MemObj*, bool* handled) { return notHandled(handled); }

ZP_EXPORT int ZP_SetControllerValueFromText(zp::Instance*, int, const char*, bool* accepted) {
    notHandled(accepted);
    return kNoGUI;
}
