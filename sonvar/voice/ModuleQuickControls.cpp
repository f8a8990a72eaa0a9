/*
 * Blends a parameter's own value, the base, with the quick control assigned to it. A set of the
 * parameter enters through filterParameterValue, while a move of the control is noticed by its
 * change count and goes out through sendChangedValues. Both meet in the sink, whose base, count
 * and hold flag decide whether the control or the last set wins.
 */
#include "sonvar/voice/ModuleQuickControls.h"

#include <algorithm>

#include "sonvar/core/ModuleProcessor.h"

namespace Sonvar {

double mapQuickControlValue(int32_t type, double min, double max, double clipMin, double clipMax, double curve,
                            double v, double base) {
    // The curve bends v but keeps 0 and 1 in place: at v = 0.5 a curve of -1 gives 0.0625 and a
    // curve of 1 gives 0.9375.
    if (curve < 0) {
        v = v * (curve + 1) - curve * v * v * v * v;
    } else if (curve > 0) {
        const double rest = 1 - v;
        v = v * (1 - curve) + curve * (1 - rest * rest * rest * rest);
    }
    double r = 0;
    switch (type) {
    case QuickControlAssignmentProc::kAbsolute: r = (1 - v) * min + v * max; break;
    // Here 0.5 means no shift: with min 0.25 and max 0.75 the control moves the base by -0.5 to
    // 0.5.
    case QuickControlAssignmentProc::kRelative: r = base + (1 - v) * (2 * min - 1) + v * (2 * max - 1); break;
    case QuickControlAssignmentProc::kSwitch: r = v < 0.5 ? min : max; break;
    case QuickControlAssignmentProc::kSwitchRelative: r = base + 2 * (v < 0.5 ? min : max) - 1; break;
    default: return base;
    }
    return r < clipMin ? clipMin : std::min(r, clipMax);
}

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
    const int32_t type = assignment->type;
    if (type < QuickControlAssignmentProc::kAbsolute || type > QuickControlAssignmentProc::kSwitchRelative) return base;
    const double r = assignment->map(control.value(), base);
    // Only these two types replace the base, so a relative offset never adds up over repeated
    // calls.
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
        // Taking the present count keeps apply from ending the hold before the control moves
        // again.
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
