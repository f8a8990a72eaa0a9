#pragma once

#include <cstdint>
#include <memory>

#include "Model/Project/RegionTemplate.h"
#include "Sonnery/Sound/SNStretchParams.h"

namespace tonaro {

class SNSound;

/** The region kind of audio tracks: a sound, the frame it starts at, its length with
    fractions of a tick and its time-stretch settings. Minimal form: the fields the song
    reads and writes; stretching, cache sharing and copies come with the audio region. */
class AudioRegion : public RegionTemplate {
public:
    AudioRegion();
    ~AudioRegion() override;

    std::string description() const override;

    const std::shared_ptr<SNSound>& sound() const { return sound_; }
    void setSound(std::shared_ptr<SNSound> sound) { sound_ = std::move(sound); }
    /** First frame in the stretched sound. */
    uint32_t inPoint() const { return inPoint_; }
    void setInPoint(uint32_t frame) { inPoint_ = frame; }
    /** Length in ticks with fractions; length() follows it. */
    double lengthExact() const { return lengthExact_; }
    void setLengthExact(double ticks) { lengthExact_ = ticks; }
    const SNStretchParams& elastiqueParams() const { return elastiqueParams_; }
    /** The stretch factor follows the song tempo. */
    bool autoStretch() const { return autoStretch_; }
    /** Cache refills may start while settings are applied. */
    bool autoFillCache() const { return autoFillCache_; }
    void setAutoFillCache(bool v) { autoFillCache_ = v; }
    /** The region whose caches this one reads; nullptr when it has its own. */
    const std::shared_ptr<AudioRegion>& cacheSharingRegion() const { return cacheSharingRegion_; }
    void setCacheSharingRegion(std::shared_ptr<AudioRegion> region) { cacheSharingRegion_ = std::move(region); }
    /** `region` is the one whose caches this region reads. */
    bool hasCacheSharingWith(const AudioRegion* region) const;

    /** Switches tempo following; answers whether the region changed. Minimal form: stores
        the flag and changes nothing else. */
    virtual bool setAutoStretch(bool autoStretch, bool force, bool preserveOutPoint, float songTempo,
                                float secPerTick);
    /** Prepares a time-stretch cache at the sound frame. Minimal form: nothing to prepare. */
    virtual void addTemporaryCacheForPos(uint32_t frame);

private:
    std::shared_ptr<SNSound> sound_;
    uint32_t inPoint_ = 0;
    double lengthExact_ = 0;
    SNStretchParams elastiqueParams_;
    bool autoStretch_ = false;
    bool autoFillCache_ = true;
    std::shared_ptr<AudioRegion> cacheSharingRegion_;
};

} // namespace tonaro
