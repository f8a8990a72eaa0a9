// The automation manager's MIDI: learning, driving attached controls, groups and clearing.
#include <algorithm>
#include <cmath>

#include "quarvilib/controls/ZCAutomationManager.h"
#include "quarvilib/controls/ZCParamLockScope.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// These three numbers are compared both with an event's m_Type and with the event type stored in a
// control, so both sides have to share the same numbering.
constexpr int kNoteOn = 2;
constexpr int kControlChange = 4;
constexpr int kPitchWheel = 7;
constexpr double kMaxState = 1000.0;

// One MIDI event decoded once. The order of the members matters: number and raw are initialised by
// looking at type, and members are initialised in declaration order, so type has to stay first.
struct MidiInput {
    int type;
    int number;   // controller or note; 0 for the pitch wheel
    int raw;      // 0..127, the pitch wheel 0..16383
    int velocity; // byte 2, low 7 bits

    explicit MidiInput(const qrMIDI::QuarviMidiEvent& event)
        : type(int(event.m_Type)),
          number(type == kPitchWheel ? 0 : event.GetEventData()[1] & 0x7F),
          raw(type == kPitchWheel ? (event.GetEventData()[1] & 0x7F) + 128 * (event.GetEventData()[2] & 0x7F)
                                  : event.GetEventData()[2] & 0x7F),
          velocity(event.GetEventData()[2] & 0x7F) {}

    bool Handled() const { return type == kNoteOn || type == kControlChange || type == kPitchWheel; }
    // Maps raw to the state range that ends at 1000. Controller value 64 gives 64 * 1000 / 127 =
    // 503.9, which the callers cut down to 503.
    double Scaled() const { return type == kPitchWheel ? raw * kMaxState / 16385.0 : raw * kMaxState / 127.0; }
    /** Note On and the switch controllers act as toggles. */
    bool ToggleMode() const {
        if (type == kNoteOn) return true;
        return type == kControlChange && (number == 64 || number == 65 || number == 66 || number == 67 || number == 69);
    }
    // By MIDI convention a Note On with velocity 0 is a note off, so it does not trigger. Switch
    // controllers count as on from 64 upwards.
    bool Triggers() const { return type == kNoteOn ? velocity > 0 : velocity >= 64; }
};

/** The state after the current one, wrapping at the number of states. */
int NextState(double state, int numStates) {
    // With two states, 0 goes to 1 and 1 goes back to 0. A count of 0 skips the modulo, which
    // would otherwise divide by zero.
    const int next = int(state + 1.0);
    return numStates == 0 ? next : next % numStates;
}

// Spreads 0..127 evenly over the states, with both ends reachable. With 4 states, 100 gives 100 /
// 127 * 3 = 2.36 and so state 2, and 127 gives state 3.
int StepState(int velocity, int numStates) {
    return int(std::lround(double(velocity) / 127.0 * double(numStates - 1)));
}

} // namespace

// Parameter type 0 is the discrete one. The sign is tested before the cast, because -1 would turn
// into a huge unsigned index. Without an algorithm the answer is false.
bool ZCAutomationManager::isDiscrete(int32_t param) const {
    return fAlgorithm != nullptr && param >= 0 && unsigned(param) < fAlgorithm->GetNumParams() &&
           fAlgorithm->GetParamType(unsigned(param)) == 0;
}

unsigned ZCAutomationManager::WhichControlInMIDILearn() const {
    ZCParamLockScope lock(fAlgorithm);
    for (std::size_t index = 0; index < fControls.size(); ++index)
        if (fControls[index]->GetMIDILearn()) return unsigned(index);
    return ~0u;
}

