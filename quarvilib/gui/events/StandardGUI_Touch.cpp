// Touch and pinch dispatch: one tracked entry per finger, the captured controls' touch
// operations, and the buffer chain sent at the end of each message.
#include <cstdlib>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/params/ZCParamRegistrationData.h"

namespace qrQuarviV12_6_0_140 {
namespace {

using Record = PluginViewManager::ZCTouchEvent;

constexpr std::size_t kPinchRecords = 2;
// A pinch moves the control by ten times the change in finger spread, so a spread growing from 60
// to 64 pixels sends 40.
constexpr double kPinchFactor = 10.0;
// State count at which a touch step passes through unscaled: 1001 states give a factor of 1.0,
// 2002 states give 2.0.
constexpr double kFullStates = 1001.0;
// Lower bound for the step factor. It takes effect up to 20 states, where 20 / 1001 is just under
// 0.02, so controls with few states still respond to a finger.
constexpr double kSmallestTouchStep = 0.02;

// Integer division, so trailing bytes that don't fill a whole record are ignored and an empty
// block counts as zero.
std::size_t recordCount(const Utils::ZCStMemObj& records) { return records.GetPtrSize() / sizeof(Record); }

Record* firstRecord(Utils::ZCStMemObj& records) { return static_cast<Record*>(records.GetPtr()); }

bool has(const Record& record, uint32_t flag) { return (record.m_flags & flag) != 0; }

ZCPoint2D<short> location(const Record& record) { return {record.m_location.h, record.m_location.v}; }

/** The touch-down fields every record of a finger fills alike. */
void fillTouch(PluginViewManager::ZCEventData& event, const Record& record, PluginViewManager::ZEMouseButton button) {
    // Leaves the touch-down location and the delta alone; callers set those themselves because
    // they differ between a new touch and a long press.
    event.SetMouseButtonPressed(button, true);
    event.SetMouseClickCount(PluginViewManager::eTouchDown);
    event.SetMouseLocation(location(record));
    event.SetParentOffset({record.m_ParentOffset.h, record.m_ParentOffset.v});
    event.SetTouchEventID(record.m_id);
}

} // namespace

// Returns the head of the chain, which the caller must store back. A control that returns no
// buffer leaves the chain as it was.
CStandardGUI_X::Buffer* CStandardGUI_X::chainInto(Buffer* chain, Buffer* next) {
    if (next == nullptr) return chain;
    return ChainBuffers(chain, next);
}

// Routes one message: a double touch uses only the first record, a pinch takes the whole block,
// and otherwise each finger is handled in turn. With several fingers the returned code is that of
// the last record, while handled is true if at least one finger was handled.
int CStandardGUI_X::DoTouch(Utils::ZCStMemObj& records, bool& handled) {
    handled = false;
    const std::size_t count = recordCount(records);
    if (count == 0) return -1;
    Record* first = firstRecord(records);
    fTouchAnalyzer.SubmitEvent(*first);
    Buffer* chain = nullptr;
    int result = 0;
    if (fTouchAnalyzer.IsCurrentTouchIsDoubleTouchEvent()) {
        result = DoSingleTouch(*first, true, handled, chain);
    } else if (has(*first, Record::kPinch)) {
        // The pinch path builds and sends its own chain, so the local one stays null on this
        // branch.
        result = DoPinchGesture(records, handled);
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            bool own = false;
            result = DoSingleTouch(first[i], false, own, chain);
            handled = handled || own;
        }
    }
    // The operations of all fingers go out together. A non-empty chain also marks the message
    // handled, which covers paths such as the long press that add a buffer without setting the
    // flag themselves.
    if (chain != nullptr) {
        ExecuteAndDisposeBuffer(&chain);
        handled = true;
    }
    fTouchAnalyzer.SubmitEvent(*first);
    SetNeedToRedrawGUI();
    return result;
}

