#pragma once
// Tells whether the current touch of a plug-in GUI ends a double touch.

#include <cstdint>

#include "quarvilib/foundation/threads/UMicroseconds.h"
#include "quarvilib/foundation/utils/ZCTouchEvent.h"

/** Remembers the previous touch, the last ended touch and the current one. The GUI submits each
    touch message twice, before and after handling it. */
class ZCTouchEventCorrelationAnalyzer {
public:
    /** Takes the first touch of a message, stamped now. */
    void SubmitEvent(const qrQuarviV12_6_0_140::PluginViewManager::ZCTouchEvent& touch);
    /** The same with a given stamp. */
    void SubmitEvent(const qrQuarviV12_6_0_140::PluginViewManager::ZCTouchEvent& touch,
                     qrQuarviV12_6_0_140::UMicroseconds stamp);
    /** True when the current touch ended at most 500 ms (whole milliseconds) after the last ended
        touch and at most 29 points from it across and down. */
    bool IsCurrentTouchIsDoubleTouchEvent() const;

private:
    struct TouchRecord {
        int16_t x = 0;
        int16_t y = 0;
        bool ended = false;
        bool began = false;
        bool moved = false;
        bool state8 = false;
        bool state16 = false;
        qrQuarviV12_6_0_140::UMicroseconds stamp;
    };

    TouchRecord previous_;
    TouchRecord lastEnded_;
    TouchRecord current_;
};
