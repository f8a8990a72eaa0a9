#pragma once
// The non-visual base of every plug-in control: its name, flags and parameter registrations.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/TBitVector.h"
#include "quarvilib/params/ZCParamRegistrationData.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;
namespace qrGS {
class ZCGraphicStreamBinaryWriter;
}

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
    const TBitVector<uint32_t>& ControlFlags() const { return fFlags; }

    /** Appends a registration; the first one becomes the lead. */
    void AddRegistration(const ZCParamRegistrationData& registration);
    const std::vector<ZCParamRegistrationData>& GetRegistrations() const { return fRegistrations; }
    /** The lead registration's parameter index, -1 without one. */
    int32_t GetLeadParamID() const;

    /** The algorithm the registrations are entered with (not owned; null: none). */
    void SetAlgorithm(cALGORITHM* algorithm) { fAlgorithm = algorithm; }
    cALGORITHM* GetAlgorithm() const { return fAlgorithm; }
    std::vector<ZCParamRegistrationData>& GetRegistrations() { return fRegistrations; }
    int32_t GetLeadRegistrationIndex() const { return fLeadRegistration; }
    void SetLeadRegistrationIndex(int32_t index) { fLeadRegistration = index; }
    /** Binds the first placeholder of that array to the parameter, entered as a controller with
        the algorithm under its position; 0, or -1 without such a placeholder. */
    int RegisterFromParamArrayRegData(const char* arrayName, int32_t paramIndex);
    /** The graph data of the registered parameters (every one for -1, else the first
        registration of that parameter), each after a "ParamID: " metadata record; 0. */
    int GetGraphDataAsGraphicStream(qrGS::ZCGraphicStreamBinaryWriter& writer, int32_t paramIndex);
    /** The name cut to length - 1 characters into `text`; answers text. */
    char* GetControlNameOfLength(int length, char* text) const;

    /** The registered parameter changed; empty here. */
    virtual void UpdatePointer(int64_t registrationKey) { (void)registrationKey; }
    /** The registered parameter's disabled mode changed; empty here. */
    virtual void UpdateDisabledMode(int64_t registrationKey) { (void)registrationKey; }

private:
    ZCFixedString<127> fName;
    TBitVector<uint32_t> fFlags;
    std::vector<ZCParamRegistrationData> fRegistrations;
    int32_t fLeadRegistration = -1;
    cALGORITHM* fAlgorithm = nullptr;
};

} // namespace qrQuarviV12_6_0_140
