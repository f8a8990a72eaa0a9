/*
 * Maps four numbered bands onto the flat parameter indices of the EQ algorithm and saves and loads
 * them. Setters look up the band's index in a table, limit the value where a range applies and
 * pass it to the base's cache, from which the audio thread takes it at its next block. Getters
 * read that same cache, so they return the limited value at once, even before a block has run.
 * Saving and loading walk the bands in one fixed order that both must share.
 */
#include "Model/Effects/SNBrimvaleVeritone.h"

#include <algorithm>
#include <array>
#include <istream>
#include <ostream>

namespace tonaro {

namespace {

constexpr int32_t kEqAlgorithm = 1;
constexpr uint32_t kParamCount = 18;
// One past the cached indices 0..17, so it is sent directly with setAlgorithmParamNow;
// setAlgorithmParam would ignore it.
constexpr uint32_t kResetIndex = 18;

/** Algorithm indices per band (1..4 at 0..3); -1: the band has no such field. */
constexpr std::array<int, 4> kOn = {0, 5, 9, 13};
// Bands 1 and 4 take five indices each and bands 2 and 3 four, so the five tables together use
// 0..17 once each, which is kParamCount.
constexpr std::array<int, 4> kType = {1, -1, -1, 14};
constexpr std::array<int, 4> kGain = {2, 6, 10, 15};
constexpr std::array<int, 4> kFrequency = {3, 7, 11, 16};
constexpr std::array<int, 4> kQ = {4, 8, 12, 17};

constexpr float kMinGain = -24.0f, kMaxGain = 24.0f;
constexpr float kMinFrequency = 20.0f, kMaxFrequency = 20000.0f;
constexpr float kMinQ = 0.0f, kMaxQ = 12.0f;
constexpr int kTypeCount = 3;

bool valid(int band) {
    return band >= 1 && band <= SNBrimvaleVeritone::kBands;
}

/** Reads of bands outside 2..4 read band 1. */
size_t readSlot(int band) {
    // Band 3 gives slot 2, while bands 0, 1 and 7 give slot 0, so a getter never indexes outside
    // its table.
    return band >= 2 && band <= SNBrimvaleVeritone::kBands ? size_t(band - 1) : 0;
}

struct BandDefaults {
    int type;
    float frequency, q;
};
// Gain is not listed and keeps the algorithm's own starting value; the types of bands 2 and 3 are
// dropped by setEqType.
constexpr std::array<BandDefaults, 4> kDefaults = {{{2, 100.0f, 1.0f}, {0, 1000.0f, 0.1f}, {0, 5000.0f, 0.1f},
                                                    {2, 18000.0f, 1.0f}}};

void writeByte(std::ostream& out, uint8_t v) {
    out.put(char(v));
}

bool readByte(std::istream& in, uint8_t& v) {
    const int c = in.get();
    // Tested before narrowing, so a stored byte of 255 is not taken for the end; at the end `v`
    // stays untouched.
    if (c == std::char_traits<char>::eof()) return false;
    v = uint8_t(c);
    return true;
}

} // namespace

SNBrimvaleVeritone::SNBrimvaleVeritone() : SNBrimvaleSmallEffect(kEqAlgorithm, kParamCount) {
    for (int band = 1; band <= kBands; ++band) {
        const BandDefaults& d = kDefaults[size_t(band - 1)];
        setEqEnabled(band, false);
        setEqType(band, d.type);
        setEqFrequency(band, d.frequency);
        setEqQ(band, d.q);
    }
}

void SNBrimvaleVeritone::setEqEnabled(int band, bool enabled) {
    if (valid(band)) setAlgorithmParam(uint32_t(kOn[size_t(band - 1)]), enabled ? 1.0f : 0.0f);
}

bool SNBrimvaleVeritone::getEqEnabled(int band) const {
    return param(uint32_t(kOn[readSlot(band)])) > 0.0f;
}

void SNBrimvaleVeritone::setEqType(int band, int type) {
    if (valid(band) && kType[size_t(band - 1)] >= 0) setAlgorithmParam(uint32_t(kType[size_t(band - 1)]), float(type));
}

int SNBrimvaleVeritone::getEqType(int band) const {
    // Unlike the other getters this one does not fall back to band 1, since the table holds -1 for
    // bands 2 and 3.
    if (band != 1 && band != kBands) return 0;
    return int(param(uint32_t(kType[size_t(band - 1)])));
}

void SNBrimvaleVeritone::setEqGain(int band, float db) {
    // A request of 30 dB is cached as 24, and the curve and the saved data show 24 too.
    if (valid(band)) setAlgorithmParam(uint32_t(kGain[size_t(band - 1)]), std::clamp(db, kMinGain, kMaxGain));
}

float SNBrimvaleVeritone::getEqGain(int band) const {
    return param(uint32_t(kGain[readSlot(band)]));
}

void SNBrimvaleVeritone::setEqFrequency(int band, float hz) {
    if (valid(band))
        setAlgorithmParam(uint32_t(kFrequency[size_t(band - 1)]), std::clamp(hz, kMinFrequency, kMaxFrequency));
}

float SNBrimvaleVeritone::getEqFrequency(int band) const {
    return param(uint32_t(kFrequency[readSlot(band)]));
}

void SNBrimvaleVeritone::setEqQ(int band, float q) {
    if (valid(band)) setAlgorithmParam(uint32_t(kQ[size_t(band - 1)]), std::clamp(q, kMinQ, kMaxQ));
}

float SNBrimvaleVeritone::getEqQ(int band) const {
    return param(uint32_t(kQ[readSlot(band)]));
}

void SNBrimvaleVeritone::getCurvePoints(float* points, uint32_t count) {
    curve(kCurveId, points, count);
}

void SNBrimvaleVeritone::clear() {
    setAlgorithmParamNow(kResetIndex, 1.0f);
    SNEffectTemplate::clear();
}

void SNBrimvaleVeritone::beforeProcess() {
    // Runs ahead of the pending parameters, so values set before this block reach the algorithm
    // after its reset.
    if (requireClear()) clear();
}

void SNBrimvaleVeritone::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    // No tags or lengths are written, so a change of order or fields here needs the same change in
    // setParams.
    for (int band = 1; band <= kBands; ++band) {
        writeByte(out, getEqEnabled(band) ? 1 : 0);
        if (band == 1 || band == kBands) writeByte(out, uint8_t(getEqType(band)));
        writeFloat(out, getEqGain(band));
        writeFloat(out, getEqFrequency(band));
        writeFloat(out, getEqQ(band));
    }
}

void SNBrimvaleVeritone::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    for (int band = 1; band <= kBands; ++band) {
        uint8_t byte = 0;
        float v = 0.0f;
        if (readByte(in, byte)) setEqEnabled(band, byte != 0);
        // Bands 2 and 3 consume no byte here. A type byte of 7 is consumed but not stored, so the
        // band keeps its type and the following floats stay aligned.
        if ((band == 1 || band == kBands) && readByte(in, byte) && byte < kTypeCount) setEqType(band, byte);
        // A field is stored only when its read succeeds; the rest keep their values if the data
        // ends early.
        if (readFloat(in, v)) setEqGain(band, v);
        if (readFloat(in, v)) setEqFrequency(band, v);
        if (readFloat(in, v)) setEqQ(band, v);
    }
}

} // namespace tonaro
