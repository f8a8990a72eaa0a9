/*
 * Takes a writer's buffer apart again, so that tests can check tags, sizes and values without an
 * interpreter. RecordsOf goes from header to header, and the offsets it finds are what RecordAt
 * and InlineValues expect.
 */
#pragma once
// Reading back what a stream writer wrote, for the graphics-stream tests.

#include <cstdint>
#include <cstring>
#include <vector>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"

namespace qrQuarviV12_6_0_140::qrGS::testing {

struct RecordSpan {
    SGSGraphicStreamCommandAsType tag;
    std::int32_t size;
    std::size_t offset;
};

/** The records of the buffer, by their headers. */
inline std::vector<RecordSpan> RecordsOf(const Utils::ZCStMemObj& buffer) {
    std::vector<RecordSpan> records;
    const auto* bytes = static_cast<const char*>(buffer.GetPtr());
    // Stops when less than a whole header is left, so nothing is read past the end and an empty
    // buffer gives an empty list.
    for (std::size_t at = 0; at + sizeof(SGSCommandHeader) <= buffer.GetPtrSize();) {
        SGSCommandHeader header;
        // Copied out rather than cast, because a record may begin at an address that is not
        // aligned for its type.
        std::memcpy(&header, bytes + at, sizeof(header));
        records.push_back({header.command, header.size, at});
        // A size of 0 would repeat the same header for ever, and a negative one would step
        // wrongly. The record is listed first, so a test can still see it.
        if (header.size <= 0) break;
        at += std::size_t(header.size);
    }
    return records;
}

inline std::vector<SGSGraphicStreamCommandAsType> TagsOf(const Utils::ZCStMemObj& buffer) {
    std::vector<SGSGraphicStreamCommandAsType> tags;
    for (const RecordSpan& record : RecordsOf(buffer)) tags.push_back(record.tag);
    return tags;
}

// Record must be a plain type that can be copied byte by byte. The result no longer depends on the
// buffer.
template <typename Record> Record RecordAt(const Utils::ZCStMemObj& buffer, std::size_t offset) {
    Record record;
    std::memcpy(&record, static_cast<const char*>(buffer.GetPtr()) + offset, sizeof(Record));
    return record;
}

/** The values of the inline data record at `offset`. */
template <typename T> std::vector<T> InlineValues(const Utils::ZCStMemObj& buffer, std::size_t offset) {
    const auto record = RecordAt<SGSData>(buffer, offset);
    std::vector<T> values(std::size_t(record.num_elements));
    // The values start right after the SGSData structure. num_elements counts single values, so T
    // must be the type the record was written with.
    std::memcpy(values.data(), static_cast<const char*>(buffer.GetPtr()) + offset + sizeof(SGSData),
                values.size() * sizeof(T));
    return values;
}

inline std::vector<std::uint8_t> BytesOf(const Utils::ZCStMemObj& buffer) {
    const auto* bytes = static_cast<const std::uint8_t*>(buffer.GetPtr());
    return std::vector<std::uint8_t>(bytes, bytes + buffer.GetPtrSize());
}

} // namespace qrQuarviV12_6_0_140::qrGS::testing
