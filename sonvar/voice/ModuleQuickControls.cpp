#include "sonvar/voice/ModuleQuickControls.h"

#include <algorithm>

#include "sonvar/core/ModuleProcessor.h"

namespace Sonvar {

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
    forEachChangedValue([&](int32_t parameterId, double value) { processor.setParameterValue(parameterId, value); });
}

} // namespace Sonvar
