#pragma once
// Per-block processing-time statistics that the instrument engine keeps for a monitor.

#include <atomic>
#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** Reference-counted (atomically); its statistics are written by the processing thread only. */
class ProfileMinMaxClient final : public FUnknown {
public:
    static constexpr FUID iid{0xFA97F05A, 0xBE4A4B3A, 0x97507E16, 0xD733D5B4};

    ProfileMinMaxClient() = default;
    ProfileMinMaxClient(const ProfileMinMaxClient&) = delete;
    ProfileMinMaxClient& operator=(const ProfileMinMaxClient&) = delete;

    /** FUnknown and the profile-client id. */
    tresult findInterface(const FUID& iid, void** obj) override;
    uint32_t retain() override { return uint32_t(++references_); }
    uint32_t release() override;

    /** Audio thread. One block of `samples` that took `ticks`. */
    void addBlock(int64_t samples, int64_t ticks);

    int64_t samples() const { return samples_; }
    int64_t ticks() const { return ticks_; }
    int64_t minimumTicks() const { return minimum_; }
    int64_t maximumTicks() const { return maximum_; }
    int64_t largestBlock() const { return largest_; }

private:
    ~ProfileMinMaxClient() = default;

    int64_t samples_ = 0;
    int64_t ticks_ = 0;
    int64_t minimum_ = 0;
    int64_t maximum_ = 0;
    int64_t largest_ = 0;
    std::atomic<int32_t> references_{1};
};

} // namespace Brimvale
