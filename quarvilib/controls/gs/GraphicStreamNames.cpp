/*
 * Translates stream tags and line flags to text and back, and answers which tags belong together.
 * Tag lookups scan one constant table in both directions and stop at the first match, so the
 * table's order is part of the result. Line flags go instead through a shared map that is filled
 * on first use. Functions that return a tag give kIllegalGraphicStreamCommand when nothing
 * matches.
 */
#include "quarvilib/controls/gs/GraphicStreamNames.h"

#include <cstring>
#include <iterator>

#include "quarvilib/foundation/strings/ZCFourCC.h"

namespace qrQuarviV12_6_0_140::qrGS {

namespace {

// An empty shortName means that the tag has none and its name is used in output. Both strings must
// be non-null, since the lookups read them unchecked.
struct NameEntry {
    SGSGraphicStreamCommandAsType tag;
    const char* name;
    const char* shortName;
};

// DataHere is both the name of kDataHere and the short name of kDataPtr. As kDataHere comes first,
// kDataPtr written with which 1 gives DataHere and is read back as kDataHere.
constexpr NameEntry kNames[] = {
    {Tag::kIllegalGraphicStreamCommand, "IllegalGraphicStreamCommand", ""},
    {Tag::kIgnoreStreamCommand, "kIgnoreStreamCommand", ""},
    {Tag::kNone, "None", ""},
    {Tag::kAny, "Any", ""},
    {Tag::kStreamSignature, "StreamSignature", ""},
    {Tag::kBeginStream, "BeginStream", "stream"},
    {Tag::kStreamFormat, "StreamFormat", "format"},
    {Tag::kEndStream, "EndStream", ""},
    {Tag::kResourcesBaseURL, "ResourcesBaseURL", "resources_base_url"},
    {Tag::kBeginFrame, "BeginFrame", "frame"},
    {Tag::kEndFrame, "EndFrame", ""},
    {Tag::kRotateFrame, "RotateFrame", ""},
    {Tag::kDrawPNG, "DrawPNG", ""},
    {Tag::kDrawPNGMultipleClips, "DrawPNGMultipleClips", ""},
    {Tag::kDrawText, "DrawText", ""},
    {Tag::kDrawOval, "DrawOval", ""},
    {Tag::kDrawVertices, "DrawVertices", ""},
    {Tag::kClipVertices, "ClipVertices", ""},
    {Tag::kClipRect, "ClipRect", ""},
    {Tag::kClipMultipleRects, "ClipMultipleRects", ""},
    {Tag::kDataHere, "DataHere", ""},
    {Tag::kDataPtr, "DataPtr", "DataHere"},
    {Tag::kFont, "font", ""},
    {Tag::kRemark, "Remark", ""},
    {Tag::kMetaData, "MetaData", ""},
    {Tag::kChar, "char", ""},
    {Tag::kFloat, "float", ""},
    {Tag::kInt8, "int8", ""},
    {Tag::kUInt8, "uint8", ""},
    {Tag::kInt16, "int16", ""},
    {Tag::kInt32, "int32", ""},
    {Tag::kRect, "Rect", ""},
    {Tag::kResID, "ResID", ""},
    {Tag::kText, "Text", ""},
    {Tag::kPoint2D, "Point2D", ""},
    {Tag::kPoint3D, "Point3D", ""},
    {Tag::kRGBColor, "RGBColor", ""},
    {Tag::kRGBAColor, "RGBAColor", ""},
    {Tag::kPolygon, "Polygon", ""},
    {Tag::kLineStrip, "LineStrip", ""},
    {Tag::kTriangleFan, "TriangleFan", ""},
    {Tag::kTriangleStrip, "TriangleStrip", ""},
    {Tag::kStraightLines, "StraightLines", ""},
    {Tag::kLeft, "Left", ""},
    {Tag::kHCenter, "HCenter", ""},
    {Tag::kRight, "Right", ""},
    {Tag::kTop, "Top", ""},
    {Tag::kVCenter, "VCenter", ""},
    {Tag::kBottom, "Bottom", ""},
    {Tag::kClipRectangles, "Clip Rectangles", ""},
    {Tag::kFrameChildren, "frame children", ""},
};

struct TypePurposePair {
    SGSGraphicStreamCommandAsType type;
    SGSGraphicStreamCommandAsType purpose;
};

// A pair missing here is refused: kInt16 goes with kPoint2D, but kInt32 does not.
constexpr TypePurposePair kTypePurposePairs[] = {
    {Tag::kChar, Tag::kText},     {Tag::kChar, Tag::kResourcesBaseURL}, {Tag::kChar, Tag::kRemark},
    {Tag::kChar, Tag::kMetaData}, {Tag::kFloat, Tag::kPoint2D},         {Tag::kFloat, Tag::kPoint3D},
    {Tag::kInt16, Tag::kPoint2D}, {Tag::kInt16, Tag::kPoint3D},         {Tag::kUInt8, Tag::kRGBColor},
    {Tag::kUInt8, Tag::kRGBAColor}, {Tag::kRect, Tag::kClipRectangles},
};

/** Bit numbers of the line flags. */
enum ELineFlagBit : int { eNoAntialiasBit = 0, eColorsInDataBit = 1, eDrawInXORModeBit = 2 };

// Assigns by key, so filling a map that already has these entries leaves it unchanged. The values
// are bit numbers, not masks: 2 stands for mask 4.
void FillLineFlagNames(EnumNameMap& map) {
    map["NoAntialias"] = eNoAntialiasBit;
    map["ColorsInData"] = eColorsInDataBit;
    map["eDrawInXORMode"] = eDrawInXORModeBit;
}

/** Filled while the first caller initialises it, so any thread may use it afterwards. */
EnumNameMap& LineFlagNames() {
    static EnumNameMap names = [] {
        EnumNameMap filled;
        FillLineFlagNames(filled);
        return filled;
    }();
    return names;
}

const char* NameOfKind(const NameEntry& entry, int which) {
    return which == 1 && entry.shortName[0] != '\0' ? entry.shortName : entry.name;
}

} // namespace

GraphicStreamName GraphicStreamCommandToText(SGSGraphicStreamCommandAsType tag, int which) {
    for (const NameEntry& entry : kNames)
        if (entry.tag == tag) return NameOfKind(entry, which);
    // An unlisted tag still gets text that carries its four-character code, but that text does not
    // convert back to the tag.
    GraphicStreamName unknown("Unknown GraphicStreamCommand ");
    unknown << ZCFourCC(tag).GetString();
    return unknown;
}

SGSGraphicStreamCommandAsType GraphicStreamTextToCommand(const char* text, int which) {
    if (!text) return Tag::kIllegalGraphicStreamCommand;
    for (const NameEntry& entry : kNames) {
        const char* kindName = which == 1 ? entry.shortName : entry.name;
        // With which 1 both forms are accepted, so stream and BeginStream give kBeginStream; with
        // another value stream is not found. The comparison is exact, including case.
        if (std::strcmp(kindName, text) == 0 || std::strcmp(entry.name, text) == 0) return entry.tag;
    }
    return Tag::kIllegalGraphicStreamCommand;
}

bool DataTypeToPurposeMatch(SGSGraphicStreamCommandAsType type, SGSGraphicStreamCommandAsType purpose) {
    for (const TypePurposePair& pair : kTypePurposePairs)
        if (pair.type == type && pair.purpose == purpose) return true;
    return false;
}

// Only streams and frames have a closing command here; a tag such as kDrawText gives the illegal
// tag.
SGSGraphicStreamCommandAsType CloseCommandFromOpenCommand(SGSGraphicStreamCommandAsType tag) {
    if (tag == Tag::kBeginStream) return Tag::kEndStream;
    if (tag == Tag::kBeginFrame) return Tag::kEndFrame;
    return Tag::kIllegalGraphicStreamCommand;
}

const char* GraphicStreamDrawLineFlagsToText(int bit) {
    return EnumToText(static_cast<ELineFlagBit>(bit), LineFlagNames(), &FillLineFlagNames);
}

// The result is a bit number to shift by: ColorsInData is 1, so its mask is 1 << 1, or 2.
int GraphicStreamTextToDrawLineFlags(const char* text) {
    return TextToEnum<ELineFlagBit>(text, LineFlagNames(), &FillLineFlagNames);
}

} // namespace qrQuarviV12_6_0_140::qrGS
