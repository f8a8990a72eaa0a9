#include "plugins/common/CJubileeGUI.h"

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/PluginViewManager.h"
#include "quarvilib/params/ZCParamRegistrationData.h"

namespace qrQuarviV12_6_0_140 {
namespace {

constexpr int32_t kSelectToSetLevel = 3;
/** The key codes the GUI acts on; 1, 4 and 5 leave the selection. */
enum : PluginViewManager::ZEKeyCode { kKeyLeave1 = 1, kKeyTab = 3, kKeyLeave4 = 4, kKeyLeave5 = 5, kKeyDumpA = 8,
                                      kKeyHelp = 11, kKeyDumpB = 22 };

bool canBeTyped(int c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

} // namespace

int CJubileeGUI::ReadXML_PluginSpecific(const XML::CXMLElement* element) {
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements())
        if (child->GetName() == "iOS_GUI") fIOSLayout = true;
    return 0;
}

void CJubileeGUI::SelectToSet(const ControlList& controls) {
    Buffer* chain = nullptr;
    for (ZCGUIControl* control : controls) {
        if (control == nullptr || control->GetSelection() != kSelectToSetLevel) continue;
        for (ZCParamRegistrationData& registration : control->GetRegistrations())
            if (registration.IsRegisteredToType(ERegisterType::User2))
                chain = ChainBuffers(chain, registration.UpdateParamValue());
    }
    if (chain != nullptr) ExecuteAndDisposeBuffer(&chain);
}

void CJubileeGUI::ModifyControlsOnMouseDown(Event& event, bool& hideCursor) {
    CStandardGUI_X::ModifyControlsOnMouseDown(event, hideCursor);
    SelectToSet(FilterNotLinkedFromSelected());
}

int CJubileeGUI::DoSingleTouchDown(TouchRecord& record, bool& handled, Buffer*& chain) {
    const int result = CStandardGUI_X::DoSingleTouchDown(record, handled, chain);
    if (result == 0) SelectToSet(GetSelectedControls());
    return result;
}

void CJubileeGUI::typeDirectly(Event& event, bool& handled, bool controlSelected) {
    PluginViewManager::PVMSetCapture(GetPluginView());
    if (!controlSelected || event.GetKeyModifiers()[PluginViewManager::ePrimaryKey] || IsTextBoxOpen()) return;
    handled = TrackTextInput(event, false) != 0;
    RecordUndo(Undo::EInsertToStackType(0), Undo::EUndoType(1));
}

void CJubileeGUI::dumpDrawing() {
    qrGS::ZCGraphicStreamBinaryWriter stream(0);
    GetDrawInstructions(stream);
    for (const char* format : {"gs", "yaml"}) WriteGraphicStreamToFile(stream, format, "");
}

int CJubileeGUI::DoKey(Event& event, bool& handled) {
    handled = false;
    ModifyControlsOnKey(event, handled);
    const bool controlSelected =
        CurrMaxSelected() != this && dynamic_cast<ZCGUIControl*>(CurrMaxSelected()) != nullptr;
    if (IsDirectText() && !handled && canBeTyped(event.GetKeyChar())) typeDirectly(event, handled, controlSelected);
    switch (event.GetKeyCode()) {
    case kKeyLeave1:
    case kKeyLeave4:
    case kKeyLeave5:
        if (controlSelected) {
            GoHome(true);
            handled = true;
        }
        break;
    case kKeyTab:
        CurrMaxSelected()->DoTab(DirectionFromTabModifiers(&event));
        PrepareCurrSelectedList();
        SelectToSet(GetSelectedControls());
        handled = true;
        break;
    case kKeyDumpA:
    case kKeyDumpB:
        if (event.GetKeyModifiers()[PluginViewManager::ePrimaryKey]) dumpDrawing();
        break;
    case kKeyHelp:
        LaunchHelpFile();
        handled = true;
        break;
    default: break;
    }
    return 0;
}

} // namespace qrQuarviV12_6_0_140
