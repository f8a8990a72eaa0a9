#pragma once
// The audio-unit vocabulary that the I/O unit, hosted units and inter-app units share:
// status codes, property scopes and the render callback.

#include <cstdint>

#include "platform/AudioTypes.h"

namespace platform {

// Statuses.
constexpr OSStatus kAudioParamError = -50;
constexpr OSStatus kAudioUnitErr_InvalidProperty = -10879;
constexpr OSStatus kAudioUnitErr_InvalidParameter = -10878;
constexpr OSStatus kAudioUnitErr_InvalidElement = -10877;
constexpr OSStatus kAudioUnitErr_NoConnection = -10876;
constexpr OSStatus kAudioUnitErr_FailedInitialization = -10875;
constexpr OSStatus kAudioUnitErr_TooManyFramesToProcess = -10874;
constexpr OSStatus kAudioUnitErr_FormatNotSupported = -10868;
constexpr OSStatus kAudioUnitErr_Uninitialized = -10867;
constexpr OSStatus kAudioUnitErr_CannotDoInCurrentContext = -10863;
constexpr OSStatus kAudioUnitErr_Initialized = -10849;
constexpr OSStatus kAudioComponentErr_NotFound = -66748;

/** Scopes of a unit's properties (formats, enabling, channel counts). */
enum class AudioUnitScope : uint32_t { Global = 0, Input = 1, Output = 2 };

/** Render and input callbacks: context, action flags, time stamp, element (bus), frames,
    buffers (nullptr for the I/O unit's input callback). Audio thread. */
using AURenderCallback = OSStatus (*)(void* context, uint32_t* actionFlags, const AudioTimeStamp* timeStamp,
                                      uint32_t bus, uint32_t frames, AudioBufferList* data);

} // namespace platform
