#pragma once
// What a parameter assignment carries on both sides: how a controller value maps onto the
// assigned parameter, and the parameter it drives on its target.

#include <cstdint>

#include "sonvar/assignments/ObjectPaths.h"

namespace Sonvar {

enum ParameterAssignmentType : int32_t {
    kAssignAbsolute = 0,  ///< (1 - v) × min + v × max
    kAssignRelative = 1,  ///< v
    kAssignSwitch = 2,    ///< min below 0.5, else max
    kAssignSwitchRel = 3, ///< v
};

/** The normalised value an assignment gives its parameter for the controller value `v`. */
inline double mapAssignmentValue(int32_t type, double minValue, double maxValue, double v) {
    switch (type) {
    case kAssignAbsolute:
        return (1.0 - v) * minValue + v * maxValue;
    case kAssignSwitch:
        return v < 0.5 ? minValue : maxValue;
    default:
        return v;
    }
}

/** The controller value that gives the parameter value `x`: limited to 0..1, 0 for an empty range. */
inline double reverseAssignmentValue(double minValue, double maxValue, double x) {
    const double range = maxValue - minValue;
    if (range == 0.0) return 0.0;
    const double v = (x - minValue) / range;
    return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0;
}

/** The mapping and target fields; `T` is the target kind (document or processor). The target is
    held by whoever derives from it. */
template <class T> struct ParameterAssignmentBase {
    int32_t type = kAssignAbsolute;
    double minValue = 0.0;
    double maxValue = 1.0;
    double clipMin = 0.0;
    double clipMax = 1.0;
    double curve = 0.0;
    uint32_t parameterId = kNoParameterId;
    T* target = nullptr;

    double mapValue(double v) const { return mapAssignmentValue(type, minValue, maxValue, v); }
    double reverseValue(double x) const { return reverseAssignmentValue(minValue, maxValue, x); }

    /** Type and the five range and shape values. */
    template <class Other> void copyValuesFrom(const ParameterAssignmentBase<Other>& other) {
        type = other.type;
        minValue = other.minValue;
        maxValue = other.maxValue;
        clipMin = other.clipMin;
        clipMax = other.clipMax;
        curve = other.curve;
    }
    /** Exact comparison of type and the five values. */
    bool sameValues(const ParameterAssignmentBase& other) const {
        return type == other.type && minValue == other.minValue && maxValue == other.maxValue &&
               clipMin == other.clipMin && clipMax == other.clipMax && curve == other.curve;
    }
};

} // namespace Sonvar
