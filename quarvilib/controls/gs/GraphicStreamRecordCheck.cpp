/*
 * Vets one record of a stream before its fields beyond the header are used. CheckStreamRecord
 * first settles the size rules common to all records, with MinimumRecordSize giving the floor for
 * the tag, and only then reads the record in place as the struct of its kind, a read that the
 * floor covers. Data records go on to CheckData; streams and fonts have their names tested for a
 * terminator.
 */
#include "quarvilib/controls/gs/GraphicStreamRecordCheck.h"

#include <cstring>

#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140::qrGS {

namespace {

constexpr int kMalformed = -8;
constexpr std::size_t kSizeAlignment = 4;

int CheckData(const SGSData& record, bool followPointers) {
    if (record.num_elements < 0) return kMalformed;
    const std::uint64_t length = DataLengthOf(record);
    if (record.header.command == Tag::kDataPtr) {
        // Refused before the address is looked at, so even an empty pointer record fails when
        // pointers are not followed.
        if (!followPointers) return eMemBadPointer;
        return length != 0 && record.data_ptr == 0 ? kMalformed : int(eNoErr);
    }
    // Summed in 64 bits, so a large count cannot wrap. Three kInt16 elements need 28 + 6 = 34
    // bytes: a size of 36 passes, 32 does not.
    return sizeof(SGSData) + length <= std::uint64_t(record.header.size) ? int(eNoErr) : kMalformed;
}

bool NameTerminated(const char* name, std::size_t capacity) { return std::memchr(name, '\0', capacity) != nullptr; }

} // namespace

std::size_t MinimumRecordSize(SGSGraphicStreamCommandAsType tag) {
    switch (tag) {
    case Tag::kBeginStream: return sizeof(SGSStream);
    case Tag::kBeginFrame: return sizeof(SGSFrame);
    case Tag::kRotateFrame: return sizeof(SGSFrameRotate);
    case Tag::kDrawPNG: return sizeof(SGSDrawPNG);
    case Tag::kDrawPNGMultipleClips: return sizeof(SGSDrawPNGMultipleClips);
    case Tag::kDrawPNGDeprecated:
    case Tag::kDrawPNGClippedDeprecated:
    case Tag::kDrawPNGScaledDeprecated: return sizeof(SGSDrawPNGDeprecated);
    case Tag::kDrawText: return sizeof(SGSDrawText);
    case Tag::kDrawOval: return sizeof(SGSDrawOval);
    case Tag::kDrawVertices:
    case Tag::kClipVertices: return sizeof(SGSDrawVertices);
    case Tag::kClipRect: return sizeof(SGSClipRect);
    case Tag::kFont: return sizeof(SGSFont);
    case Tag::kDataHere:
    case Tag::kDataPtr: return sizeof(SGSData);
    case Tag::kOldStyleDraw: return sizeof(SGSOldStyleDraw);
    // End records, kClipMultipleRects and tags without a case need just the header, so an unknown
    // tag is not refused for its kind.
    default: return sizeof(SGSCommandHeader);
    }
}

int CheckStreamRecord(const char* record, std::size_t left, bool followPointers) {
    if (left < sizeof(SGSCommandHeader)) return kMalformed;
    SGSCommandHeader header;
    std::memcpy(&header, record, sizeof(header));
    // The signed test comes first, so a negative size fails before the casts to std::size_t.
    if (header.size < std::int32_t(sizeof(SGSCommandHeader)) || std::size_t(header.size) > left ||
        header.size % kSizeAlignment != 0 || std::size_t(header.size) < MinimumRecordSize(header.command))
        return kMalformed;
    switch (header.command) {
    case Tag::kDataHere:
    case Tag::kDataPtr: return CheckData(*reinterpret_cast<const SGSData*>(record), followPointers);
    case Tag::kOldStyleDraw: return followPointers ? int(eNoErr) : int(eMemBadPointer);
    case Tag::kBeginStream:
        return NameTerminated(reinterpret_cast<const SGSStream*>(record)->name, sizeof(SGSStream::name)) ? int(eNoErr) : kMalformed;
    case Tag::kFont:
        return NameTerminated(reinterpret_cast<const SGSFont*>(record)->name, sizeof(SGSFont::name)) ? int(eNoErr) : kMalformed;
    default: return eNoErr;
    }
}

} // namespace qrQuarviV12_6_0_140::qrGS
