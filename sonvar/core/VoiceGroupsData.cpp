/*
 * Turns the voice-group table into a flat byte stream and back, and compares two tables by their
 * settings. A caller sizes its buffer with getDataSize before getData fills it in little-endian
 * order. setData reads either byte order and checks the header and length before it touches the
 * entries.
 */
#include "sonvar/core/VoiceGroupsData.h"

namespace Sonvar {

namespace {

void writeVoiceGroupInt(uint8_t* out, int32_t value) {
    const uint32_t bits = uint32_t(value);
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(bits >> (8 * i));
}

int32_t readVoiceGroupInt(const uint8_t* in, bool bigEndian) {
    uint32_t bits = 0;
    // Big-endian input is read from its last byte backwards: 00 00 00 80 gives 128 there, but a
    // negative number when read as little-endian.
    for (int i = 0; i < 4; ++i) bits |= uint32_t(in[bigEndian ? 3 - i : i]) << (8 * i);
    return int32_t(bits);
}

} // namespace

bool VoiceGroupsData::sameSettings(const VoiceGroupsData& other) const {
    if (entries_.size() != other.entries_.size()) return false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& a = entries_[i];
        const Entry& b = other.entries_[i];
        // The run-time count stays out of the comparison, so sounding voices don't make two tables
        // differ.
        if (a.maxVoices != b.maxVoices || a.exclusiveGroup != b.exclusiveGroup || a.stealerType != b.stealerType)
            return false;
    }
    return true;
}

int32_t VoiceGroupsData::getDataSize() {
    return kHeaderSize + kEntrySize * int32_t(entries_.size());
}

bool VoiceGroupsData::getData(uint8_t* out) {
    if (out == nullptr) return false;
    out[0] = 0;
    out[1] = kVersion;
    writeVoiceGroupInt(out + 2, int32_t(entries_.size()));
    uint8_t* at = out + kHeaderSize;
    for (const Entry& entry : entries_) {
        writeVoiceGroupInt(at, entry.maxVoices);
        writeVoiceGroupInt(at + 4, entry.exclusiveGroup);
        writeVoiceGroupInt(at + 8, entry.stealerType);
        at += kEntrySize;
    }
    return true;
}

bool VoiceGroupsData::setData(const uint8_t* bytes, int32_t size) {
    if (bytes == nullptr || size < kHeaderSize || bytes[1] != kVersion) return false;
    const bool bigEndian = bytes[0] != 0;
    // The count comes from outside: signed, capped, and the size computed in 64 bits.
    const int32_t count = readVoiceGroupInt(bytes + 2, bigEndian);
    if (count < 0 || count > kMaxEntries) return false;
    // Two entries need exactly 6 + 12 × 2 = 30 bytes, so the loop below consumes the input to its
    // end and no further.
    if (int64_t(size) != kHeaderSize + int64_t(kEntrySize) * count) return false;
    entries_.resize(size_t(count));
    const uint8_t* at = bytes + kHeaderSize;
    for (Entry& entry : entries_) {
        entry.maxVoices = readVoiceGroupInt(at, bigEndian);
        entry.exclusiveGroup = readVoiceGroupInt(at + 4, bigEndian);
        entry.stealerType = readVoiceGroupInt(at + 8, bigEndian);
        at += kEntrySize;
    }
    return true;
}

} // namespace Sonvar
