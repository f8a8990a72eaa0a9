#pragma once
// What the plug-in values and export items read of one GUI of an algorithm. A GUI binds its
// values to the algorithm when it initialises and unbinds them when it is disposed.
// Bound and unbound on the main thread; read from the host's threads while bound.

#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedStringBase.h"
#include "quarvilib/foundation/utils/ZURect.h"

namespace qrQuarviV12_6_0_140 {

class ZCPluginValueGUI {
public:
    virtual ~ZCPluginValueGUI() = default;

    /** The name the algorithm keeps the GUI under ("Primary" ...). */
    virtual const char* GetGUIName() const = 0;
    /** The variable the host reads as "<name>:GUI_needs_redraw". */
    virtual uint32_t* GetRedrawRequestPtr() = 0;
    /** The variable read as "<name>:GUI_scaling_factor". */
    virtual double* GetScalingFactorPtr() = 0;
    /** Limit rectangles 0 and 1; false for another index. */
    virtual bool GetLimitRect(int index, ZURect<double>& rect) const = 0;
    virtual bool IsToolbarControlUnderPoint(int16_t x, int16_t y) const = 0;
    /** The name of the control under the point; empty when none. */
    virtual void GetControlNameByLocation(int16_t x, int16_t y, ZCFixedStringBase& name) const = 0;
    virtual bool IsControlSelected(const char* name) const = 0;
    virtual void System_ExecuteCopy() = 0;
    virtual void System_ExecuteSwitch() = 0;
};

} // namespace qrQuarviV12_6_0_140
