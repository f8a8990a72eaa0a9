#pragma once
// The processor's numbered CPU type and display name, by which the algorithm runtime picks a
// native process variant.

#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"

/** Detects the processor at construction. This platform's detection finds nothing: the vendor
    stays "UnknownVendr", the model "UnknownCPUName" and the type 0 ("Generic"). */
class CCPUDetector {
public:
    CCPUDetector();

    uint32_t GetCPUType() const { return cpuType_; }
    uint32_t GetNumCPUCores() const { return cores_; }
    uint32_t GetNumCPUCoreThreads() const { return coreThreads_; }
    const char* GetCPUModelName() const { return modelName_.c_str(); }
    /** 10 "Generic Multi Core", 11 "Multi Core with AVX", 12 "Multi Core with AVX512", any other
        "Generic". */
    const char* GetCPUTypeString() const;

private:
    /** Fills the vendor, model name, family, model number, feature bits and core counts. */
    void _DetectCPU();

    qrQuarviV12_6_0_140::ZCFixedString<31> vendor_{"UnknownVendr"};
    qrQuarviV12_6_0_140::ZCFixedString<127> modelName_{"UnknownCPUName"};
    uint32_t features_ = 0;
    uint32_t family_ = 0;
    uint32_t model_ = 0;
    uint32_t cores_ = 0;
    uint32_t coreThreads_ = 0;
    uint32_t cpuType_ = 0;
};
