#pragma once
// The base of the tests' own algorithms: every process-side hook answers nothing.
#include "quarvilib/runtime/cALGORITHM.h"

namespace tonaro::testing {

class SilentAlgorithm : public qrQuarviV12_6_0_140::cALGORITHM {
public:
    using cALGORITHM::cALGORITHM;

protected:
    Buffer* UpdateParamSelf(unsigned long) override { return nullptr; }
    Buffer* UpdateAlgSelf() override { return nullptr; }
    Buffer* InitAlgSelf() override { return nullptr; }
    int UpdateDisplaySelf(unsigned long) override { return 0; }
    int GetInitialStatesSelf(char*) override { return 0; }
};

} // namespace tonaro::testing
