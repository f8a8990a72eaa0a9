#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/requests/QuarviAPI3Internal.h"

namespace qrQuarviV12_6_0_140::QuarviAPI3Internal {

int GetAutomationControlResetState(Record& r) {
    const int index = r.get_request_param<int>("control_index");
    r.Result()["reset_state"] = r.Algorithm()->GetAutomationControlResetState(index);
    return 0;
}

int SetCanControlDAWMixer(Record& r) {
    const int result = r.Algorithm()->SetCanControlDAWMixer();
    r.set_error_and_message(result, "SetCanControlDAWMixer returned an error");
    return result;
}

} // namespace qrQuarviV12_6_0_140::QuarviAPI3Internal
