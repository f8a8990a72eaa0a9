#include "sonvar/voice/QuickControl.h"

#include <algorithm>

#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/core/ModuleProcessor.h"

namespace Sonvar {

// QuickControlAssignmentProc

void QuickControlAssignmentProc::bindQuickControl(QuickControl* control) {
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
    if (set != nullptr)
        for (QuickControlAssignmentProc* assignment : set->assignments()) assignment->bindQuickControl(this);
    assignments_.set(set);
    countChange();
}

void QuickControl::detachAssignments() {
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
    value_ = monitor->valueAddress(channel, kModWheelController);
    count_ = monitor->changeCountAddress(channel, kModWheelController);
}

// QuickControlSink

namespace {

double quickControlCurve(double v, double k) {
    if (k < 0) return v * (k + 1) - k * v * v * v * v;
    if (k > 0) {
        const double rest = 1 - v;
        return v * (1 - k) + k * (1 - rest * rest * rest * rest);
    }
    return v;
}

} // namespace

double QuickControlSink::apply() {
    const QuickControl& control = *assignment->quickControl();
    const int32_t count = control.changeCount();
    if (count != lastCount) {
        lastCount = count;
        hold = false;
    } else if (hold) {
        return base;
    }
    if (assignment->bypass || control.isBypassed()) return base;
    const double v = quickControlCurve(control.value(), assignment->curve);
    const double min = assignment->min;
    const double max = assignment->max;
    double r = 0;
    switch (assignment->type) {
    case QuickControlAssignmentProc::kAbsolute: r = (1 - v) * min + v * max; break;
    case QuickControlAssignmentProc::kRelative: r = base + (1 - v) * (2 * min - 1) + v * (2 * max - 1); break;
    case QuickControlAssignmentProc::kSwitch: r = v < 0.5 ? min : max; break;
    case QuickControlAssignmentProc::kSwitchRelative: r = base + 2 * (v < 0.5 ? min : max) - 1; break;
    default: return base;
    }
    r = r < assignment->clipMin ? assignment->clipMin : std::min(r, assignment->clipMax);
    if (assignment->type == QuickControlAssignmentProc::kAbsolute || assignment->type == QuickControlAssignmentProc::kSwitch)
        base = r;
    return r;
}

// ModuleQuickControls

QuickControlSink* ModuleQuickControls::findSink(int32_t parameterId) const {
    Sinks* sinks = sinks_.active();
    if (sinks == nullptr) return nullptr;
    for (QuickControlSink& sink : *sinks)
        if (sink.parameterId == parameterId) return &sink;
    return nullptr;
}

double ModuleQuickControls::filterParameterValue(int32_t parameterId, bool explicitSet, double value) {
    QuickControlSink* sink = findSink(parameterId);
    if (sink == nullptr || sink->assignment->quickControl() == nullptr) return value;
    const int32_t type = sink->assignment->type;
    const bool absolute = type == QuickControlAssignmentProc::kAbsolute || type == QuickControlAssignmentProc::kSwitch;
    if (absolute && explicitSet) {
        sink->hold = true;
        sink->base = value;
        sink->lastCount = sink->assignment->quickControl()->changeCount();
        return value;
    }
    sink->base = value;
    return sink->apply();
}

void ModuleQuickControls::sendChangedValues(ModuleProcessor& processor) {
    Sinks* sinks = sinks_.active();
    if (sinks == nullptr) return;
    for (QuickControlSink& sink : *sinks) {
        const QuickControl* control = sink.assignment->quickControl();
        if (control == nullptr || control->changeCount() == sink.lastCount) continue;
        processor.setParameterValue(sink.parameterId, sink.apply());
    }
}

// QuickControlComponent

QuickControlComponent::QuickControlComponent() {
    for (int32_t i = 0; i < kCount; ++i)
        controls_[size_t(i)] = i == kModWheel ? new ModWheelQuickControl : new QuickControl;
}

QuickControlComponent::~QuickControlComponent() {
    for (QuickControl* control : controls_) {
        control->detachAssignments();
        control->release();
    }
}

void QuickControlComponent::setParameter(int32_t id, double normalized) {
    if (id >= 1 && id <= kCount) {
        controls_[size_t(id - 1)]->setValue(normalized);
    } else if (id == kBypassAllId) {
        for (QuickControl* control : controls_) control->setBypassAll(normalized >= 0.5);
    } else if (id >= kFirstBypassId && id < kFirstBypassId + kCount) {
        controls_[size_t(id - kFirstBypassId)]->setBypassOne(normalized >= 0.5);
    }
}

void QuickControlComponent::bindModWheel(const MIDIMonitor* monitor, int32_t channel) {
    static_cast<ModWheelQuickControl*>(controls_[kModWheel])->bind(monitor, channel);
}

bool QuickControlComponent::pollModWheel(double& out) {
    QuickControl& wheel = *controls_[kModWheel];
    const QuickControlAssignmentSet* set = wheel.assignments();
    if (set == nullptr || set->assignments().empty() || wheel.changeCount() == lastModWheelCount_) return false;
    out = wheel.value();
    lastModWheelCount_ = wheel.changeCount();
    return true;
}

} // namespace Sonvar
