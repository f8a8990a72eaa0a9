#pragma once
// The names of the scale catalogue as the parameter XML gives them.

#include <cstring>

namespace qrQuarviV12_6_0_140 {

inline constexpr const char* kScaleLinear = "linear";
inline constexpr const char* kScaleLogarithmic = "logarithmic";
inline constexpr const char* kScaleToggle = "toggle";
inline constexpr const char* kScaleLinearRanges = "linearRanges";
inline constexpr const char* kScaleLinearRangesWithRounding = "linearRangesWithRounding";
inline constexpr const char* kScaleToggleRanges = "toggleRanges";
inline constexpr const char* kScaleToggleMap = "toggleMap";
inline constexpr const char* kScaleSTDFreq = "STDFreq";

inline bool IsScaleType(const char* name, const char* type) { return std::strcmp(name, type) == 0; }

/** The kinds whose "ScaleType" element carries its name as "Type" and holds lists. */
inline bool IsListScaleType(const char* name) {
    return IsScaleType(name, kScaleLinearRanges) || IsScaleType(name, kScaleLinearRangesWithRounding) ||
           IsScaleType(name, kScaleToggleRanges) || IsScaleType(name, kScaleToggleMap);
}

/** The kinds that read "State" lists beside "RealWorld" ones. */
inline bool ReadsStateList(const char* name) {
    return IsScaleType(name, kScaleLinearRanges) || IsScaleType(name, kScaleLinearRangesWithRounding) ||
           IsScaleType(name, kScaleToggleMap);
}

} // namespace qrQuarviV12_6_0_140
