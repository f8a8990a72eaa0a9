#pragma once
// The record structures of the graphics stream, laid out byte for byte as they stand in a
// stream: little-endian fields, every record a multiple of 4 bytes and 4-byte aligned.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "quarvilib/controls/gs/GraphicStreamTags.h"

namespace qrQuarviV12_6_0_140::qrGS {

#pragma pack(push, 4)

struct SGSCommandHeader {
    SGSGraphicStreamCommandAsType command; // the record's tag
    std::int32_t size;                     // bytes of the whole record, header included
};

struct SGSRect {
    std::int32_t x, y, w, h;
};

struct SGSSize {
    std::int32_t w, h;
};

struct SGSLocation {
    std::int32_t x, y;
};

struct SGSRGBAColor {
    std::uint8_t red, green, blue, alpha;
};

struct SGSScale {
    float h, v, z;
};

/** Four version numbers, most significant first. */
struct SGSStreamSignature {
    std::int32_t version[4];
};

inline constexpr SGSStreamSignature kGraphicStreamCurrentVersionsArray{{1, 0, 0, 0}};

struct SGSStream {
    static constexpr std::size_t kNameCapacity = 63;
    SGSCommandHeader header;
    std::int64_t owner;
    SGSRect rect;
    SGSStreamSignature StreamSignature;
    char name[kNameCapacity + 1]; // NUL-terminated
};

struct SGSFrame {
    SGSCommandHeader header;
    std::int64_t owner;
    SGSRect rect;
};

struct SGSFrameRotate {
    SGSCommandHeader header;
    std::int32_t angleDegrees;
    std::int32_t xOffset;
    std::int32_t yOffset;
};

struct SGSDrawPNG {
    SGSCommandHeader header;
    std::int32_t ResID; // kResIDFromFileName: named by the latest "text" record
    SGSRect draw_rect;  // w = h = 0: the image's own size
    SGSRect clip_rect;  // all 0: no clip
    std::int32_t alpha; // 0..255, -1 for 255
    std::int32_t reserved;
    std::uint32_t flags;
};

inline constexpr std::int32_t kResIDFromFileName = -100;

struct SGSDrawPNGMultipleClips {
    SGSCommandHeader header;
    std::int32_t ResID;
    SGSRect draw_rect;
    std::int32_t alpha;
    std::int32_t reserved;
    std::uint32_t flags;
};

struct SGSDrawPNGDeprecated {
    SGSCommandHeader header;
    std::int32_t ResID;
    SGSRect rect;
};

struct SGSDrawText {
    SGSCommandHeader header;
    std::int64_t owner; // the producing text object's identity
    SGSGraphicStreamCommandAsType h_align;
    SGSGraphicStreamCommandAsType v_align;
};

struct SGSDrawOval {
    SGSCommandHeader header;
    float sweep_angle; // degrees, 360 = closed
    float start_angle; // degrees, 0 at the top, clockwise
    float stroke_width;
    float rotation;
    SGSRect rect;
    std::uint32_t slices_num;
    SGSRGBAColor draw_color;
};

struct SGSDrawVertices {
    SGSCommandHeader header;
    SGSGraphicStreamCommandAsType method;
    float stroke_width;
    std::uint16_t stroke_pattern;
    std::uint16_t padding;
    std::uint32_t flags; // LineFlag bits
    SGSRGBAColor draw_color;
    SGSSize logical_size; // 0, 0: frame units
    SGSScale scale;
};

struct SGSClipRect {
    SGSCommandHeader header;
    SGSRect rect;
};

struct SGSClipMultipleRects {
    SGSCommandHeader header;
};

struct SGSFont {
    static constexpr std::size_t kNameCapacity = 31;
    SGSCommandHeader header;
    char name[kNameCapacity + 1]; // NUL-terminated family name
    std::int32_t size;
    SGSRGBAColor color;
    std::int32_t flags;
};

struct SGSOldStyleDraw;
/** Draws in place of the renderer: the user data and the record itself. */
using SGSOldStyleDrawCallback = void (*)(void* userData, SGSOldStyleDraw* record);

struct SGSOldStyleDraw {
    SGSCommandHeader header;
    SGSOldStyleDrawCallback callback;
    void* user_data;
};

/** A data record: the elements follow at offset 28 (DataHere) or lie at `data_ptr` (DataPtr). */
struct SGSData {
    SGSCommandHeader header;
    SGSGraphicStreamCommandAsType type;
    SGSGraphicStreamCommandAsType purpose;
    std::int32_t num_elements; // scalars, not points
    std::uint64_t data_ptr;    // DataPtr: address in the producer; DataHere: 0
};

#pragma pack(pop)

static_assert(sizeof(SGSCommandHeader) == 8 && sizeof(SGSRect) == 16 && sizeof(SGSScale) == 12);
static_assert(sizeof(SGSStream) == 112 && offsetof(SGSStream, rect) == 16 &&
              offsetof(SGSStream, StreamSignature) == 32 && offsetof(SGSStream, name) == 48);
static_assert(sizeof(SGSFrame) == 32 && offsetof(SGSFrame, rect) == 16);
static_assert(sizeof(SGSFrameRotate) == 20);
static_assert(sizeof(SGSDrawPNG) == 56 && offsetof(SGSDrawPNG, clip_rect) == 28 && offsetof(SGSDrawPNG, flags) == 52);
static_assert(sizeof(SGSDrawPNGMultipleClips) == 40 && offsetof(SGSDrawPNGMultipleClips, alpha) == 28);
static_assert(sizeof(SGSDrawPNGDeprecated) == 28);
static_assert(sizeof(SGSDrawText) == 24 && offsetof(SGSDrawText, h_align) == 16);
static_assert(sizeof(SGSDrawOval) == 48 && offsetof(SGSDrawOval, rect) == 24 && offsetof(SGSDrawOval, draw_color) == 44);
static_assert(sizeof(SGSDrawVertices) == 48 && offsetof(SGSDrawVertices, flags) == 20 &&
              offsetof(SGSDrawVertices, logical_size) == 28 && offsetof(SGSDrawVertices, scale) == 36);
static_assert(sizeof(SGSClipRect) == 24 && sizeof(SGSClipMultipleRects) == 8);
static_assert(sizeof(SGSFont) == 52 && offsetof(SGSFont, size) == 40 && offsetof(SGSFont, flags) == 48);
static_assert(sizeof(SGSOldStyleDraw) == 24 && offsetof(SGSOldStyleDraw, user_data) == 16);
static_assert(sizeof(SGSData) == 28 && offsetof(SGSData, data_ptr) == 20);

/** Bytes of one element of a data type; 0 for a type that carries no data. */
constexpr std::size_t ElementSizeOfType(SGSGraphicStreamCommandAsType type) {
    switch (type) {
    case Tag::kChar:
    case Tag::kInt8:
    case Tag::kUInt8: return 1;
    case Tag::kInt16: return 2;
    case Tag::kInt32:
    case Tag::kFloat: return 4;
    case Tag::kRect: return sizeof(SGSRect);
    default: return 0;
    }
}

/** Bytes of the elements of a data record (0 for a negative count or a type without data). */
constexpr std::uint64_t DataLengthOf(const SGSData& record) {
    return record.num_elements <= 0 ? 0 : std::uint64_t(record.num_elements) * ElementSizeOfType(record.type);
}

/** The data-type tag of an element type of the stream. */
template <typename T> constexpr SGSGraphicStreamCommandAsType DataTypeTagOf() {
    if constexpr (std::is_same_v<T, float>) return Tag::kFloat;
    else if constexpr (std::is_same_v<T, signed char>) return Tag::kInt8;
    else if constexpr (std::is_same_v<T, char>) return Tag::kChar;
    else if constexpr (std::is_same_v<T, unsigned char>) return Tag::kUInt8;
    else if constexpr (std::is_same_v<T, short>) return Tag::kInt16;
    else if constexpr (std::is_same_v<T, int>) return Tag::kInt32;
    else {
        static_assert(std::is_same_v<T, SGSRect>, "no data type for this element type");
        return Tag::kRect;
    }
}

/** count x the element size of `type`; 0 for a type that carries no data. */
constexpr std::uint64_t CalcDataSize(SGSGraphicStreamCommandAsType type, std::uint64_t count) {
    return count * ElementSizeOfType(type);
}

/** The first element of a data record: inline after its header, or at its pointer; null when it
    has none. */
inline const void* DataElementsOf(const SGSData& record) {
    if (DataLengthOf(record) == 0) return nullptr;
    if (record.header.command == Tag::kDataPtr) return reinterpret_cast<const void*>(std::uintptr_t(record.data_ptr));
    return reinterpret_cast<const char*>(&record) + sizeof(SGSData);
}

/** `n` rounded up to a multiple of 4. */
constexpr std::uint64_t RoundUpTo4(std::uint64_t n) { return (n + 3) & ~std::uint64_t(3); }

} // namespace qrQuarviV12_6_0_140::qrGS
