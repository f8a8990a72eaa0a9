#pragma once
// A function table bound by name from a loaded library.
// Bound on the main thread when the library loads; only read afterwards.
#include "hostrel/host/HostrelExport.h"

namespace qrQuarviV12_6_0_140::Utils {

class HOSTREL_API ZCDLLInterface {
public:
    virtual ~ZCDLLInterface() = default;
    /** Fills the name map with every name of the table and an empty address. */
    virtual void InitFuncPtrsAndMap() = 0;
    /** Copies the map's addresses into the slots and empties the map. */
    virtual void AssignFuncPtrsFromMap() = 0;
};

} // namespace qrQuarviV12_6_0_140::Utils
