#pragma once
// One module parameter driven by a quick control: the assignment's mapping as the audio side
// reads it, and the quick control that owns the record.

#include <cstdint>

#include "brimvale/base/FObject.h"

namespace Sonvar {

class QuickControl;

/** The value a parameter takes for quick-control value `v` (0..1): curve, then type ("Absolute",
    "Relative" to `base`, "Switch", "SwitchRel"), then the clip range. */
double mapQuickControlValue(int32_t type, double min, double max, double clipMin, double clipMax, double curve,
                            double v, double base);

class QuickControlAssignmentProc : public Brimvale::FObject {
    BRIMVALE_CLASS(QuickControlAssignmentProc, FObject)
public:
    enum Type : int32_t { kAbsolute = 0, kRelative = 1, kSwitch = 2, kSwitchRelative = 3 };

    QuickControlAssignmentProc(int32_t parameterId, int32_t type, double min, double max)
        : parameterId(parameterId), type(type), min(min), max(max) {}

    /** Control side. Holds a reference to `control` (null unbinds), releasing the previous one. */
    void bindQuickControl(QuickControl* control);
    QuickControl* quickControl() const { return quickControl_; }
    bool isRelative() const { return type == kRelative || type == kSwitchRelative; }
    double map(double v, double base) const { return mapQuickControlValue(type, min, max, clipMin, clipMax, curve, v, base); }

    int32_t parameterId;
    int32_t type;
    double min;
    double max;
    double clipMin = 0.0;
    double clipMax = 1.0;
    double curve = 0.0;
    bool bypass = false;

protected:
    ~QuickControlAssignmentProc() override;

private:
    QuickControl* quickControl_ = nullptr;
};

} // namespace Sonvar
