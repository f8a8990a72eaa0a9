// The test program starts with the library's managers stopped: the load entry's start is undone
// once, so that the tests that start and stop managers themselves begin from nothing. The load
// entry's own behaviour is checked in a process of its own (FrameworkLoadProbe).
#include "quarvilib/foundation/utils/ProcessServices.h"
#include "quarvilib/runtime/QuarviLibFramework.h"

namespace {

const bool gManagersStopped = [] {
    qrQuarviV12_6_0_140::QuarviLibFramework_Finalizer();
    qrQuarviV12_6_0_140::Utils::UtilitiesManagerInitFlags = 0; // the utilities keep the word
    return true;
}();

} // namespace
