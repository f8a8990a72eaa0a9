// GUI controls as drop targets (drop images, the hover timer, the drop itself), the drag values
// of their registrations, and the MIDI popup menus.
#include <cstdio>
#include <cstring>

#include "quarvilib/controls/MidiParamController.h"
#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/utils/Timers.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/ios/ZCPopupMenu.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// The event types the two text builders below know. For any other type both of them give an empty
// text.
constexpr int kNoteOn = 2;
constexpr int kControlChange = 4;
constexpr int kPitchWheel = 7;

/** The real-time menu's items, by their user data. */
enum ERTMidiItem : int64_t { eRTName = 0, eRTAssignment, eRTLearn, eRTMomentary, eRTClear, eRTCancelLearn };

// Finds the first registration with both the flag and the parameter index, or null. The pointer
// leads into the vector itself, so it holds only until registrations are added or removed.
ZCParamRegistrationData* FirstOfType(std::vector<ZCParamRegistrationData>& registrations, ERegisterType type,
                                     unsigned long paramIndex) {
    for (ZCParamRegistrationData& registration : registrations)
        if (registration.GetRegisterFlag(type) && registration.GetParamIndex() == paramIndex) return &registration;
    return nullptr;
}

/** The automation control's attachment as the learn menu names it. */
std::string AttachmentText(const ZCAutomationControl& control) {
    // Starts empty because an event type outside the three cases returns it unchanged.
    char text[64] = "";
    switch (control.GetMIDIEventType()) {
    case kNoteOn: std::snprintf(text, sizeof text, "MIDI Note ID: %d", control.GetMIDIControlID()); break;
    case kControlChange: std::snprintf(text, sizeof text, "MIDI Control ID: %d", control.GetMIDIControlID()); break;
    case kPitchWheel: std::snprintf(text, sizeof text, "MIDI Pitch Bend"); break;
    default: break;
    }
    return text;
}

/** The mouse location moved by the event's drop offset. */
ZCGUIControl::Point dropPoint(const PluginViewManager::ZCEventData& event) {
    // The sum is an int and is cut back to short. A mouse at h 100 with an offset of -10 is tested
    // at h 90.
    return {short(event.GetMouseLocation().h + event.GetDragOffset().h),
            short(event.GetMouseLocation().v + event.GetDragOffset().v)};
}

} // namespace

// A pending timer carries the control's raw address as its callback argument, so it has to stop
// before the control goes away.
ZCGUIControl::HoverTimer::~HoverTimer() { Utils::StopTimer(handle); }

// Drag values.

sDragDropValues ZCGUIControl::GetDragDrop_DragValues() const {
    // The first Drag registration speaks for the whole control. Without one the caller gets
    // default values.
    for (const ZCParamRegistrationData& registration : GetRegistrations())
        if (registration.GetRegisterFlag(ERegisterType::Drag)) return registration.GetRegisterInfo().dragDropValues;
    return sDragDropValues{};
}

// Does nothing when no Drag registration has this parameter. The values start from a default
// struct, so fields not set here, such as the hotspot, are passed on with their defaults.
void ZCGUIControl::SetDragDrop_DragValues(unsigned long paramIndex, int32_t dragID, int32_t group) {
    ZCParamRegistrationData* registration = FirstOfType(GetRegistrations(), ERegisterType::Drag, paramIndex);
    if (registration == nullptr) return;
    sDragDropValues values;
    values.dragID = dragID;
    values.group = group;
    registration->GetRegisterInfo().SetDragDropValues(values);
}

// Counterpart for the Drop registration of the parameter. setOnHover and hoverDelay are not among
// the arguments and are passed on with their defaults.
void ZCGUIControl::SetDragDrop_DropValues(unsigned long paramIndex, int32_t group, int16_t highlightImage,
                                          int16_t hoverImage) {
    ZCParamRegistrationData* registration = FirstOfType(GetRegistrations(), ERegisterType::Drop, paramIndex);
    if (registration == nullptr) return;
    sDragDropValues values;
    values.group = group;
    values.highlightImage = highlightImage;
    values.hoverImage = hoverImage;
    registration->GetRegisterInfo().SetDragDropValues(values);
}

