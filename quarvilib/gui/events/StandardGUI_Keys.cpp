// Keys: the selected controls first, then tab, leaving the selection, dumps and direct text;
// the in-place text box over a control's value.
#include <cctype>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/utils/ProcessServices.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/PluginViewManager.h"
#include "quarvilib/gui/PluginViewManagerTextEntry.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {
namespace {

constexpr PluginViewManager::ZEKeyCode kKeyTab = 3;
constexpr PluginViewManager::ZEKeyCode kKeyDumpA = 8;
constexpr PluginViewManager::ZEKeyCode kKeyDumpB = 22;
constexpr PluginViewManager::ZEKeyCode kKeyHelp = 11;
constexpr int kNoSuchControl = -5016;
constexpr int kTextMaxLength = 127;
/** Text-box answers: 3 accept, 4 accept and leave, 5-8 accept and move right, left, up, down. */
constexpr int kAcceptKey = 3;
constexpr int kAcceptAndLeaveKey = 4;
constexpr int kLastAcceptKey = 8;
/** EnterText results that accept the text. */
constexpr int kEntered = 1;
constexpr int kEnteredUnchanged = 3;

bool leavesSelection(PluginViewManager::ZEKeyCode code) { return code == 1 || code == 4 || code == 5; }

bool canBeTyped(int c) { return std::isdigit(c) != 0 || c == '-' || c == '.'; }

int directionOfKey(int key) {
    switch (key) {
    case 5:
        return eRightNeighbor;
    case 6:
        return eLeftNeighbor;
    case 7:
        return eAboveNeighbor;
    case 8:
        return eBelowNeighbor;
    default:
        return -1;
    }
}

} // namespace

int CStandardGUI_X::DoKey(Event& event, bool& handled) {
    handled = false;
    ModifyControlsOnKey(event, handled);
    if (fDirectText && !handled && canBeTyped(event.GetKeyChar())) {
        PluginViewManager::PVMSetCapture(event.fParentView != nullptr ? event.fParentView : fPluginView);
        if (CurrMaxSelected() != this && !event.GetKeyModifiers()[PluginViewManager::ePrimaryKey] && !fTextBoxOpen) {
            TrackTextInput(event, false);
            handled = true;
            RecordUndo(Undo::EInsertToStackType(0), Undo::EUndoType(1));
        }
    }
    const PluginViewManager::ZEKeyCode code = event.GetKeyCode();
    if (leavesSelection(code)) {
        if (CurrMaxSelected() != this) {
            GoHome(true);
            handled = true;
        }
    } else if (code == kKeyTab) {
        CurrMaxSelected()->DoTab(DirectionFromTabModifiers(&event));
        PrepareCurrSelectedList();
        handled = true;
    } else if ((code == kKeyDumpA || code == kKeyDumpB) && event.GetKeyModifiers()[PluginViewManager::ePrimaryKey]) {
        qrGS::ZCGraphicStreamBinaryWriter writer(0);
        GetDrawInstructions(writer);
        WriteGraphicStreamToFile(writer, "gs", "");
        WriteGraphicStreamToFile(writer, "yaml", "");
    } else if (code == kKeyHelp) {
        handled = true;
    }
    return 0;
}

int CStandardGUI_X::ModifyControlsOnKey(Event& event, bool& handled) {
    AddUndoEventForSaveableSelectedControllers();
    Buffer* chain = ModifyControlsOnKeySelf(event, handled);
    if (!handled) chain = chainInto(chain, PassEventToSelectedControls(event, handled));
    if (chain != nullptr) {
        ExecuteAndDisposeBuffer(&chain);
        handled = true;
        RecordUndo(Undo::EInsertToStackType(1), Undo::EUndoType(1));
    }
    return 0;
}