void ZCAutomationManager::AttachMIDIToLearnMode(int eventType, int number, unsigned long index) {
    ZCParamLockScope lock(fAlgorithm);
    ZCAutomationControl* control = GetAutomationControl(index);
    // An existing attachment is not overwritten here: the number has to be back at -1 first, which
    // is what ClearMidiControlsAttachment sets.
    if (control == nullptr || control->GetMIDIControlID() != -1) return;
    // A note can only step through states, so a control without a discrete lead parameter does not
    // accept one and goes on waiting in learn mode.
    if (eventType == kNoteOn && !isDiscrete(control->GetLeadParamID())) return;
    control->SetMIDIControlID(number);
    control->SetMIDIEventType(eventType);
    control->SetMIDIChannel(0);
    control->SetMIDILearn(false);
}

int ZCAutomationManager::MidiProcessControlChange(const qrMIDI::QuarviMidiEvent& event) {
    ZCParamLockScope lock(fAlgorithm);
    // Events queued earlier by the processing thread are applied before this one, which keeps them
    // in order. ApplyQueuedMidi takes the lock again, which works because the lock is recursive.
    ApplyQueuedMidi();
    return processMidi(event);
}

int ZCAutomationManager::ApplyQueuedMidi() {
    ZCParamLockScope lock(fAlgorithm);
    int applied = 0;
    qrMIDI::QuarviMidiEvent event;
    while (fMidiQueue.Pop(event)) {
        processMidi(event);
        // Counts each event taken from the queue, also those that processMidi ignores or uses for
        // learning.
        ++applied;
    }
    return applied;
}

// Takes no lock itself; both callers already hold it while the list is walked.
int ZCAutomationManager::processMidi(const qrMIDI::QuarviMidiEvent& event) {
    const MidiInput input(event);
    if (!input.Handled() || fAlgorithm == nullptr) return 0;
    // One pass over the controls finds the first one in MIDI learn and those the input drives.
    constexpr std::size_t kKeptMatches = 16;
    // A fixed array avoids an allocation for each event. Matches beyond the 16th are counted but
    // not stored.
    std::size_t matches[kKeptMatches];
    std::size_t matched = 0;
    // The list's size stands for "no control is learning", as it is no valid index.
    std::size_t learning = fControls.size();
    for (std::size_t index = 0; index < fControls.size(); ++index) {
        const ZCAutomationControl& control = *fControls[index];
        if (learning == fControls.size() && control.GetMIDILearn()) learning = index;
        if (control.GetMIDIEventType() == input.type && control.GetMIDIControlID() == input.number) {
            if (matched < kKeptMatches) matches[matched] = index;
            ++matched;
        }
    }
    // While a control is learning, the event is used up here and drives nothing, even if
    // AttachMIDIToLearnMode turns it down. Controllers 120 to 127, which MIDI reserves for channel
    // mode messages, are not learned and go on to the controls attached to them.
    if (learning < fControls.size() && !(input.type == kControlChange && input.number > kHighestLearnableController)) {
        AttachMIDIToLearnMode(input.type, input.number, learning);
        return 0;
    }
    double scaled = input.Scaled();
    int result = 0;
    const auto drive = [&](std::size_t index) {
        ZCAutomationControl& control = *fControls[index];
        const int32_t param = control.GetLeadParamID();
        if (param < 0 || unsigned(param) >= fAlgorithm->GetNumParams()) return;
        double reinterpreted = 0.0;
        // -1 means that there is nothing to send; a control's own reinterpretation can also end
        // here.
        int state = -1;
        if (control.ReinterpretMidiValue(input.type, input.raw, reinterpreted)) {
            state = int(reinterpreted);
            scaled = reinterpreted;
        } else if (!isDiscrete(param)) {
            state = int(scaled);
        } else {
            const int numStates = fAlgorithm->GetParamNumStates(unsigned(param));
            // Toggles act on the press only. On a two-state parameter at 1, a Note On with
            // velocity 90 sets 0, and the one with velocity 0 that follows changes nothing.
            if (input.ToggleMode() && !input.Triggers()) return;
            state = input.ToggleMode() ? NextState(fAlgorithm->GetParamState(unsigned(param)), numStates)
                                       : StepState(input.velocity, numStates);
        }
        if (state == -1) return;
        // The state is set first, and only then is the host notified, with the notification
        // enclosed by Touch and Release.
        result = SetControllerValue(index, state);
        fAlgorithm->Touch(unsigned(param));
        fAlgorithm->NotifyParamValue(unsigned(param));
        fAlgorithm->Release(unsigned(param));
    };
    if (matched <= kKeptMatches) {
        for (std::size_t m = 0; m < matched; ++m) drive(matches[m]);
        return result;
    }
    // More than 16 matches, say 20: the array holds only the first 16, so the list is scanned
    // again with the same condition as in the first pass. Both ways go in index order.
    for (std::size_t index = 0; index < fControls.size(); ++index) {
        const ZCAutomationControl& control = *fControls[index];
        if (control.GetMIDIEventType() == input.type && control.GetMIDIControlID() == input.number) drive(index);
    }
    return result;
}