// The drop target.

void ZCGUIControl::stopHoverTimer() {
    // The flag has to fall together with the timer, because DragDropMove starts a new timer only
    // while it is false.
    Utils::StopTimer(fHoverTimer.handle);
    fHoverTimerRunning = false;
}

// Puts the control back into the state in which DragDropMove ignores events: no drag, no
// registration, and -1 for no image. fHoverDelay keeps its value and tells here whether a timer
// can have been started, since delays below 1 never start one.
void ZCGUIControl::resetDropState() {
    fDragRunning = false;
    fDropImage = fDropHighlightImage = fDropHoverImage = -1;
    fSetOnHover = false;
    fDropRegistration = nullptr;
    if (fHoverDelay >= 1) Utils::StopTimer(fHoverTimer.handle);
    fHoverTimerRunning = false;
}

// Arms the control as a target when one of its Drop registrations has the group of the dragged
// item, which travels in fDragSource[1]. The first match wins, and a control without a match is
// left as it was.
void ZCGUIControl::DragDropStart(Event& event) {
    for (ZCParamRegistrationData& registration : GetRegistrations()) {
        const sDragDropValues& values = registration.GetRegisterInfo().dragDropValues;
        if (!registration.GetRegisterFlag(ERegisterType::Drop) || values.group != event.fDragSource[1]) continue;
        // Points into the registration list, so the list must stay unchanged until
        // resetDropState() clears the pointer.
        fDropRegistration = &registration;
        fDragRunning = true;
        fDropHighlightImage = values.highlightImage;
        fDropHoverImage = values.hoverImage;
        fSetOnHover = values.setOnHover;
        fHoverDelay = values.hoverDelay;
        return;
    }
}

ZCGUIControl::Buffer* ZCGUIControl::DragDropMove(Event& event) {
    // Only a control armed by DragDropStart reacts, which lets the owner pass moves on without
    // knowing the targets.
    if (!fDragRunning || fDropRegistration == nullptr || IsHidden(true)) return nullptr;
    const Point point = dropPoint(event);
    if (!IsInside(point)) {
        // Away from the mouse the target still shows that it would accept the item. A pending
        // hover is cancelled, so the delay counts from the start at the next entry.
        fDropImage = fDropHighlightImage;
        if (fHoverTimerRunning && fHoverDelay >= 1) Utils::StopTimer(fHoverTimer.handle);
        fHoverTimerRunning = false;
        return nullptr;
    }
    fDropImage = fDropHoverImage;
    // Without fSetOnHover the value is left to the drop itself, in DragDropStop.
    if (!fSetOnHover) return nullptr;
    // The flag stays true once the timer is started, so further moves inside the control neither
    // restart it nor put off its moment.
    if (fHoverDelay >= 1 && !fHoverTimerRunning) {
        Utils::StopTimer(fHoverTimer.handle);
        // The delay is scaled by a thousandth, so 250 is passed as 0.25. The control travels as an
        // integer that SetOnHoverCallback casts back.
        Utils::StartTimer(fHoverDelay * 0.001, &ZCGUIControl::SetOnHoverCallback, reinterpret_cast<int64_t>(this),
                          fHoverTimer.handle);
        fHoverTimerRunning = true;
        return nullptr;
    }
    // A delay of 0 needs no timer: the parameter is set within the move and the chain goes back to
    // the caller.
    if (fHoverDelay == 0) return fDropRegistration->SetParamValue(0, ERegisterType::None);
    return nullptr;
}

// Runs from the timer, where no event handler waits for the chain, so the owner is asked to
// execute and dispose of it here.
void ZCGUIControl::SetOnHoverCallback(int64_t refCon) {
    auto* control = reinterpret_cast<ZCGUIControl*>(refCon);
    if (control == nullptr || control->fDropRegistration == nullptr) return;
    Buffer* chain = control->fDropRegistration->SetParamValue(0, ERegisterType::None);
    if (control->fOwner != nullptr) control->fOwner->ExecuteAndDisposeBuffer(&chain);
}

