#pragma once
// The diagnostics reporter of one running shell instance: registered in "active_shells" with the
// path of the shell bundle. Without a diagnostics configuration it does nothing.
// Main thread, at the unit's start.

#include "hostrel/host/HostrelExport.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/scan/ZCQuarviRedisReporter.h"

namespace qrQuarviV12_6_0_140 {

class HOSTREL_API ZCShellRedisReporter : public Redis::ZCQuarviRedisReporter {
public:
    static constexpr const char* kCollection = "active_shells";

    /** The audio unit passes "Hostrel-AUv3". */
    explicit ZCShellRedisReporter(const char* name);
    ~ZCShellRedisReporter() override = default;

    /** Writes the field "path" (the bundle's native path) into the instance's hash, when connected. */
    void report_instance(const FM::ZCStPath& shellBundle);
};

} // namespace qrQuarviV12_6_0_140
