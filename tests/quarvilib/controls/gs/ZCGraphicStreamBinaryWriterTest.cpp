/*
 * Pins down the byte layout that the binary writer produces: which records each drawing call
 * appends, their sizes, and when data is copied inline or referred to by address. The tests call
 * the writer directly or through scope objects, which append the opening record when constructed
 * and the closing one when destroyed. The buffer is then decoded with the shared stream helpers. A
 * data record comes before the drawing record that uses it, so the tests find the vertices first
 * and the drawing settings behind them.
 */
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"
#include "quarvilib/gui/ios/ZCFontDescription.h"
#include "tests/quarvilib/controls/gs/StreamTestSupport.h"
#include "tests/support/AllocationCounter.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::qrGS;
using namespace qrQuarviV12_6_0_140::qrGS::testing;

namespace {
constexpr ZCRGBAColor kRed{255, 0, 0, 255};
const std::vector<ZURect<short>> kTwoClips{{0, 0, 10, 10}, {20, 20, 30, 40}};
} // namespace

TEST(GraphicStreamWriter, EachOperationWritesItsRecordKindsAndSizes) {
    struct Case {
        const char* name;
        void (*write)(ZCGraphicStreamBinaryWriter&);
        std::vector<std::pair<SGSGraphicStreamCommandAsType, std::int32_t>> records;
    };
    // A data record is a 28-byte header plus its elements, with text padded to a multiple of 4:
    // "ParamID: 3" has 10 characters, takes 12 bytes and gives 40. Two rectangles of 16 bytes give
    // 60. A negative image index and an empty clip list write nothing, and a single clip falls
    // back to the plain image record. Three rectangles with a null source still get a record of
    // full size, 28 + 48 = 76.
    const Case cases[] = {
        {"stream scope", [](ZCGraphicStreamBinaryWriter& w) { ZCStGSStreamStructWriter s(w, MakeStreamHeader({}, "GUI")); },
         {{Tag::kBeginStream, 112}, {Tag::kEndStream, 8}}},
        {"rotate", [](ZCGraphicStreamBinaryWriter& w) { w.RotateFrame({{Tag::kRotateFrame, 20}, 90, 1, 2}); },
         {{Tag::kRotateFrame, 20}}},
        {"image", [](ZCGraphicStreamBinaryWriter& w) { w.DrawPNG(short(5), {}); }, {{Tag::kDrawPNG, 56}}},
        {"no image", [](ZCGraphicStreamBinaryWriter& w) { w.DrawPNGScaled(short(-1), {0, 0, 5, 5}, {}); }, {}},
        {"image by name", [](ZCGraphicStreamBinaryWriter& w) { w.DrawPNG("knob.png"); },
         {{Tag::kDataHere, 36}, {Tag::kDrawPNG, 56}}},
        {"one clip", [](ZCGraphicStreamBinaryWriter& w) { w.DrawPNGAtPositionMultipleClips(3, {1, 2}, {kTwoClips[0]}, TBitVector<unsigned int>{7}); },
         {{Tag::kDrawPNG, 56}}},
        {"two clips", [](ZCGraphicStreamBinaryWriter& w) { w.DrawPNGAtPositionMultipleClips(3, {1, 2}, kTwoClips, TBitVector<unsigned int>{7}); },
         {{Tag::kDataHere, 28 + 32}, {Tag::kDrawPNGMultipleClips, 40}}},
        {"text", [](ZCGraphicStreamBinaryWriter& w) { w.DrawTheText("Gain", 1, Tag::kLeft, Tag::kTop); },
         {{Tag::kDataHere, 32}, {Tag::kDrawText, 24}}},
        {"font", [](ZCGraphicStreamBinaryWriter& w) { w.Font("Helvetica", 12, kRed, 0); }, {{Tag::kFont, 52}}},
        {"oval", [](ZCGraphicStreamBinaryWriter& w) {
             SGSDrawOval oval{};
             oval.header = {Tag::kDrawOval, 48};
             w.DrawOval(oval);
         }, {{Tag::kDrawOval, 48}}},
        {"line", [](ZCGraphicStreamBinaryWriter& w) { w.DrawLine(kRed, {0, 0}, {5, 5}, 1, true, 0xFFFF); },
         {{Tag::kDataHere, 36}, {Tag::kDrawVertices, 48}}},
        {"wire rect", [](ZCGraphicStreamBinaryWriter& w) { w.DrawWireRect(kRed, ZURect<float>{0, 0, 5, 5}, 1, 0xFFFF, nullptr); },
         {{Tag::kDataHere, 28 + 40}, {Tag::kDrawVertices, 48}}},
        {"clip rect", [](ZCGraphicStreamBinaryWriter& w) { w.ClipRect({0, 0, 5, 5}); }, {{Tag::kClipRect, 24}}},
        {"no clips", [](ZCGraphicStreamBinaryWriter& w) { w.ClipMultipleRects({}, {}); }, {}},
        {"clips", [](ZCGraphicStreamBinaryWriter& w) { w.ClipMultipleRects(kTwoClips, {5, 5, 0, 0}); },
         {{Tag::kDataHere, 60}, {Tag::kClipMultipleRects, 8}}},
        {"old style", [](ZCGraphicStreamBinaryWriter& w) {
             SGSOldStyleDraw draw{};
             draw.header = {Tag::kOldStyleDraw, 24};
             w.DrawOldStylePlugin(draw);
         },
         {{Tag::kOldStyleDraw, 24}}},
        {"resources", [](ZCGraphicStreamBinaryWriter& w) { w.SpecialText(Tag::kResourcesBaseURL, "/res"); },
         {{Tag::kDataHere, 32}}},
        {"remark off", [](ZCGraphicStreamBinaryWriter& w) { w.Remark("note"); }, {}},
        {"metadata on", [](ZCGraphicStreamBinaryWriter& w) { w.MetaData("ParamID: 3"); }, {{Tag::kDataHere, 40}}},
        {"empty text", [](ZCGraphicStreamBinaryWriter& w) { w.DataHereStr(""); }, {{Tag::kDataHere, 28}}},
        {"three rects", [](ZCGraphicStreamBinaryWriter& w) { w.DataHere(Tag::kClipRectangles, Tag::kRect, nullptr, 3); },
         {{Tag::kDataHere, 76}}},
    };
    for (const Case& c : cases) {
        ZCGraphicStreamBinaryWriter writer(0);
        c.write(writer);
        std::vector<std::pair<SGSGraphicStreamCommandAsType, std::int32_t>> written;
        // Compares the size stored in each record along with its tag, since a reader uses that
        // size to step to the next record.
        for (const RecordSpan& r : RecordsOf(writer.GetStreamMemObj())) written.emplace_back(r.tag, r.size);
        EXPECT_EQ(written, c.records) << c.name;
    }
}

