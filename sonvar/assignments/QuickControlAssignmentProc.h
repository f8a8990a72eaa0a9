#pragma once
// One module parameter driven by a quick control.
//
// Smallest form so far: the fields the quick-control sinks read; editing, storing and the
// assignment documents come with the assignment subsystem.

#include <cstdint>

#include "brimvale/base/FObject.h"

namespace Sonvar {

class QuickControl;

class QuickControlAssignmentProc : public Brimvale::FObject {
    BRIMVALE_CLASS(QuickControlAssignmentProc, FObject)
public:
    enum Type : int32_t { kAbsolute = 0, kRelative = 1, kSwitch = 2, kSwitchRelative = 3 };

    QuickControlAssignmentProc(int32_t parameterId, int32_t type, double min, double max)
        : parameterId(parameterId), type(type), min(min), max(max) {}

    /** Control side. Holds a reference to `control` (null unbinds), releasing the previous one. */
    void bindQuickControl(QuickControl* control);
    QuickControl* quickControl() const { return quickControl_; }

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
