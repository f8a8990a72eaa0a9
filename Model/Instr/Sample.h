#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

namespace tonaro {

class SNSound;

/** One sample of an instrument: a sound played over a key range. Minimal form: the fields
    the trigger reads; the instrument models complete it. */
class Sample {
public:
    /** Lowest key and number of keys. */
    struct KeyRange {
        uint8_t location = 0;
        uint16_t length = 0;
        bool contains(uint8_t key) const { return key >= location && key < location + length; }
    };

    const std::shared_ptr<SNSound>& sound() const { return sound_; }
    void setSound(std::shared_ptr<SNSound> sound) { sound_ = std::move(sound); }
    uint8_t baseKey() const { return baseKey_; }
    void setBaseKey(uint8_t key) { baseKey_ = key; }
    const KeyRange& keyRange() const { return keyRange_; }
    void setKeyRange(KeyRange range) { keyRange_ = range; }
    /** Seconds into the sound. */
    float offset() const { return offset_; }
    void setOffset(float seconds) { offset_ = std::max(seconds, 0.0f); }
    float gain() const { return gain_; }
    void setGain(float gain) { gain_ = std::max(gain, 0.0f); }

private:
    std::shared_ptr<SNSound> sound_;
    uint8_t baseKey_ = 0;
    KeyRange keyRange_;
    float offset_ = 0.0f;
    float gain_ = 1.0f;
};

} // namespace tonaro
