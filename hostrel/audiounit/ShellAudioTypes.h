#pragma once
// The platform's audio records and codes under the names the shell's audio unit code uses.
// Types only: plain records and codes any thread may copy; the unit and its kernel pass them on
// the main thread while setting up busses and on the audio render thread while rendering.
#include "platform/AudioTypes.h"

namespace tonaro::shellaudio {

using platform::AudioBuffer;
using platform::AudioBufferList;
using platform::AudioTimeStamp;
using platform::kAudioUnitErr_InvalidElement;
using platform::kAudioUnitErr_NoConnection;
using platform::kAudioUnitErr_TooManyFramesToProcess;
using platform::kAudioUnitRenderAction_OutputIsSilence;
using platform::OSStatus;

} // namespace tonaro::shellaudio
