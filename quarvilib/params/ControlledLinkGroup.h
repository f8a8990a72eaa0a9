#pragma once
// One entry of a parameter that drives link groups.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

/** The groups a parameter controls, the value that enables the link and the link's function. */
struct ControlledLinkGroup {
    static constexpr double kNoLinkEnabledValue = -1.0;

    std::vector<int32_t> m_GroupNumbers;
    double m_LinkEnabledValue = kNoLinkEnabledValue;
    ZCFixedString<15> m_LinkFunction;

    bool operator==(const ControlledLinkGroup& other) const {
        return m_GroupNumbers == other.m_GroupNumbers && m_LinkEnabledValue == other.m_LinkEnabledValue &&
               m_LinkFunction == other.m_LinkFunction;
    }
};

} // namespace qrQuarviV12_6_0_140
