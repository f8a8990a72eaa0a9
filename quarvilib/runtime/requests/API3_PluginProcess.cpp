// The process methods: the process lock, activity, sample rate, bypass, mute and the host's state.
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/requests/QuarviAPI3Internal.h"

namespace qrQuarviV12_6_0_140::QuarviAPI3Internal {

int ProcessFunctionLock(Record& r) {
    auto* lock = r.Algorithm()->GetProcessSemaphoreIDPtr();
    return r.get_request_param<bool>("lock") ? lock->obtain() : lock->release();
}

int SetProcessActive(Record& r) {
    const bool active = r.get_request_param<bool>("active");
    return active != r.Algorithm()->GetProcessActive() ? r.Algorithm()->SetProcessActive(active) : 0;
}

int ChangeSampleRate(Record& r) {
    const int rate = r.get_request_param<int>("sample_rate");
    return rate != r.Algorithm()->GetSampleRate() ? r.Algorithm()->ChangeSampleRate(rate) : 0;
}

int SetBypass(Record& r) {
    const bool bypass = r.get_request_param<bool>("bypass");
    return bypass != r.Algorithm()->GetBypass() ? r.Algorithm()->SetBypass(bypass) : 0;
}

int SetMute(Record& r) { return r.Algorithm()->SetMute(r.get_request_param<bool>("mute")); }

int TransportChange(Record& r) {
    return r.Algorithm()->TransportChange(r.get_request_param<bool>("playing"), r.get_request_param<bool>("recording"),
                                          r.get_request_param<bool>("cycle_active"),
                                          r.get_request_param<int>("loop_start_samples"),
                                          r.get_request_param<int>("loop_end_samples"));
}

int UpdateHostTrackState(Record& r) {
    return r.Algorithm()->UpdateHostTrackState(r.get_request_param<bool>("armed"), r.get_request_param<bool>("monitoring"),
                                               r.get_request_param<bool>("auto_monitoring"));
}

} // namespace qrQuarviV12_6_0_140::QuarviAPI3Internal
