#pragma once
// The phrase player's three data parameters in their stored byte forms: the loaded phrase
// ("Arp Data"), the user pattern ("User Arp Data") and the groove ("Quantize Data").

#include <cstdint>
#include <cstring>
#include <vector>

#include "sonvar/voice/PhrasorArpeggio.h"

namespace Brimvale {
class IBStream;
}

namespace Sonvar {

/** The whole stream from its start; false for a stream that cannot seek or read, or one larger
    than 2^31 - 1 bytes. Control side. */
bool readStreamBytes(Brimvale::IBStream* stream, std::vector<uint8_t>& bytes);
/** Control side. `T`: getDataSize and getData; false when the stream takes fewer bytes. */
template <class T> bool writeStreamBytes(Brimvale::IBStream* stream, const T& data);
bool writeRawStreamBytes(Brimvale::IBStream* stream, const std::vector<uint8_t>& bytes);

/** The native int32 at `at` of a stored stream. */
inline int32_t readStoredInt32(const uint8_t* at) {
    int32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

template <class T> bool writeStreamBytes(Brimvale::IBStream* stream, const T& data) {
    std::vector<uint8_t> bytes(size_t(data.getDataSize()));
    return data.getData(bytes.data()) && writeRawStreamBytes(stream, bytes);
}

/** Phrase stream: byte order of the count (0 native, else byte-reversed), version 1, the header,
    int32 count, 20-byte events: 326 + 20 x count bytes. */
class ArpeggioData {
public:
    static constexpr int32_t kVersion = 1;
    static constexpr int32_t kFixedSize = 2 + PhraseHeader::kBytes + 4;

    int32_t getDataSize() const;
    /** Step events are written as their first 20 bytes. */
    bool getData(uint8_t* out) const;
    /** Refuses a short stream, another version, a negative count and a header the player cannot
        time (see PhraseHeader::hasPlayableSignature); takes the events the bytes hold. The
        header's other played fields and the events' data bytes (0..127) are clamped. */
    bool setData(const uint8_t* bytes, int32_t size);

    PhrasorArpeggioCapacity& phrase() { return phrase_; }
    const PhrasorArpeggioCapacity& phrase() const { return phrase_; }

private:
    PhrasorArpeggioCapacity phrase_;
};

/** One step of a user pattern (36 bytes stored). */
struct UserStep {
    static constexpr int32_t kMaxVelocity = 127;
    static constexpr float kMinLength = 0.01f, kMaxLength = 32.0f;
    static constexpr int32_t kMaxTranspose = 36;
    static constexpr int32_t kMaxKeySelection = 10;

    uint8_t on = 1;
    uint8_t unused1[3] = {};
    int32_t velocity = 127;
    float length = 1.0f; // in steps
    int32_t transpose = 0;
    float controller1 = 0.0f;
    float controller2 = 0.0f;
    int32_t keySelection = 0; // 0..10
    uint8_t legato = 0;
    uint8_t unused29[3] = {};
    float controller3 = 0.0f;

    /** Every field into its range: switches 0 or 1, velocity 0..127, length 0.01..32 steps,
        transpose -36..36, controller values 0..1, key selection 0..10; a value that is not
        a number takes the default. */
    void clampToRanges();
};
static_assert(sizeof(UserStep) == 36, "a stored user step is 36 bytes");

/** User pattern stream: 0, version 4 (2 and 3 read), 2 bytes 0, int32 count, 36-byte steps;
    versions 2 and 3 store 28 and 32 bytes per step. */
class UsrArpData {
public:
    static constexpr int32_t kVersion = 4;
    static constexpr int32_t kHeaderSize = 8;
    static constexpr int32_t kMaxSteps = 32;
    static constexpr int32_t kDefaultSteps = 32;

    int32_t getDataSize() const { return kHeaderSize + int32_t(sizeof(UserStep)) * int32_t(steps_.size()); }
    bool getData(uint8_t* out) const;
    /** Refuses byte 0 other than 0, another version, a count outside 0..32 and a size that does
        not match the count. An older version keeps the fields it does not store; every step
        is clamped (UserStep::clampToRanges). */
    bool setData(const uint8_t* bytes, int32_t size);

    std::vector<UserStep>& steps() { return steps_; }
    const std::vector<UserStep>& steps() const { return steps_; }
    /** 32 default steps. */
    static UsrArpData defaultPattern();

private:
    std::vector<UserStep> steps_;
};

/** Groove stream: 0, version 1, 2 bytes 0, resolution, length, count, float64 points. */
class UsrQuanData {
public:
    static constexpr int32_t kVersion = 1;
    static constexpr int32_t kHeaderSize = 16;

    int32_t getDataSize() const { return kHeaderSize + 8 * int32_t(points_.size()); }
    bool getData(uint8_t* out) const;
    /** Refuses all but byte 0 = 0, version 1, a count of 0 or more and a size of exactly
        16 + 8 x count; refuses a resolution below 1, a negative length and a point that is not
        a finite number. */
    bool setData(const uint8_t* bytes, int32_t size);

    int32_t resolution() const { return resolution_; }
    int32_t length() const { return length_; }
    const std::vector<double>& points() const { return points_; }
    void set(int32_t resolution, int32_t length, std::vector<double> points) {
        resolution_ = resolution;
        length_ = length;
        points_ = std::move(points);
    }

private:
    int32_t resolution_ = 480;
    int32_t length_ = 0;
    std::vector<double> points_;
};

/** A user pattern as the player plays it: step i a step event at tick 120 i, one bar of 4/4;
    each step's fields clamped into their ranges first. */
PhrasorArpeggio* convertUserPattern(const std::vector<UserStep>& steps);

} // namespace Sonvar
