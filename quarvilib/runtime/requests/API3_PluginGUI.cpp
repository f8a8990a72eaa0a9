// The GUI methods: the GUI named by "gui_name" (the primary one by default or when none has it).
#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/requests/QuarviAPI3Internal.h"

namespace qrQuarviV12_6_0_140::QuarviAPI3Internal {

namespace {

constexpr int kNoSuchObject = -3522;

// The name starts as the primary GUI's and is replaced when the request carries "gui_name". A name
// that matches no GUI falls back to the primary one, so null means that even the primary GUI is
// absent; callers test for that.
CStandardGUI_X* GetGuiPtrFromGuiNameParam(Record& r) {
    ZCFixedString<127> name(cALGORITHM::kPrimaryGUIName);
    r.get_request_param_str("gui_name", name);
    CStandardGUI_X* gui = r.Algorithm()->GetGUIPtr(name.c_str());
    return gui != nullptr ? gui : r.Algorithm()->GetGUIPtr(cALGORITHM::kPrimaryGUIName);
}

/** The object goes back through the binary-buffer pointer; kNoSuchObject for none. */
int handBack(Record& r, void* object, const char* message) {
    if (object == nullptr) return report(r, kNoSuchObject, message);
    // Written only when there is an object, so after a failure the pointer still holds what the
    // caller put there. It is a plain address, usable only while the object exists.
    r.m_call_params.m_binary_buffer = object;
    return 0;
}

} // namespace

int InitGUI(Record& r) {
    r.get_request_param<bool>("no_images"); // this GUI has no separate image loading
    // Set-up always takes the primary GUI; "gui_name" is not consulted here, unlike in the methods
    // that use GetGuiPtrFromGuiNameParam.
    CStandardGUI_X* gui = r.Algorithm()->GetGUIPtr(cALGORITHM::kPrimaryGUIName);
    if (gui == nullptr) return report(r, cALGORITHM::kNoPrimaryGUI, "InitGUI returned error");
    // The GUI is tied to the algorithm first and completed afterwards; the method's status comes
    // from FinishCreate alone.
    gui->InitGui(r.Algorithm(), 1000);
    return report(r, gui->FinishCreate(), "InitGUI returned error");
}

// Two failures are told apart by code: kNoPrimaryGUI when there is no GUI to search, kNoSuchObject
// when the GUI has no control of that name.
int GetGuiControlPtrByNameHack(Record& r) {
    static constexpr const char* kMessage = "GetGuiControlPtrByNameHack returned error";
    CStandardGUI_X* gui = GetGuiPtrFromGuiNameParam(r);
    if (gui == nullptr) return report(r, cALGORITHM::kNoPrimaryGUI, kMessage);
    ZCFixedString<127> name;
    r.get_request_param_str("control_name", name);
    return handBack(r, gui->GetControlPtrByName(name.c_str()), kMessage);
}

// Asks the algorithm directly, so it needs no GUI and "gui_name" plays no part.
int GetAutomationControlByNameHack(Record& r) {
    ZCFixedString<127> name;
    r.get_request_param_str("control_name", name);
    return handBack(r, r.Algorithm()->GetAutomationControlByName(name.c_str()),
                    "GetAutomationControlByNameHack returned error");
}

int GetPressedToolbarButtonHack(Record& r) {
    static constexpr const char* kMessage = "GetPressedToolbarButtonHack returned error";
    CStandardGUI_X* gui = GetGuiPtrFromGuiNameParam(r);
    if (gui == nullptr) return report(r, cALGORITHM::kNoPrimaryGUI, kMessage);
    // With no button pressed the lookup gives null, which is reported as kNoSuchObject and not as
    // an empty success.
    return handBack(r, gui->GetPressedToolbarButton(), kMessage);
}

int DropFile(Record& r) {
    static constexpr const char* kMessage = "DropFile returned error";
    CStandardGUI_X* gui = GetGuiPtrFromGuiNameParam(r);
    if (gui == nullptr) return report(r, cALGORITHM::kNoPrimaryGUI, kMessage);
    ZCPluginAPICallParams& call = r.m_call_params;
    // Here the binary buffer is input, whereas handBack uses the same pointer for output. Both
    // tests must precede the cast below: the buffer has to be present and hold at least one whole
    // event; a larger one is accepted.
    if (call.m_binary_buffer == nullptr || call.m_binary_buffer_size < sizeof(PluginViewManager::ZCEventData))
        return report(r, eMemBuffTooShort, "the binary buffer holds no drop event");
    // The event is passed by reference to the caller's own buffer, without a copy, so the buffer
    // must stay valid during the call.
    return report(r, gui->DoDropFile(*static_cast<PluginViewManager::ZCEventData*>(call.m_binary_buffer)), kMessage);
}

} // namespace qrQuarviV12_6_0_140::QuarviAPI3Internal
