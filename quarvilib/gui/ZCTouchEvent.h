#pragma once
// One touch of a touch message, as the plug-in GUI receives it.

#include <cstdint>

#include "quarvilib/gui/ZCPoint2D.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {

/** The fields of a touch record that the framework reads so far. */
struct ZCTouchEvent {
    static constexpr uint32_t kMoved = 0x01;
    static constexpr uint32_t kBegan = 0x02;
    static constexpr uint32_t kEnded = 0x04;
    static constexpr uint32_t kStationary = 0x08;
    static constexpr uint32_t kSingleTouch = 0x10;

    int32_t m_id = 0;
    uint32_t m_flags = 0;
    /** h is x, v is y, in view points. */
    ZCPoint2D<int16_t> m_location;
};

} // namespace qrQuarviV12_6_0_140::PluginViewManager