// The order of the tests decides what a record with several flags means: a start or tracked
// gesture wins over a lift, and a lift wins over a move. A record already marked used returns 0
// untouched, and one with none of these flags returns -1.
int CStandardGUI_X::DoSingleTouch(TouchRecord& record, bool isDoubleTouch, bool& handled, Buffer*& chain) {
    fLastMousePoint = location(record);
    if (record.m_used) return 0;
    if (has(record, Record::kBegan) || has(record, Record::kTrackedGesture)) return DoSingleTouchDown(record, handled, chain);
    if (has(record, Record::kEnded)) return DoSingleTouchUp(record, isDoubleTouch, handled, chain);
    if (has(record, Record::kMoved)) return DoSingleTouchMove(record, handled, chain);
    return -1;
}

// Serves two cases: a long press on a finger that is already tracked, and a new finger, which
// selects controls and creates the map entry that later moves and lifts rely on.
int CStandardGUI_X::DoSingleTouchDown(TouchRecord& record, bool& handled, Buffer*& chain) {
    Event& event = fEventRecord;
    event.Reset();
    bool hideCursor = false;
    Limits limits{};
    if (has(record, Record::kTrackedGesture)) {
        const auto tracked = fTouchMap.find(record.m_id);
        if (tracked == fTouchMap.end()) {
            record.m_used = true;
            return -1;
        }
        // A long press needs exactly one captured control. With none or several it is swallowed:
        // the record is marked used and 0 is returned.
        if (tracked->second.controls.size() >= 2 || tracked->second.controls.empty()) {
            record.m_used = true;
            return 0;
        }
        // The record is moved back to where the finger first landed, so the long press is reported
        // at that point even if the finger has drifted since.
        record.m_location = {tracked->second.downLocation.h, tracked->second.downLocation.v};
        ZCGUIControl* control = tracked->second.controls.front();
        // Remembered so that DoSingleTouchUp later reports the secondary button, matching the one
        // sent here.
        tracked->second.longPress = true;
        fillTouch(event, record, PluginViewManager::eSecondaryButton);
        event.SetMouseDownLocation(location(record));
        event.UpdateKeyModifiersStateFromSys();
        ModifyToolBarControlsOnMouseDown(event, hideCursor);
        chain = chainInto(chain, control->TouchLongDown(event));
        return 0;
    }
    // A second start for an id still in the map is refused, which keeps the existing entry and its
    // captured controls intact.
    if (fTouchMap.count(record.m_id) != 0) return -1;
    fillTouch(event, record, PluginViewManager::ePrimaryButton);
    event.fConsumed = false;
    event.SetMouseDownLocation(location(record));
    event.SetMouseDelta({0, 0});
    event.UpdateKeyModifiersStateFromSys();
    event.SetKeyCode(0);
    const int result = DoSingleTouchDownSelf(event);
    SelectableList clicked;
    GetFilteredClickedList(clicked, true, location(record), &event);
    ModifyToolBarControlsOnMouseDown(event, hideCursor);
    ControlList captured;
    // Works on a copy, so a change to fSelectedControls made by one of the calls below can't
    // invalidate the loop. The list comes from fSelectedControls, not from clicked.
    const ControlList selected = fSelectedControls;
    for (ZCGUIControl* control : selected) {
        // The undo event is added before TouchDown runs, ahead of whatever the control does with
        // the touch.
        if (control->AreRegisteredParamsSavableToUndo() && fUndoManager != nullptr)
            Undo::API::AddUndoEvent(fUndoManager, ZCFixedString<63>(control->GetName().c_str()));
        // Cleared for each control so that limits filled in by one don't carry over to the next.
        limits = Limits{};
        chain = chainInto(chain, control->TouchDown(event, limits, hideCursor));
        if (has(record, Record::kSingleTouch))
            control->MaxSelect();
        else
            control->SetSelection(kSelectedLevel);
        captured.push_back(control);
        // The entry is rewritten after each control that leaves the event unconsumed. With A and B
        // both leaving it so, the map holds {A} and then {A, B}; if B consumes it, {A} remains. If
        // the flag is set from the first control on, no entry is made and later moves of this
        // finger drag nothing.
        if (!event.fConsumed) {
            ZCTrackTouch& entry = fTouchMap[record.m_id];
            entry.longPress = false;
            entry.downLocation = entry.lastLocation = location(record);
            entry.controls = captured;
        }
    }
    record.m_used = true;
    handled = true;
    return result;
}

