#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "Model/Project/RegionTemplate.h"
#include "Sonnery/Sound/SNStretchParams.h"

namespace tonaro {

class SNSound;
class SNSoundCache;

/** The region kind of audio tracks: a sound, the frame of the stretched sound it starts at,
    its length with fractions of a tick, its time-stretch and pitch settings and the
    time-stretch caches of the sound it reads (its own, found by uniqueId(), or those of a
    sharing partner with the same material). Changed on the main thread under the locks of
    its track and song. */
class AudioRegion : public RegionTemplate {
public:
    /** Accepted ranges of the settings. */
    static constexpr float kMinPitch = 0.25f, kMaxPitch = 4.0f;
    static constexpr float kMinStretch = 0.1f, kMaxStretch = 10.0f;
    static constexpr uint32_t kMinFormantOrder = 8, kMaxFormantOrder = 512;
    static constexpr int32_t kMaxAlgo = 2;

    AudioRegion();
    ~AudioRegion() override;

    std::string description() const override;
    /** Copy playing the same sound object, which is marked shared. */
    std::shared_ptr<RegionTemplate> shallowCopy() const override;
    /** Copy with its own copy of the audio file in the temporary folder; a shallow copy
        when there is no file to copy. */
    std::shared_ptr<RegionTemplate> deepCopy() const override;

    /** A copy: an edit's queue gives the region its own sound while the views and the player read it. */
    std::shared_ptr<SNSound> sound() const { return sound_.load(); }
    /** The audio file name the region was loaded with when that file was missing or could
        not be read: the region stays, silent, and is saved with this name. */
    const std::optional<std::string>& missingFileName() const { return missingFileName_; }
    void setMissingFileName(std::optional<std::string> name) { missingFileName_ = std::move(name); }
    /** Nothing for the same sound; names the region after the sound's file (no notice). */
    void setSound(std::shared_ptr<SNSound> sound);
    /** First frame in the stretched sound. */
    uint32_t inPoint() const { return inPoint_; }
    void setInPoint(uint32_t frame) { inPoint_ = frame; }
    /** Length in ticks with fractions; length() follows it. */
    double lengthExact() const { return lengthExact_; }
    void setLengthExact(double ticks) { lengthExact_ = ticks; }
    /** Ignores 2^24 ticks or more; cuts release, then attack, to fit. */
    void setLength(uint32_t length) override;
    const SNStretchParams& elastiqueParams() const { return elastiqueParams_; }
    /** The stretch factor follows the song tempo. */
    bool autoStretch() const { return autoStretch_; }
    /** Process-wide id from 1, owner id of the region's own caches. */
    uint32_t uniqueId() const { return uniqueId_; }
    /** Cache refills may start while settings are applied. */
    bool autoFillCache() const { return autoFillCache_; }
    void setAutoFillCache(bool v) { autoFillCache_ = v; }
    /** While set, the stretch setters leave the caches alone: for a caller that rebuilds the
        lane's events right after, which updates them. */
    void setCacheUpdateDeferred(bool v) { cacheUpdateDeferred_ = v; }
    /** The region whose caches this one reads; nullptr when it has its own. A copy: a stretch
        edit on the main thread changes it while the playback thread and the loop precache read it. */
    std::shared_ptr<AudioRegion> cacheSharingRegion() const { return cacheSharingRegion_.load(); }
    /** Sets the partner without touching caches; updateSoundCacheAndShareWith() also does the caches. */
    void setCacheSharingRegion(std::shared_ptr<AudioRegion> region) {
        cacheSharingRegion_.store(std::move(region));
    }
    /** `region` is the sharing partner (nullptr: shares with nobody). */
    bool hasCacheSharingWith(const AudioRegion* region) const;
    /** The partner's unique id when sharing, else the own one. */
    uint32_t getCacheOwnerId() const;

    /** Stores accepted values (pitch and shift 0.25..4, algo 0..2, order 8..512); answers
        whether the sound must be processed again. */
    bool setPitch(float pitch, int32_t algo, float shift, uint32_t order);
    /** Stores accepted values (stretch 0.1..10, algo 0..2); answers whether the sound must
        be processed again. */
    bool setStretch(float stretch, int32_t algo);
    /** New factor with the in-point kept on the same source material and, with
        preserveOutPoint, the length scaled; cut at the end of the stretched sound. A
        negative secPerTick leaves the lengths alone. */
    bool setStretch(float stretch, bool preserveInPoint, bool preserveOutPoint, float secPerTick);
    /** Switches tempo following and applies sound tempo / song tempo. */
    virtual bool setAutoStretch(bool autoStretch, bool force, bool preserveOutPoint, float songTempo,
                                float secPerTick);
    /** Reads the partner's caches when it has the same material, else caches of its own. */
    void updateSoundCacheAndShareWith(const std::shared_ptr<AudioRegion>& partner);
    /** Makes sure a free temporary cache exists for the stretched-sound frame. */
    virtual void addTemporaryCacheForPos(uint32_t frame);
    /** Same sound object, in-point and stretch settings. */
    bool hasSameMaterialAs(const AudioRegion& other) const;

private:
    /** Fills the cache's first page; a sound file that cannot be read is logged, not thrown. */
    void precacheKeepingOn(SNSoundCache& cache) const;
    /** The settings to give caches; nullptr when no processing is in force. */
    const SNStretchParams* paramsInForce() const;
    void copyFieldsTo(AudioRegion& copy) const;
    void applyStretchSettingsOf(const AudioRegion& source);

    std::atomic<std::shared_ptr<SNSound>> sound_;
    std::optional<std::string> missingFileName_;
    uint32_t inPoint_ = 0;
    double lengthExact_ = 0;
    SNStretchParams elastiqueParams_;
    bool autoStretch_ = false;
    uint32_t uniqueId_;
    bool autoFillCache_ = true;
    bool cacheUpdateDeferred_ = false;
    std::atomic<std::shared_ptr<AudioRegion>> cacheSharingRegion_;
};

/** The region as an audio region, else nullptr. The exact class is tried first: it is
    almost every region of a sound lane, and the tempo step asks for each of them. */
inline AudioRegion* asAudioRegion(RegionTemplate* region) {
    if (region && typeid(*region) == typeid(AudioRegion)) return static_cast<AudioRegion*>(region);
    return dynamic_cast<AudioRegion*>(region);
}
inline const AudioRegion* asAudioRegion(const RegionTemplate* region) {
    return asAudioRegion(const_cast<RegionTemplate*>(region));
}

} // namespace tonaro
