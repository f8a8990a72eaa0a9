#include "hostrel/audiounit/AudioUnitViewController.h"

#include "hostrel/audiounit/QuarviAudioUnit.h"

namespace tonaro {

std::shared_ptr<QuarviAudioUnit> AudioUnitViewController::createAudioUnitWithComponentDescription(
    const platform::AudioComponentDescription& description, platform::OSStatus* error) {
    audioUnit = QuarviAudioUnit::create(description, error);
    return audioUnit;
}

} // namespace tonaro
