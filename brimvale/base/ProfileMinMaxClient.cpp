/*
 * Collects the total, shortest and longest processing time of the blocks reported to it, in an
 * object that deletes itself when its last reference is released. The count starts at 1, which
 * belongs to whoever created it.
 */
#include "brimvale/base/ProfileMinMaxClient.h"

#include <algorithm>

namespace Brimvale {

tresult ProfileMinMaxClient::findInterface(const FUID& id, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    if (id == FUnknown::iid || id == iid) {
        retain();
        *obj = this;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32_t ProfileMinMaxClient::release() {
    // The decrement's own result is used, so exactly one of several releasing threads sees 0.
    const int32_t left = --references_;
    if (left == 0) delete this;
    return uint32_t(std::max(left, 0));
}

void ProfileMinMaxClient::addBlock(int64_t samples, int64_t ticks) {
    // The first block sets the minimum itself; compared with the initial 0, a positive time would
    // not register.
    if (samples_ == 0) {
        ticks_ = minimum_ = maximum_ = ticks;
        largest_ = samples;
    } else {
        ticks_ += ticks;
        minimum_ = std::min(minimum_, ticks);
        maximum_ = std::max(maximum_, ticks);
        largest_ = std::max(largest_, samples);
    }
    samples_ += samples;
}

} // namespace Brimvale
