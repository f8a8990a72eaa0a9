/*
 * Packs a flag and a list of fixed-size records into one byte block and reads such a block back.
 */
#include "sonvar/assignments/RAMSaveData.h"

#include <cstring>

namespace Sonvar {

int32_t RAMSaveData::getDataSize() {
    return kHeaderSize + int32_t(records_.size() * sizeof(Record));
}

// The caller provides at least getDataSize() bytes.
bool RAMSaveData::getData(uint8_t* out) {
    if (out == nullptr) return false;
    const uint32_t count = uint32_t(records_.size());
    out[0] = 0;
    out[1] = kVersion;
    out[2] = flag_ ? 1 : 0;
    out[3] = 0;
    // The count is written low byte first, matching the 0 in byte 0: 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        out[4 + i] = uint8_t(count >> (8 * i));
    for (size_t i = 0; i < records_.size(); ++i)
        std::memcpy(out + kHeaderSize + i * sizeof(Record), records_[i].data(), sizeof(Record));
    return true;
}

bool RAMSaveData::setData(const uint8_t* bytes, int32_t size) {
    if (bytes == nullptr || size < kHeaderSize || bytes[1] != kVersion) return false;
    const bool bigEndian = bytes[0] != 0;
    uint32_t count = 0;
    // With a nonzero byte 0 the count is read from byte 7 down, so 00 00 01 2C also gives 300.
    for (int i = 0; i < 4; ++i)
        count |= uint32_t(bytes[4 + (bigEndian ? 3 - i : i)]) << (8 * i);
    // The count comes from outside: checked as signed and sized in 64 bits before any reserve.
    if (int32_t(count) < 0) return false;
    const int64_t needed = kHeaderSize + int64_t(count) * int64_t(sizeof(Record));
    if (int64_t(size) < needed) return false;
    // Filled apart from the members, so a rejected block leaves the object as it was. Bytes after
    // the last record are ignored.
    std::vector<Record> records(count);
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(records[i].data(), bytes + kHeaderSize + size_t(i) * sizeof(Record), sizeof(Record));
    records_ = std::move(records);
    flag_ = bytes[2] != 0;
    return true;
}

} // namespace Sonvar