ZCGUIControl::Buffer* ZCGUIControl::DragDropStop(Event& event) {
    Buffer* chain = nullptr;
    const Point point = dropPoint(event);
    // With fSetOnHover the hover is what sets the value, so the drop then only cleans up.
    if (fDropRegistration != nullptr && !fSetOnHover && !GetRegistrations().empty() && !IsHidden(true) &&
        IsInside(point)) {
        // The drag ID of the source is what gets stored as the parameter value.
        const double dragged = event.fDragSource[0];
        std::vector<ZCParamRegistrationData*> slots;
        bool held = false;
        for (ZCParamRegistrationData& registration : GetRegistrations()) {
            if (!registration.GetRegisterFlag(ERegisterType::Drop)) continue;
            slots.push_back(&registration);
            // Remembers whether any Drop slot already has this item, so that it is not placed a
            // second time.
            held = held || registration.GetValue() == dragged;
        }
        // A single slot is overwritten whatever it holds. Among several, the first with value 0
        // takes the item: slots 3, 0, 0 receiving 5 become 3, 5, 0. Receiving 3 changes nothing,
        // and slots 3, 4 have no room for 5.
        ZCParamRegistrationData* target = slots.size() == 1 ? fDropRegistration : nullptr;
        for (std::size_t slot = 0; target == nullptr && slot < slots.size(); ++slot)
            if (slots[slot]->GetValue() == 0) target = slots[slot];
        if (!held && target != nullptr) chain = target->SetParamValue(dragged, ERegisterType::None);
    }
    // Has to follow the drop, which still needs fDropRegistration, and runs for refused drops too.
    resetDropState();
    return chain;
}

// MIDI popup menus.

int ZCGUIControl::DoControlPopupMenuSelf(Event& event) {
    // Controls attached to real-time MIDI have their own menu, and the rest of this method is for
    // automation controls, found by the control's name.
    if (GetControlFlag(CanAttachToRTMIDI)) return DoRTMidiControlPopupMenu(event);
    cALGORITHM* algorithm = fOwner != nullptr ? fOwner->GetAlgorithm() : nullptr;
    ZCAutomationControl* automation = algorithm != nullptr ? algorithm->GetAutomationControlByName(GetName().c_str()) : nullptr;
    if (automation == nullptr) return 0;
    ZCPopupMenu menu(kMIDIMenuID);
    // A control ID of -1 stands for no attachment; clearing writes the same value back.
    const bool attached = automation->GetMIDIControlID() != -1;
    const char* action = attached ? "Clear" : automation->GetMIDILearn() ? "Cancel Learn" : "Learn";
    // Any nonzero result while building the menu ends the method before the event is marked as
    // having shown a popup.
    if (menu.CreationResult() != 0 || menu.AddItem(GetName().c_str(), 0, false) != 0) return 0;
    if (attached && menu.AddItem(AttachmentText(*automation).c_str(), 1, false) != 0) return 0;
    if (menu.AddSeparator() != 0 || menu.AddItem(action, 2) != 0) return 0;
    ZCPopupMenu::Item chosen;
    if (menu.Activate({fOwner->GetPluginView(), event.GetMouseLocation()}, chosen) == 0) {
        // One toggle serves both Learn and Cancel Learn, as the action shown depended on the same
        // learn state.
        if (!attached) {
            automation->SetMIDILearn(!automation->GetMIDILearn());
        } else {
            automation->SetMIDIControlID(-1);
            automation->SetMIDIChannel(0);
        }
    }
    event.fPopupShown = true;
    // Runs whether or not an item was chosen, and passes on the state as it is after a change.
    algorithm->SyncronizeMidiGroup(automation->GetMIDILearn(), automation->GetMIDIGroup(), automation->GetMIDIControlID(),
                                   automation->GetMIDIChannel());
    return 0;
}

