#pragma once
// Appends graphics-stream records to a growable byte buffer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "quarvilib/controls/gs/GraphicStreamRecords.h"
#include "quarvilib/foundation/utils/TBitVector.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/foundation/utils/ZCRGBAColor.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/foundation/utils/ZURect.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {
class ZCFontDescription;
}

namespace qrQuarviV12_6_0_140::qrGS {

/** Writes the records of one drawing pass into its own buffer or a given one. Arrays of at
    least the data-pointer threshold (in bytes) are referenced by pointer records, smaller ones
    copied; a pointer record is valid only while its array is alive and unchanged. Reports no
    errors: a record that does not fit into memory is left out and OutOfMemory() turns true.
    One thread at a time. */
class ZCGraphicStreamBinaryWriter final {
public:
    // Creation and buffer.

    explicit ZCGraphicStreamBinaryWriter(std::uint64_t threshold);
    /** Writes after what `buffer` already holds; the buffer stays the caller's. */
    ZCGraphicStreamBinaryWriter(Utils::ZCStMemObj& buffer, std::uint64_t threshold);
    ZCGraphicStreamBinaryWriter(const ZCGraphicStreamBinaryWriter&) = delete;
    ZCGraphicStreamBinaryWriter& operator=(const ZCGraphicStreamBinaryWriter&) = delete;

    void SetDataPtrThreshold(std::uint64_t threshold) { m_DataPtrThreshold = threshold; }
    /** threshold - 1 < bytes (unsigned): 0 never selects a pointer, 1 every non-empty array. */
    bool WillBeWrittenAsDataPtr(std::uint64_t bytes) const { return m_DataPtrThreshold - 1 < bytes; }
    bool WillBeWrittenAsDataHere(std::uint64_t bytes) const { return !WillBeWrittenAsDataPtr(bytes); }
    Utils::ZCStMemObj& GetStreamMemObj() { return *m_StreamMemObj; }
    const Utils::ZCStMemObj& GetStreamMemObj() const { return *m_StreamMemObj; }
    /** Empties the buffer (also what a given buffer held before). */
    void ClearStream();
    /** True once a record had to be left out for want of memory. */
    bool OutOfMemory() const { return m_OutOfMemory; }

    // Raw records: the structure's bytes as given (the caller fills command and size).

    void OpenStream(const SGSStream& record) { AppendRecord(record); }
    void OpenFrame(const SGSFrame& record) { AppendRecord(record); }
    void RotateFrame(const SGSFrameRotate& record) { AppendRecord(record); }
    void DrawOldStylePlugin(const SGSOldStyleDraw& record) { AppendRecord(record); }
    void DrawPNG(const SGSDrawPNG& record) { AppendRecord(record); }
    void DrawPNGMultipleClips(const SGSDrawPNGMultipleClips& record) { AppendRecord(record); }
    void DrawTheText(const SGSDrawText& record) { AppendRecord(record); }
    void DrawOval(const SGSDrawOval& record) { AppendRecord(record); }
    void DrawVertices(const SGSDrawVertices& record) { AppendRecord(record); }
    void ClipVertices(const SGSDrawVertices& record) { AppendRecord(record); }
    void Font(const SGSFont& record) { AppendRecord(record); }
    /** The 28-byte header as given. */
    void DataPtr(const SGSData& record) { AppendRecord(record); }
    /** An 8-byte record (tag, 8). */
    void CommandHeader(SGSGraphicStreamCommandAsType tag);
    void CloseFrame(SGSGraphicStreamCommandAsType tag) { CommandHeader(tag); }

    // Data records.

    /** Inline record of `count` elements of `type`; null `src` leaves the elements zero. */
    void DataHere(SGSGraphicStreamCommandAsType purpose, SGSGraphicStreamCommandAsType type, const void* src,
                  std::uint64_t count);
    /** From a prepared header: a "****" header alone, else the header and its data from `src`.
        The size is the writer's own, whatever the header says. */
    void DataHere(const SGSData& header, const void* src);
    template <typename T> void DataHere(const T* src, std::uint64_t count, SGSGraphicStreamCommandAsType purpose) {
        DataHere(purpose, DataTypeTagOf<T>(), src, count);
    }
    void DataPtr(SGSGraphicStreamCommandAsType purpose, SGSGraphicStreamCommandAsType type, const void* ptr,
                 std::uint64_t count);
    template <typename T> void DataPtr(const T* ptr, std::uint64_t count, SGSGraphicStreamCommandAsType purpose) {
        DataPtr(purpose, DataTypeTagOf<T>(), ptr, count);
    }
    /** A pointer record from the threshold on, else inline. */
    template <typename T> void Data(const T* src, std::uint64_t count, SGSGraphicStreamCommandAsType purpose) {
        if (WillBeWrittenAsDataPtr(count * sizeof(T)))
            DataPtr(src, count, purpose);
        else
            DataHere(src, count, purpose);
    }
    /** 2n shorts: h, v of each point. */
    void Data(const ZCPoint2D<short>* points, std::uint64_t n, SGSGraphicStreamCommandAsType purpose);
    /** 2n floats. */
    void Data(const ZCPoint2D<float>* points, std::uint64_t n, SGSGraphicStreamCommandAsType purpose);
    /** Inline "char" text of purpose "text", without its NUL. */
    void DataHereStr(const char* s);
    /** As DataHereStr, or a pointer record from the threshold on. */
    void DataStr(const char* s);
    /** Always a pointer record of purpose "text". */
    void DataPtrStr(const char* s);
    /** Inline "char" text of the given purpose ("RURL" for the resource folder). */
    void SpecialText(SGSGraphicStreamCommandAsType purpose, const char* s);
    /** Only while m_WriteRemarks. */
    void Remark(const char* s);
    /** Whether Remark writes anything: a remark that takes building is built only then. */
    bool WritesRemarks() const { return m_WriteRemarks; }
    /** Only while m_WriteMetaData. */
    void MetaData(const char* s);

