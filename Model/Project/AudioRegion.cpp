#include "Model/Project/AudioRegion.h"

#include "Sonnery/Sound/SNSound.h"

namespace tonaro {

AudioRegion::AudioRegion() = default;

AudioRegion::~AudioRegion() = default;

std::string AudioRegion::description() const {
    return "<AudioRegion | " + describeBaseFields() + ">";
}

bool AudioRegion::hasCacheSharingWith(const AudioRegion* region) const {
    return region && cacheSharingRegion_.get() == region;
}

bool AudioRegion::setAutoStretch(bool autoStretch, bool /*force*/, bool /*preserveOutPoint*/, float /*songTempo*/,
                                 float /*secPerTick*/) {
    autoStretch_ = autoStretch;
    return false;
}

void AudioRegion::addTemporaryCacheForPos(uint32_t /*frame*/) {}

} // namespace tonaro