// Fills the event for a moving finger. The touch-down location is not set here, since only a
// tracked finger has one; the caller adds it.
void CStandardGUI_X::fillTouchEvent(const TouchRecord& record, Event& event, ZCPoint2D<short> delta) {
    event.SetMouseDelta(delta);
    event.SetMouseLocation(location(record));
    event.SetParentOffset({record.m_ParentOffset.h, record.m_ParentOffset.v});
    event.SetMouseClickCount(PluginViewManager::eTouchDown);
    event.SetMouseButtonPressed(PluginViewManager::ePrimaryButton, true);
    event.SetTouchEventID(record.m_id);
}

// An untracked finger still reaches the view-level handlers with a zero delta, but it drags no
// control and leaves handled unchanged.
int CStandardGUI_X::DoSingleTouchMove(TouchRecord& record, bool& handled, Buffer*& chain) {
    Event& event = fEventRecord;
    event.Reset();
    const auto tracked = fTouchMap.find(record.m_id);
    ZCPoint2D<short> delta{0, 0};
    if (tracked != fTouchMap.end())
        delta = {short(record.m_location.h - tracked->second.lastLocation.h),
                 short(record.m_location.v - tracked->second.lastLocation.v)};
    fillTouchEvent(record, event, delta);
    if (tracked != fTouchMap.end()) event.SetMouseDownLocation(tracked->second.downLocation);
    const int result = DoSingleTouchMoveSelf(event);
    ModifyControlsOnMouseDraw(event, fSelectedControls);
    if (tracked == fTouchMap.end()) return result;
    // In draw mode the selected controls get the unscaled pixel delta through MouseDrag, and the
    // captured controls of the entry are not consulted.
    if (fDrawMode) {
        Limits limits{};
        for (ZCGUIControl* control : fSelectedControls)
            chain = chainInto(chain, control->MouseDrag(event, delta.h, delta.v, limits));
        fLastMousePoint = location(record);
        return result;
    }
    ZCTrackTouch& entry = tracked->second;
    // Copied before the loop because entry.lastLocation advances as soon as one control is
    // dragged. All captured controls must measure from the same starting point.
    const ZCPoint2D<short> last = entry.lastLocation;
    for (std::size_t i = 0; i < entry.controls.size(); ++i) {
        ZCGUIControl* control = entry.controls[i];
        if (control->IsInside(location(record))) record.m_used = true;
        const auto [dx, dy] = control->GetTouchDelta(location(record), last);
        ZCPoint2D<double> step{dx, dy};
        MouseDelta_ActiveControlChangeTouchResolution(control, step);
        // Steps below one on both axes are held back and lastLocation stays put, so slow motion
        // adds up. With 101 states the factor is about 0.1: a delta of 5 gives 0.5 and sends
        // nothing, while a delta of 10 from the same start gives 1.009 and is sent.
        if (std::abs(step.h) >= 1.0 || std::abs(step.v) >= 1.0) {
            Limits limits{};
            chain = chainInto(chain, DoSingleTouch_ControlDrag(control, step, &limits));
            entry.lastLocation = location(record);
        }
    }
    handled = true;
    return result;
}

// Scales each axis by the state count of the parameter registered for it, so a parameter with
// fewer states moves in smaller steps. An axis with no registration keeps its delta, and a null
// control changes nothing.
void CStandardGUI_X::MouseDelta_ActiveControlChangeTouchResolution(ZCGUIControl* control, ZCPoint2D<double>& delta) const {
    if (control == nullptr) return;
    const ZCParamRegistrationData* horizontal = nullptr;
    const ZCParamRegistrationData* vertical = nullptr;
    for (const ZCParamRegistrationData& registration : control->GetRegistrations()) {
        // The first registration found for an axis wins, and one registration may serve both axes.
        if (horizontal == nullptr && registration.GetRegisterFlag(ERegisterType::MouseHorizontal)) horizontal = &registration;
        if (vertical == nullptr && registration.GetRegisterFlag(ERegisterType::MouseVertical)) vertical = &registration;
    }
    const auto factor = [](const ZCParamRegistrationData& r) { return std::max(r.GetNumStates() / kFullStates, kSmallestTouchStep); };
    if (horizontal != nullptr) delta.h *= factor(*horizontal);
    if (vertical != nullptr) delta.v *= factor(*vertical);
}

