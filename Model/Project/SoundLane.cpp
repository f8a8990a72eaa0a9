#include "Model/Project/SoundLane.h"

#include "Model/Project/FormatText.h"

namespace tonaro {

SoundLane::SoundLane() {
    setInputType(0, 0, false, true, false);
}

SoundLane::~SoundLane() = default;

std::string SoundLane::description() const {
    return describeTrackFields("SoundLane") +
           formatText(" | inputType=%i | inputId=%u | inputChannels=%i>", inputType_, inputId_, stereo_ ? 2 : 1);
}

void SoundLane::setInputType(int32_t type, uint32_t inputId, bool stereo, bool /*connect*/, bool /*force*/) {
    inputType_ = type;
    inputId_ = inputId;
    stereo_ = stereo;
}

void SoundLane::setMonitoring(bool monitoring, bool /*updateUI*/) {
    monitoring_ = monitoring;
}

} // namespace tonaro