TEST(GraphicStreamWriter, ThresholdChoosesPointerFromItsByteCountOn) {
    const std::vector<unsigned char> bytes(200, 7);
    struct Case {
        std::uint64_t threshold;
        std::size_t count;
        SGSGraphicStreamCommandAsType expected;
    };
    // A threshold of 0 turns pointer records off, whatever the length. Otherwise data goes by
    // pointer once its byte count reaches the threshold: with 128, 127 bytes are copied and 128
    // are not. Empty data stays inline even at a threshold of 1.
    const Case cases[] = {
        {0, 200, Tag::kDataHere}, {128, 127, Tag::kDataHere}, {128, 128, Tag::kDataPtr},
        {128, 129, Tag::kDataPtr}, {1, 1, Tag::kDataPtr},     {1, 0, Tag::kDataHere},
    };
    for (const Case& c : cases) {
        ZCGraphicStreamBinaryWriter writer(c.threshold);
        // The elements are single bytes, so the count passed here is also the byte count held
        // against the threshold.
        writer.Data(bytes.data(), c.count, Tag::kRGBAColor);
        const auto record = RecordAt<SGSData>(writer.GetStreamMemObj(), 0);
        EXPECT_EQ(record.header.command, c.expected) << c.threshold << " " << c.count;
        if (c.expected == Tag::kDataPtr) {
            const std::uint64_t address = record.data_ptr; // packed: read by value
            EXPECT_EQ(address, reinterpret_cast<std::uintptr_t>(bytes.data()));
            // Just the header: the elements stay in the caller's memory, which must remain valid
            // until the stream has been executed.
            EXPECT_EQ(record.header.size, 28);
        }
    }
}

