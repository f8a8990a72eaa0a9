#pragma once
// One row of an effect's static parameter table.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace Brimvale::Param {

/** A parameter of an effect: id, names, plain range and default, type, flags and display format.
    Tables are constant arrays of these, shared by an effect's processor, controller and accessor. */
struct ParameterDescriptor {
    static constexpr int32_t kTextBytes = 128;
    static constexpr int32_t kFormatBytes = 12;

    // Value types.
    static constexpr int32_t kTypeInteger = 0;
    static constexpr int32_t kTypeContinuous = 1;
    static constexpr int32_t kTypeSwitch = 2;
    static constexpr int32_t kTypeIntegerOwnText = 3; // values keep their own text conversion
    static constexpr int32_t kTypeList = 4;
    static constexpr int32_t kTypeLogarithmic = 6;
    static constexpr int32_t kTypePlaceholder = 7; // not a parameter

    // Flag bits.
    static constexpr int32_t kAutomatable = 0x1;
    static constexpr int32_t kReadOnly = 0x2;
    static constexpr int32_t kWrapAround = 0x4;
    static constexpr int32_t kList = 0x8;
    static constexpr int32_t kBypass = 0x10000;
    static constexpr int32_t kPrivate = 0x20000;

    uint32_t id;
    char name[kTextBytes];  // programmatic name ("bypass", "threshold")
    char title[kTextBytes]; // display title
    char units[kTextBytes];
    double minimum;
    double maximum;
    double defaultValue; // plain
    double step;
    int32_t type;
    int32_t flags;
    char format[kFormatBytes]; // printf format for one double
    int32_t precision;
    int32_t unitId;

    /** A value read from a stored state, preset or project, as every effect of the set applies
        it: nothing when it is not finite (the parameter keeps its value), else clamped to
        [lowest, highest]. */
    static std::optional<double> storedValue(double value, double lowest, double highest) {
        if (!std::isfinite(value)) return std::nullopt;
        return std::clamp(value, lowest, highest);
    }
    /** storedValue() within this parameter's range. */
    std::optional<double> storedValue(double value) const { return storedValue(value, minimum, maximum); }
};

} // namespace Brimvale::Param
