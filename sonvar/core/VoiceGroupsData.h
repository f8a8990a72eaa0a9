#pragma once
// The layer's voice-group table: per group its voice limit, exclusive group and stealing policy.

#include <cstdint>
#include <vector>

#include "sonvar/core/UDataValueBase.h"

namespace Sonvar {

/** Bytes: byte order (0 little-endian as written, else big-endian), version 1, the int32 entry
    count n, then n × (maxVoices, exclusiveGroup, stealerType) as int32. Counts are run-time only.
    Control side. */
class VoiceGroupsData : public UDataValueBase {
public:
    struct Entry {
        int32_t count = 0;
        int32_t maxVoices = 128;
        int32_t exclusiveGroup = 0; // 0 none, 1..32
        int32_t stealerType = 0;    // 0..8
    };
    static constexpr uint8_t kVersion = 1;
    static constexpr int32_t kHeaderSize = 6;
    static constexpr int32_t kEntrySize = 12;
    /** One entry per voice group; longer streams are refused. */
    static constexpr int32_t kMaxEntries = 128;

    VoiceGroupsData() = default;
    explicit VoiceGroupsData(int32_t entryCount) : entries_(size_t(entryCount)) {}
    VoiceGroupsData(const VoiceGroupsData&) = default;

    std::vector<Entry>& entries() { return entries_; }
    const std::vector<Entry>& entries() const { return entries_; }
    /** Same number of entries, each with the same limit, exclusive group and policy. */
    bool sameSettings(const VoiceGroupsData& other) const;

    int32_t getDataSize() override;
    bool getData(uint8_t* out) override;
    /** Refuses, unchanged: another version, a length that is not 6 + 12 × n, a negative count or
        one above kMaxEntries. */
    bool setData(const uint8_t* bytes, int32_t size) override;
    UDataValueBase* createEmpty() override { return new VoiceGroupsData(); }

private:
    std::vector<Entry> entries_;
};

} // namespace Sonvar
