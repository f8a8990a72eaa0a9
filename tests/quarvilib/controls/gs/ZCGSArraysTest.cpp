/*
 * Checks which records a set of vertices, colours and line settings becomes when it is drawn into
 * a graphic stream. Each test fills an array object, draws it through a binary writer, and decodes
 * the writer's buffer to compare the records in it. Outside the last test the writers have a
 * threshold of 0, which keeps the vertex data inline, where the helpers can read it back.
 */
#include "quarvilib/controls/gs/ZCGSArrays.h"

#include <gtest/gtest.h>

#include <cmath>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "tests/quarvilib/controls/gs/StreamTestSupport.h"
#include "tests/support/AllocationCounter.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::qrGS;
using namespace qrQuarviV12_6_0_140::qrGS::testing;

namespace {

constexpr SGSScale kUnitScale{1, 1, 1};

/** Per vertex record: the first and last vertex it covers (x holds the vertex index). */
std::vector<std::pair<short, short>> ChunksOf(const ZCGraphicStreamBinaryWriter& writer) {
    std::vector<std::pair<short, short>> chunks;
    const auto& buffer = writer.GetStreamMemObj();
    for (const RecordSpan& r : RecordsOf(buffer)) {
        if (r.tag != Tag::kDataHere) continue;
        // The shorts are x, y pairs, so the x of the last vertex is the last value but one. A
        // colour record written inline would be read as vertices here, so the callers use this on
        // arrays without colours.
        const auto values = InlineValues<short>(buffer, r.offset);
        chunks.emplace_back(values.front(), values[values.size() - 2]);
    }
    return chunks;
}

ZCGSArrays Line(std::size_t n) {
    ZCGSArrays arrays;
    // Above 32767 the cast wraps, and the expected pairs are shorts too: vertex 39999 is compared
    // as -25537 on both sides.
    for (std::size_t i = 0; i < n; ++i) arrays.AddPoint_2Ds(short(i), 0);
    return arrays;
}

} // namespace

TEST(GSArrays, ChunksShareTheVertexAtTheLimit) {
    struct Case {
        std::size_t points;
        std::vector<std::pair<short, short>> chunks;
    };
    // One chunk holds at most 32767 vertices, and the next one starts by repeating its last vertex
    // so that the line has no gap. 32768 points give 0 to 32766, then 32766 to 32767; 32767 points
    // still fit in one chunk.
    const Case cases[] = {
        {40000, {{0, 32766}, {32766, 39999}}},
        {32767, {{0, 32766}}},
        {32768, {{0, 32766}, {32766, 32767}}},
        {1, {{0, 0}}},
        {0, {}},
    };
    for (const Case& c : cases) {
        ZCGSArrays arrays = Line(c.points);
        ZCGraphicStreamBinaryWriter writer(0);
        EXPECT_EQ(arrays.GetDrawInstructionsLineStrip(writer, kUnitScale, {}), 0);
        EXPECT_EQ(ChunksOf(writer), c.chunks) << c.points;
    }
}

TEST(GSArrays, RangeSelectsVerticesOnlyWithinThePoints) {
    struct Case {
        std::size_t points;
        std::uint64_t first, end;
        std::vector<std::pair<short, short>> chunks;
    };
    // The end is exclusive, so 10 to 20 draws vertices 10 to 19. With 15 points that range runs
    // past the data and nothing is drawn, not even vertices 10 to 14.
    const Case cases[] = {
        {15, 10, 20, {}},
        {20, 10, 20, {{10, 19}}},
        {20, 5, 3, {{0, 19}}}, // not in force: all points, from the first
    };
    for (const Case& c : cases) {
        ZCGSArrays arrays = Line(c.points);
        arrays.SetRange(c.first, c.end);
        ZCGraphicStreamBinaryWriter writer(0);
        EXPECT_EQ(arrays.GetDrawInstructionsPolygon(writer, kUnitScale, {}), 0);
        EXPECT_EQ(ChunksOf(writer), c.chunks) << c.points << " " << c.first << " " << c.end;
    }
}

TEST(GSArrays, VertexRecordCarriesTheSettings) {
    ZCGSArrays arrays = Line(3);
    arrays.SetDrawColor({1, 2, 3, 4});
    arrays.SetStrokeWidth(2.5f);
    arrays.SetStrokePattern(0xAAAA);
    arrays.m_Antialias = false;
    arrays.m_XORMode = true;
    // Three copies, one for each of the three points; a smaller count makes the draw call fail.
    arrays.AddColor_4ub(9, 9, 9, 255, 3);
    ZCGraphicStreamBinaryWriter writer(0);
    ASSERT_EQ(arrays.GetDrawInstructionsForClipLine(writer, {0.5f, -1, 1}, {1000, 1000}, Tag::kLineStrip), 0);
    const auto records = RecordsOf(writer.GetStreamMemObj());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(RecordAt<SGSData>(writer.GetStreamMemObj(), records[1].offset).purpose, Tag::kRGBAColor);
    const auto v = RecordAt<SGSDrawVertices>(writer.GetStreamMemObj(), records[2].offset);
    // The clip call changes the record's command; the line strip it was given is passed as the
    // drawing method.
    EXPECT_EQ(v.header.command, Tag::kClipVertices);
    EXPECT_EQ(v.flags, LineFlag::kNoAntialias | LineFlag::kColorsInData | LineFlag::kDrawInXORMode);
    EXPECT_EQ(v.stroke_width, 2.5f);
    EXPECT_EQ(v.stroke_pattern, 0xAAAA);
    EXPECT_EQ(v.draw_color.alpha, 4);
    EXPECT_EQ(v.logical_size.w, 1000);
    EXPECT_EQ(v.scale.v, -1.0f);
}

