#include "quarvilib/controls/gs/ZCGraphicStreamToSVG.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::qrGS;

namespace {

constexpr ZCRGBAColor kGrey{128, 128, 128, 255};

struct SVGFixture : ::testing::Test {
    std::string Run() {
        ZCGraphicStreamToSVG svg(&root);
        svg.m_EmitRemarks = emitRemarks;
        const auto& buffer = writer.GetStreamMemObj();
        EXPECT_EQ(svg.ExecStream(static_cast<const char*>(buffer.GetPtr()), buffer.GetPtrSize()), 0);
        std::ostringstream text;
        text << root;
        return text.str();
    }
    ZCGraphicStreamBinaryWriter writer{0};
    XML::CXMLElement root{"svg", ""};
    bool emitRemarks = true;
};

} // namespace

TEST_F(SVGFixture, SmallGUIStreamGivesItsDocument) {
    {
        ZCStGSStreamStructWriter stream(writer, MakeStreamHeader({0, 0, 200, 100}, "TestGUI"));
        writer.SpecialText(Tag::kResourcesBaseURL, "/res");
        writer.m_WriteRemarks = true;
        {
            ZCStGSFrameStructWriter frame(writer, ZURect<int>{10, 20, 61, 121});
            writer.DrawPNG(short(12), {});
            writer.Font("Helvetica", 12, kGrey, 0);
            writer.DrawTheText("Gain", 0, Tag::kHCenter, Tag::kVCenter);
            writer.DrawSolidRect({255, 128, 0, 17}, ZURect<short>{0, 0, 4, 8});
            writer.DrawPNG(short(-1), {});
        }
        { ZCStGSFrameStructWriter empty(writer, ZURect<int>{0, 0, 5, 5}); writer.ClipRect({}); }
        { ZCStGSFrameStructWriter remarkOnly(writer, ZURect<int>{0, 0, 5, 5}); writer.Remark("note"); }
    }
    EXPECT_EQ(Run(), R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" version="1.1" width="200px" height="100px" xml:base="file:///res/Contents/Resources/PNG_/">
    <g transform="translate(20, 10)" width="101" height="51">
        <image width="101" height="51" href="12.png"/>
        <text font-family="Helvetica" font-size="12" x="50" y="25" style="text-anchor: middle;dominant-baseline: middle;" fill="#808080">Gain</text>
        <svg width="101" height="51" preserveAspectRatio="none">
            <g transform="translate(0, 0) scale(1, 1)">
                <polygon points="0 0 8 0 8 4 0 4" stroke="#ff8000" stroke-width="1.00000px" stroke-pattern="65535" vector-effect="non-scaling-stroke"/>
            </g>
        </svg>
    </g>
    <g transform="translate(0, 0)" width="5" height="5">
        <desc>note</desc>
    </g>
</svg>
)svg");
}

TEST_F(SVGFixture, MirroredScaleMovesByTheFrameAndUnshownRecordsAddNothing) {
    {
        ZCStGSStreamStructWriter stream(writer, MakeStreamHeader({0, 0, 300, 300}, ""));
        ZCStGSFrameStructWriter frame(writer, ZURect<int>{0, 0, 50, 200});
        const short points[4] = {0, 0, 10, 10};
        writer.DataHere(points, 4, Tag::kPoint2D);
        SGSDrawVertices vertices{};
        vertices.header = {Tag::kDrawVertices, 48};
        vertices.method = Tag::kLineStrip;
        vertices.scale = {-1, 1, 1};
        writer.DrawVertices(vertices);
        vertices.method = Tag::kTriangleFan; // no SVG shape
        writer.DrawVertices(vertices);
        vertices.method = Tag::kPolygon;
        vertices.scale = {1, -0.5f, 1};
        vertices.logical_size = {1000, 1000};
        writer.DrawVertices(vertices);
        writer.m_WriteRemarks = true;
        writer.Remark("hidden");
        writer.MetaData("never shown");
    }
    emitRemarks = false;
    const std::string svg = Run();
    EXPECT_NE(svg.find(R"x(<g transform="translate(200, 0) scale(-1, 1)">)x"), std::string::npos) << svg;
    EXPECT_NE(svg.find(R"x(viewBox="0 0 1000 1000")x"), std::string::npos) << svg;
    EXPECT_NE(svg.find(R"x(<g transform="translate(0, 1000) scale(1, -1)">)x"), std::string::npos) << svg;
    EXPECT_EQ(svg.find("desc"), std::string::npos);
    EXPECT_EQ(svg.find("never"), std::string::npos);
    EXPECT_EQ(svg.find("<polyline"), svg.rfind("<polyline")); // the fan added nothing
}

TEST(SVGConverter, IdentifiersCountUpFromAAAAAAAA) {
    XML::CXMLElement root("svg", "");
    ZCGraphicStreamToSVG svg(&root);
    ZCFixedString<31> ids;
    svg.NextID(ids);
    svg.NextID(ids);
    EXPECT_STREQ(ids.c_str(), "AAAAAAAAAAAAAAAB");
}

namespace {

TEST(HelpFileLauncher, AManualIsLookedForInTheBundlesResourcesAndOnlyItsAbsenceIsMissing) {
    // Headless whatever the desktop: no viewer opens during the test.
    ::setenv("TONARO_VIDEO", "headless", 1);
    tonaro::testing::TempHome home;
    const std::filesystem::path bundle = home.path() / "Eqwell.bundle";
    std::filesystem::create_directories(bundle / "TheResources");
    std::ofstream(bundle / "TheResources" / "Eqwell.pdf") << "%PDF-1.4\n";
    const FM::ZCStPath path(bundle.c_str());
    const struct {
        const char* what;
        FM::ZCStPath folder;
        const char* name;
        int result;
    } cases[] = {
        {"no manual name", path, "", eFMFileNotFound},
        {"no such manual", path, "Other", eFMFileNotFound},
        {"no bundle", FM::ZCStPath(), "Eqwell", eFMFileNotFound},
        // Found; without a window there is no viewer to hand it to.
        {"the bundle's manual", path, "Eqwell", eGenericErr},
    };
    for (const auto& c : cases) EXPECT_EQ(LaunchHelpFile(c.folder, c.name), c.result) << c.what;
}

} // namespace
