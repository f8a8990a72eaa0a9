/*
 * Keeps a control's position, bypass switches and assignments, and counts each write so that a
 * reader can compare counts instead of values. A set holds a reference to each of its assignments,
 * and a bound assignment holds one back to its control. That ring keeps both sides alive until
 * detachAssignments breaks it, so an owner calls that before its last release.
 */
#include "sonvar/voice/QuickControl.h"

#include "sonvar/core/MIDIMonitor.h"

namespace Sonvar {

// QuickControlAssignmentProc

void QuickControlAssignmentProc::bindQuickControl(QuickControl* control) {
    // Retained before the old one is released, so binding the same control again cannot drop its
    // last reference.
    if (control != nullptr) control->retain();
    if (quickControl_ != nullptr) quickControl_->release();
    quickControl_ = control;
}

QuickControlAssignmentProc::~QuickControlAssignmentProc() {
    if (quickControl_ != nullptr) quickControl_->release();
}

// QuickControlAssignmentSet

QuickControlAssignmentSet::QuickControlAssignmentSet(std::vector<QuickControlAssignmentProc*> assignments)
    : assignments_(std::move(assignments)) {
    for (QuickControlAssignmentProc* assignment : assignments_) assignment->retain();
}

QuickControlAssignmentSet::~QuickControlAssignmentSet() {
    for (QuickControlAssignmentProc* assignment : assignments_) assignment->release();
}

// QuickControl

QuickControl::~QuickControl() = default;

void QuickControl::setValue(double value) {
    // Stored before the count rises, so a reader that sees the new count also sees this value or a
    // newer one.
    value_.store(value, std::memory_order_release);
    countChange();
}

void QuickControl::setBypassAll(bool on) {
    bypassAll_.store(on, std::memory_order_release);
    countChange();
}

void QuickControl::setBypassOne(bool on) {
    bypassOne_.store(on, std::memory_order_release);
    countChange();
}

void QuickControl::setAssignments(QuickControlAssignmentSet* set) {
    // Binding comes before the set is published, so the audio thread adopts assignments that
    // already have their control.
    if (set != nullptr)
        for (QuickControlAssignmentProc* assignment : set->assignments()) assignment->bindQuickControl(this);
    assignments_.set(set);
    countChange();
}

void QuickControl::detachAssignments() {
    // Assignments since bound to another control are left alone. The caller must hold a reference
    // of its own, because unbinding releases this control.
    for (const QuickControlAssignmentSet* set : {assignments_.pending(), assignments_.active(), assignments_.retired()})
        if (set != nullptr)
            for (QuickControlAssignmentProc* assignment : set->assignments())
                if (assignment->quickControl() == this) assignment->bindQuickControl(nullptr);
    assignments_.clear();
}

bool QuickControl::setAssignmentField(int32_t index, Field field, double value) {
    const QuickControlAssignmentSet* set = assignments_.pending();
    if (set == nullptr || index < 0 || index >= int32_t(set->assignments().size())) return false;
    QuickControlAssignmentProc& assignment = *set->assignments()[size_t(index)];
    switch (field) {
    case Field::bypass: assignment.bypass = value >= 0.5; break;
    case Field::type: assignment.type = int32_t(value); break;
    case Field::min: assignment.min = value; break;
    case Field::max: assignment.max = value; break;
    case Field::clipMin: assignment.clipMin = value; break;
    case Field::clipMax: assignment.clipMax = value; break;
    case Field::curve: assignment.curve = value; break;
    }
    countChange();
    return true;
}

void ModWheelQuickControl::bind(const MIDIMonitor* monitor, int32_t channel) {
    constexpr int32_t kModWheelController = 1;
    if (monitor == nullptr || channel < 0 || channel >= MIDIMonitor::kChannels) {
        value_ = &kNoValue;
        count_ = &kNoCount;
        return;
    }
    // value() reads through this address on each call, so the monitor must outlive the binding.
    value_ = monitor->valueAddress(channel, kModWheelController);
    count_ = monitor->changeCountAddress(channel, kModWheelController);
}

} // namespace Sonvar
