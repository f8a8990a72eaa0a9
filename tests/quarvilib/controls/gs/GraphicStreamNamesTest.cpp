/*
 * Checks the helpers that turn graphics-stream records into names, text, rectangles and checksums.
 * Names are looked up in both directions, with a fixed answer for what is unknown: an illegal tag,
 * a null pointer or -1. The tests on record contents let a binary writer fill a buffer and read
 * the record at its start in place, so the helpers see the same layout an interpreter would.
 */
#include "quarvilib/controls/gs/GraphicStreamNames.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "quarvilib/controls/gs/GraphicStreamChecksums.h"
#include "quarvilib/controls/gs/GraphicStreamGeometry.h"
#include "quarvilib/controls/gs/GraphicStreamTexts.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "tests/quarvilib/controls/gs/StreamTestSupport.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::qrGS;

TEST(GraphicStreamNames, TagsToTextAndBack) {
    struct Case {
        SGSGraphicStreamCommandAsType tag;
        // Chooses between two sets of names: 1 prefers the short ones such as "stream" or "font",
        // 0 gives the long ones such as "BeginStream". A tag without a short name answers with its
        // long one under 1 as well, as kEndStream shows.
        int which;
        const char* text;
    };
    const Case toText[] = {
        {Tag::kBeginStream, 1, "stream"},   {Tag::kBeginStream, 0, "BeginStream"},
        {Tag::kEndStream, 1, "EndStream"},  {Tag::kDataPtr, 1, "DataHere"},
        {Tag::kDataPtr, 0, "DataPtr"},      {Tag::kDrawVertices, 0, "DrawVertices"},
        {Tag::kFont, 1, "font"},            {Tag::kResourcesBaseURL, 1, "resources_base_url"},
        {Tag::kClipRectangles, 0, "Clip Rectangles"}, {Tag::kIllegalGraphicStreamCommand, 0, "IllegalGraphicStreamCommand"},
        {Tag::kPoints, 0, "Unknown GraphicStreamCommand pnts"}, {Tag::kOldStyleDraw, 1, "Unknown GraphicStreamCommand osdc"},
    };
    for (const Case& c : toText) EXPECT_STREQ(GraphicStreamCommandToText(c.tag, c.which).c_str(), c.text) << c.text;

    // Under 1 both the short and the long name of a tag are understood, under 0 the short "frame"
    // is not, and "Frame" fails because case counts. The way back is not always the same tag:
    // kDataPtr is written as "DataHere" under 1, which reads as kDataHere.
    const Case toTag[] = {
        {Tag::kBeginFrame, 1, "frame"},       {Tag::kBeginFrame, 1, "BeginFrame"},
        {Tag::kIllegalGraphicStreamCommand, 0, "Frame"}, {Tag::kIllegalGraphicStreamCommand, 0, "frame"},
        {Tag::kDataHere, 1, "DataHere"},      {Tag::kPolygon, 0, "Polygon"},
    };
    for (const Case& c : toTag) EXPECT_EQ(GraphicStreamTextToCommand(c.text, c.which), c.tag) << c.text;
    EXPECT_EQ(GraphicStreamTextToCommand(nullptr, 0), Tag::kIllegalGraphicStreamCommand);
}

// An unknown tag's text is put together on each call, so one buffer shared between threads would
// let the two names overwrite each other. The four letters come out reversed: "stnp" is shown as
// "pnts".
TEST(GraphicStreamNames, UnknownTagTextsOfTwoThreadsDoNotMix) {
    GraphicStreamName first, second;
    std::thread other([&] {
        for (int i = 0; i < 1000; ++i) second = GraphicStreamCommandToText(StreamTag("qsnp"), 0);
    });
    for (int i = 0; i < 1000; ++i) first = GraphicStreamCommandToText(StreamTag("stnp"), 0);
    // The other thread writes second, so it must have ended before that name is read.
    other.join();
    EXPECT_STREQ(first.c_str(), "Unknown GraphicStreamCommand pnts");
    EXPECT_STREQ(second.c_str(), "Unknown GraphicStreamCommand pnsq");
}