CStandardGUI_X::Buffer* CStandardGUI_X::PassEventToSelectedControls(Event& event, bool& handled) {
    Buffer* chain = nullptr;
    const ControlList selected = fSelectedControls;
    for (ZCGUIControl* control : selected) {
        bool release = false;
        Buffer* buffer = control->HandleKeyEvent(event, handled, release);
        if (release) control->Release();
        chain = chainInto(chain, buffer);
    }
    return chain;
}

int CStandardGUI_X::tabFromHighest(ENeighbors direction) {
    for (std::size_t step = 0; step < fControlList->size(); ++step) {
        CSelectable* reached = CurrMaxSelected()->DoTab(direction);
        fActiveControl = dynamic_cast<ZCGUIControl*>(reached);
        if (fActiveControl == nullptr) return 0;
        if (fActiveControl->CanEnterText()) return 1;
    }
    return 0;
}

int CStandardGUI_X::TrackTextInput(Event& source, bool fromValue) {
    Event event = source;
    auto* control = dynamic_cast<ZCGUIControl*>(CurrMaxSelected());
    if (control == nullptr || !control->CanEnterText()) {
        fTextInputPending = false;
        return 1;
    }
    ZCFixedString<255> text;
    bool selectAll = fromValue;
    if (fromValue)
        control->GetValueWinText(text);
    else
        text = std::string(1, char(event.GetKeyChar())).c_str();
    while (control != nullptr) {
        Rect box = control->GetValueRect();
        const double scale = event.fScale != 0 ? event.fScale : 1.0;
        box.top = short(box.top / scale);
        box.left = short(box.left / scale);
        box.bottom = short(box.bottom / scale);
        box.right = short(box.right / scale);
        const ZCPoint2D<short> origin{short(box.left + short(-event.GetParentOffset().h / scale)),
                                      short(box.top + short(-event.GetParentOffset().v / scale))};
        int key = 0;
        fTextBoxOpen = true;
        PluginViewManager::ActivateTextBox(event.fParentView != nullptr ? event.fParentView : fPluginView, origin,
                                           {box.Width(), box.Height()}, text, key, selectAll,
                                           control->GetAcceptableCharactersForTextEntry().c_str(), kTextMaxLength);
        fTextBoxOpen = false;
        if (key == kAcceptAndLeaveKey) GoHome(true);
        if (key < kAcceptKey || key > kLastAcceptKey) break;
        int result = 0;
        Buffer* chain = nullptr;
        if (text.size() != 0 || control->GetControlFlag(ZCBaseControl::ReceiveEmptyTextEntry)) chain = control->EnterText(text.c_str(), result);
        const bool changed = chain != nullptr;
        if (result == kEntered || changed) {
            ExecuteAndDisposeBuffer(&chain);
            if (fAlgorithm != nullptr && !control->GetRegistrations().empty())
                fAlgorithm->NotifyAutomation(control->GetRegistrations().front().GetParamIndex());
        }
        const bool accepted = changed || result == kEntered || result == kEnteredUnchanged;
        SetNeedToRedrawGUI();
        if (!accepted) {
            Utils::DefaultSystemBeep();
            continue;
        }
        const int direction = directionOfKey(key);
        if (direction < 0) break;
        const bool found = tabFromHighest(ENeighbors(direction)) != 0;
        control = found ? fActiveControl : nullptr;
        if (control != nullptr) {
            text = "";
            control->GetValueWinText(text);
            selectAll = true;
        }
        RecordUndo(Undo::EInsertToStackType(0), Undo::EUndoType(1));
        AddUndoEventForSaveableSelectedControllers();
    }
    fTextInputPending = false;
    return 1;
}

int CStandardGUI_X::SetControllerValueFromText(unsigned index, const ZCFixedStringBase& text, int& result) {
    if (index >= fControlList->size()) return kNoSuchControl;
    Buffer* chain = (*fControlList)[index]->EnterText(text.c_str(), result);
    ExecuteAndDisposeBuffer(&chain);
    return 0;
}

} // namespace qrQuarviV12_6_0_140