TEST(GraphicStreamWriter, TemporaryVerticesAreInlineWhateverTheThreshold) {
    // The 16 bytes of corners would exceed this threshold, but they are built inside the call, and
    // an address to them would dangle as soon as it returned.
    ZCGraphicStreamBinaryWriter writer(1);
    writer.DrawSolidRect(kRed, ZURect<short>{10, 20, 30, 60});
    const Utils::ZCStMemObj& buffer = writer.GetStreamMemObj();
    ASSERT_EQ(RecordAt<SGSData>(buffer, 0).header.command, Tag::kDataHere);
    // The rectangle is given as top, left, bottom, right, while vertices are x, y pairs. Top 10
    // and left 20 therefore give the first corner 20, 10, and the others follow clockwise on
    // screen.
    EXPECT_EQ(InlineValues<short>(buffer, 0), (std::vector<short>{20, 10, 60, 10, 60, 30, 20, 30}));
    const auto vertices = RecordAt<SGSDrawVertices>(buffer, 28 + 16);
    EXPECT_EQ(vertices.method, Tag::kPolygon);
    EXPECT_EQ(vertices.flags, LineFlag::kNoAntialias);
    EXPECT_EQ(vertices.stroke_pattern, 0xFFFF);
    EXPECT_EQ(vertices.draw_color.red, 255);
    EXPECT_EQ(vertices.scale.h, 1.0f);
    EXPECT_EQ(vertices.logical_size.w, 0);
}

TEST(GraphicStreamWriter, ShapesWriteTheirVertices) {
    struct Case {
        const char* name;
        void (*write)(ZCGraphicStreamBinaryWriter&);
        std::vector<short> vertices;
        std::uint32_t flags;
    };
    // Angle 0 points up and 90 points right. From the box {0, 0, 0, 20} come the centre 10, 10 and
    // the radius 10, so the line ends at 20, 10 for 90 degrees and at 10, 0 for 0 degrees. The
    // wire rectangle repeats its first corner to close the outline, which gives ten values where
    // the XOR rectangle has eight.
    const Case cases[] = {
        {"radius at 90 degrees", [](ZCGraphicStreamBinaryWriter& w) { w.DrawArcLine(kRed, 90, {0, 0, 0, 20}, 1, true, 0xFFFF); },
         {10, 10, 20, 10}, 0},
        {"radius at 0 degrees", [](ZCGraphicStreamBinaryWriter& w) { w.DrawArcLine(kRed, 0, {0, 0, 0, 20}, 1, false, 0xFFFF); },
         {10, 10, 10, 0}, LineFlag::kNoAntialias},
        {"xor rect", [](ZCGraphicStreamBinaryWriter& w) { w.DrawXORRect({1, 2, 3, 4}); }, {2, 1, 4, 1, 4, 3, 2, 3},
         LineFlag::kNoAntialias | LineFlag::kDrawInXORMode},
        {"wire rect", [](ZCGraphicStreamBinaryWriter& w) {
             // Flags given by pointer are used as they are: the record has the XOR bit and not the
             // bit that turns antialiasing off.
             const TBitVector<unsigned int> flags{LineFlag::kDrawInXORMode};
             w.DrawWireRect(kRed, ZURect<short>{1, 2, 3, 4}, 2, 0xAAAA, &flags);
         },
         {2, 1, 4, 1, 4, 3, 2, 3, 2, 1}, LineFlag::kDrawInXORMode},
        {"line", [](ZCGraphicStreamBinaryWriter& w) { w.DrawLine(kRed, {1, 2}, {3, 4}, 1, true, 0xFFFF); }, {1, 2, 3, 4}, 0},
    };
    for (const Case& c : cases) {
        ZCGraphicStreamBinaryWriter writer(0);
        c.write(writer);
        const auto records = RecordsOf(writer.GetStreamMemObj());
        ASSERT_EQ(records.size(), 2u) << c.name;
        EXPECT_EQ(InlineValues<short>(writer.GetStreamMemObj(), 0), c.vertices) << c.name;
        EXPECT_EQ(RecordAt<SGSDrawVertices>(writer.GetStreamMemObj(), records[1].offset).flags, c.flags) << c.name;
    }
}

