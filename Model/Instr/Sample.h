#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace tonaro {

class SNSound;

/** One sound of a sample instrument: the key at which it plays at its recorded pitch, the
    keys it serves, a start offset and a gain. */
class Sample final {
public:
    /** Keys location to location + length - 1; length 0: not mapped yet. */
    struct KeyRange {
        uint64_t location = 0;
        uint64_t length = 0;
        bool operator==(const KeyRange&) const = default;
    };

    Sample();
    ~Sample();
    Sample(const Sample&) = delete;
    Sample& operator=(const Sample&) = delete;

    /** A new globally unique text on every call. */
    static std::string createID();

    /** Read whole on any thread: an instrument's load walks its samples while an edit replaces a sound. */
    std::shared_ptr<SNSound> sound() const { return sound_.load(); }
    /** A different sound replaces the held one, with automatic tempo reading and writing off. */
    void setSound(std::shared_ptr<SNSound> sound);
    /** Replaces the sound by a new empty one that keeps its waveform overview in a file. */
    void createSound();

    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    uint8_t baseKey() const { return baseKey_; }
    void setBaseKey(uint8_t key) { baseKey_ = key; }
    const KeyRange& keyRange() const { return keyRange_; }
    void setKeyRange(KeyRange range) { keyRange_ = range; }
    /** Seconds into the sound. */
    float offset() const { return offset_; }
    /** Stores max(offset, 0), then 0.99 x the sound's length when it lies past the end. */
    void setOffset(float seconds);
    /** Linear, never negative. */
    float gain() const { return gain_; }
    void setGain(float gain);
    const std::string& sampleID() const { return sampleID_; }
    /** Version index of the sound file in the sample editor's history; -1 none. */
    int32_t wavFileIndex() const { return wavFileIndex_; }
    void setWavFileIndex(int32_t index) { wavFileIndex_ = index; }

    /** Sets a default sustain loop when the stored one reaches past the sound's end. */
    void createFallBackLoop();
    /** Shortens a loop fade that reaches past the in trigger and moves the triggers later. */
    void checkLoop();

    /** -1, 0 or 1 by ascending base key. */
    int compare(const Sample& other) const;
    std::string description() const;

private:
    std::atomic<std::shared_ptr<SNSound>> sound_;
    std::string name_;
    uint8_t baseKey_ = 0;
    KeyRange keyRange_;
    float offset_ = 0.0f;
    float gain_ = 1.0f;
    std::string sampleID_;
    int32_t wavFileIndex_ = -1;
};

} // namespace tonaro
