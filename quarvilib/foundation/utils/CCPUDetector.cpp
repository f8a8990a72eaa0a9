#include "quarvilib/foundation/utils/CCPUDetector.h"

#include "quarvilib/foundation/utils/CPUTypeClassification.h"

CCPUDetector::CCPUDetector() {
    _DetectCPU();
    cpuType_ = ClassifyCPUType(vendor_.c_str(), family_, model_, features_);
}

const char* CCPUDetector::GetCPUTypeString() const {
    switch (cpuType_) {
    case 10:
        return "Generic Multi Core";
    case 11:
        return "Multi Core with AVX";
    case 12:
        return "Multi Core with AVX512";
    default:
        return "Generic";
    }
}

void CCPUDetector::_DetectCPU() {
    // Nothing to detect on this platform: the fields keep their initial values.
}