// Names only the first controller of the lead parameter, even when the list holds more. An empty
// list gives an empty text.
ZCFixedString<255> ZCGUIControl::GetMidiControlID(MidiParamController& controller) const {
    const std::vector<ControllerInfo> list = controller.GetControllerList(GetLeadParamID());
    ZCFixedString<255> text;
    if (list.empty()) return text;
    const std::string number = std::to_string(list.front().m_Number);
    switch (list.front().m_EventType) {
    case kNoteOn: text = ("MIDI Note ID:" + number).c_str(); break;
    case kControlChange: text = ("MIDI Control ID: " + number).c_str(); break;
    case kPitchWheel: text = "MIDI Pitch Bend"; break;
    default: break;
    }
    return text;
}

// Builds the menu from the learn and assignment state. A failed menu call is thrown as an int for
// DoRTMidiControlPopupMenu to catch, so a partly built menu is not activated.
int ZCGUIControl::SetRTMidiPopupMenu(ZCPopupMenu& menu, MidiParamController& controller, bool assigned) {
    const int32_t lead = GetLeadParamID();
    auto add = [](int result) {
        if (result != 0) throw result;
    };
    add(menu.AddItem(GetName().c_str(), eRTName, false));
    if (assigned) add(menu.AddItem(GetMidiControlID(controller).c_str(), eRTAssignment, false));
    add(menu.AddSeparator());
    // Learning is tested first, so an assigned parameter that is learning again offers the cancel
    // item and not Clear.
    if (controller.IsLearning(lead)) {
        add(menu.AddItem("Cancel Learn", eRTCancelLearn));
    } else if (assigned) {
        const char* type = GetClassType().c_str();
        if (std::strcmp(type, "Toggle") == 0 || std::strcmp(type, "TempTouch") == 0) {
            const ControlledParam* param = controller.GetParam(lead);
            // The check mark is the inverse of latching: a latching parameter shows Momentary
            // unchecked, as does a missing one.
            add(menu.AddItem("Momentary", eRTMomentary, true, param != nullptr && !param->GetIsLatching()));
            add(menu.AddSeparator());
        }
        add(menu.AddItem("Clear", eRTClear));
    } else {
        add(menu.AddItem("Learn", eRTLearn));
    }
    return 0;
}

int ZCGUIControl::DoRTMidiControlPopupMenu(Event& event) {
    cALGORITHM* algorithm = fOwner != nullptr ? fOwner->GetAlgorithm() : nullptr;
    MidiParamController* controller = algorithm != nullptr ? algorithm->GetMidiParamController() : nullptr;
    if (controller == nullptr) return 0;
    const int32_t lead = GetLeadParamID();
    const bool assigned = !controller->GetControllerList(lead).empty();
    ZCPopupMenu menu(kMIDIMenuID);
    if (menu.CreationResult() != 0) return 0;
    try {
        SetRTMidiPopupMenu(menu, *controller, assigned);
    } catch (int) {
        // Leaves fPopupShown untouched, since no menu appeared.
        return 0;
    }
    ZCPopupMenu::Item chosen;
    if (menu.Activate({fOwner->GetPluginView(), event.GetMouseLocation()}, chosen) == 0) {
        bool acted = true;
        switch (chosen.userData) {
        case eRTLearn: controller->StartMidiLearn(lead); break;
        case eRTMomentary:
            if (ControlledParam* param = controller->GetParam(lead)) param->SetLatching(!param->GetIsLatching());
            break;
        case eRTClear: controller->RemoveParamFromAllControlsExceptNotes(lead); break;
        case eRTCancelLearn: controller->StopMidiLearn(); break;
        // The name and assignment lines end here and cause no update of the algorithm.
        default: acted = false; break;
        }
        if (acted) algorithm->UpdateMidiParamSelf();
    }
    event.fPopupShown = true;
    return 0;
}

} // namespace qrQuarviV12_6_0_140
