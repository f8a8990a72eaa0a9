#pragma once
// One finger of a touch message, as the host passes it to the plug-in GUI.

#include <cstddef>
#include <cstdint>

#include "quarvilib/foundation/utils/ZCPoint2D.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {

struct ZSPluginView;

/** A plain 48-byte record whose layout crosses the plug-in C API (asserted below). */
struct ZCTouchEvent {
    static constexpr uint32_t kMoved = 0x01;
    static constexpr uint32_t kBegan = 0x02;
    static constexpr uint32_t kEnded = 0x04;
    static constexpr uint32_t kStationary = 0x08;
    static constexpr uint32_t kSingleTouch = 0x10;
    /** Read by the touch dispatch, never set by the native view. */
    static constexpr uint32_t kTrackedGesture = 0x20;
    static constexpr uint32_t kCancelled = 0x40;
    static constexpr uint32_t kPinch = 0x80;

    /** Zeroes every field except the parent view. */
    ZCTouchEvent() { Clear(); }
    void Clear() {
        m_id = 0;
        m_flags = 0;
        m_location = {};
        m_ParentOffset = {};
        m_otherWindowEventOffset = {};
        m_used = false;
        m_eventComingFromOtherWindowFlag = false;
        m_sourceHandle = nullptr;
    }

    int32_t m_id;
    uint32_t m_flags;
    /** h is x, v is y, in view points. */
    ZCPoint2D<int16_t> m_location;
    ZCPoint2D<int16_t> m_ParentOffset;
    ZCPoint2D<int16_t> m_otherWindowEventOffset;
    uint8_t m_unused1[4] = {};
    ZSPluginView* m_parentViewRef = nullptr;
    bool m_used;
    bool m_eventComingFromOtherWindowFlag;
    uint8_t m_unused2[6] = {};
    void* m_sourceHandle;
};

static_assert(sizeof(ZCTouchEvent) == 48);
static_assert(offsetof(ZCTouchEvent, m_id) == 0);
static_assert(offsetof(ZCTouchEvent, m_flags) == 4);
static_assert(offsetof(ZCTouchEvent, m_location) == 8);
static_assert(offsetof(ZCTouchEvent, m_ParentOffset) == 12);
static_assert(offsetof(ZCTouchEvent, m_otherWindowEventOffset) == 16);
static_assert(offsetof(ZCTouchEvent, m_parentViewRef) == 24);
static_assert(offsetof(ZCTouchEvent, m_used) == 32);
static_assert(offsetof(ZCTouchEvent, m_eventComingFromOtherWindowFlag) == 33);
static_assert(offsetof(ZCTouchEvent, m_sourceHandle) == 40);

} // namespace qrQuarviV12_6_0_140::PluginViewManager