// Follows processMidi's choice of controls without setting anything. Indices are appended to the
// caller's vector, and apply is read as well as written, so the caller has to initialise it. With
// several matches, value ends up as the last one written.
int ZCAutomationManager::GetMIDIEventControls(const void* eventData, std::vector<unsigned>& controls, double& value,
                                              bool& apply) const {
    if (eventData == nullptr) return 0;
    ZCParamLockScope lock(fAlgorithm);
    const MidiInput input(*static_cast<const qrMIDI::QuarviMidiEvent*>(eventData));
    if (!input.Handled() || fAlgorithm == nullptr) return 0;
    if ((input.type == kControlChange || input.type == kNoteOn) && input.number == 127) return 0;
    // Cut to a whole number, as processMidi does before it sets a continuous parameter.
    const double scaled = double(int(input.Scaled()));
    for (std::size_t index = 0; index < fControls.size(); ++index) {
        const ZCAutomationControl& control = *fControls[index];
        if (control.GetMIDIEventType() != input.type || control.GetMIDIControlID() != input.number) continue;
        const int32_t param = control.GetLeadParamID();
        if (param < 0 || unsigned(param) >= fAlgorithm->GetNumParams()) continue;
        controls.push_back(unsigned(index));
        if (!isDiscrete(param)) {
            value = scaled;
            continue;
        }
        const int numStates = fAlgorithm->GetParamNumStates(unsigned(param));
        const double current = fAlgorithm->GetParamState(unsigned(param));
        if (numStates == 2) {
            // Once cleared, apply stays false for the rest of the loop, so discrete controls that
            // come later leave value alone too.
            if (input.velocity == 0) apply = false;
            else if (apply) value = NextState(current, numStates);
        } else if (apply) {
            if (!input.ToggleMode()) value = StepState(input.velocity, numStates);
            else if (input.Triggers()) value = NextState(current, numStates);
        }
    }
    return 0;
}

void ZCAutomationManager::SyncronizeMidiGroup(bool learn, int group, int number, int channel) {
    ZCParamLockScope lock(fAlgorithm);
    for (const auto& control : fControls) {
        // The test for -1 keeps ungrouped controls out even when the caller passes -1 as the
        // group. The event type is not touched, so each control keeps the one it had.
        if (control->GetMIDIGroup() == -1 || control->GetMIDIGroup() != group) continue;
        control->SetMIDILearn(learn);
        control->SetMIDIControlID(number);
        control->SetMIDIChannel(channel);
    }
}

void ZCAutomationManager::ClearMidiControlsAttachment() {
    ZCParamLockScope lock(fAlgorithm);
    // A decoded number lies in 0..127, so a control holding -1 matches no event.
    for (const auto& control : fControls) control->SetMIDIControlID(-1);
}

int ZCAutomationManager::CalculateNextState(int& numStates, int& unused, int& midiValue) {
    (void)unused;
    if (numStates == 0) return 0;
    // Cuts the 128 MIDI values into equally wide bands, one for each state. With 4 states a band
    // is 32 wide, so 100 gives 3.125 and the result 3.
    const float step = 128.0f / float(numStates);
    if (step == 0.0f) return 0;
    return std::min(numStates, int(float(midiValue) / step));
}

} // namespace qrQuarviV12_6_0_140
