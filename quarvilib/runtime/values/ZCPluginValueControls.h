#pragma once
// What the export items read of an algorithm's automation controls: the controls' lead
// parameters and their names.
// Read from the host's threads; the controls change only on the main thread.

#include <cstdint>

namespace qrQuarviV12_6_0_140 {

class ZCPluginValueControls {
public:
    virtual ~ZCPluginValueControls() = default;
    virtual uint32_t GetNumAutomationControllers() const = 0;
    /** False when there is no control of that index. */
    virtual bool GetControlLeadParam(unsigned long control, unsigned long& param) const = 0;
    /** The index of the control of that name; -1 for none. */
    virtual int32_t GetControlIndexByName(const char* name) const = 0;
};

} // namespace qrQuarviV12_6_0_140