TEST(GraphicStreamWriter, LineStripRecordStartsWithItsTagSizeAndMethodBytes) {
    ZCGraphicStreamBinaryWriter writer(0);
    writer.DrawLine(kRed, {0, 0}, {1, 1}, 1, true, 0xFFFF);
    const auto bytes = BytesOf(writer.GetStreamMemObj());
    const std::vector<std::uint8_t> expected{0x64, 0x56, 0x49, 0x4E, 0x30, 0, 0, 0, 0x70, 0x72, 0x74, 0x73};
    // The drawing record starts at byte 36, after the 28-byte data header and two points of 4
    // bytes. Comparing raw bytes also fixes the byte order in memory, which comparing decoded
    // fields would not show.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 36, bytes.begin() + 48), expected);
}

TEST(GraphicStreamWriter, EmptyFrameScopeLeavesTheBufferAsItWas) {
    ZCGraphicStreamBinaryWriter writer(0);
    writer.MetaData("before");
    const auto before = BytesOf(writer.GetStreamMemObj());
    { ZCStGSFrameStructWriter frame(writer, ZURect<int>{0, 0, 10, 10}); }
    // Nothing was written between opening and closing, so the scope takes its opening record back
    // instead of adding an end record. The text written before the frame must survive that.
    EXPECT_EQ(BytesOf(writer.GetStreamMemObj()), before);
    {
        SGSFrame lying{{Tag::kBeginFrame, 4096}, 0, {0, 0, 1, 1}}; // its size field does not decide what is removed
        ZCStGSFrameStructWriter frame(writer, lying);
    }
    EXPECT_EQ(BytesOf(writer.GetStreamMemObj()), before);
    {
        ZCStGSFrameStructWriter frame(writer, ZURect<int>{1, 2, 30, 40});
        writer.ClipRect({0, 0, 1, 1});
    }
    EXPECT_EQ(TagsOf(writer.GetStreamMemObj()),
              (std::vector<SGSGraphicStreamCommandAsType>{Tag::kDataHere, Tag::kBeginFrame, Tag::kClipRect, Tag::kEndFrame}));
    // The frame record begins where the earlier content ended, so that content's length is its
    // offset.
    const auto frame = RecordAt<SGSFrame>(writer.GetStreamMemObj(), before.size());
    // Left 2 and top 1 become x and y; the size is 40 - 2 = 38 wide and 30 - 1 = 29 high.
    EXPECT_EQ((std::vector<int>{frame.rect.x, frame.rect.y, frame.rect.w, frame.rect.h}), (std::vector<int>{2, 1, 38, 29}));
}

TEST(GraphicStreamWriter, FrameClosedEarlyOrCutByTheCallerIsNotClosedAgain) {
    ZCGraphicStreamBinaryWriter writer(0);
    {
        ZCStGSFrameStructWriter frame(writer, ZURect<int>{});
        writer.ClipRect({});
        frame.CloseFrame(Tag::kEndFrame);
    }
    // Begin, clip and one end: the destructor must notice that the frame was closed by hand and
    // add nothing.
    EXPECT_EQ(TagsOf(writer.GetStreamMemObj()).size(), 3u);
    {
        ZCStGSFrameStructWriter frame(writer, ZURect<int>{});
        // This drops the frame's opening record while the scope is still alive. An end record from
        // the destructor would then stand alone in the buffer, so the buffer has to stay empty.
        writer.ClearStream();
    }
    EXPECT_EQ(writer.GetStreamMemObj().GetPtrSize(), 0u);
}

TEST(GraphicStreamWriter, FontAndStreamNamesAreCut) {
    ZCGraphicStreamBinaryWriter writer(0);
    const std::string longName(40, 'f');
    writer.Font(longName.c_str(), 12, kRed, 3);
    const auto font = RecordAt<SGSFont>(writer.GetStreamMemObj(), 0);
    // Reading the name as a C string also checks that it is terminated after the cut: 40
    // characters leave 31, and the stream name below keeps 63 of 80.
    EXPECT_EQ(std::string(font.name), longName.substr(0, 31));
    EXPECT_EQ(font.size, 12);
    EXPECT_EQ(font.flags, 3);
    const SGSStream stream = MakeStreamHeader({}, std::string(80, 's').c_str());
    EXPECT_EQ(std::string(stream.name), std::string(63, 's'));
    EXPECT_EQ(stream.StreamSignature.version[0], 1);
}

