#pragma once
// The non-visual base of every plug-in control: its name, flags and parameter registrations.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/TBitVector.h"
#include "quarvilib/params/ZCParamRegistrationData.h"

namespace qrQuarviV12_6_0_140 {

/** A control bound to parameters through its registrations; the first registration of the
    lead index is the one the control reports. Parameter records call the two update hooks with
    the key the control registered under. */
class ZCBaseControl {
public:
    enum EControlFlags : uint32_t { Automatable = 1, ReciveTextEntery = 4 };

    ZCBaseControl() = default;
    ZCBaseControl(const ZCBaseControl&) = default;
    ZCBaseControl& operator=(const ZCBaseControl&) = default;
    virtual ~ZCBaseControl() = default;

    const ZCFixedString<127>& GetName() const { return fName; }
    void SetName(const char* name) { fName = name; }
    TBitVector<uint32_t>& ControlFlags() { return fFlags; }

    /** Appends a registration; the first one becomes the lead. */
    void AddRegistration(const ZCParamRegistrationData& registration);
    const std::vector<ZCParamRegistrationData>& GetRegistrations() const { return fRegistrations; }
    /** The lead registration's parameter index, -1 without one. */
    int32_t GetLeadParamID() const;

    /** The registered parameter changed; empty here. */
    virtual void UpdatePointer(int64_t registrationKey) { (void)registrationKey; }
    /** The registered parameter's disabled mode changed; empty here. */
    virtual void UpdateDisabledMode(int64_t registrationKey) { (void)registrationKey; }

private:
    ZCFixedString<127> fName;
    TBitVector<uint32_t> fFlags;
    std::vector<ZCParamRegistrationData> fRegistrations;
    int32_t fLeadRegistration = -1;
};

} // namespace qrQuarviV12_6_0_140
