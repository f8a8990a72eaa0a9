/*
 * Fixes the 32-bit values by which records, their data and their options are recognised, all as
 * compile-time constants that can serve as case labels. StreamTag builds most of them from four
 * characters, and a few are plain numbers. One integer type serves all groups, so the compiler
 * does not notice a purpose used where a record kind belongs; the field a tag stands in tells
 * which group applies. The values are part of the stream format, so changing one makes existing
 * streams unreadable.
 */
#pragma once
// The tags of the graphics stream: record kinds, data types, purposes, vertex methods and text
// alignments. A tag is given by its four bytes in stream order; its value is those bytes read as
// a little-endian 32-bit number.

#include <cstdint>

namespace qrQuarviV12_6_0_140::qrGS {

using SGSGraphicStreamCommandAsType = std::uint32_t;

/** The value of the tag whose stream bytes are the four characters of `bytes`. */
constexpr SGSGraphicStreamCommandAsType StreamTag(const char (&bytes)[5]) {
    // The first character lands in the lowest byte: "BSTM" gives 0x4D545342. Going through
    // std::uint8_t keeps a character of 0x80 or more from sign-extending into the other bytes. The
    // array bound of 5 admits only literals of four characters and their terminator.
    return SGSGraphicStreamCommandAsType(std::uint8_t(bytes[0])) |
           SGSGraphicStreamCommandAsType(std::uint8_t(bytes[1])) << 8 |
           SGSGraphicStreamCommandAsType(std::uint8_t(bytes[2])) << 16 |
           SGSGraphicStreamCommandAsType(std::uint8_t(bytes[3])) << 24;
}

namespace Tag {

// Record kinds.
inline constexpr SGSGraphicStreamCommandAsType kBeginStream = StreamTag("BSTM");
// End records have no struct of their own; the header alone is enough for the record check.
inline constexpr SGSGraphicStreamCommandAsType kEndStream = StreamTag("ESTM");
inline constexpr SGSGraphicStreamCommandAsType kBeginFrame = StreamTag("BFRM");
inline constexpr SGSGraphicStreamCommandAsType kEndFrame = StreamTag("EFRM");
inline constexpr SGSGraphicStreamCommandAsType kRotateFrame = StreamTag("FTOR");
inline constexpr SGSGraphicStreamCommandAsType kDrawPNG = StreamTag("ePNG");
inline constexpr SGSGraphicStreamCommandAsType kDrawPNGMultipleClips = StreamTag("mPNG");
// This tag and the two after it share one layout, SGSDrawPNGDeprecated, so only the tag tells them
// apart.
inline constexpr SGSGraphicStreamCommandAsType kDrawPNGDeprecated = StreamTag("dPNG");
inline constexpr SGSGraphicStreamCommandAsType kDrawPNGClippedDeprecated = StreamTag("cPNG");
inline constexpr SGSGraphicStreamCommandAsType kDrawPNGScaledDeprecated = StreamTag("sPNG");
inline constexpr SGSGraphicStreamCommandAsType kDrawText = StreamTag("dTXT");
inline constexpr SGSGraphicStreamCommandAsType kDrawOval = StreamTag("lavO");
inline constexpr SGSGraphicStreamCommandAsType kDrawVertices = StreamTag("dVIN");
// Same layout as kDrawVertices, SGSDrawVertices; only the tag makes the shape a clip instead of a
// drawing.
inline constexpr SGSGraphicStreamCommandAsType kClipVertices = StreamTag("cVIN");
inline constexpr SGSGraphicStreamCommandAsType kClipRect = StreamTag("cRIN");
inline constexpr SGSGraphicStreamCommandAsType kClipMultipleRects = StreamTag("cRIM");
// Characters in stream order, so the value reads the other way round from its top byte:
// 0x666F6E74.
inline constexpr SGSGraphicStreamCommandAsType kFont = StreamTag("tnof");
// Given as a number; in the stream its bytes are 0D 3E 3E 3E. The elements follow the 28-byte
// SGSData inside the same record.
inline constexpr SGSGraphicStreamCommandAsType kDataHere = 0x3E3E3E0D;
inline constexpr SGSGraphicStreamCommandAsType kDataPtr = StreamTag("****");
inline constexpr SGSGraphicStreamCommandAsType kOldStyleDraw = StreamTag("cdso");
inline constexpr SGSGraphicStreamCommandAsType kIgnoreStreamCommand = StreamTag("ongi");
// The "no such tag" result of the lookups in GraphicStreamNames.h. Its top byte is above 0x7F, so
// no tag made of ASCII characters can equal it.
inline constexpr SGSGraphicStreamCommandAsType kIllegalGraphicStreamCommand = 0xBAADF00D;

// Data types.
inline constexpr SGSGraphicStreamCommandAsType kChar = StreamTag("char");
// As wide as kChar, but SGSDataToText prints it as numbers. DataTypeTagOf gives this tag for
// signed char and kChar for plain char.
inline constexpr SGSGraphicStreamCommandAsType kInt8 = StreamTag("8int");
inline constexpr SGSGraphicStreamCommandAsType kUInt8 = StreamTag("8uin");
inline constexpr SGSGraphicStreamCommandAsType kInt16 = StreamTag("16in");
inline constexpr SGSGraphicStreamCommandAsType kInt32 = StreamTag("32in");
inline constexpr SGSGraphicStreamCommandAsType kFloat = StreamTag("flot");
// One element is a whole 16-byte SGSRect, so the element count here is a count of rectangles, not
// of coordinates.
inline constexpr SGSGraphicStreamCommandAsType kRect = StreamTag("tcer");

// Data purposes.
inline constexpr SGSGraphicStreamCommandAsType kText = StreamTag("text");
inline constexpr SGSGraphicStreamCommandAsType kResourcesBaseURL = StreamTag("RURL");
inline constexpr SGSGraphicStreamCommandAsType kRemark = StreamTag("#REM");
inline constexpr SGSGraphicStreamCommandAsType kMetaData = StreamTag("META");
// The count of such a record is in coordinates: 10 points make 20 elements here and 30 under
// kPoint3D. ZCGSArrays uses these two purposes for short and float points alike; the data type
// tells which.
inline constexpr SGSGraphicStreamCommandAsType kPoint2D = StreamTag("pnt2");
inline constexpr SGSGraphicStreamCommandAsType kPoint3D = StreamTag("pnt3");
// Three bytes to a colour, against four under kRGBAColor, when ZCGSArrays writes them.
inline constexpr SGSGraphicStreamCommandAsType kRGBColor = StreamTag("_bgr");
inline constexpr SGSGraphicStreamCommandAsType kRGBAColor = StreamTag("abgr");
inline constexpr SGSGraphicStreamCommandAsType kClipRectangles = StreamTag("rplc");
inline constexpr SGSGraphicStreamCommandAsType kFloatPoint2D = StreamTag("fpt2");
/** Lookup wildcard: the latest data record of any purpose; never stands in a record. */
inline constexpr SGSGraphicStreamCommandAsType kAny = StreamTag("any_");

// Vertex methods.
inline constexpr SGSGraphicStreamCommandAsType kPolygon = StreamTag("ylop");
inline constexpr SGSGraphicStreamCommandAsType kLineStrip = StreamTag("prts");
inline constexpr SGSGraphicStreamCommandAsType kTriangleFan = StreamTag("flrt");
inline constexpr SGSGraphicStreamCommandAsType kTriangleStrip = StreamTag("nlrt");
inline constexpr SGSGraphicStreamCommandAsType kStraightLines = StreamTag("nlts");
inline constexpr SGSGraphicStreamCommandAsType kPoints = StreamTag("stnp");
inline constexpr SGSGraphicStreamCommandAsType kSquarePoints = StreamTag("qsnp");

// Text alignments.
inline constexpr SGSGraphicStreamCommandAsType kLeft = StreamTag("tflh");
inline constexpr SGSGraphicStreamCommandAsType kHCenter = StreamTag("rtch");
inline constexpr SGSGraphicStreamCommandAsType kRight = StreamTag("tirh");
// The horizontal tags above end in "h" and the vertical ones from here in "v", which keeps the two
// centre tags distinct.
inline constexpr SGSGraphicStreamCommandAsType kTop = StreamTag("potv");
inline constexpr SGSGraphicStreamCommandAsType kVCenter = StreamTag("rtcv");
inline constexpr SGSGraphicStreamCommandAsType kBottom = StreamTag("mtbv");

// Name-only tags.
inline constexpr SGSGraphicStreamCommandAsType kNone = StreamTag("none");
inline constexpr SGSGraphicStreamCommandAsType kStreamSignature = StreamTag("SSIG");
inline constexpr SGSGraphicStreamCommandAsType kStreamFormat = 0xA0A0A0A0;
inline constexpr SGSGraphicStreamCommandAsType kResID = StreamTag("rsid");
inline constexpr SGSGraphicStreamCommandAsType kFrameChildren = StreamTag("CFRM");

} // namespace Tag

/** Bits of the `flags` of a vertex record. */
namespace LineFlag {
// Set to turn antialiasing off, so a flags field of 0 means antialiased.
inline constexpr std::uint32_t kNoAntialias = 1u << 0;
inline constexpr std::uint32_t kColorsInData = 1u << 1;
inline constexpr std::uint32_t kDrawInXORMode = 1u << 2;
} // namespace LineFlag

} // namespace qrQuarviV12_6_0_140::qrGS
