/*
 * Maps samples to keys, moves their sounds in and out of memory and works out the gains of a
 * note's voices. Mapping writes key ranges into the samples; a note then looks up the samples for
 * its key, drops those that cannot sound and weights the rest by grading and cross-fade. The
 * sample list sits behind a one-count semaphore that load() and unload() hold throughout, so the
 * note path tries it without waiting. Methods that already hold it must not call others that take
 * it. Instrument ids are tracked in a registry shared by the process.
 */
#include "Model/Instr/Instrument.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "Model/Instr/Sample.h"
#include "Model/Project/FormatText.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/NamedException.h"

namespace tonaro {

namespace {

// Keeps a voice just above silence when its neighbour lies exactly on the key: for key 60 with
// bases 72 and 60, the first would otherwise weigh 1 - 12 / 12 = 0.
constexpr float kMinCrossfadeWeight = 0.001f;
constexpr int kGradingTopKey = 128;

/** The ids of living instruments and the last id handed out, so that new ids never collide. */
struct InstrIdRegistry {
    std::mutex mutex;
    // A multiset, because several living instruments may carry the same id and each needs its own
    // entry.
    std::multiset<uint32_t> liveIds; // guarded by mutex
    uint32_t lastIssued = 0;         // guarded by mutex

    static InstrIdRegistry& shared() {
        static auto* registry =
            new InstrIdRegistry(); // lives for the process: instruments die on other threads at exit
        return *registry;
    }
    void replace(uint32_t oldId, uint32_t newId) {
        std::lock_guard<std::mutex> lock(mutex);
        // Erasing through the iterator removes one entry; erasing by value would also drop those
        // of other instruments with this id. An id of 0 means unset and is never entered.
        if (oldId != 0) liveIds.erase(liveIds.find(oldId));
        if (newId != 0) liveIds.insert(newId);
    }
};

// Raises the flag for a scope and lowers it on every way out, including an exception.
class LoadingFlag final {
public:
    explicit LoadingFlag(std::atomic<bool>& flag) : flag_(flag) {
        flag_.store(true, std::memory_order_release);
    }
    ~LoadingFlag() { flag_.store(false, std::memory_order_release); }
    LoadingFlag(const LoadingFlag&) = delete;
    LoadingFlag& operator=(const LoadingFlag&) = delete;

private:
    std::atomic<bool>& flag_;
};

bool canSound(const Sample& sample) {
    const auto& sound = sample.sound();
    return sound && sound->loaded() && !sound->underEditing() && sample.gain() > 0;
}

} // namespace

Instrument::Instrument() = default;

Instrument::Instrument(int32_t type) : type_(type) {}

Instrument::~Instrument() {
    // A new id of 0 only withdraws the old entry.
    InstrIdRegistry::shared().replace(instrId_, 0);
}

// The id is not entered in liveIds here; that happens in setInstrId(). Until then lastIssued keeps
// it from being handed out twice: two calls in second 1000 give 1000 and 1001. The test for 0
// skips the unset value should the counter wrap.
uint32_t Instrument::getNewInstrId() {
    InstrIdRegistry& registry = InstrIdRegistry::shared();
    std::lock_guard<std::mutex> lock(registry.mutex);
    uint32_t id = std::max(uint32_t(std::time(nullptr)), registry.lastIssued + 1);
    while (id == 0 || registry.liveIds.count(id) != 0)
        ++id;
    registry.lastIssued = id;
    return id;
}

// A black key shares the index of the white key below it: 61 gives 5 * 7 + 0 = 35, just like 60.
uint8_t Instrument::getWhiteKeyIndexOfKey(uint8_t key) {
    static constexpr uint8_t kWhiteKeyOfSemitone[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
    return uint8_t((key / 12) * 7 + kWhiteKeyOfSemitone[key % 12]);
}

void Instrument::setInstrId(uint32_t id) {
    if (id == instrId_) return;
    InstrIdRegistry::shared().replace(instrId_, id);
    instrId_ = id;
}

// The bounds limit each other, so the order of the two setters matters. From 0..84 to 90..100, the
// highest key must be set first, or the lowest is stored as 84; to move a range down, set the
// lowest first.
void Instrument::setLowestKey(uint8_t key) {
    lowestKey_ = std::min(key, highestKey_);
}

void Instrument::setHighestKey(uint8_t key) {
    highestKey_ = std::max(key, lowestKey_);
}

// The clamp uses the bounds of this moment; moving them later does not adjust the stored key.
void Instrument::setVolumeGradingKey(uint8_t key) {
    if (key < lowestKey_)
        volumeGradingKey_ = lowestKey_;
    else if (key < highestKey_)
        volumeGradingKey_ = key;
    else
        volumeGradingKey_ = uint8_t(highestKey_ - 1);
}

// ---- Samples ----

std::vector<std::shared_ptr<Sample>> Instrument::getSamples() const {
    platform::SemaphoreGuard guard(samplesLock_);
    return samples_;
}

std::vector<std::string> Instrument::getSamplePaths() const {
    platform::SemaphoreGuard guard(samplesLock_);
    std::vector<std::string> paths;
    // A sample without a sound adds an empty string, so that positions match the sample list.
    for (const auto& sample : samples_)
        paths.push_back(sample->sound() ? sample->sound()->path() : std::string());
    return paths;
}

uint32_t Instrument::getSampleCount() const {
    platform::SemaphoreGuard guard(samplesLock_);
    return uint32_t(samples_.size());
}

int Instrument::getIndexOfSample(const Sample* sample) const {
    platform::SemaphoreGuard guard(samplesLock_);
    for (size_t i = 0; i < samples_.size(); ++i)
        if (samples_[i].get() == sample) return int(i);
    return -1;
}

std::shared_ptr<Sample> Instrument::getSampleAtIndex(uint32_t index) const {
    platform::SemaphoreGuard guard(samplesLock_);
    return index < samples_.size() ? samples_[index] : nullptr;
}

std::shared_ptr<Sample> Instrument::getSampleWithName(const std::string& name) const {
    if (name.empty()) return nullptr;
    platform::SemaphoreGuard guard(samplesLock_);
    for (const auto& sample : samples_)
        if (sample->name() == name) return sample;
    return nullptr;
}

std::shared_ptr<Sample> Instrument::getSampleWithWavName(const std::string& wavName) const {
    if (wavName.empty()) return nullptr;
    platform::SemaphoreGuard guard(samplesLock_);
    for (const auto& sample : samples_)
        if (sample->sound() && sample->sound()->wavName() == wavName) return sample;
    return nullptr;
}

std::shared_ptr<Sample> Instrument::getSampleWithBaseKey(uint8_t key) const {
    platform::SemaphoreGuard guard(samplesLock_);
    for (const auto& sample : samples_)
        if (sample->baseKey() == key) return sample;
    return nullptr;
}

std::vector<std::shared_ptr<Sample>> Instrument::getSamplesForKey(uint8_t key) const {
    platform::SemaphoreGuard guard(samplesLock_);
    return samplesForKeyLocked(key);
}

// An empty answer can mean that the list is busy or that no sample plays the key.
std::vector<std::shared_ptr<Sample>> Instrument::tryGetSamplesForKey(uint8_t key) const {
    // The lock is held for the whole of a load from disk.
    if (!samplesLock_.tryWait()) return {};
    std::vector<std::shared_ptr<Sample>> samples = samplesForKeyLocked(key);
    samplesLock_.signal();
    return samples;
}

std::vector<std::shared_ptr<Sample>> Instrument::samplesForKeyLocked(uint8_t key) const {
    std::vector<std::shared_ptr<Sample>> answer;
    const size_t n = samples_.size();
    for (size_t i = 0; i < n; ++i) {
        const Sample::KeyRange range = samples_[i]->keyRange();
        const uint64_t last = uint16_t(range.location + range.length - 1);
        const bool covers = range.location <= key && key <= last;
        // First and last go by list position, so this relies on sorted samples. With lowestKey 21,
        // a first range of 21..40 also plays key 10, but one starting at 30 does not play key 25.
        // The upper end mirrors this.
        const bool belowFirst = i == 0 && key < range.location && range.location <= lowestKey_;
        const bool aboveLast = i == n - 1 && key > last && last >= highestKey_;
        if (covers || belowFirst || aboveLast) answer.push_back(samples_[i]);
    }
    return answer;
}

std::shared_ptr<Sample> Instrument::addSample() {
    auto sample = std::make_shared<Sample>();
    platform::SemaphoreGuard guard(samplesLock_);
    samples_.push_back(sample);
    return sample;
}

void Instrument::removeSample(const std::shared_ptr<Sample>& sample) {
    platform::SemaphoreGuard guard(samplesLock_);
    // Compares pointers; a sample that is not in the list changes nothing.
    std::erase(samples_, sample);
}

void Instrument::removeAllSamples() {
    platform::SemaphoreGuard guard(samplesLock_);
    samples_.clear();
}

void Instrument::sortSamples() {
    platform::SemaphoreGuard guard(samplesLock_);
    // Stable, so samples that compare equal keep their order.
    std::stable_sort(samples_.begin(), samples_.end(),
                     [](const auto& a, const auto& b) { return a->compare(*b) < 0; });
}

// Each range starts right after the previous sample's and ends halfway to the next base key. With
// keys 0..84 and bases 40, 50 and 61 the ranges become 0..45, 46..55 and 56..84. When `all` is
// false, mapped samples keep their range, yet still set where an unmapped successor starts.
void Instrument::autoMapSamples(bool all) {
    // Sorting takes samplesLock itself, so it must finish before the guard below; the other way
    // round the thread would wait for itself.
    sortSamples();
    platform::SemaphoreGuard guard(samplesLock_);
    const size_t n = samples_.size();
    for (size_t i = 0; i < n; ++i) {
        Sample& sample = *samples_[i];
        if (!all && sample.keyRange().length != 0) continue;
        uint64_t low = lowestKey_;
        if (i > 0) low = samples_[i - 1]->keyRange().location + samples_[i - 1]->keyRange().length;
        int high = highestKey_;
        if (i + 1 < n) {
            const int base = sample.baseKey();
            const auto distance = int16_t(samples_[i + 1]->baseKey() - base);
            high = base + distance / 2;
        }
        const auto low8 = uint8_t(low);
        const auto high8 = uint8_t(high);
        // The maximum guarantees at least one key. With three samples at base 60, the second
        // starts at 61 but would end at 60, so it gets key 61 alone.
        sample.setKeyRange({low8, uint64_t(std::max(low8, high8) - low8 + 1)});
    }
}

void Instrument::calculateWaveformCaches() {
    platform::SemaphoreGuard guard(samplesLock_);
    for (const auto& sample : samples_)
        if (sample->sound()) sample->sound()->calculateWaveformCache();
}

bool Instrument::isFullyLoaded() const {
    platform::SemaphoreGuard guard(samplesLock_);
    return std::all_of(samples_.begin(), samples_.end(),
                       [](const auto& s) { return s->sound() && s->sound()->loaded(); });
}

uint32_t Instrument::getSize() const {
    platform::SemaphoreGuard guard(samplesLock_);
    uint64_t bytes = 0;
    for (const auto& sample : samples_)
        if (sample->sound()) bytes += sample->sound()->bufferByteSize();
    return uint32_t(bytes);
}

uint32_t Instrument::getSizeOfUnloadedSamples() const {
    platform::SemaphoreGuard guard(samplesLock_);
    uint64_t bytes = 0;
    for (const auto& sample : samples_)
        if (sample->sound() && !sample->sound()->loaded()) bytes += sample->sound()->bufferByteSize();
    return uint32_t(bytes);
}

// Samples without a sound are ignored here, whereas isFullyLoaded() counts them as not loaded.
// Without samples the answer is true for either argument.
bool Instrument::everySoundLoadedIs(bool loaded) const {
    platform::SemaphoreGuard guard(samplesLock_);
    return std::all_of(samples_.begin(), samples_.end(), [loaded](const auto& sample) {
        return !sample->sound() || sample->sound()->loaded() == loaded;
    });
}

int32_t Instrument::load() {
    // Lock order is soundLoadingLock_ first, then samplesLock_. The check below takes and releases
    // samplesLock_ itself, so it has to come before the guard.
    std::lock_guard<std::mutex> loading(soundLoadingLock_);
    if (everySoundLoadedIs(true)) return 0; // nothing to read: notes go on playing
    // Raised before waiting for the list, so canPlayNotes() turns false at once. Being declared
    // before the guard, it is lowered only after the list is free again.
    LoadingFlag flag(loading_);
    platform::SemaphoreGuard guard(samplesLock_);
    int64_t bytes = 0;
    for (const auto& sample : samples_) {
        const std::shared_ptr<SNSound> sound = sample->sound();
        if (!sound || sound->loaded()) continue;
        try {
            bytes += sound->load();
        } catch (const platform::NamedException&) {
            // A sound that cannot load counts no bytes; the others still load.
        }
    }
    return int32_t(bytes);
}

int32_t Instrument::unload() {
    std::lock_guard<std::mutex> loading(soundLoadingLock_);
    if (everySoundLoadedIs(false)) return 0;
    LoadingFlag flag(loading_);
    platform::SemaphoreGuard guard(samplesLock_);
    int64_t bytes = 0;
    for (const auto& sample : samples_)
        if (sample->sound() && sample->sound()->loaded()) bytes += sample->sound()->unload();
    return int32_t(-bytes);
}

// ---- Notes ----

bool Instrument::canPlayNotes() const {
    return !loading() && gain() > 0;
}

// With unit gains and velocity 127, eventGain is about 0.251. For key 63 and two samples at bases
// 60 and 72, the distances 3 and 9 give weights 0.75 and 0.25, so without grading maxGain is about
// 0.188 and 0.063.
std::vector<Instrument::NoteSample> Instrument::getNoteSamplesForKey(uint8_t key, uint8_t velocity) const {
    // A note during a load from disk plays nothing.
    const std::vector<std::shared_ptr<Sample>> samples = tryGetSamplesForKey(key);
    const float grading = getVolumeGradingGainForKey(key);
    std::vector<NoteSample> voices;
    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample& sample = *samples[i];
        if (!canSound(sample)) continue;
        NoteSample voice{samples[i], gain() * sample.gain() * kNoteGainFactor * float(velocity) / 127.0f, 0};
        voice.maxGain = voice.eventGain * grading;
        if (samples.size() >= 2) {
            // The first sample is weighed against the second, each later one against its
            // predecessor. The neighbour counts even if it cannot sound itself, so a missing sound
            // does not make the others louder.
            const Sample& other = *samples[i == 0 ? 1 : i - 1];
            voice.maxGain *= getCrossfadeWeight(key, sample.baseKey(), other.baseKey());
        }
        voices.push_back(std::move(voice));
    }
    return voices;
}

std::vector<uint8_t> Instrument::getKeysMutedByKey(uint8_t key) const {
    // The set sorts the keys and merges those found in several groups. Values outside 0..127 are
    // dropped before the narrowing to uint8_t could turn them into other keys.
    std::set<uint8_t> keys;
    for (const auto& group : muteGroups_) {
        if (group.count(key) == 0) continue;
        for (int other : group)
            if (other != key && other >= 0 && other <= 127) keys.insert(uint8_t(other));
    }
    return {keys.begin(), keys.end()};
}

// Falls linearly from 1 at the grading key. With grading key 60 and factor 0.5, key 94 gives 1 -
// 34 / 68 * 0.5 = 0.75. Key 127 stops just short of the factor.
float Instrument::getVolumeGradingGainForKey(uint8_t key) const {
    const int g = volumeGradingKey_;
    if (!volumeGradingEnabled_ || volumeGradingFactor_ == 1.0f || key < g || highestKey_ <= g) return 1.0f;
    return 1.0f - float(key - g) / float(kGradingTopKey - g) * (1.0f - volumeGradingFactor_);
}

float Instrument::getCrossfadeWeight(uint8_t key, uint8_t baseKey, uint8_t otherBaseKey) {
    const float dSelf = float(std::abs(int(key) - int(baseKey)));
    const float dOther = float(std::abs(int(key) - int(otherBaseKey)));
    // Both samples lie on the key; the division below would be 0 / 0.
    if (dSelf + dOther == 0) return 0.5f;
    return std::max(1.0f - dSelf / (dSelf + dOther), kMinCrossfadeWeight);
}

// Takes samplesLock through getSampleCount(), so it waits during a load and must not be called
// with the lock held.
std::string Instrument::description() const {
    return formatText("<Instrument | name=%s | ID=%u | type=%u | %u samples | loading=%u | keyRange=%u-%u>",
                      name_ ? name_->c_str() : "(null)", instrId_, unsigned(type_), getSampleCount(),
                      unsigned(loading()), unsigned(lowestKey_), unsigned(highestKey_));
}

} // namespace tonaro