TEST(GraphicStreamWriter, FontFromADescriptionTakesItsNameSizeAndStyleInTheGivenColour) {
    ZCGraphicStreamBinaryWriter writer(0);
    PluginViewManager::ZCFontDescription description(std::string(35, 'g').c_str(), 14);
    description.SetStyle(PluginViewManager::ZCFontDescription::kBold, true);
    description.SetStyle(PluginViewManager::ZCFontDescription::kAntialias, true);
    description.fColor = {1, 2, 3, 4};
    writer.Font(description, kRed);
    const auto font = RecordAt<SGSFont>(writer.GetStreamMemObj(), 0);
    EXPECT_EQ(font.header.size, 52);
    EXPECT_EQ(std::string(font.name), std::string(31, 'g'));
    EXPECT_EQ(font.size, 14);
    // Both styles that were switched on arrive combined in one value, while the colour comes from
    // the argument and not from the description.
    EXPECT_EQ(font.flags, 9);
    EXPECT_EQ((std::vector<int>{font.color.red, font.color.green, font.color.blue, font.color.alpha}),
              (std::vector<int>{kRed.red, kRed.green, kRed.blue, kRed.alpha}));
}

TEST(GraphicStreamWriter, PreparedHeaderGetsTheWritersOwnSizeAndAlignment) {
    Utils::ZCStMemObj buffer;
    buffer.Append("ab", 2); // a caller's buffer with odd content before
    ZCGraphicStreamBinaryWriter writer(buffer, 0);
    SGSData header{{Tag::kDataHere, 9999}, Tag::kChar, Tag::kText, 5, 0};
    writer.DataHere(header, "Hello");
    // The text needs 28 + 5 = 33 bytes, rounded up to a record size of 36; the 9999 in the header
    // is ignored. The record starts at byte 2 and ends at 38, so two more bytes bring the whole
    // buffer to a multiple of 4.
    EXPECT_EQ(buffer.GetPtrSize(), 2u + 36u + 2u); // padded with "_" to a multiple of 4
    EXPECT_EQ(RecordAt<SGSData>(buffer, 2).header.size, 36);
    EXPECT_EQ(static_cast<const char*>(buffer.GetPtr())[39], '_');
    // With a pointer tag the same call writes the header alone and sets its size to 28; the text
    // argument is not copied.
    SGSData pointer{{Tag::kDataPtr, 0}, Tag::kChar, Tag::kText, 5, 1234};
    writer.ClearStream();
    writer.DataHere(pointer, "ignored");
    EXPECT_EQ(buffer.GetPtrSize(), 28u);
    EXPECT_EQ(RecordAt<SGSData>(buffer, 0).header.size, 28);
}

TEST(GraphicStreamWriter, ClipRectanglesAreRelativeToTheReference) {
    ZCGraphicStreamBinaryWriter writer(0);
    writer.ClipMultipleRects(kTwoClips, ZURect<short>{5, 5, 100, 100});
    EXPECT_EQ(InlineValues<SGSRect>(writer.GetStreamMemObj(), 0).size(), 2u);
    const auto second = InlineValues<SGSRect>(writer.GetStreamMemObj(), 0)[1];
    // The second clip has left 20 and top 20, and the reference starts at 5, 5, hence 15, 15.
    // Width and height do not depend on the reference.
    EXPECT_EQ((std::vector<int>{second.x, second.y, second.w, second.h}), (std::vector<int>{15, 15, 20, 10}));
}

TEST(GraphicStreamWriter, RewritingIntoAGrownBufferAllocatesNothing) {
    ZCGraphicStreamBinaryWriter writer(128);
    const short points[8] = {};
    auto pass = [&] {
        // Clearing must keep the memory the buffer has grown to, otherwise the second pass would
        // have to allocate again.
        writer.ClearStream();
        ZCStGSStreamStructWriter stream(writer, MakeStreamHeader({0, 0, 100, 100}, "GUI"));
        for (int i = 0; i < 100; ++i) {
            // Closes at the end of each loop turn, before the stream scope, which closes when the
            // lambda returns.
            ZCStGSFrameStructWriter frame(writer, ZURect<int>{0, 0, 10, 10});
            writer.DrawPNG(short(i), {});
            writer.Data(points, 8, Tag::kPoint2D);
            writer.DrawSolidRect(kRed, ZURect<short>{0, 0, 5, 5});
        }
    };
    pass();
    tonaro::testing::ThreadAllocationCount count;
    pass();
    EXPECT_EQ(count.total(), 0u);
}