    // Images: nothing for resID -1; alpha and reserved are written as -1.

    void DrawPNG(short resID, TBitVector<unsigned int> flags);
    void DrawPNGAtPosition(short resID, const ZCPoint2D<short>& pt, TBitVector<unsigned int> flags);
    void DrawPNGAtPositionClipped(short resID, const ZCPoint2D<short>& pt, const ZURect<short>& clip,
                                  TBitVector<unsigned int> flags);
    void DrawPNGScaled(short resID, const ZURect<short>& r, TBitVector<unsigned int> flags);
    void DrawPNGScaledAndClipped(short resID, const ZURect<short>& r, const ZURect<short>& clip, TBitVector<unsigned int> flags);
    /** No clip: DrawPNGAtPosition; one: clipped to it; more: a "rplc" record, then "mPNG". */
    void DrawPNGAtPositionMultipleClips(short resID, const ZCPoint2D<short>& pt,
                                        const std::vector<ZURect<short>>& clips, TBitVector<unsigned int> flags);
    /** By file name: a "text" record with the name, then the numbered form with ResID -100. */
    void DrawPNG(const char* file);
    void DrawPNGAtPosition(const char* file, const ZCPoint2D<short>& pt);
    void DrawPNGAtPositionClipped(const char* file, const ZCPoint2D<short>& pt, const ZURect<short>& clip);
    void DrawPNGScaled(const char* file, const ZURect<short>& r);
    void DrawPNGScaledAndClipped(const char* file, const ZURect<short>& r, const ZURect<short>& clip);

    // Text and font.

    /** A "text" record, then "dTXT". */
    void DrawTheText(const char* text, long long owner, SGSGraphicStreamCommandAsType hAlign,
                     SGSGraphicStreamCommandAsType vAlign);
    /** "dTXT" alone: the text is an earlier "text" record. */
    void DrawTheText(long long owner, SGSGraphicStreamCommandAsType hAlign, SGSGraphicStreamCommandAsType vAlign);
    /** The name is cut to 31 characters. */
    void Font(const char* name, int size, const ZCRGBAColor& color, int flags);
    /** The description's name, size and style flags in `color` (not the description's own). */
    void Font(const PluginViewManager::ZCFontDescription& font, const ZCRGBAColor& color);

    // Vector shapes: a "pnt2" record, then "dVIN" with logical size 0, 0 and scale 1, 1, 1. The
    // vertices are built here, so they are always written inline.

    void DrawLine(const ZCRGBAColor& c, ZCPoint2D<short> p1, ZCPoint2D<short> p2, float width, bool antialias,
                  unsigned short pattern);
    /** A radius of the circle of diameter r's width in r's top: 0 degrees up, clockwise. */
    void DrawArcLine(const ZCRGBAColor& c, double angleDegrees, const ZURect<short>& r, float width, bool antialias,
                     unsigned short pattern);
    void DrawSolidRect(const ZCRGBAColor& c, const ZURect<short>& r);
    void DrawSolidRect(const ZCRGBAColor& c, const ZURect<float>& r);
    /** Opaque white, exclusive-or. */
    void DrawXORRect(const ZURect<short>& r);
    /** Null flags: NoAntialias. */
    void DrawWireRect(const ZCRGBAColor& c, const ZURect<short>& r, float width, unsigned short pattern,
                      const TBitVector<unsigned int>* flags);
    void DrawWireRect(const ZCRGBAColor& c, const ZURect<float>& r, float width, unsigned short pattern,
                      const TBitVector<unsigned int>* flags);

    // Clips.

    void ClipRect(const ZURect<short>& r);
    /** Nothing for none; else a "rplc" record relative to ref's top-left corner, then "cRIM". */
    void ClipMultipleRects(const std::vector<ZURect<short>>& rects, const ZURect<short>& ref);

    bool m_WriteRemarks = false;
    bool m_WriteMetaData = true;

private:
    /** Room for `n` bytes at the end, or null (and OutOfMemory) when the buffer cannot grow. */
    void* Reserve(std::uint64_t n);
    template <typename Record> void AppendRecord(const Record& record) {
        if (void* at = Reserve(sizeof(Record))) std::memcpy(at, &record, sizeof(Record));
    }
    void TextRecord(SGSGraphicStreamCommandAsType purpose, const char* s);
    void DrawImage(short resID, std::uint32_t flags, const SGSRect& draw, const SGSRect& clip);
    template <typename T> void DrawShape(const ZCPoint2D<T>* points, std::size_t n, SGSGraphicStreamCommandAsType method,
                                         float width, unsigned short pattern, std::uint32_t flags,
                                         const ZCRGBAColor& c);
    void RectanglesRecord(const std::vector<ZURect<short>>& rects, short left, short top);

    Utils::ZCStMemObj* m_StreamMemObj;
    std::uint64_t m_DataPtrThreshold;
    Utils::ZCStMemObj m_OwnMemObj;
    bool m_OutOfMemory = false;
};

} // namespace qrQuarviV12_6_0_140::qrGS
