/*
 * Holds what the audio back ends share: time stamps for periods, the forwarding of hardware events
 * to the listener, and the choice of a device. Events are dropped while no listener is set. A
 * device handed in for testing wins over TONARO_AUDIO, which wins over probing for a sound card.
 */
#include "platform/AudioDevice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/HostTime.h"
#include "platform/NullAudioDevice.h"
#include "platform/SdlAudioDevice.h"

namespace platform {

AudioTimeStamp AudioDevice::periodTimeStamp(double sampleTime) {
    AudioTimeStamp ts;
    ts.mSampleTime = sampleTime;
    ts.mHostTime = hostTime();
    ts.mFlags = kAudioTimeStampSampleTimeValid | kAudioTimeStampHostTimeValid;
    return ts;
}

void AudioDevice::notifyInterruption(bool began) {
    // Loads the pointer once, so the null test and the call use the same listener even if
    // setListener() runs in between.
    if (AudioDeviceListener* l = listener_.load()) l->deviceInterruption(began);
}

void AudioDevice::notifyRouteChanged(uint32_t reason) {
    if (AudioDeviceListener* l = listener_.load()) l->deviceRouteChanged(reason);
}

void AudioDevice::notifyMediaServicesReset() {
    if (AudioDeviceListener* l = listener_.load()) l->deviceMediaServicesReset();
}

namespace {
std::mutex gTestDeviceLock;
std::shared_ptr<AudioDevice> gTestDevice; // guarded by gTestDeviceLock
} // namespace

void setDefaultAudioDeviceForTesting(std::shared_ptr<AudioDevice> device) {
    std::lock_guard guard(gTestDeviceLock);
    gTestDevice = std::move(device);
}

std::shared_ptr<AudioDevice> createDefaultAudioDevice() {
    {
        std::lock_guard guard(gTestDeviceLock);
        // Moving the pointer out makes the test device serve a single call.
        if (gTestDevice) return std::exchange(gTestDevice, nullptr);
    }
    const char* choice = std::getenv("TONARO_AUDIO");
    if (choice && std::strcmp(choice, "null") == 0) return std::make_shared<NullAudioDevice>();
    if (choice && std::strcmp(choice, "sdl") == 0) return std::make_shared<SdlAudioDevice>();
    if (choice && *choice)
        std::fprintf(stderr, "audio: unknown TONARO_AUDIO \"%s\", choosing the device automatically\n", choice);
    if (SdlAudioDevice::playbackDeviceOpens()) return std::make_shared<SdlAudioDevice>();
    std::fprintf(stderr, "audio: no sound card could be opened, using the null device\n");
    return std::make_shared<NullAudioDevice>();
}

uint32_t powerOfTwoAtMost(uint32_t n) {
    if (n == 0) return 0;
    uint32_t p = 1;
    // Comparing with n / 2 keeps the doubling from overflowing for large n; 1000 stops at 512,
    // since 512 > 500.
    while (p <= n / 2)
        p *= 2;
    return p;
}

} // namespace platform
