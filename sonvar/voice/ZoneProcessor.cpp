#include "sonvar/voice/ZoneProcessor.h"

#include "sonvar/core/VoiceProcessor.h"

namespace Sonvar {

int32_t ZoneProcessor::getVoiceProcessorSize() const {
    return int32_t(sizeof(VoiceProcessor));
}

} // namespace Sonvar
