/*
 * Keeps an audio region's stretch and pitch settings, its place in the sound and its time-stretch
 * caches in step. The setters store accepted values and report whether the sound needs processing;
 * the four-argument setStretch() also moves the in-point, fits the length and updates the caches,
 * while setPitch() and the two-argument setStretch() leave the caches to the caller. Caches belong
 * to the sound and are found by owner id, which is the partner's while a region shares. Copies
 * take over the settings but get a new id and no partner.
 */
#include "Model/Project/AudioRegion.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "Model/File/FileManager.h"
#include "Model/Project/FormatText.h"
#include "Sonnery/Sound/SNSound.h"
#include "Sonnery/Sound/SNSoundCache.h"
#include "platform/NamedException.h"
#include "platform/UserDefaults.h"

namespace tonaro {

namespace {

// Relaxed order is enough where it is used: the ids must only differ, they order no other memory.
std::atomic<uint32_t> nextUniqueId{1};

// NaN fails both comparisons, so the setters ignore it like a value out of range.
bool inRange(float v, float lo, float hi) { return v >= lo && v <= hi; }

int32_t defaultAlgo() {
    const int64_t mode = platform::UserDefaults::standard().integerForKey("defaultElastiqueMode");
    return mode >= 0 && mode <= AudioRegion::kMaxAlgo ? static_cast<int32_t>(mode) : AudioRegion::kMaxAlgo;
}

std::string stemOf(const std::string& fileName) { return std::filesystem::path(fileName).stem().string(); }

} // namespace

AudioRegion::AudioRegion() : uniqueId_(nextUniqueId.fetch_add(1, std::memory_order_relaxed)) {
    elastiqueParams_.algo = defaultAlgo();
}

AudioRegion::~AudioRegion() = default;

std::string AudioRegion::description() const {
    // The local pointer keeps the sound alive until the text is formatted, even if another thread
    // replaces it.
    const std::shared_ptr<SNSound> sound = sound_.load();
    std::string tail;
    if (SNSoundCache::areElastiqueParamsEnabled(&elastiqueParams_)) {
        tail = formatText(" | stretch=%f | pitch=%f | algo=%u | autoStretch=%u", elastiqueParams_.stretch,
                          elastiqueParams_.pitch, static_cast<unsigned>(elastiqueParams_.algo),
                          static_cast<unsigned>(autoStretch_));
    }
    return formatText("<AudioRegion | pos=%u | length=%u | gain=%f | inPoint=%u | fadein=%u | fadeout=%u | "
                      "selected=%i | recording=%i | sound=%s%s>",
                      pos(), length(), gain(), inPoint_, attackTicks(), releaseTicks(), selected() ? 1 : 0,
                      recording() ? 1 : 0, sound ? sound->wavName().c_str() : "(null)", tail.c_str());
}

void AudioRegion::setSound(std::shared_ptr<SNSound> sound) {
    if (sound == sound_.load()) return;
    const std::string name = sound ? stemOf(sound->wavName()) : std::string();
    // Noted before the pointer is moved away below. Without a sound the region keeps the name it
    // has.
    const bool named = sound != nullptr;
    sound_.store(std::move(sound));
    if (named) setName(name, false);
}

// Length 100 with attack 80 and release 50 cuts release to 20 and leaves attack at 80.
// lengthExact_ is not touched here, so a caller that changes both stores it separately.
void AudioRegion::setLength(uint32_t length) {
    if (length >= kMaxLength) return;
    RegionTemplate::setLength(length);
    // Unsigned arithmetic as stored: release first, then attack.
    if (releaseTicks() > length - attackTicks()) setReleaseTicks(length - attackTicks());
    if (attackTicks() > length - releaseTicks()) setAttackTicks(length - releaseTicks());
}

bool AudioRegion::hasCacheSharingWith(const AudioRegion* region) const {
    return cacheSharingRegion_.load().get() == region;
}

// Loads the partner once, so the test and the use see the same region. It goes one step only: a
// partner's own partner is not followed.
uint32_t AudioRegion::getCacheOwnerId() const {
    const std::shared_ptr<AudioRegion> partner = cacheSharingRegion_.load();
    return partner ? partner->uniqueId() : uniqueId_;
}

// Each value is checked alone, so one out of range is skipped while the others are stored. The
// answer is true only for a change that can be heard: a new algo counts when stretch or pitch is
// not 1, the formant values when pitch is not 1 and algo is 0. The later tests read what was
// stored just above, so the order matters. At stretch 1 and pitch 1, going from algo 2 to 0 stores
// it and returns false.
bool AudioRegion::setPitch(float pitch, int32_t algo, float shift, uint32_t order) {
    SNStretchParams& p = elastiqueParams_;
    bool result = false;
    if (inRange(pitch, kMinPitch, kMaxPitch) && pitch != p.pitch) {
        p.pitch = pitch;
        result = true;
    }
    if (algo >= 0 && algo <= kMaxAlgo && algo != p.algo) {
        p.algo = algo;
        result = result || p.stretch != 1 || p.pitch != 1;
    }
    if (inRange(shift, kMinPitch, kMaxPitch) && shift != p.formantShift) {
        p.formantShift = shift;
        result = result || (p.pitch != 1 && p.algo == 0);
    }
    if (order >= kMinFormantOrder && order <= kMaxFormantOrder && order != p.formantOrder) {
        p.formantOrder = static_cast<uint16_t>(order);
        result = result || (p.pitch != 1 && p.algo == 0);
    }
    return result;
}

bool AudioRegion::setStretch(float stretch, int32_t algo) {
    SNStretchParams& p = elastiqueParams_;
    bool result = false;
    if (inRange(stretch, kMinStretch, kMaxStretch) && stretch != p.stretch) {
        p.stretch = stretch;
        result = true;
    }
    if (algo >= 0 && algo <= kMaxAlgo && algo != p.algo) {
        p.algo = algo;
        result = result || p.stretch != 1 || p.pitch != 1;
    }
    return result;
}

bool AudioRegion::setStretch(float stretch, bool preserveInPoint, bool preserveOutPoint, float secPerTick) {
    // Read before the setter below overwrites it; the in-point and the length both scale by new /
    // old factor.
    const float oldStretch = elastiqueParams_.stretch;
    // Passing the current algo means only the factor can change. A factor out of range or equal to
    // the old one ends here with nothing touched.
    if (!setStretch(stretch, elastiqueParams_.algo)) return false;
    const std::shared_ptr<SNSound> sound = sound_.load();
    const float rate = sound ? sound->sampleRate() : 0.0f;
    const double stretchedLength = sound ? static_cast<double>(sound->bufferLength()) * stretch : 0.0;
    if (preserveInPoint && rate > 0) {
        // The in-point counts stretched frames, so it grows with the factor: frame 44100 at
        // stretch 1 becomes 88200 at stretch 2. The clamp keeps it two frames before the end, or
        // at 0 in a sound shorter than that.
        const double in = static_cast<double>(inPoint_) / rate / oldStretch * rate * stretch;
        inPoint_ = static_cast<uint32_t>(std::clamp(in, 0.0, std::max(0.0, stretchedLength - 2)));
    }
    if (secPerTick >= 0 && preserveOutPoint && secPerTick > 0) {
        // From stretch 1 to 1.5, 7.5 ticks become 11.25 and the whole length rounds up to 12, so
        // the last partial tick is covered. The base setter is called directly, which skips the
        // fade trimming of setLength(); clampAttackRelease() below follows up.
        lengthExact_ = static_cast<float>(lengthExact_) * secPerTick * stretch / oldStretch / secPerTick;
        RegionTemplate::setLength(std::max<uint32_t>(1, static_cast<uint32_t>(std::ceil(lengthExact_))));
    }
    if (secPerTick >= 0 && rate > 0 && secPerTick > 0) {
        // Frames per tick. This cut also applies without preserveOutPoint, as a smaller factor
        // shortens the sound under an unchanged length. With 480 frames per tick, in-point 0, 11
        // ticks and 5041 stretched frames, the end 5280 lies past the sound: the exact length
        // becomes 5040 / 480 = 10.5 and the whole length 10, rounded down to stay inside.
        const double fpt = rate * secPerTick;
        const double end = std::trunc(inPoint_ + lengthExact_ * fpt);
        if (stretchedLength <= end) {
            lengthExact_ = (std::trunc(stretchedLength - 1) - inPoint_) / fpt;
            RegionTemplate::setLength(static_cast<uint32_t>(std::max(0.0, std::floor(lengthExact_))));
        }
    }
    clampAttackRelease();
    // Offers the present partner again: if the new factor makes the material differ, the sharing
    // ends and the region gets caches of its own.
    if (!cacheUpdateDeferred_) updateSoundCacheAndShareWith(cacheSharingRegion_.load());
    return true;
}

// The factor is sound tempo / song tempo: a sound of 120 in a song of 100 is stretched to 1.2. It
// is clamped first because setStretch() refuses values out of range instead of limiting them.
// Switching off keeps the factor in force. With usable tempos the answer is that of setStretch(),
// so it is false when the factor stays the same, even though the flag changed.
bool AudioRegion::setAutoStretch(bool autoStretch, bool force, bool preserveOutPoint, float songTempo,
                                 float secPerTick) {
    if (autoStretch == autoStretch_ && !force) return false;
    autoStretch_ = autoStretch;
    const std::shared_ptr<SNSound> sound = sound_.load();
    if (autoStretch_ && songTempo > 0 && sound && sound->tempo() > 0) {
        const float factor = std::clamp(sound->tempo() / songTempo, kMinStretch, kMaxStretch);
        return setStretch(factor, true, preserveOutPoint, secPerTick);
    }
    clampAttackRelease();
    return true;
}

bool AudioRegion::hasSameMaterialAs(const AudioRegion& other) const {
    return sound_.load() == other.sound_.load() && inPoint_ == other.inPoint_ &&
           SNSoundCache::areElastiqueParams(elastiqueParams_, other.elastiqueParams_);
}

const SNStretchParams* AudioRegion::paramsInForce() const {
    return SNSoundCache::areElastiqueParamsEnabled(&elastiqueParams_) ? &elastiqueParams_ : nullptr;
}

void AudioRegion::precacheKeepingOn(SNSoundCache& cache) const {
    // A file that cannot be read leaves the cache empty; the edit and the other regions go on.
    try {
        cache.precache();
    } catch (const platform::NamedException& e) {
        const std::shared_ptr<SNSound> sound = sound_.load();
        std::fprintf(stderr, "audio region: precaching %s failed: %s\n", sound ? sound->path().c_str() : "(null)",
                     e.what());
    }
}

// Ends in one of three states. Without a sound only the partner is remembered; with a partner of
// the same material its caches are read; otherwise the region has no partner and uses caches under
// its own id. Passing the region itself counts as no partner.
void AudioRegion::updateSoundCacheAndShareWith(const std::shared_ptr<AudioRegion>& partner) {
    const std::shared_ptr<SNSound> sound = sound_.load();
    if (!sound) {
        cacheSharingRegion_.store(partner.get() == this ? nullptr : partner);
        return;
    }
    if (partner && partner.get() != this && hasSameMaterialAs(*partner)) {
        const std::shared_ptr<AudioRegion> current = cacheSharingRegion_.load();
        if (current == partner) return;
        // Coming from no partner, the region may still have caches under its own id, which nobody
        // would read once it shares.
        if (!current) {
            for (const auto& cache : sound->getCachesWithOwnerId(uniqueId_)) sound->deleteCache(cache.get());
        }
        cacheSharingRegion_.store(partner);
        return;
    }
    // Cleared before the own caches are set up, so getCacheOwnerId() answers with the region's own
    // id from here on.
    cacheSharingRegion_.store(nullptr);
    // A tempo step updates every region twice: the list of caches reuses one buffer per
    // thread (taken out while in use, so a nested call gets one of its own).
    thread_local std::vector<std::shared_ptr<SNSoundCache>> spare;
    std::vector<std::shared_ptr<SNSoundCache>> caches;
    caches.swap(spare);
    sound->getCachesWithOwnerId(uniqueId_, caches);
    if (caches.empty()) {
        // The buffer goes back before precaching.
        spare.swap(caches);
        if (SNSoundCache* cache = sound->addCacheForPos(inPoint_, paramsInForce(), uniqueId_, true))
            precacheKeepingOn(*cache);
        return;
    }
    for (const auto& cache : caches) {
        // With autoFillCache_ off, filling is held back while position and settings change one
        // after the other; it is allowed again afterwards whatever the flag says.
        cache->setAllowFilling(autoFillCache_);
        cache->setPosition(inPoint_);
        SNStretchParams params = elastiqueParams_;
        cache->setElastiqueParams(&params, false);
        cache->setAllowFilling(true);
    }
    // Drops the references but keeps the capacity; otherwise the thread's spare list would keep
    // caches alive after the sound deletes them.
    caches.clear();
    spare.swap(caches);
}

void AudioRegion::addTemporaryCacheForPos(uint32_t frame) {
    const std::shared_ptr<SNSound> sound = sound_.load();
    if (!sound) return;
    // While sharing, the temporary cache is filed under the partner's id, where this region looks
    // for its caches.
    const uint32_t owner = getCacheOwnerId();
    if (sound->getUnusedCacheForPos(frame, paramsInForce(), owner)) return;
    if (SNSoundCache* cache = sound->addCacheForPos(frame, paramsInForce(), owner, false)) precacheKeepingOn(*cache);
}

// Leaves out the sound, the stretch settings and the cache partner: the copy methods set the first
// two themselves, and the copy starts without a partner.
void AudioRegion::copyFieldsTo(AudioRegion& copy) const {
    copyBaseFieldsTo(copy);
    copy.setRecording(false);
    copy.lengthExact_ = lengthExact_;
    copy.inPoint_ = inPoint_;
    copy.missingFileName_ = missingFileName_;
}

void AudioRegion::applyStretchSettingsOf(const AudioRegion& source) {
    // Song tempo 0 skips the factor calculation, so only the flag is taken over; the factor itself
    // comes from the next call.
    setAutoStretch(source.autoStretch_, false, false, 0, 0);
    // Plain stores: the copy has the same material, nothing to process here.
    setStretch(source.elastiqueParams_.stretch, source.elastiqueParams_.algo);
    setPitch(source.elastiqueParams_.pitch, source.elastiqueParams_.algo, source.elastiqueParams_.formantShift,
             source.elastiqueParams_.formantOrder);
}

std::shared_ptr<RegionTemplate> AudioRegion::shallowCopy() const {
    auto copy = std::make_shared<AudioRegion>();
    copyFieldsTo(*copy);
    const std::shared_ptr<SNSound> sound = sound_.load();
    copy->setSound(sound);
    // Both regions now play one sound object, so it has to know that its file is no longer used by
    // a single region.
    if (sound) sound->setSharedAudioFile(true);
    copy->applyStretchSettingsOf(*this);
    return copy;
}

std::shared_ptr<RegionTemplate> AudioRegion::deepCopy() const {
    const std::shared_ptr<SNSound> own = sound_.load();
    if (!own || own->path().empty()) return shallowCopy();
    const std::filesystem::path source = own->path();
    const std::filesystem::path target = FileManager::sharedInstance().tempDir() / source.filename();
    auto sound = std::make_shared<SNSound>();
    // If the file cannot be copied, or the copy cannot be opened, the result still plays, through
    // the shared sound.
    if (!FileManager::sharedInstance().copyPath(source, target, true) || !sound->setAudioFile(target.string())) {
        return shallowCopy();
    }
    // A tempo that the copied file itself supplies wins; the original's is taken only when there
    // is none, so tempo following still has a value to work with.
    if (sound->tempo() <= 0) sound->setTempo(own->tempo());
    sound->copyWaveformCacheFromSound(own.get());
    sound->setSaveWaveformCacheToFile(true);
    sound->setCachingRequired(true);
    auto copy = std::make_shared<AudioRegion>();
    copyFieldsTo(*copy);
    // Stored directly, so the name is set by hand in the next line as setSound() would do it.
    copy->sound_.store(std::move(sound));
    copy->setName(stemOf(target.filename().string()), false);
    copy->applyStretchSettingsOf(*this);
    return copy;
}

} // namespace tonaro
