#pragma once
// The instance's RAM save data: opaque 16-byte records and a flag.

#include <array>
#include <cstdint>
#include <vector>

#include "sonvar/core/UDataValueBase.h"

namespace Sonvar {

/** Bytes: byte order of the count (0 little-endian as written, else big-endian), version 2, the
    flag, 0, the int32 record count n, then n records of 16 bytes. */
class RAMSaveData : public UDataValueBase {
public:
    using Record = std::array<uint8_t, 16>;
    static constexpr uint8_t kVersion = 2;
    static constexpr int32_t kHeaderSize = 8;

    RAMSaveData() = default;
    RAMSaveData(const RAMSaveData&) = default;

    const std::vector<Record>& records() const { return records_; }
    void setRecords(std::vector<Record> records) { records_ = std::move(records); }
    bool flag() const { return flag_; }
    void setFlag(bool on) { flag_ = on; }

    int32_t getDataSize() override;
    bool getData(uint8_t* out) override;
    /** Refuses another version, a negative count and a block shorter than its records. */
    bool setData(const uint8_t* bytes, int32_t size) override;
    UDataValueBase* createEmpty() override { return new RAMSaveData(); }

private:
    std::vector<Record> records_;
    bool flag_ = false;
};

} // namespace Sonvar
