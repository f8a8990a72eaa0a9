#include "quarvilib/controls/gs/ZCGraphicStreamToYAML.h"

#include <gtest/gtest.h>

#include <string>

#include "quarvilib/controls/gs/GraphicStreamChecksums.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"
#include "quarvilib/controls/graph/ZCGraphData.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::qrGS;

namespace {

constexpr ZCRGBAColor kGrey{128, 128, 128, 255};

/** A small GUI stream: resource folder, a control frame with an image, a label and a rectangle. */
void WriteSmallGUI(ZCGraphicStreamBinaryWriter& writer) {
    ZCStGSStreamStructWriter stream(writer, MakeStreamHeader({0, 0, 200, 100}, "TestGUI"));
    writer.SpecialText(Tag::kResourcesBaseURL, "/res");
    ZCStGSFrameStructWriter frame(writer, ZURect<int>{10, 20, 50, 120});
    writer.DrawPNG(short(1001), {});
    writer.Font("Helvetica", 12, kGrey, 0);
    writer.DrawTheText("Gain", 0, Tag::kHCenter, Tag::kVCenter);
    writer.DrawSolidRect(kGrey, ZURect<short>{0, 0, 4, 8});
}

struct YAMLFixture : ::testing::Test {
    int Run(const std::vector<std::uint64_t>* checksums = nullptr) {
        const auto& buffer = writer.GetStreamMemObj();
        const char* bytes = static_cast<const char*>(buffer.GetPtr());
        ::testing::internal::CaptureStdout();
        const int code = checksums ? yaml.ExecStreamWithAllChecksums(bytes, buffer.GetPtrSize(), *checksums)
                                   : yaml.ExecStream(bytes, buffer.GetPtrSize());
        printed = ::testing::internal::GetCapturedStdout();
        return code;
    }
    ZCGraphicStreamBinaryWriter writer{0};
    ZCGraphicStreamToYAML yaml;
    std::string printed;
};

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

} // namespace

TEST_F(YAMLFixture, SmallGUIStreamGivesItsDocument) {
    WriteSmallGUI(writer);
    yaml.m_Verbose = false;
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(yaml.GetYamlStr(), R"(stream:
  rect: {w: 200, h: 100}
  StreamSignature: [1, 0, 0, 0]
  contents:
    - resources_base_url: /res
    - frame:
        stream_offset: 144
        rect: {x: 20, y: 10, w: 100, h: 40}
        contents:
          - DrawPNG:
              ResID: 1001
          - font:
              name: Helvetica
              size: 12
              flags: 0
              color: {red: 128, green: 128, blue: 128, alpha: 255}
          - DataHere:
              type: char
              purpose: Text
              num_elements: 4
              the_data: Gain
          - DrawText: {}
          - DataHere:
              type: int16
              purpose: Point2D
              num_elements: 8
              the_data: [0, 0, 8, 0, 8, 4, 0, 4]
          - DrawVertices:
              method: Polygon
              flags: [NoAntialias]
              stroke_width: 1
              stroke_pattern: 65535
              draw_color: {red: 128, green: 128, blue: 128, alpha: 255}
              logical_size: {w: 0, h: 0}
              scale: {h: 1, v: 1, z: 1})");
    // No checksum list: one line per record that would have had a checksum, none written.
    EXPECT_EQ(CountOf(printed, "not enough checksums\n"), 9u);
    EXPECT_EQ(yaml.GetYamlStr().find("checksum"), std::string::npos);
}

