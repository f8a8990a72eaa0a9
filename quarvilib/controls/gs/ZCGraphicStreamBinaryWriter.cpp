/*
 * Turns drawing calls into records laid end to end in a byte buffer, each starting with a command
 * tag and its size in bytes. Convenience calls work in pairs: a data record (text, vertices or
 * rectangles) goes in first, then the command that draws or clips with it, so the two must stay
 * adjacent and in that order. Every append passes through Reserve, which turns a failed growth
 * into a flag instead of an error result. Data is either copied into the stream or referenced by
 * address, and in the second case the caller's array has to outlive the stream's use.
 */
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"

#include <algorithm>
#include <cmath>

#include "quarvilib/controls/gs/GraphicStreamGeometry.h"
#include "quarvilib/gui/ios/ZCFontDescription.h"

namespace qrQuarviV12_6_0_140::qrGS {

namespace {

constexpr std::uint8_t kAlignFill = '_';
constexpr std::int32_t kOpaqueAlpha = -1;
constexpr std::int32_t kReservedField = -1;
constexpr short kNoImage = -1;
constexpr unsigned short kSolidPattern = 0xFFFF;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr std::size_t kRectCorners = 4;
constexpr std::size_t kWireRectPoints = 5;

// Fills the fields shared by the single-image calls. Both rectangles stay zero, and DrawImage then
// overwrites them with what its caller passed.
SGSDrawPNG ImageRecord(short resID, std::uint32_t flags) {
    SGSDrawPNG record{};
    record.header = {Tag::kDrawPNG, std::int32_t(sizeof(SGSDrawPNG))};
    record.ResID = resID;
    record.alpha = kOpaqueAlpha;
    record.reserved = kReservedField;
    record.flags = flags;
    return record;
}

// A position without an extent: width and height stay 0, whereas the scaled calls pass a full
// rectangle.
SGSRect AtPosition(const ZCPoint2D<short>& pt) { return {pt.h, pt.v, 0, 0}; }

// Writes four points to `out`, going round from the top-left corner through top-right and
// bottom-right to bottom-left. The order matters: neighbours in the array are neighbours on the
// outline, so the points serve both as a polygon and as a line strip.
template <typename T> void Corners(const ZURect<T>& r, ZCPoint2D<T>* out) {
    out[0] = {r.left, r.top};
    out[1] = {r.right, r.top};
    out[2] = {r.right, r.bottom};
    out[3] = {r.left, r.bottom};
}

} // namespace

// The stream pointer refers to this object's own member buffer, which is why the class cannot be
// copied: a copied pointer would still lead to the first writer's buffer.
ZCGraphicStreamBinaryWriter::ZCGraphicStreamBinaryWriter(std::uint64_t threshold)
    : m_StreamMemObj(&m_OwnMemObj), m_DataPtrThreshold(threshold) {}

ZCGraphicStreamBinaryWriter::ZCGraphicStreamBinaryWriter(Utils::ZCStMemObj& buffer, std::uint64_t threshold)
    : m_StreamMemObj(&buffer), m_DataPtrThreshold(threshold) {}

void ZCGraphicStreamBinaryWriter::ClearStream() { m_StreamMemObj->ResizePtr(0); }

// The flag is set here and in DataHere for an oversized record, and ClearStream does not reset it.
// It therefore tells that something was left out during the writer's life, not which record.
// Callers must test the result before writing through it.
void* ZCGraphicStreamBinaryWriter::Reserve(std::uint64_t n) {
    void* at = m_StreamMemObj->InPlaceAppendAndReserve(n);
    if (!at) m_OutOfMemory = true;
    return at;
}

void ZCGraphicStreamBinaryWriter::CommandHeader(SGSGraphicStreamCommandAsType tag) {
    AppendRecord(SGSCommandHeader{tag, std::int32_t(sizeof(SGSCommandHeader))});
}

void ZCGraphicStreamBinaryWriter::DataHere(SGSGraphicStreamCommandAsType purpose, SGSGraphicStreamCommandAsType type,
                                           const void* src, std::uint64_t count) {
    SGSData header{};
    header.header.command = Tag::kDataHere;
    header.type = type;
    header.purpose = purpose;
    header.num_elements = std::int32_t(count);
    DataHere(header, src);
}

// Both inline forms end here. The length comes from the header's type and element count, the data
// is padded to a multiple of 4, and the size field is computed afresh. For the text "Hello" the
// length is 5, the padded data 8 and the record 28 + 8 = 36 bytes, while num_elements stays 5, so
// a reader can tell text from padding.
void ZCGraphicStreamBinaryWriter::DataHere(const SGSData& header, const void* src) {
    const bool byPointer = header.header.command == Tag::kDataPtr;
    // A pointer header carries no data behind it, so its length is 0 and `src` is not read.
    const std::uint64_t length = byPointer ? 0 : DataLengthOf(header);
    const std::uint64_t recordSize = sizeof(SGSData) + RoundUpTo4(length);
    // The size field is a signed 32-bit number. A larger record is dropped whole before anything
    // is reserved, and is reported by the same flag as a failed allocation.
    if (recordSize > std::uint64_t(INT32_MAX)) {
        m_OutOfMemory = true;
        return;
    }
    auto* at = static_cast<char*>(Reserve(recordSize));
    if (!at) return;
    // The caller's header is const, so the size is put into a copy. The copy goes in with memcpy
    // because the write position need not be aligned for the structure.
    SGSData written = header;
    written.header.size = std::int32_t(recordSize);
    std::memcpy(at, &written, sizeof(SGSData));
    char* data = at + sizeof(SGSData);
    // Null `src` with a non-zero count still yields a full record of zeros, so no uninitialised
    // bytes from the reserved area reach the stream.
    if (src && length) std::memcpy(data, src, length);
    else std::memset(data, 0, length);
    std::memset(data + length, 0, recordSize - sizeof(SGSData) - length); // padding
    // The record just written is itself a multiple of 4 bytes, so this acts when the buffer stood
    // at an uneven length before, for example a given buffer that already held other bytes.
    if (m_StreamMemObj->GetPtrSize() % 4 != 0) m_StreamMemObj->ResizePtrAlign(4, kAlignFill);
}

// Stores the address and the element count but none of the data, so the record has the same size
// for any count. The address has meaning only inside this process.
void ZCGraphicStreamBinaryWriter::DataPtr(SGSGraphicStreamCommandAsType purpose, SGSGraphicStreamCommandAsType type,
                                          const void* ptr, std::uint64_t count) {
    SGSData record{};
    record.header = {Tag::kDataPtr, std::int32_t(sizeof(SGSData))};
    record.type = type;
    record.purpose = purpose;
    record.num_elements = std::int32_t(count);
    record.data_ptr = reinterpret_cast<std::uintptr_t>(ptr);
    AppendRecord(record);
}

void ZCGraphicStreamBinaryWriter::Data(const ZCPoint2D<short>* points, std::uint64_t n,
                                       SGSGraphicStreamCommandAsType purpose) {
    // Points are read as a plain run of scalars, which holds only if the structure has no padding.
    // The count doubles: 100 points are 200 shorts or 400 bytes, and a threshold of 400 selects a
    // pointer record, while 99 points (396 bytes) are copied.
    static_assert(sizeof(ZCPoint2D<short>) == 2 * sizeof(short));
    Data(reinterpret_cast<const short*>(points), 2 * n, purpose);
}

void ZCGraphicStreamBinaryWriter::Data(const ZCPoint2D<float>* points, std::uint64_t n,
                                       SGSGraphicStreamCommandAsType purpose) {
    static_assert(sizeof(ZCPoint2D<float>) == 2 * sizeof(float));
    Data(reinterpret_cast<const float*>(points), 2 * n, purpose);
}

// A null string counts as empty and gives a record with no data, so a command that follows still
// finds its text record.
void ZCGraphicStreamBinaryWriter::TextRecord(SGSGraphicStreamCommandAsType purpose, const char* s) {
    DataHere(purpose, Tag::kChar, s, s ? std::strlen(s) : 0);
}

void ZCGraphicStreamBinaryWriter::DataHereStr(const char* s) { TextRecord(Tag::kText, s); }

// Length 0 never selects a pointer, whatever the threshold, so null and empty strings are written
// inline. From the threshold on, `s` itself is referenced and must stay alive and unchanged.
void ZCGraphicStreamBinaryWriter::DataStr(const char* s) {
    const std::uint64_t length = s ? std::strlen(s) : 0;
    if (WillBeWrittenAsDataPtr(length))
        DataPtr(Tag::kText, Tag::kChar, s, length);
    else
        DataHere(Tag::kText, Tag::kChar, s, length);
}

void ZCGraphicStreamBinaryWriter::DataPtrStr(const char* s) {
    DataPtr(Tag::kText, Tag::kChar, s, s ? std::strlen(s) : 0);
}

void ZCGraphicStreamBinaryWriter::SpecialText(SGSGraphicStreamCommandAsType purpose, const char* s) {
    TextRecord(purpose, s);
}

void ZCGraphicStreamBinaryWriter::Remark(const char* s) {
    if (m_WriteRemarks) TextRecord(Tag::kRemark, s);
}

// Unlike remarks, metadata is on by default, so the text is written unless the switch was turned
// off.
void ZCGraphicStreamBinaryWriter::MetaData(const char* s) {
    if (m_WriteMetaData) TextRecord(Tag::kMetaData, s);
}

// The single-image calls by number meet here, so this test for "no image" covers them all. An
// all-zero rectangle stands for one the caller did not give.
void ZCGraphicStreamBinaryWriter::DrawImage(short resID, std::uint32_t flags, const SGSRect& draw, const SGSRect& clip) {
    if (resID == kNoImage) return;
    SGSDrawPNG record = ImageRecord(resID, flags);
    record.draw_rect = draw;
    record.clip_rect = clip;
    DrawPNG(record);
}

void ZCGraphicStreamBinaryWriter::DrawPNG(short resID, TBitVector<unsigned int> flags) { DrawImage(resID, flags.to_value(), {}, {}); }

void ZCGraphicStreamBinaryWriter::DrawPNGAtPosition(short resID, const ZCPoint2D<short>& pt, TBitVector<unsigned int> flags) {
    DrawImage(resID, flags.to_value(), AtPosition(pt), {});
}

void ZCGraphicStreamBinaryWriter::DrawPNGAtPositionClipped(short resID, const ZCPoint2D<short>& pt,
                                                           const ZURect<short>& clip, TBitVector<unsigned int> flags) {
    DrawImage(resID, flags.to_value(), AtPosition(pt), ToStreamRect(clip));
}

void ZCGraphicStreamBinaryWriter::DrawPNGScaled(short resID, const ZURect<short>& r, TBitVector<unsigned int> flags) {
    DrawImage(resID, flags.to_value(), ToStreamRect(r), {});
}

void ZCGraphicStreamBinaryWriter::DrawPNGScaledAndClipped(short resID, const ZURect<short>& r,
                                                          const ZURect<short>& clip, TBitVector<unsigned int> flags) {
    DrawImage(resID, flags.to_value(), ToStreamRect(r), ToStreamRect(clip));
}

// Writes the rectangles as position and extent, with positions taken relative to (left, top). With
// left = 4, a rectangle from 10 to 50 is stored at 6 with width 40. The extent does not depend on
// the origin. Elements are converted straight into the reserved space, without a temporary array.
void ZCGraphicStreamBinaryWriter::RectanglesRecord(const std::vector<ZURect<short>>& rects, short left, short top) {
    SGSData header{};
    header.header.command = Tag::kDataHere;
    header.type = Tag::kRect;
    header.purpose = Tag::kClipRectangles;
    header.num_elements = std::int32_t(rects.size());
    const std::uint64_t length = DataLengthOf(header);
    auto* at = static_cast<char*>(Reserve(sizeof(SGSData) + length));
    if (!at) return;
    header.header.size = std::int32_t(sizeof(SGSData) + length);
    std::memcpy(at, &header, sizeof(SGSData));
    at += sizeof(SGSData);
    for (const auto& r : rects) {
        const SGSRect rect{r.left - left, r.top - top, std::int16_t(r.right - r.left), std::int16_t(r.bottom - r.top)};
        std::memcpy(at, &rect, sizeof(SGSRect));
        at += sizeof(SGSRect);
    }
}

void ZCGraphicStreamBinaryWriter::DrawPNGAtPositionMultipleClips(short resID, const ZCPoint2D<short>& pt,
                                                                 const std::vector<ZURect<short>>& clips,
                                                                 TBitVector<unsigned int> flags) {
    if (clips.empty()) return DrawPNGAtPosition(resID, pt, flags);
    if (clips.size() == 1) return DrawPNGAtPositionClipped(resID, pt, clips.front(), flags);
    // Tested before the rectangles are written: otherwise their record would stay in the stream
    // with no image command after it. The two shorter paths above leave this test to DrawImage.
    if (resID == kNoImage) return;
    // Origin 0, 0 keeps the clips in the same coordinates as `pt`.
    RectanglesRecord(clips, 0, 0);
    SGSDrawPNGMultipleClips record{};
    record.header = {Tag::kDrawPNGMultipleClips, std::int32_t(sizeof(SGSDrawPNGMultipleClips))};
    record.ResID = resID;
    record.draw_rect = AtPosition(pt);
    record.alpha = kOpaqueAlpha;
    record.reserved = kReservedField;
    record.flags = flags.to_value();
    DrawPNGMultipleClips(record);
}

// The name is copied into the stream, so `file` may be released after the call. The special ResID
// refers the image command to that text record, so nothing may be written between the two. The
// other calls by file name work the same way.
void ZCGraphicStreamBinaryWriter::DrawPNG(const char* file) {
    DataHereStr(file);
    DrawPNG(short(kResIDFromFileName), {});
}

void ZCGraphicStreamBinaryWriter::DrawPNGAtPosition(const char* file, const ZCPoint2D<short>& pt) {
    DataHereStr(file);
    DrawPNGAtPosition(short(kResIDFromFileName), pt, {});
}

void ZCGraphicStreamBinaryWriter::DrawPNGAtPositionClipped(const char* file, const ZCPoint2D<short>& pt,
                                                           const ZURect<short>& clip) {
    DataHereStr(file);
    DrawPNGAtPositionClipped(short(kResIDFromFileName), pt, clip, {});
}

void ZCGraphicStreamBinaryWriter::DrawPNGScaled(const char* file, const ZURect<short>& r) {
    DataHereStr(file);
    DrawPNGScaled(short(kResIDFromFileName), r, {});
}

void ZCGraphicStreamBinaryWriter::DrawPNGScaledAndClipped(const char* file, const ZURect<short>& r,
                                                          const ZURect<short>& clip) {
    DataHereStr(file);
    DrawPNGScaledAndClipped(short(kResIDFromFileName), r, clip, {});
}

// The text is copied inline whatever its length, so the threshold plays no part and `text` may be
// a temporary.
void ZCGraphicStreamBinaryWriter::DrawTheText(const char* text, long long owner, SGSGraphicStreamCommandAsType hAlign,
                                              SGSGraphicStreamCommandAsType vAlign) {
    DataHereStr(text);
    DrawTheText(owner, hAlign, vAlign);
}

void ZCGraphicStreamBinaryWriter::DrawTheText(long long owner, SGSGraphicStreamCommandAsType hAlign,
                                              SGSGraphicStreamCommandAsType vAlign) {
    SGSDrawText record{};
    record.header = {Tag::kDrawText, std::int32_t(sizeof(SGSDrawText))};
    record.owner = owner;
    record.h_align = hAlign;
    record.v_align = vAlign;
    DrawTheText(record);
}

void ZCGraphicStreamBinaryWriter::Font(const char* name, int size, const ZCRGBAColor& color, int flags) {
    SGSFont record{};
    record.header = {Tag::kFont, std::int32_t(sizeof(SGSFont))};
    // The record starts zeroed, so a shorter name is followed by zeros and a null name leaves the
    // field empty. A name of 40 characters keeps its first 31 bytes; the cut goes by bytes and may
    // split a multi-byte character.
    if (name) std::memcpy(record.name, name, std::min(std::strlen(name), SGSFont::kNameCapacity));
    record.size = size;
    record.color = ZCRGBAColorToSGSRGBAColor(color);
    record.flags = flags;
    Font(record);
}

void ZCGraphicStreamBinaryWriter::Font(const PluginViewManager::ZCFontDescription& font, const ZCRGBAColor& color) {
    Font(font.fName.c_str(), font.fSize, color, int(font.fStyle));
}

// Common end of the line and rectangle calls: n points go in as 2n scalars of type T, then the
// command that draws them. The callers build the points on their stack, so a pointer record would
// refer to dead memory once they return; hence DataHere and not Data.
template <typename T>
void ZCGraphicStreamBinaryWriter::DrawShape(const ZCPoint2D<T>* points, std::size_t n,
                                            SGSGraphicStreamCommandAsType method, float width,
                                            unsigned short pattern, std::uint32_t flags, const ZCRGBAColor& c) {
    DataHere(reinterpret_cast<const T*>(points), 2 * n, Tag::kPoint2D); // temporary vertices: inline
    SGSDrawVertices record{};
    record.header = {Tag::kDrawVertices, std::int32_t(sizeof(SGSDrawVertices))};
    record.method = method;
    record.stroke_width = width;
    record.stroke_pattern = pattern;
    record.flags = flags;
    record.draw_color = ZCRGBAColorToSGSRGBAColor(c);
    record.scale = {1.0f, 1.0f, 1.0f};
    DrawVertices(record);
}

void ZCGraphicStreamBinaryWriter::DrawLine(const ZCRGBAColor& c, ZCPoint2D<short> p1, ZCPoint2D<short> p2,
                                           float width, bool antialias, unsigned short pattern) {
    const ZCPoint2D<short> points[] = {p1, p2};
    DrawShape(points, 2, Tag::kLineStrip, width, pattern, antialias ? 0 : LineFlag::kNoAntialias, c);
}

// Only left, right and top are read; the height is taken to equal the width. The half is an
// integer: for left 10, right 31 and top 20 the diameter is 21, half is 10 and the centre (20,
// 30). At 0 degrees the line ends at (20, 20), straight up, since y grows downwards. End
// coordinates are cut toward zero, not rounded.
void ZCGraphicStreamBinaryWriter::DrawArcLine(const ZCRGBAColor& c, double angleDegrees, const ZURect<short>& r,
                                              float width, bool antialias, unsigned short pattern) {
    const short diameter = short(r.right - r.left);
    const int half = diameter / 2;
    const short cx = short(r.left + half);
    const short cy = short(r.top + half);
    const double a = angleDegrees * kRadiansPerDegree;
    const ZCPoint2D<short> points[] = {
        {cx, cy},
        {short(std::trunc(cx + std::sin(a) * half)), short(std::trunc(cy - std::cos(a) * half))}};
    DrawShape(points, 2, Tag::kLineStrip, width, pattern, antialias ? 0 : LineFlag::kNoAntialias, c);
}

void ZCGraphicStreamBinaryWriter::DrawSolidRect(const ZCRGBAColor& c, const ZURect<short>& r) {
    ZCPoint2D<short> points[kRectCorners];
    Corners(r, points);
    // Four points are enough because a polygon closes itself. The width and pattern are filler
    // values for a filled shape.
    DrawShape(points, kRectCorners, Tag::kPolygon, 1.0f, kSolidPattern, LineFlag::kNoAntialias, c);
}

void ZCGraphicStreamBinaryWriter::DrawSolidRect(const ZCRGBAColor& c, const ZURect<float>& r) {
    ZCPoint2D<float> points[kRectCorners];
    Corners(r, points);
    DrawShape(points, kRectCorners, Tag::kPolygon, 1.0f, kSolidPattern, LineFlag::kNoAntialias, c);
}

void ZCGraphicStreamBinaryWriter::DrawXORRect(const ZURect<short>& r) {
    ZCPoint2D<short> points[kRectCorners];
    Corners(r, points);
    const ZCRGBAColor white{255, 255, 255, 255};
    DrawShape(points, kRectCorners, Tag::kPolygon, 1.0f, kSolidPattern,
              LineFlag::kNoAntialias | LineFlag::kDrawInXORMode, white);
}

void ZCGraphicStreamBinaryWriter::DrawWireRect(const ZCRGBAColor& c, const ZURect<short>& r, float width,
                                               unsigned short pattern, const TBitVector<unsigned int>* flags) {
    ZCPoint2D<short> points[kWireRectPoints];
    Corners(r, points);
    // A line strip does not close itself, so the first corner is repeated as the fifth point;
    // without it the left edge would be missing.
    points[kRectCorners] = points[0];
    // Given flags replace the default and are not added to it: a caller who passes flags and wants
    // no antialiasing must include that bit.
    DrawShape(points, kWireRectPoints, Tag::kLineStrip, width, pattern, flags ? flags->to_value() : LineFlag::kNoAntialias, c);
}

void ZCGraphicStreamBinaryWriter::DrawWireRect(const ZCRGBAColor& c, const ZURect<float>& r, float width,
                                               unsigned short pattern, const TBitVector<unsigned int>* flags) {
    ZCPoint2D<float> points[kWireRectPoints];
    Corners(r, points);
    points[kRectCorners] = points[0];
    DrawShape(points, kWireRectPoints, Tag::kLineStrip, width, pattern, flags ? flags->to_value() : LineFlag::kNoAntialias, c);
}

void ZCGraphicStreamBinaryWriter::ClipRect(const ZURect<short>& r) {
    AppendRecord(SGSClipRect{{Tag::kClipRect, std::int32_t(sizeof(SGSClipRect))}, ToStreamRect(r)});
}

void ZCGraphicStreamBinaryWriter::ClipMultipleRects(const std::vector<ZURect<short>>& rects,
                                                    const ZURect<short>& ref) {
    // An empty list writes neither record, so it does not mean "clip everything away"; a caller
    // who wants that has to handle it before the call.
    if (rects.empty()) return;
    // The rectangles must come before the command, which is a bare header and carries no count or
    // data of its own.
    RectanglesRecord(rects, ref.left, ref.top);
    CommandHeader(Tag::kClipMultipleRects);
}

} // namespace qrQuarviV12_6_0_140::qrGS
