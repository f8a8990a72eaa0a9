/*
 * Stands in for a synth by keeping a map from parameter id to value and turning that map into
 * bytes and back. The parameter calls and the state calls share the map under one mutex, and a
 * load swaps in a complete new map. Saving can put a preset header with its meta text in front of
 * the state bytes; loading skips that header when it finds one, so both forms go through the same
 * reader. Numbers are stored as raw memory, in the machine's own byte order.
 */
#include "tests/Libraries/Synthelle/SynthelleStandInFx.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace Brimvale::Synthelle {
namespace {

template <typename T> void append(std::vector<uint8_t>& bytes, const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
}

// With too few bytes left, p and value stay as they were. The memcpy is needed because p may not
// be aligned for T.
template <typename T> bool take(const uint8_t*& p, const uint8_t* end, T& value) {
    if (size_t(end - p) < sizeof value) return false;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return true;
}

// The length test comes first, so memcmp cannot read past end.
bool startsWith(const uint8_t* p, const uint8_t* end, const char (&magic)[4]) {
    return size_t(end - p) >= sizeof magic && std::memcmp(p, magic, sizeof magic) == 0;
}

} // namespace

int32_t SynthelleStandInFx::activate() {
    active_ = true;
    return 1;
}

int32_t SynthelleStandInFx::shutdown() {
    active_ = false;
    return 1;
}

int32_t SynthelleStandInFx::process(float**, int32_t inputCount, float** outputs, int32_t outputCount,
                                    int32_t frames) {
    if (inputCount != 2 || outputCount != 2 || !outputs || frames < 0) return 0;
    for (int32_t c = 0; c < outputCount; ++c)
        if (outputs[c]) std::memset(outputs[c], 0, size_t(frames) * sizeof(float));
    return 1;
}

int32_t SynthelleStandInFx::setMaxSamplesPerBlock(int32_t frames) {
    maxSamplesPerBlock_ = uint32_t(frames);
    return 1;
}

int32_t SynthelleStandInFx::parameterCount() {
    std::lock_guard<std::mutex> guard(lock_);
    return int32_t(values_.size());
}

uint32_t SynthelleStandInFx::parameterIdAt(int32_t index) {
    std::lock_guard<std::mutex> guard(lock_);
    if (index < 0 || size_t(index) >= values_.size()) return uint32_t(-1);
    // The map is sorted by id, so the index counts ids in ascending order.
    return std::next(values_.begin(), index)->first;
}

int32_t SynthelleStandInFx::queueParameterChange(uint32_t id, int32_t, double normalized) {
    std::lock_guard<std::mutex> guard(lock_);
    values_[id] = normalized;
    return 1;
}

double SynthelleStandInFx::normalizedValue(uint32_t id) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = values_.find(id);
    return found == values_.end() ? 0.0 : found->second;
}

const char* SynthelleStandInFx::valueText(uint32_t, double normalized) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", normalized);
    // Kept in a member so that the returned pointer outlives this call; the next call overwrites
    // it.
    text_ = text;
    return text_.c_str();
}

int32_t SynthelleStandInFx::queueNoteEvent(int32_t, int32_t, int32_t, int32_t) {
    ++notesQueued_;
    return 1;
}

// Four magic bytes, a four-byte count, then twelve bytes per value (id, then double): two values
// make 4 + 4 + 24 = 32 bytes.
std::vector<uint8_t> SynthelleStandInFx::stateBytes() {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<uint8_t> bytes(std::begin(kStateMagic), std::end(kStateMagic));
    append(bytes, uint32_t(values_.size()));
    for (const auto& [id, value] : values_) {
        append(bytes, id);
        append(bytes, value);
    }
    return bytes;
}

int32_t SynthelleStandInFx::loadState(const void* data, int32_t size) {
    if (!data || size <= 0) return 0;
    const auto* p = static_cast<const uint8_t*>(data);
    const uint8_t* end = p + size;
    if (startsWith(p, end, kPresetMagic)) {
        p += sizeof kPresetMagic;
        uint32_t infoSize = 0;
        if (!take(p, end, infoSize) || size_t(end - p) < infoSize) return 0;
        p += infoSize;
    }
    if (!startsWith(p, end, kStateMagic)) return 0;
    p += sizeof kStateMagic;
    uint32_t count = 0;
    if (!take(p, end, count)) return 0;
    // Filled aside first: a state cut short returns 0 and leaves the current values untouched.
    std::map<uint32_t, double> values;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        double value = 0;
        if (!take(p, end, id) || !take(p, end, value)) return 0;
        values[id] = value;
    }
    std::lock_guard<std::mutex> guard(lock_);
    values_ = std::move(values);
    return 1;
}

int32_t SynthelleStandInFx::saveState(void* buffer, int32_t capacity, const char* infoText,
                                      int32_t infoSize) {
    std::vector<uint8_t> bytes;
    if (infoText) {
        // A negative size means that the text ends at its null byte.
        const size_t length = infoSize < 0 ? std::strlen(infoText) : size_t(infoSize);
        bytes.assign(std::begin(kPresetMagic), std::end(kPresetMagic));
        append(bytes, uint32_t(length));
        bytes.insert(bytes.end(), infoText, infoText + length);
    }
    const std::vector<uint8_t> state = stateBytes();
    bytes.insert(bytes.end(), state.begin(), state.end());
    // Nothing is written when the bytes do not fit, so a caller can come back with a larger
    // buffer.
    if (!buffer || capacity < 0 || bytes.size() > size_t(capacity)) return -1;
    std::memcpy(buffer, bytes.data(), bytes.size());
    return int32_t(bytes.size());
}

} // namespace Brimvale::Synthelle
