/*
 * Converts envelope points between a compact byte format and a vector, and supplies the starting
 * points and mode list for the parameter values. getData and setData hand the byte work to
 * EnvelopePointsFormat, which reads two layouts but writes just the newer one. A new points value
 * starts from one of two four-point tables, chosen by its flat flag. The mode value copies its
 * strings from its type, so the two lists agree.
 */
#include "sonvar/voice/EnvelopePoints.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Sonvar {

namespace {

constexpr uint8_t kOldVersion = 1;

template <class T> T readNumber(const uint8_t* at, bool swapped) {
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    Bits bits;
    // Copied rather than cast, since the address may be unaligned: the first double of a version 1
    // point sits at offset 4.
    std::memcpy(&bits, at, sizeof bits);
    if (swapped) {
        if constexpr (sizeof(T) == 4)
            bits = __builtin_bswap32(bits);
        else
            bits = __builtin_bswap64(bits);
    }
    return std::bit_cast<T>(bits);
}

// Rises to 1 in no time, stays there for 0.25 s, then falls to 0 over 0.2 s.
constexpr EnvelopePoint kDefaultPoints[4] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 1.0f, 0.0f, 0.0f},
                                             {0.2f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
constexpr EnvelopePoint kFlatPoints[4] = {{0.1f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.0f, 0.0f, 0.0f},
                                          {0.2f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};

} // namespace

int32_t EnvelopePointsFormat::parse(const uint8_t* bytes, int32_t size, EnvelopePoint* out, int32_t maxPoints) {
    if (bytes == nullptr || size < kHeaderSize) return -1;
    const uint8_t version = bytes[0];
    if (version != kVersion && version != kOldVersion) return -1;
    const bool swapped = bytes[1] != 0;
    const int32_t pointSize = version == kVersion ? 16 : 32;
    // An incomplete point at the end is dropped: 40 bytes of version 2 give (40 - 4) / 16 = 2
    // points, with 4 bytes ignored.
    const int32_t count = std::min((size - kHeaderSize) / pointSize, maxPoints);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* at = bytes + kHeaderSize + i * pointSize;
        float fields[4];
        for (int32_t f = 0; f < 4; ++f)
            fields[f] = version == kVersion ? readNumber<float>(at + 4 * f, swapped)
                                            : float(readNumber<double>(at + 8 * f, swapped));
        out[i] = {fields[0], fields[1], fields[2], fields[3]};
    }
    return count;
}

void EnvelopePointsFormat::write(const EnvelopePoint* points, int32_t count, uint8_t* out) {
    out[0] = kVersion;
    out[1] = 0;
    out[2] = out[3] = 0;
    for (int32_t i = 0; i < count; ++i) {
        const float fields[4] = {points[i].duration, points[i].level, points[i].curve, points[i].delta};
        for (int32_t f = 0; f < 4; ++f) {
            const uint32_t bits = std::bit_cast<uint32_t>(fields[f]);
            uint8_t* at = out + kHeaderSize + 16 * i + 4 * f;
            // Shifting the bits out gives little endian whatever the host's order, as the 0 in
            // header byte 1 promises: 1.0f is written 00 00 80 3F.
            for (int32_t b = 0; b < 4; ++b) at[b] = uint8_t(bits >> (8 * b));
        }
    }
}

bool EnvelopePoints::getData(uint8_t* out) const {
    EnvelopePointsFormat::write(points.data(), int32_t(points.size()), out);
    return true;
}

bool EnvelopePoints::setData(const uint8_t* bytes, int32_t size) {
    if (bytes == nullptr || size < EnvelopePointsFormat::kHeaderSize) return false;
    const int32_t pointSize = bytes[0] == EnvelopePointsFormat::kVersion ? 16 : 32;
    // Parsed into a separate vector so that refused bytes leave the points alone. An unknown
    // version is sized like version 1 here and then refused by parse. A bare header is accepted
    // and empties the points.
    std::vector<EnvelopePoint> read(size_t((size - EnvelopePointsFormat::kHeaderSize) / pointSize));
    const int32_t count = EnvelopePointsFormat::parse(bytes, size, read.data(), int32_t(read.size()));
    if (count < 0) return false;
    read.resize(size_t(count));
    points = std::move(read);
    return true;
}

UEnvelopePointsValue::UEnvelopePointsValue(bool flat) : flat_(flat) {
    const EnvelopePoint* source = flat ? kFlatPoints : kDefaultPoints;
    content().points.assign(source, source + 4);
}

ParameterTypeMPEMode::ParameterTypeMPEMode()
    : ParameterTypeStringList(4, {u"Sustain", u"Loop", u"One Shot", u"Sample Loop"}) {}

Brimvale::Binding::Value* ParameterTypeMPEMode::createValue() {
    return new UValueMPEMode(this);
}

UValueMPEMode::UValueMPEMode(ParameterTypeMPEMode* type) : ParameterValue(type) {
    for (int32_t i = 0; i < type->itemCount(); ++i) addString(type->getItem(nullptr, i));
    // The range must match the four strings added above; getIntMax narrows it to 2 while "Sample
    // Loop" is hidden.
    setIntMin(0);
    setIntMax(3);
}

} // namespace Sonvar