TEST(GSArrays, TooFewColoursFailAfterTheChunksPoints) {
    ZCGSArrays arrays = Line(5);
    arrays.AddColor_3ub(1, 2, 3, 4);
    ZCGraphicStreamBinaryWriter writer(0);
    EXPECT_EQ(arrays.GetDrawInstructionsTriangleStrip(writer, kUnitScale, {}), eGMNoColors);
    // The points are already in the buffer when the colour shortage is found, so a failed call
    // leaves a data record with no drawing record after it.
    EXPECT_EQ(TagsOf(writer.GetStreamMemObj()), (std::vector<SGSGraphicStreamCommandAsType>{Tag::kDataHere}));
    ZCGSArrays none;
    EXPECT_EQ(none.GiveVerticesToGS(writer), eGMNoVertices);
    ZCGSArrays beyond = Line(3);
    beyond.SetSegment(2, 9); // a segment past the points is refused, not read
    EXPECT_EQ(beyond.GiveVerticesToGS(writer), eGMNoVertices);
}

TEST(GSArrays, LastPointKindIsWrittenAndColoursCountRGBAWhenNoneIsActive) {
    ZCGSArrays arrays = Line(4);
    EXPECT_EQ(arrays.GetNumColors(), 0u);
    arrays.AddPoint_2Df(1.5f, 2.5f);
    // The four short points no longer count once a float point is added; the kinds are not mixed.
    EXPECT_EQ(arrays.GetNumVerticesTotal(), 1u);
    EXPECT_EQ(arrays.GetSingleVerticeSizeInBytes(), 8u);
    EXPECT_FALSE(arrays.CheckVerticesAndDimensionsConsistancy(ZCGSArrays::eShortVerticesType, 2));
    ZCGraphicStreamBinaryWriter writer(0);
    ASSERT_EQ(arrays.GetDrawInstructionsPoints(writer, kUnitScale, {}), 0);
    EXPECT_EQ(RecordAt<SGSData>(writer.GetStreamMemObj(), 0).type, Tag::kFloat);
    ZCGSArrays fresh;
    fresh.AddColors_4ub(nullptr, 0, false);
    const ZCRGBAColor colours[2] = {};
    fresh.AddColors_4ub(colours, 2, true);
    EXPECT_EQ(fresh.GetNumColors(), 2u);
    // With true as the last argument the array keeps the caller's pointer, so the colours must
    // outlive their use.
    EXPECT_EQ(fresh.GetColorPtr(), colours);
    EXPECT_STREQ(ZCGSArrays::VerticesTypeToString(7), "Unknown vertices type");
}

TEST(GSArrays, OvalIsAFanAroundItsCentreInAFrame) {
    ZCGSArrays arrays;
    ZCGraphicStreamBinaryWriter writer(0);
    arrays.GetDrawInstructionsOval(writer, {0, 0, 100, 200}, 4, 0, 360);
    const auto& buffer = writer.GetStreamMemObj();
    ASSERT_EQ(TagsOf(buffer), (std::vector<SGSGraphicStreamCommandAsType>{Tag::kBeginFrame, Tag::kDataHere,
                                                                          Tag::kDrawVertices, Tag::kEndFrame}));
    const auto frame = RecordAt<SGSFrame>(buffer, 0);
    // The rectangle is top, left, bottom, right, so its centre is x 100, y 50; the frame moves the
    // origin there.
    EXPECT_EQ((std::vector<int>{frame.rect.x, frame.rect.y, frame.rect.w, frame.rect.h}), (std::vector<int>{100, 50, 0, 0}));
    const auto values = InlineValues<float>(buffer, 32);
    // Centre first, then five rim points for four segments: top, right, bottom, left and the top
    // again, which closes the fan. The half axes are 100 across and 50 down.
    const std::vector<float> expected{0, 0, 0, -50, 100, 0, 0, 50, -100, 0, 0, -50};
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], expected[i], 1e-3) << i;
    // Skips the 32-byte frame record, the 28-byte data header and 12 floats of 4 bytes.
    EXPECT_EQ(RecordAt<SGSDrawVertices>(buffer, 32 + 28 + 48).method, Tag::kTriangleFan);
}

TEST(GSArrays, BorrowedPointsAreWrittenAndARepeatedPassAllocatesNothing) {
    std::vector<ZCPoint2D<short>> points(1000);
    ZCGSArrays arrays;
    ZCGraphicStreamBinaryWriter writer(128);
    auto pass = [&] {
        writer.ClearStream();
        arrays.Start();
        // 1000 points of 4 bytes are far above the threshold of 128, so the record holds the
        // address of this vector's storage.
        arrays.AddPoints_2Ds(points.data(), points.size(), true);
        arrays.AddColor_4ub(1, 2, 3, 4, points.size());
        arrays.GetDrawInstructionsLineStrip(writer, kUnitScale, {});
    };
    pass();
    const auto record = RecordAt<SGSData>(writer.GetStreamMemObj(), 0);
    const std::uint64_t address = record.data_ptr;
    EXPECT_EQ(address, reinterpret_cast<std::uintptr_t>(points.data()));
    tonaro::testing::ThreadAllocationCount count;
    pass();
    EXPECT_EQ(count.total(), 0u);
}