TEST(GraphicStreamNames, PairsClosingTagsAndLineFlags) {
    EXPECT_TRUE(DataTypeToPurposeMatch(Tag::kInt16, Tag::kPoint2D));
    EXPECT_TRUE(DataTypeToPurposeMatch(Tag::kRect, Tag::kClipRectangles));
    EXPECT_FALSE(DataTypeToPurposeMatch(Tag::kInt16, Tag::kRGBAColor));
    EXPECT_EQ(CloseCommandFromOpenCommand(Tag::kBeginStream), Tag::kEndStream);
    EXPECT_EQ(CloseCommandFromOpenCommand(Tag::kBeginFrame), Tag::kEndFrame);
    // A tag that opens nothing has no closing partner and answers with the illegal tag.
    EXPECT_EQ(CloseCommandFromOpenCommand(Tag::kDrawPNG), Tag::kIllegalGraphicStreamCommand);
    EXPECT_STREQ(GraphicStreamDrawLineFlagsToText(2), "eDrawInXORMode");
    // Flags are looked up as whole values and not bit by bit: 1 and 2 each have a name, but their
    // combination 3 has none.
    EXPECT_EQ(GraphicStreamDrawLineFlagsToText(3), nullptr);
    EXPECT_EQ(GraphicStreamDrawLineFlagsToText(-1), nullptr);
    EXPECT_EQ(GraphicStreamTextToDrawLineFlags("ColorsInData"), 1);
    EXPECT_EQ(GraphicStreamTextToDrawLineFlags("colorsindata"), -1);
}

namespace {
enum class EShade { eLight = 1, eDark = 2, eUnnamed = 7 };
// Exactly as long as the longest text the lookup compares, so it is stored whole and can be found
// by a longer text that begins with it.
const std::string kLongShadeName(63, 'm');
int gShadeFills = 0;
// Called through a pointer by the lookup functions when the map is still empty. eUnnamed is left
// out so that a value without a name can be tried.
void FillShades(EnumNameMap& map) {
    ++gShadeFills;
    map["Light"] = int(EShade::eLight);
    map["Dark"] = int(EShade::eDark);
    map["Pale"] = int(EShade::eLight); // a second name of the same value
    map[kLongShadeName.c_str()] = 40;
}
} // namespace

TEST(GraphicStreamNames, EnumNamesFillTheirMapOnceAndAnswerTheFirstNameOfAValue) {
    // The counter is global, so it is reset here for the case that the test runs more than once in
    // a process.
    gShadeFills = 0;
    EnumNameMap shades;
    EXPECT_STREQ(EnumToText(EShade::eDark, shades, &FillShades), "Dark");
    // Both "Light" and "Pale" stand for 1. "Light" comes first in the order of filling and in the
    // alphabet alike.
    EXPECT_STREQ(EnumToText(EShade::eLight, shades, &FillShades), "Light"); // before "Pale"
    EXPECT_EQ(EnumToText(EShade::eUnnamed, shades, &FillShades), nullptr);
    // 63 + 4 = 67 characters. Cut to 63, the text equals the stored name again and finds its value
    // 40.
    const std::string overlong = kLongShadeName + "-cut";
    const std::pair<const char*, int> texts[] = {
        {"Pale", 1}, {"Dark", 2}, {"dark", -1}, {"", -1}, {nullptr, -1},
        {overlong.c_str(), 40}, // the text is cut to 63 characters
    };
    for (const auto& [text, value] : texts)
        EXPECT_EQ(TextToEnum<EShade>(text, shades, &FillShades), value) << (text ? text : "null");
    // Nine lookups, among them misses and a null text, share a single filling.
    EXPECT_EQ(gShadeFills, 1);

    EnumNameMap fresh;
    EXPECT_EQ(TextToEnum<EShade>(nullptr, fresh, &FillShades), -1);
    EXPECT_EQ(fresh.size(), 4u); // filled even by a null text
}

