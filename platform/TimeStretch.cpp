/*
 * Chooses which back end makes a time-stretch instance and holds the argument checks the back ends
 * share. createInstance passes the setup on unchecked, so validating it is up to the factory it
 * calls. The installed factory is one process-wide atomic pointer, where null stands for Rubber
 * Band.
 */
#include "platform/TimeStretch.h"

#include <atomic>
#include <cmath>

namespace platform {
namespace {

constexpr float kMinSampleRate = 8000, kMaxSampleRate = 192000;
constexpr uint32_t kMaxChannels = 8;
constexpr uint32_t kMaxFramesPerProcess = 16384;
constexpr float kMaxFactor = 100;
// Products such as 0.25 x 0.1 must meet a smallest factor of 0.025 despite rounding.
constexpr float kCombinedFactorTolerance = 1e-5f;

std::atomic<TimeStretch::Factory> installedFactory{nullptr};

bool isFactor(float f) {
    return std::isfinite(f) && f > 0 && f <= kMaxFactor;
}

} // namespace

TimeStretchStatus TimeStretch::createInstance(std::unique_ptr<TimeStretch>& instance,
                                              const TimeStretchSetup& setup) {
    // Loaded once, so the pointer tested is the one called even if setFactory runs meanwhile.
    const Factory factory = installedFactory.load(std::memory_order_acquire);
    return factory ? factory(instance, setup) : createRubberBandTimeStretch(instance, setup);
}

void TimeStretch::setFactory(Factory factory) {
    installedFactory.store(factory, std::memory_order_release);
}

bool TimeStretch::isValidSetup(const TimeStretchSetup& setup) {
    // A NaN sample rate fails its range comparisons and is rejected.
    return setup.maxFramesPerProcess > 0 && setup.maxFramesPerProcess <= kMaxFramesPerProcess &&
           setup.channels > 0 && setup.channels <= kMaxChannels && setup.sampleRate >= kMinSampleRate &&
           setup.sampleRate <= kMaxSampleRate && setup.mode >= 0 && setup.mode <= 2 &&
           isFactor(setup.minCombinedFactor);
}

bool TimeStretch::areValidFactors(float stretch, float pitch, const TimeStretchSetup& setup) {
    // Both factors are checked on their own first, as two negative ones would have a positive
    // product. With a minimum of 0.1, 0.5 x 0.2 passes and 0.5 x 0.1 does not.
    return isFactor(stretch) && isFactor(pitch) &&
           stretch * pitch >= setup.minCombinedFactor * (1 - kCombinedFactorTolerance);
}

} // namespace platform
