#pragma once
// The phrase the phrase player reads: a 320-byte header and either 20-byte phrase events or
// 40-byte step events (a converted user pattern or the built-in pattern).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Sonvar {

/** One event of a loaded phrase; ticks at 480 per quarter note. */
struct PhraseEvent {
    static constexpr uint8_t kMaxDataByte = 127;
    static constexpr uint8_t kNoteOn = 0x90;
    static constexpr uint8_t kController = 0xB0;
    static constexpr uint8_t kChannelPressure = 0xD0;
    static constexpr uint8_t kPitchBend = 0xE0;
    static constexpr uint8_t kNone = 0xFF;

    int32_t start = 0;
    uint8_t lane = 0;
    uint8_t status = kNoteOn;
    uint8_t reserved6 = 0;
    uint8_t data1 = 0; // key, controller number, pressure, pitch-bend low 7 bits
    uint8_t data2 = 0; // velocity, controller value, pitch-bend high 7 bits
    uint8_t one = 1;
    uint8_t keyReference = 1; // the held note the event stands for, at most 128
    int8_t octave = 0;
    uint8_t marker = 255;
    uint8_t unused[3] = {};
    int32_t end = 0;
};
static_assert(sizeof(PhraseEvent) == 20, "the stored phrase event is 20 bytes");

/** A phrase event with the user step's switch, controller values, key selection and legato. */
struct StepEvent : PhraseEvent {
    uint8_t stepOn = 1;
    uint8_t unused21[3] = {};
    float controllers[3] = {};
    uint8_t keySelection = 0; // 0 by pattern, 1..8 that held note, 9 last, 10 all
    uint8_t legato = 0;
    uint8_t unused38[2] = {};
};
static_assert(sizeof(StepEvent) == 40, "a step event is 40 bytes");

/** The phrase header: 80 int32 words; the player reads the named ones, the rest is carried. */
struct PhraseHeader {
    static constexpr int32_t kWords = 80;
    static constexpr int32_t kBytes = kWords * 4;
    static constexpr int32_t kLanes = 4;
    static constexpr int32_t kMaxSignature = 32;

    int32_t words[kWords] = {};

    PhraseHeader() { reset(); }
    void reset();

    int32_t bars() const { return words[12]; }
    int32_t numerator() const { return words[14]; }
    int32_t denominator() const { return words[15]; }
    bool laneSelection() const { return words[16] != 0; }
    bool laneByKeyCount() const { return words[17] != 0; }
    /** 1-based. */
    int32_t fixedLane() const { return words[18]; }
    int32_t chordRoot() const { return words[19]; }
    int32_t chordKeys() const { return words[20]; }
    int32_t noiseLast() const { return words[21]; }
    int32_t chordReference() const { return words[23]; }
    int32_t noiseKeyMode() const { return words[24]; }
    bool laneMuted(int32_t lane) const { return words[26 + 3 * lane] != 0; }
    int32_t laneMode(int32_t lane) const { return words[27 + 3 * lane]; }
    int32_t laneKeyMask(int32_t lane) const { return words[28 + 3 * lane]; }
    void setSignature(int32_t bars, int32_t numerator, int32_t denominator) {
        words[12] = bars;
        words[14] = numerator;
        words[15] = denominator;
    }
    void setChord(int32_t root, int32_t keys, int32_t noiseLast, int32_t reference) {
        words[19] = root;
        words[20] = keys;
        words[21] = noiseLast;
        words[23] = reference;
    }
    void setLane(int32_t lane, bool muted, int32_t mode, int32_t keyMask) {
        words[26 + 3 * lane] = muted ? 1 : 0;
        words[27 + 3 * lane] = mode;
        words[28 + 3 * lane] = keyMask;
    }
    /** Bars at least 1, numerator 1..32 and a denominator of 1, 2, 4 ... 32: a length the player
        can divide by. */
    bool hasPlayableSignature() const;
    /** Brings the fields the player reads past the signature into their ranges: fixed lane
        1..4, chord root and reference keys 0..127, chord keys and last noise 0..128 (key
        references), lane modes 1..18. */
    void clampPlayedFields();
};

/** Owned by its exchange slot (or the player's built-in pattern). Not thread-safe: the control
    side fills a new one, the audio thread only reads the one handed to it. */
class PhrasorArpeggio {
public:
    PhrasorArpeggio() = default;
    virtual ~PhrasorArpeggio() = default;
    PhrasorArpeggio(const PhrasorArpeggio&) = default;
    PhrasorArpeggio& operator=(const PhrasorArpeggio&) = default;

    /** Phrase events, header at its reset values, no events. */
    void reset();
    bool hasStepEvents() const { return stepEvents_; }
    void setStepEvents(bool on) { stepEvents_ = on; }
    PhraseHeader& header() { return header_; }
    const PhraseHeader& header() const { return header_; }

    /** Of the kind in use. */
    int32_t eventCount() const { return int32_t(stepEvents_ ? steps_.size() : events_.size()); }
    /** The first 20 bytes of the i-th event of the kind in use. */
    const PhraseEvent& eventAt(int32_t i) const { return stepEvents_ ? steps_[size_t(i)] : events_[size_t(i)]; }
    /** Only with step events. */
    const StepEvent& stepAt(int32_t i) const { return steps_[size_t(i)]; }
    void appendEvent(const PhraseEvent& event) { events_.push_back(event); }
    void appendStepEvent(const StepEvent& event) { steps_.push_back(event); }
    void reserveEvents(size_t count) { events_.reserve(count); }

private:
    bool stepEvents_ = false;
    PhraseHeader header_;
    std::vector<PhraseEvent> events_;
    std::vector<StepEvent> steps_;
};

/** The container under the phrase data's own class name. */
class PhrasorArpeggioCapacity final : public PhrasorArpeggio {};

} // namespace Sonvar
