// The event exports of the plug-in C API: mouse, wheel, keys, touches, drag and drop and typed
// text go to the GUI's own dispatch.
#include "plugins/common/API_Plugin.h"
#include "plugins/common/API_PluginGUI.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/runtime/cALGORITHM.h"

using qrQuarviV12_6_0_140::cALGORITHM;
using qrQuarviV12_6_0_140::CStandardGUI_X;
namespace gui = zp::gui;

namespace {

using Dispatch = int (CStandardGUI_X::*)(CStandardGUI_X::Event&);

CStandardGUI_X::Event& eventOf(zp::Event* event) {
    return *static_cast<CStandardGUI_X::Event*>(event);
}

int dispatch(CStandardGUI_X* target, Dispatch entry, zp::Event* event) {
    if (target == nullptr) return cALGORITHM::kNoPrimaryGUI;
    return (target->*entry)(eventOf(event));
}

/** The flag is cleared first and left so without a GUI; 0. */
template <typename Handle> int withFlag(CStandardGUI_X* target, bool* flag, Handle&& handle) {
    *flag = false;
    if (target != nullptr) handle(*target, *flag);
    return 0;
}

/** The chain is executed in real time through the host callback and returned to its pool. */
void sendChain(zp::Instance* instance, zp::Buffer* chain) {
    if (chain != nullptr)
        instance->m_algorithm->Memory().SendAndFreeBuffers(
            chain, qrQuarviV12_6_0_140::ZPAPI_PROCESS_MEMORY::kExecuteRealTime, true);
}

using DragDrop = zp::Buffer* (CStandardGUI_X::*)(CStandardGUI_X::Event&);

int dragDrop(zp::Instance* instance, DragDrop step, zp::Event* event) {
    if (CStandardGUI_X* primary = gui::Primary(instance); primary != nullptr)
        sendChain(instance, (primary->*step)(eventOf(event)));
    return 0;
}

} // namespace

ZP_EXPORT int ZP_ClearTouchEventsMap(zp::Instance* instance) {
    return ZP_ClearTouchEventsMapForGui(instance, cALGORITHM::kPrimaryGUIName);
}

ZP_EXPORT int ZP_ClearTouchEventsMapForGui(zp::Instance* instance, const char* name) {
    CStandardGUI_X* target = gui::Named(instance, name);
    return target != nullptr ? target->ClearTouchEventsMap() : cALGORITHM::kNoPrimaryGUI;
}

ZP_EXPORT int ZP_DoMouseDown(zp::Instance* instance, zp::Event* event) {
    return dispatch(gui::Primary(instance), &CStandardGUI_X::DoMouseDownBase, event);
}
ZP_EXPORT int ZP_DoMouseDownForGui(zp::Instance* instance, const char* name, zp::Event* event) {
    return dispatch(gui::Named(instance, name), &CStandardGUI_X::DoMouseDownBase, event);
}
ZP_EXPORT int ZP_DoMouseMove(zp::Instance* instance, zp::Event* event) {
    dispatch(gui::Primary(instance), &CStandardGUI_X::DoMouseMoveBase, event);
    return 0;
}
ZP_EXPORT int ZP_DoMouseMoveForGui(zp::Instance* instance, const char* name, zp::Event* event) {
    dispatch(gui::Named(instance, name), &CStandardGUI_X::DoMouseMoveBase, event);
    return 0;
}
ZP_EXPORT int ZP_DoMouseUp(zp::Instance* instance, zp::Event* event) {
    return dispatch(gui::Primary(instance), &CStandardGUI_X::DoMouseUpBase, event);
}
ZP_EXPORT int ZP_DoMouseUpForGui(zp::Instance* instance, const char* name, zp::Event* event) {
    return dispatch(gui::Named(instance, name), &CStandardGUI_X::DoMouseUpBase, event);
}
ZP_EXPORT int ZP_DoMouseWheel(zp::Instance* instance, zp::Event* event) {
    return dispatch(gui::Primary(instance), &CStandardGUI_X::DoMouseWheelBase, event);
}
ZP_EXPORT int ZP_DoMouseWheelForGui(zp::Instance* instance, const char* name, zp::Event* event) {
    return dispatch(gui::Named(instance, name), &CStandardGUI_X::DoMouseWheelBase, event);
}

ZP_EXPORT int ZP_DragDropStart(zp::Instance* instance, zp::Event* event) {
    if (CStandardGUI_X* primary = gui::Primary(instance); primary != nullptr)
        primary->DragDropStart(eventOf(event));
    return 0;
}
ZP_EXPORT int ZP_DragDropMove(zp::Instance* instance, zp::Event* event) {
    return dragDrop(instance, &CStandardGUI_X::DragDropMove, event);
}
ZP_EXPORT int ZP_DragDropStop(zp::Instance* instance, zp::Event* event) {
    return dragDrop(instance, &CStandardGUI_X::DragDropStop, event);
}

ZP_EXPORT int ZP_DoKeyDown(zp::Instance* instance, zp::Event* event, bool* handled) {
    return ZP_DoKeyDownForGui(instance, cALGORITHM::kPrimaryGUIName, event, handled);
}
ZP_EXPORT int ZP_DoKeyDownForGui(zp::Instance* instance, const char* name, zp::Event* event, bool* handled) {
    return withFlag(gui::Named(instance, name), handled,
                    [event](CStandardGUI_X& target, bool& flag) { target.DoKey(eventOf(event), flag); });
}
ZP_EXPORT int ZP_DoKeyUp(zp::Instance*, zp::Event*) {
    return 0;
}

ZP_EXPORT int ZP_DoTouch(zp::Instance* instance, zp::MemObj* touches, bool* handled) {
    return ZP_DoTouchForGui(instance, cALGORITHM::kPrimaryGUIName, touches, handled);
}
ZP_EXPORT int ZP_DoTouchForGui(zp::Instance* instance, const char* name, zp::MemObj* touches, bool* handled) {
    return withFlag(gui::Named(instance, name), handled,
                    [touches](CStandardGUI_X& target, bool& flag) { target.DoTouch(*touches, flag); });
}

ZP_EXPORT int ZP_SetControllerValueFromText(zp::Instance* instance, int control, const char* text,
                                            bool* accepted) {
    *accepted = false;
    CStandardGUI_X* primary = gui::Primary(instance);
    if (primary == nullptr) return cALGORITHM::kNoPrimaryGUI;
    const qrQuarviV12_6_0_140::ZCFixedString<127> typed(text != nullptr ? text : "");
    int kind = 0;
    const int index = primary->ConvertToAutomatedControlIndex(control);
    const int result = primary->SetControllerValueFromText(unsigned(index), typed, kind);
    *accepted = kind == 1;
    return result;
}