TEST_F(YAMLFixture, ChecksumsAreConsumedOnePerRecordAndCounted) {
    {
        ZCStGSStreamStructWriter stream(writer, MakeStreamHeader({}, "x"));
        ZCStGSFrameStructWriter frame(writer, ZURect<int>{0, 0, 20, 40});
        const std::uint8_t values[3] = {1, 2, 255};
        writer.DataHere(values, 3, Tag::kRGBColor);
        writer.m_WriteRemarks = true;
        writer.Remark("a note");
    }
    const std::vector<std::uint64_t> checksums{11, 22, 33};
    ASSERT_EQ(Run(&checksums), 0);
    EXPECT_EQ(yaml.m_count_emits, 3);
    EXPECT_EQ(yaml.m_count_skips, 1);
    EXPECT_EQ(yaml.m_count_missing, 1);
    const std::string text = yaml.GetYamlStr();
    EXPECT_NE(text.find("checksum: 11"), std::string::npos);
    EXPECT_NE(text.find("checksum: 33"), std::string::npos);
    EXPECT_NE(text.find("the_data: [1, 2, 255]"), std::string::npos);
    EXPECT_NE(text.find("Remark: a note"), std::string::npos);
    EXPECT_EQ(printed, "not enough checksums\n"
                       "ZCGraphicStreamToYAML.m_ExecCommands_count 6\n"
                       "ZCGraphicStreamToYAML.m_count_emits 3\n"
                       "ZCGraphicStreamToYAML.m_count_skips 1\n"
                       "m_count_emits+m_count_skips 4\n"
                       "ZCGraphicStreamToYAML.m_count_missing 1\n"
                       "m_ExecCommands_count (without end frames) 4\n");
}

TEST_F(YAMLFixture, VerboseFieldsFlagsAndFrameOffsets) {
    {
        ZCStGSStreamStructWriter stream(writer, MakeStreamHeader({}, "x"));
        ZCStGSFrameStructWriter frame(writer, ZURect<int>{0, 0, 20, 40});
        SGSDrawVertices vertices{};
        vertices.header = {Tag::kDrawVertices, 48};
        vertices.method = Tag::kPoints;
        vertices.flags = LineFlag::kNoAntialias | LineFlag::kDrawInXORMode | (1u << 9);
        writer.DrawVertices(vertices);
        writer.DrawTheText(5, Tag::kLeft, Tag::kBottom);
    }
    ASSERT_EQ(Run(), 0);
    const std::string text = yaml.GetYamlStr();
    EXPECT_NE(text.find("flags: [NoAntialias, eDrawInXORMode, 9]"), std::string::npos) << text;
    EXPECT_NE(text.find("method: Unknown GraphicStreamCommand pnts"), std::string::npos) << text;
    EXPECT_NE(text.find("rect: {x: 0, y: 0, w: 40, h: 20}"), std::string::npos) << text;
    EXPECT_NE(text.find("owner: 0"), std::string::npos) << text;
    EXPECT_NE(text.find("DrawText: {owner: 5, flags: [Left, Bottom]}"), std::string::npos) << text;
}

TEST_F(YAMLFixture, ExportedGraphDataSurviveAResizeBeforeTheDump) {
    ZTResContainerType* container = nullptr;
    ZCGraphData<ZCPoint2D<short>> points(container);
    points.GetElements() = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}, {13, 14}, {15, 16},
                            {17, 18}, {19, 20}, {21, 22}, {23, 24}, {25, 26}, {27, 28}, {29, 30}, {31, 32},
                            {33, 34}, {35, 36}, {37, 38}, {39, 40}, {41, 42}, {43, 44}, {45, 46}, {47, 48},
                            {49, 50}, {51, 52}, {53, 54}, {55, 56}, {57, 58}, {59, 60}, {61, 62}, {63, 64}};
    writer.SetDataPtrThreshold(128); // what the plug-in API uses
    {
        ZCStGSStreamStructWriter stream(writer, MakeStreamHeader({}, ""));
        writer.MetaData("ParamID: 4");
        ASSERT_EQ(points.GetGraphDataAsGraphicStream(writer), 0);
    }
    points.ResizeGraph(0);
    points.GetElements().shrink_to_fit(); // the old array is gone
    ASSERT_EQ(Run(), 0);
    EXPECT_NE(yaml.GetYamlStr().find("the_data: [1, 2, 3, 4"), std::string::npos);
    EXPECT_NE(yaml.GetYamlStr().find("MetaData: \"ParamID: 4\""), std::string::npos);
}
