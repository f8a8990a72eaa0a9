/*
 * Packs the phrase, the user pattern and the groove into byte blocks and parses such blocks back,
 * moves whole blocks through a stream, and turns pattern steps into playable step events. Writing
 * sizes a buffer with getDataSize, which must agree with what getData fills in. Each setData makes
 * its refusals before touching its object, so a refused block leaves the old data in place.
 * Multi-byte values are copied with memcpy because their addresses in a block need not be aligned.
 */
#include "sonvar/voice/PhraseData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "brimvale/base/IBStream.h"

namespace Sonvar {

namespace {

constexpr int32_t kSeekSet = 0;
constexpr int32_t kSeekEnd = 2;
constexpr int32_t kStepTicks = 120;
constexpr int32_t kStepKeyBase = 36;

void writeInt32(uint8_t* at, int32_t value) {
    std::memcpy(at, &value, 4);
}

int32_t byteReversed(int32_t value) {
    const uint32_t v = uint32_t(value);
    return int32_t((v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24));
}

} // namespace

bool readStreamBytes(Brimvale::IBStream* stream, std::vector<uint8_t>& bytes) {
    if (stream == nullptr) return false;
    int64_t end = 0;
    // The stream's read takes an int32 length, so a larger end is refused before the buffer is
    // sized.
    if (stream->seek(0, kSeekEnd, &end) != Brimvale::kResultOk || end < 0 || end > INT32_MAX)
        return false;
    if (stream->seek(0, kSeekSet, nullptr) != Brimvale::kResultOk) return false;
    bytes.resize(size_t(end));
    int32_t read = 0;
    // An empty stream succeeds without a read; a read that delivers fewer bytes than the end
    // position promised fails, although the buffer already has its full size.
    if (end > 0 && (stream->read(bytes.data(), int32_t(end), &read) != Brimvale::kResultOk || read != int32_t(end)))
        return false;
    return true;
}

bool writeRawStreamBytes(Brimvale::IBStream* stream, const std::vector<uint8_t>& bytes) {
    if (stream == nullptr) return false;
    int32_t written = 0;
    // Nothing to write counts as success, without calling the stream.
    if (bytes.empty()) return true;
    return stream->write(bytes.data(), int32_t(bytes.size()), &written) == Brimvale::kResultOk &&
           written == int32_t(bytes.size());
}

// Phrase

int32_t ArpeggioData::getDataSize() const {
    return kFixedSize + int32_t(sizeof(PhraseEvent)) * phrase_.eventCount();
}

bool ArpeggioData::getData(uint8_t* out) const {
    out[0] = 0;
    out[1] = kVersion;
    std::memcpy(out + 2, phrase_.header().words, PhraseHeader::kBytes);
    const int32_t count = phrase_.eventCount();
    writeInt32(out + 2 + PhraseHeader::kBytes, count);
    uint8_t* at = out + kFixedSize;
    for (int32_t i = 0; i < count; ++i, at += sizeof(PhraseEvent))
        std::memcpy(at, &phrase_.eventAt(i), sizeof(PhraseEvent));
    return true;
}

bool ArpeggioData::setData(const uint8_t* bytes, int32_t size) {
    if (bytes == nullptr || size < kFixedSize || bytes[1] != kVersion) return false;
    int32_t count = readStoredInt32(bytes + 2 + PhraseHeader::kBytes);
    if (bytes[0] != 0) count = byteReversed(count);
    if (count < 0) return false;
    PhraseHeader header;
    std::memcpy(header.words, bytes + 2, PhraseHeader::kBytes);
    if (!header.hasPlayableSignature()) return false;
    header.clampPlayedFields();
    const int64_t whole = (int64_t(size) - kFixedSize) / int64_t(sizeof(PhraseEvent));
    // The stored count is an upper bound. A 370-byte block holds (370 - 326) / 20 = 2 whole
    // events, so a count of 5 takes 2 and the last 4 bytes are ignored; the cap also bounds the
    // reservation below.
    const int64_t taken = std::min<int64_t>(count, whole);
    phrase_.reset();
    phrase_.header() = header;
    phrase_.reserveEvents(size_t(taken));
    const uint8_t* at = bytes + kFixedSize;
    for (int64_t i = 0; i < taken; ++i, at += sizeof(PhraseEvent)) {
        PhraseEvent event;
        std::memcpy(&event, at, sizeof event);
        event.data1 = std::min(event.data1, PhraseEvent::kMaxDataByte);
        event.data2 = std::min(event.data2, PhraseEvent::kMaxDataByte);
        phrase_.appendEvent(event);
    }
    return true;
}

// User pattern

bool UsrArpData::getData(uint8_t* out) const {
    std::memset(out, 0, kHeaderSize);
    out[1] = kVersion;
    writeInt32(out + 4, int32_t(steps_.size()));
    if (!steps_.empty()) std::memcpy(out + kHeaderSize, steps_.data(), steps_.size() * sizeof(UserStep));
    return true;
}

bool UsrArpData::setData(const uint8_t* bytes, int32_t size) {
    if (bytes == nullptr || size < kHeaderSize || bytes[0] != 0) return false;
    int64_t stepBytes = 0;
    switch (bytes[1]) {
    // The older sizes are prefixes of UserStep: 28 bytes end before legato, 32 before controller3.
    // Moving a field in the struct would therefore break reading of stored patterns.
    case 2: stepBytes = 28; break;
    case 3: stepBytes = 32; break;
    case 4: stepBytes = int64_t(sizeof(UserStep)); break;
    default: return false;
    }
    const int32_t count = readStoredInt32(bytes + 4);
    // The count is bounded first, then the size must fit exactly: two version 3 steps need 8 + 2 x
    // 32 = 72 bytes.
    if (count < 0 || count > kMaxSteps || int64_t(size) != kHeaderSize + stepBytes * count) return false;
    // resize keeps the steps already there, so with older versions their legato and controller3
    // retain the earlier values; added steps start from the defaults.
    steps_.resize(size_t(count));
    const uint8_t* at = bytes + kHeaderSize;
    for (int32_t i = 0; i < count; ++i, at += stepBytes) {
        UserStep& step = steps_[size_t(i)];
        std::memcpy(&step, at, size_t(stepBytes));
        step.clampToRanges();
    }
    return true;
}

void UserStep::clampToRanges() {
    const UserStep defaults;
    // std::clamp would hand a NaN through, since comparisons with it are false, so it is caught
    // first; infinities land on the limit of their sign.
    const auto clampedFloat = [](float value, float low, float high, float fallback) {
        return std::isnan(value) ? fallback : std::clamp(value, low, high);
    };
    on = on != 0 ? 1 : 0;
    legato = legato != 0 ? 1 : 0;
    velocity = std::clamp(velocity, 0, kMaxVelocity);
    length = clampedFloat(length, kMinLength, kMaxLength, defaults.length);
    transpose = std::clamp(transpose, -kMaxTranspose, kMaxTranspose);
    for (float* controller : {&controller1, &controller2, &controller3})
        *controller = clampedFloat(*controller, 0.0f, 1.0f, 0.0f);
    keySelection = std::clamp(keySelection, 0, kMaxKeySelection);
}

UsrArpData UsrArpData::defaultPattern() {
    UsrArpData data;
    data.steps_.resize(kDefaultSteps);
    return data;
}

// Groove

bool UsrQuanData::getData(uint8_t* out) const {
    std::memset(out, 0, kHeaderSize);
    out[1] = kVersion;
    writeInt32(out + 4, resolution_);
    writeInt32(out + 8, length_);
    writeInt32(out + 12, int32_t(points_.size()));
    if (!points_.empty()) std::memcpy(out + kHeaderSize, points_.data(), points_.size() * 8);
    return true;
}

bool UsrQuanData::setData(const uint8_t* bytes, int32_t size) {
    if (bytes == nullptr || size < kHeaderSize || bytes[0] != 0 || bytes[1] != kVersion) return false;
    const int32_t count = readStoredInt32(bytes + 12);
    // The 64-bit product keeps a huge count from overflowing into a matching size, and the test
    // comes before the vector is allocated.
    if (count < 0 || int64_t(size) != kHeaderSize + 8 * int64_t(count)) return false;
    const int32_t resolution = readStoredInt32(bytes + 4);
    const int32_t length = readStoredInt32(bytes + 8);
    std::vector<double> points(static_cast<size_t>(count));
    if (count > 0) std::memcpy(points.data(), bytes + kHeaderSize, size_t(count) * 8);
    const bool finite = std::all_of(points.begin(), points.end(), [](double p) { return std::isfinite(p); });
    if (resolution < 1 || length < 0 || !finite) return false;
    set(resolution, length, std::move(points));
    return true;
}

// Conversion

PhrasorArpeggio* convertUserPattern(const std::vector<UserStep>& steps) {
    // Allocated here and returned as a bare pointer; this function keeps no hold on it.
    auto* phrase = new PhrasorArpeggio;
    phrase->setStepEvents(true);
    phrase->header().setSignature(1, 4, 4);
    for (size_t i = 0; i < steps.size(); ++i) {
        // Steps edited through their parameters have not passed setData.
        UserStep step = steps[i];
        step.clampToRanges();
        StepEvent event;
        event.start = kStepTicks * int32_t(i);
        event.status = PhraseEvent::kNoteOn;
        // The clamp above keeps transpose in -36..36, so the sum is 0..72 and fits the byte.
        event.data1 = uint8_t(step.transpose + kStepKeyBase);
        event.data2 = uint8_t(step.velocity);
        // The end lies one tick short of the full length: step 2 with length 1.5 runs from 240 to
        // 240 + 180 - 1 = 419. The shortest length, 0.01, gives 240.2, cut to 240, so the end does
        // not fall before the start.
        event.end = int32_t(float(event.start) + step.length * float(kStepTicks) - 1.0f);
        event.stepOn = step.on;
        event.controllers[0] = step.controller1;
        event.controllers[1] = step.controller2;
        event.controllers[2] = step.controller3;
        event.keySelection = uint8_t(step.keySelection);
        event.legato = step.legato;
        phrase->appendStepEvent(event);
    }
    return phrase;
}

} // namespace Sonvar