// Sends fEventRecord as it stands, so the caller must have filled it for the current finger first.
// Null limits are replaced by an empty local set.
CStandardGUI_X::Buffer* CStandardGUI_X::DoSingleTouch_ControlDrag(ZCGUIControl* control, const ZCPoint2D<double>& delta,
                                                                  Limits* limits) {
    Limits none{};
    return control->TouchDrag(fEventRecord, delta.h, delta.v, limits != nullptr ? *limits : none);
}

CStandardGUI_X::Buffer* CStandardGUI_X::DoSingleTouch_ControlUp(ZCGUIControl* control) { return control->TouchUp(fEventRecord); }

// Ends a touch: reports the lift to the view and the toolbar, then to each captured control, and
// finally drops the map entry. An untracked finger stops after the toolbar part and leaves handled
// unchanged.
int CStandardGUI_X::DoSingleTouchUp(TouchRecord& record, bool isDoubleTouch, bool& handled, Buffer*& chain) {
    Event& event = fEventRecord;
    event.Reset();
    const auto tracked = fTouchMap.find(record.m_id);
    ZCTrackTouch entry;
    if (tracked != fTouchMap.end()) {
        tracked->second.lastLocation = location(record);
        // A copy, so the captured controls stay available after the entry is erased from the map
        // further down.
        entry = tracked->second;
    }
    const bool isTracked = tracked != fTouchMap.end();
    event.SetMouseDownLocation(isTracked ? entry.downLocation : location(record));
    event.SetMouseOldLocation(fLastMousePoint);
    event.SetMouseLocation(location(record));
    event.CalcMouseDelta();
    event.SetParentOffset({record.m_ParentOffset.h, record.m_ParentOffset.v});
    event.SetTouchEventID(record.m_id);
    event.SetMouseClickCount(PluginViewManager::eTouchDown);
    event.fParentView = record.m_parentViewRef;
    event.fComingFromOtherWindow = record.m_eventComingFromOtherWindowFlag;
    event.SetMouseButtonPressed(entry.longPress ? PluginViewManager::eSecondaryButton : PluginViewManager::ePrimaryButton, true);
    const int result = DoSingleTouchUpSelf(event);
    if (fCurrentToolbarControl != nullptr) {
        ModifyToolBarControlsOnMouseUp(event);
        fCurrentToolbarControl = nullptr;
    }
    if (!isTracked) return result;
    for (ZCGUIControl* control : entry.controls) {
        // A double touch on a control that accepts text opens text input instead of lifting the
        // control. The entry is erased before input starts, and the erase after the loop then
        // finds no such id and does nothing.
        if (isDoubleTouch && !fTextBoxOpen && control->CanEnterText() && !control->GetRegistrations().empty()) {
            fTouchMap.erase(record.m_id);
            TrackTextInput(event, true);
            break;
        }
        if (control->IsInside(location(record))) record.m_used = true;
        chain = chainInto(chain, DoSingleTouch_ControlUp(control));
        control->MinSelect();
        control->Release();
    }
    RecordUndo(Undo::EInsertToStackType(0), Undo::EUndoType(2));
    fTouchMap.erase(record.m_id);
    fCurrentToolbarControl = nullptr;
    handled = true;
    return result;
}