TEST(GraphicStreamTexts, ColoursAndDataRecords) {
    ZCFixedString<15> html("X");
    // The old content "X" is replaced, and alpha 17 is dropped: 255, 128 and 0 become ff, 80 and
    // 00.
    EXPECT_STREQ(SGSRGBAColorToHTMLColor({255, 128, 0, 17}, html), "x#ff8000");

    ZCGraphicStreamBinaryWriter writer(0);
    const short values[12] = {1, -2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    writer.DataHere(values, 12, Tag::kPoint2D);
    // Refers to the start of the writer's buffer and is not a copy. After each ClearStream the
    // same reference shows the record written next, which holds as long as the buffer keeps its
    // place.
    const auto& record = *static_cast<const SGSData*>(writer.GetStreamMemObj().GetPtr());
    std::string text = "kept ";
    // Numbers are appended to the text already there, and a new line begins after ten values, in
    // place of the separator.
    EXPECT_STREQ(SGSDataToText(record, " ", text), "kept 1 -2 3 4 5 6 7 8 9 10\n11 12");

    writer.ClearStream();
    writer.DataHereStr("Hello");
    text = "replaced";
    // A text record replaces the earlier content, unlike the numbers above.
    EXPECT_STREQ(SGSDataToText(record, " ", text), "Hello");

    writer.ClearStream();
    writer.DataHere(Tag::kClipRectangles, Tag::kRect, nullptr, 1);
    text.clear();
    EXPECT_STREQ(SGSDataToText(record, " ", text), "unknown data type rect");
}

TEST(GraphicStreamGeometry, RectanglesSizesPointsAndColours) {
    // Position and size become edges: top 20, left 10, bottom 20 + 40 = 60, right 10 + 30 = 40.
    const ZURect<short> r = SGSRectToZTRects({10, 20, 30, 40});
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{20, 10, 60, 40}));
    const SGSRect back = ZTRectsToSGSRect(r);
    EXPECT_EQ((std::vector<int>{back.x, back.y, back.w, back.h}), (std::vector<int>{10, 20, 30, 40}));
    // The edges fit a short but their distance does not: 20000 + 20000 = 40000, stored as 40000 -
    // 65536 = -25536.
    const SGSRect wrapped = ZTRectsToSGSRect({0, -20000, 0, 20000}); // width beyond 32767 wraps
    EXPECT_EQ(wrapped.w, 40000 - 65536);
    EXPECT_EQ(SGSSizeToZCSize2Ds({70000, 2}).width, short(70000 - 65536));
    EXPECT_EQ(ZCRGBColorToSGSRGBAColor({1, 2, 3}).alpha, 255);
}

TEST(GraphicStreamChecksums, HashOfShortAndLongInputs) {
    // Up to eight bytes the result is the input itself, first byte lowest: 'a' 0x61, 'b' 0x62 and
    // 'c' 0x63 give 0x636261. The seed plays no part, and an empty input gives 0.
    EXPECT_EQ(MurmurHash64A("abc", 3, 0), 0x636261u);
    EXPECT_EQ(MurmurHash64A("abc", 3, 99), 0x636261u);
    EXPECT_EQ(MurmurHash64A("", 0, 99), 0u);
    EXPECT_EQ(MurmurHash64A("abcdefgh", 8, 5), 0x6867666564636261u);
    // Worked out by hand from the published 64-bit MurmurHash2 steps (a script outside the code).
    EXPECT_EQ(MurmurHash64A("abcdefghi", 9, 0), 0xC9B9D84356146AC2u);
    const char fox[] = "The quick brown fox jumps over the lazy dog";
    // The terminating zero is left out of the length. The 43 characters make five blocks of eight
    // and a tail of three, so both parts of the hash are used.
    EXPECT_EQ(MurmurHash64A(fox, sizeof(fox) - 1, 17), 0x6FAE1A21492277F8u);
    EXPECT_NE(MurmurHash64A("abcdefghi", 9, 0), MurmurHash64A("abcdefghi", 9, 1));
    // From nine bytes on the seed counts, and so does each byte after the last full block, here
    // the tenth.
    EXPECT_NE(MurmurHash64A("abcdefghij", 10, 0), MurmurHash64A("abcdefghik", 10, 0));
}

TEST(GraphicStreamChecksums, InlineAndPointerRecordsOfTheSameDataAgree) {
    const short values[6] = {1, 2, 3, 4, 5, 6};
    // The first writer stores the values inside the record, the second stores a pointer to them,
    // so values has to stay alive while pointerRecord is in use.
    ZCGraphicStreamBinaryWriter inlineWriter(0), pointerWriter(1);
    inlineWriter.Data(values, 6, Tag::kPoint2D);
    pointerWriter.Data(values, 6, Tag::kPoint2D);
    const auto& inlineRecord = *static_cast<const SGSData*>(inlineWriter.GetStreamMemObj().GetPtr());
    const auto& pointerRecord = *static_cast<const SGSData*>(pointerWriter.GetStreamMemObj().GetPtr());
    // Makes sure that the two forms really differ in their tag. Equal checksums then show that the
    // sum depends on the values and not on how they are stored.
    ASSERT_NE(inlineRecord.header.command, pointerRecord.header.command);
    EXPECT_EQ(GSStructChecksum(inlineRecord), GSStructChecksum(pointerRecord));
    ZCGraphicStreamBinaryWriter other(0);
    const short changed[6] = {1, 2, 3, 4, 5, 7};
    other.Data(changed, 6, Tag::kPoint2D);
    EXPECT_NE(GSStructChecksum(*static_cast<const SGSData*>(other.GetStreamMemObj().GetPtr())), GSStructChecksum(inlineRecord));

    // A record that is only a header has no content to hash and answers 0.
    const SGSCommandHeader end{Tag::kEndFrame, 8};
    EXPECT_EQ(GSStructChecksum(end), 0u);
}