// Tracks the pinch under the id of the first finger; the second one only supplies a location. For
// a pinch entry, lastLocation holds the distance between the fingers, not a point on screen.
int CStandardGUI_X::DoPinchGesture(Utils::ZCStMemObj& records, bool& handled) {
    const std::size_t count = recordCount(records);
    if (count == 0) return -1;
    Record* first = firstRecord(records);
    Buffer* chain = nullptr;
    int result = 0;
    if (count == kPinchRecords && has(*first, Record::kBegan)) {
        handled = true;
        SelectableList clicked;
        GetFilteredClickedList(clicked, true, location(first[0]), &fEventRecord);
        // If nothing is selected under the first finger, the second one gets a try, so a pinch
        // works when only one finger is on the control.
        if (fSelectedControls.empty()) {
            clicked.clear();
            GetFilteredClickedList(clicked, true, location(first[1]), &fEventRecord);
        }
        if (fSelectedControls.empty()) return 0;
        ZCGUIControl* control = fSelectedControls.front();
        // Only a control registered for a pinch axis gets an entry. For others the later pinch
        // moves find nothing in the map and have no effect.
        if (control->IsRegisteredToType(ERegisterType::TouchPinchVertical) ||
            control->IsRegisteredToType(ERegisterType::TouchPinchHorizontal)) {
            fEventRecord.SetMouseDelta({0, 0});
            fEventRecord.UpdateKeyModifiersStateFromSys();
            fEventRecord.SetMouseClickCount(PluginViewManager::eTouchDown);
            fEventRecord.SetParentOffset({first->m_ParentOffset.h, first->m_ParentOffset.v});
            fEventRecord.SetTouchEventID(first->m_id);
            first->m_used = true;
            // The zero lastLocation means that no spread has been measured yet. An entry already
            // present for this id is kept.
            if (fTouchMap.count(first->m_id) == 0) fTouchMap[first->m_id] = ZCTrackTouch{{control}, location(*first), {0, 0}, false};
        }
    } else if (has(*first, Record::kEnded)) {
        // A lift needs no second record and goes through the ordinary touch-up, which also erases
        // the entry.
        result = DoSingleTouchUp(*first, false, handled, chain);
    } else if (has(*first, Record::kMoved) && count == kPinchRecords) {
        const auto tracked = fTouchMap.find(first->m_id);
        if (tracked != fTouchMap.end() && !tracked->second.controls.empty()) {
            // Absolute distance per axis, so the order of the fingers doesn't matter: (100, 200)
            // and (160, 230) give a spread of (60, 30).
            const ZCPoint2D<short> spread{short(std::abs(first[0].m_location.h - first[1].m_location.h)),
                                          short(std::abs(first[0].m_location.v - first[1].m_location.v))};
            ZCPoint2D<short> previous = tracked->second.lastLocation;
            // The first move takes its own spread as the previous one, so the control receives a
            // change of zero and doesn't jump when the pinch starts.
            if (previous.h == 0 && previous.v == 0) previous = spread;
            tracked->second.lastLocation = spread;
            ZCGUIControl* control = tracked->second.controls.front();
            if (control->AreRegisteredParamsSavableToUndo() && fUndoManager != nullptr)
                Undo::API::AddUndoEvent(fUndoManager, ZCFixedString<63>(control->GetName().c_str()));
            chain = chainInto(chain, control->TouchPinchGesture((spread.h - previous.h) * kPinchFactor,
                                                                (spread.v - previous.v) * kPinchFactor));
            handled = true;
            control->MaxSelect();
            first->m_used = true;
        }
    }
    ExecuteAndDisposeBuffer(&chain);
    return result;
}

// Ends all tracked touches by feeding DoSingleTouchUp a made-up lift for each entry at its last
// stored location. Returns the last non-zero result, or 0 if there was none.
int CStandardGUI_X::ClearTouchEventsMap() {
    Buffer* chain = nullptr;
    int result = 0;
    // Takes the first entry afresh each time, because the lift erases it and leaves the old
    // iterator invalid.
    while (!fTouchMap.empty()) {
        const auto entry = fTouchMap.begin();
        Record record;
        record.m_id = entry->first;
        record.m_location = {entry->second.lastLocation.h, entry->second.lastLocation.v};
        // Kept by value for the check after the lift, when the iterator can no longer be read.
        const int32_t id = entry->first;
        bool handled = false;
        const int lifted = DoSingleTouchUp(record, false, handled, chain);
        if (lifted != 0) result = lifted;
        // Guards against an endless loop: if the lift left its id in the map, the rest is dropped,
        // the buffers gathered so far are still sent, and -1 is returned.
        if (fTouchMap.count(id) != 0) {
            fTouchMap.clear();
            ExecuteAndDisposeBuffer(&chain);
            return -1;
        }
    }
    ExecuteAndDisposeBuffer(&chain);
    fTouchMap.clear();
    return result;
}

} // namespace qrQuarviV12_6_0_140
