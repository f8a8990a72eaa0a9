// The draw classes: what each reads, writes back and draws.
#include "quarvilib/controls/graph/ZCDrawGraph_Areas.h"
#include "quarvilib/controls/graph/ZCDrawGraph_LineStrip.h"
#include "quarvilib/controls/graph/ZCDrawGraph_Series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>

#include "quarvilib/controls/graph/GraphDataFactoryMap.h"
#include "tests/quarvilib/controls/graph/DrawnRecords.h"
#include "tests/quarvilib/gui/GuiTestXML.h"

using namespace qrQuarviV12_6_0_140;
using XML::CXMLElement;
using tonaro::testing::DataOfRecord;
using tonaro::testing::Drawn;
using Lines = std::vector<std::string>;
using FloatStrip = TZCDrawGraph_LineStrip<ZCPoint2D<float>>;
using ShortStrip = TZCDrawGraph_LineStrip<ZCPoint2D<short>>;

namespace {

using guitest::ParseXML;

// Gives the names of an element's children in document order, joined by spaces, so a comparison
// with it checks the order as well as the set.
const auto& Names = guitest::ChildNames;

// Tests build an object with Make, draw it with Draw and describe it with Written. All drawing
// goes through the one writer, so DataOfRecord(writer, i) reads record i of the latest Draw, and a
// further Draw replaces what it would find.
class DrawClassesTest : public ::testing::Test {
protected:
    // The factories must be registered before the first Make, which looks the class up by its Type
    // name.
    DrawClassesTest() { AddGraphDataFactories(factories); }

    /** Created from `<DrawClass Type="type">body</DrawClass>` in a 1000 x 200 area. */
    template <typename T> std::unique_ptr<T> Make(const std::string& type, const std::string& body = "") {
        const CXMLElement element = ParseXML("<DrawClass Type=\"" + type + "\">" + body + "</DrawClass>");
        std::unique_ptr<ZCGraphDataBase> made = CreateGraphDataFromXML(factories, &element, container);
        auto* typed = dynamic_cast<T*>(made.get());
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns a pointer.
        EXPECT_NE(typed, nullptr) << type;
        if (!typed) return nullptr;
        // Ownership is given up only after the cast has worked. On the failing path above, the
        // first pointer still deletes the object.
        made.release();
        // The order is top, left, bottom, right: 200 high and 1000 wide. Graph values run to 1000
        // on both axes, which gives the scale 1,-0.2 in the expected records. The minus sign turns
        // the upward graph axis into the downward drawing axis.
        typed->SetDrawableRect({0, 0, 200, 1000});
        return std::unique_ptr<T>(typed);
    }
    Lines Draw(ZCGraphDataBase& data) {
        // Without this the records of an earlier drawing would stay in front and shift every index
        // the tests use.
        writer.ClearStream();
        data.GetDrawInstructions(writer);
        return Drawn(writer);
    }
    static CXMLElement Written(const ZCGraphDataBase& data) {
        CXMLElement element("DrawClass", "");
        data.WriteToXML(&element);
        return element;
    }

    ZTGraphDataFactoryMap factories;
    ZTResContainerType* container = nullptr;
    qrGS::ZCGraphicStreamBinaryWriter writer{0};
};

const std::string kLine = "prts";
const std::string kPoints100 = "<DataSize>100</DataSize>";

} // namespace

TEST_F(DrawClassesTest, EveryDrawClassIsCreatedByItsName) {
    const std::pair<const char*, const std::type_info*> names[] = {
        {"DrawLineStrip", &typeid(ZCDrawGraph_LineStrip)},         {"DrawLineStripShort", &typeid(ShortStrip)},
        {"DrawLineStripFloat", &typeid(FloatStrip)},               {"DrawSurroundScope", &typeid(ZCDrawGraph_SurroundScope)},
        {"DrawPolygon", &typeid(ZCDrawGraph_Polygon)},             {"DrawGradientPipe", &typeid(ZCDrawGraph_GradientPipe)},
        {"DrawClippedTexture", &typeid(ZCDrawGraph_ClippedTexture)}, {"DrawColorRect", &typeid(ZCDrawGraph_ColorRect)},
        {"DrawLineSeries", &typeid(ZCDrawGraph_LineSeries)},       {"DrawPointSeries", &typeid(ZCDrawGraph_PointSeries)},
        {"DrawOvalSeries", &typeid(ZCDrawGraph_OvalSeries)},       {"DrawText", &typeid(ZCDrawGraph_Text)},
    };
    // The table is not taken from the factory map, so a newly registered class is tested only once
    // it gets a row here.
    for (const auto& [name, type] : names) {
        const CXMLElement element = ParseXML(std::string("<DrawClass Type=\"") + name + "\"/>");
        const auto made = CreateGraphDataFromXML(factories, &element, container);
        ASSERT_NE(made, nullptr) << name;
        // typeid compares the exact dynamic class. A dynamic_cast would also accept a class
        // derived from the expected one.
        EXPECT_EQ(typeid(*made), *type) << name;
        EXPECT_EQ(typeid(*made->Clone()), *type) << name << " clones to its own class";
    }
}

TEST_F(DrawClassesTest, ThePlainLineStripDrawsOneLineInTheGraphColour) {
    auto strip = Make<ZCDrawGraph_LineStrip>("DrawLineStrip", "<LineColor red=\"10\" green=\"20\" blue=\"30\"/>"
                                             "<LineThickness>2.5</LineThickness><Pattern/><XOR/><NoAntialiasing/>"
                                             "<DataSize>3</DataSize>");
    // Three points of two shorts make 6 values. The line record then shows thickness, pattern bits
    // in hex, a flag number, colour, scale and size. The flag number is 5 with XOR and
    // NoAntialiasing set and 0 in the plain strips below.
    EXPECT_EQ(Draw(*strip), (Lines{"16in/pnt2 6", kLine + " 2.5 aaaa 5 10,20,30,255 scale 1,-0.2 size 1000"}));
    const CXMLElement written = Written(*strip);
    EXPECT_EQ(Names(written), "LineColor LineThickness NoAntialiasing Pattern XOR Font PositionRect GraphColor DataSize");
    EXPECT_EQ(written.SubElement("LineThickness")->GetText(), "2.500000");

    auto empty = Make<ZCDrawGraph_LineStrip>("DrawLineStrip", "<GraphColor red=\"1\" green=\"2\" blue=\"3\"/><LineColor red=\"9\"/>");
    EXPECT_EQ(Draw(*empty), (Lines{"16in/pnt2 0", kLine + " 1 ffff 0 1,2,3,255 scale 1,-0.2 size 1000"}))
        << "an empty array still writes both records; GraphColor overrides LineColor";
}

TEST_F(DrawClassesTest, ATemplatedStripDrawsItsOuterLineFirstAndSubStrips) {
    auto strip = Make<ShortStrip>("DrawLineStripShort", "<OuterFGLineColor red=\"200\" green=\"0\" blue=\"0\"/>"
                                  "<FGLineColor red=\"0\" green=\"0\" blue=\"255\"/><OuterLineThickness>4</OuterLineThickness>"
                                  "<SubStripSize>100</SubStripSize><DataSize>250</DataSize>");
    ASSERT_TRUE(strip->HasOuterLine());
    const std::string outer = kLine + " 4 ffff 0 200,0,0,255 scale 1,-0.2 size 1000";
    const std::string line = kLine + " 1 ffff 0 0,0,255,255 scale 1,-0.2 size 1000";
    // With 250 points and a sub-strip size of 100 the blocks hold 100, 100 and 50 points, that is
    // 200, 200 and 100 values. The blocks share no points. Within each block the outer line comes
    // first, so the thinner line is painted on top of it.
    EXPECT_EQ(Draw(*strip), (Lines{"16in/pnt2 200", outer, line, "16in/pnt2 200", outer, line, "16in/pnt2 100", outer, line}));

    struct Case {
        const char* subStrip;
        std::size_t records;
    };
    // A size that is zero, negative or larger than the array turns splitting off, leaving one data
    // record and one line record. 125 cuts 250 points into two halves with two records each; no
    // outer line is set here.
    const Case cases[] = {{"300", 2}, {"0", 2}, {"-1", 2}, {"125", 4}};
    for (const Case& c : cases) {
        auto sized = Make<ShortStrip>("DrawLineStripShort", std::string("<SubStripSize>") + c.subStrip +
                                                                "</SubStripSize><DataSize>250</DataSize>");
        const Lines drawn = Draw(*sized);
        EXPECT_EQ(drawn.size(), c.records) << c.subStrip;
        EXPECT_EQ(drawn.front(), c.records == 2 ? "16in/pnt2 500" : "16in/pnt2 250") << c.subStrip;
    }
    // Descriptions ask for fewer elements; a plug-in may resize the array beyond 16-bit counts.
    auto huge = Make<ShortStrip>("DrawLineStripShort", "<SubStripSize>100</SubStripSize><DataSize>250</DataSize>");
    ASSERT_EQ(huge->ResizeGraph(70000), 0);
    EXPECT_EQ(Draw(*huge).front(), "16in/pnt2 140000") << "beyond 16-bit counts the array is drawn whole";
    auto none = Make<ShortStrip>("DrawLineStripShort");
    EXPECT_TRUE(Draw(*none).empty()) << "an empty templated strip writes nothing";
}

// Fewer than sixteen digits are right-aligned, so 101 becomes 0x0005 and is written back padded
// with zeros. A digit other than 0 or 1, or a seventeenth digit, drops the whole attribute: the
// strip falls back to the 0xAAAA dashes, and the element is written without Bits.
TEST_F(DrawClassesTest, PatternBitsAreReadAndWrittenAsSixteenBinaryDigits) {
    struct Case {
        const char* pattern;
        std::uint16_t bits;
        const char* written; // null: no Bits attribute
    };
    const Case cases[] = {
        {"<Pattern Bits=\"1111111100000000\"/>", 0xFF00, "1111111100000000"},
        {"<Pattern/>", 0xAAAA, nullptr},
        {"<Pattern Bits=\"101\"/>", 0x0005, "0000000000000101"},
        {"<Pattern Bits=\"12\"/>", 0xAAAA, nullptr},
        {"<Pattern Bits=\"11111111000000001\"/>", 0xAAAA, nullptr},
    };
    for (const Case& c : cases) {
        // Two points are needed because an empty templated strip writes no record whose pattern
        // could be looked at.
        auto strip = Make<ShortStrip>("DrawLineStripShort", std::string(c.pattern) + "<DataSize>2</DataSize>");
        EXPECT_EQ(strip->GetPatternBits(), c.bits) << c.pattern;
        const CXMLElement written = Written(*strip);
        const CXMLElement* pattern = written.SubElement("Pattern");
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(pattern->AttribExists("Bits"), c.written != nullptr) << c.pattern;
        if (c.written) EXPECT_EQ(pattern->GetAttribString("Bits"), c.written);
        const Lines drawn = Draw(*strip);
        char hex[8];
        // Four digits, two spaces and the terminator take 7 of the 8 characters. The spaces keep
        // the digits from matching inside a longer number.
        std::snprintf(hex, sizeof hex, " %04x ", c.bits);
        EXPECT_NE(drawn.back().find(hex), std::string::npos) << drawn.back();
    }
}

TEST_F(DrawClassesTest, TheLineColourDecidesTheGraphColourAndTheRuntimeFlag) {
    auto unset = Make<ShortStrip>("DrawLineStripShort");
    // Without a line colour in the description the colour is left to be set at run time; naming
    // one clears the flag.
    EXPECT_TRUE(unset->GetIsRuntimeLineColor());
    auto red = Make<ShortStrip>("DrawLineStripShort", "<LineColor red=\"255\" green=\"0\" blue=\"0\"/><DataSize>2</DataSize>");
    EXPECT_FALSE(red->GetIsRuntimeLineColor());
    EXPECT_EQ(red->GetLineColor(), (ZCRGBAColor{255, 0, 0, 255}));
    // In this class the described colour goes to the line alone. The graph colour stays at its
    // black default, yet the record below is drawn in red.
    EXPECT_EQ(red->GetColor(), (ZCRGBAColor{0, 0, 0, 255}));
    EXPECT_EQ(Draw(*red).back(), kLine + " 1 ffff 0 255,0,0,255 scale 1,-0.2 size 1000");
    // The colour was read from LineColor but is written as FGLineColor, a name the strip reads
    // too.
    EXPECT_EQ(Names(Written(*red)), "FGLineColor LineThickness Font PositionRect GraphColor DataSize");
}

TEST_F(DrawClassesTest, TheFloatStripReadsItsInterpolationAndDrawsTheResampledCurve) {
    struct Case {
        const char* interpolation;
        const char* dataSize;
        EInterpolationType type;
        float step;
        int points;
    };
    // NumPoints divides the width of 1000 into steps, and both ends count: 100 gives a step of 10
    // and 101 points. AdaptToResolution adds the data size to the points but not to the step, 101
    // + 40 = 141. A missing, negative or too large count falls back to a step of 1 and 1001
    // points, an unknown type to Spline2. In the last row 16385 + 16384 is cut to 16384.
    const Case cases[] = {
        {"<Interpolation Type=\"Cosine\" NumPoints=\"100\"/>", "2", eInterpolationCosine, 10.0f, 101},
        {"<Interpolation NumPoints=\"100\" AdaptToResolution=\"\"/>", "40", eInterpolationSpline2, 10.0f, 141},
        {"<Interpolation Type=\"Nonsense\"/>", "2", eInterpolationSpline2, 1.0f, 1001},
        {"<Interpolation Type=\"Spline1\" NumPoints=\"-5\"/>", "2", eInterpolationSpline1, 1.0f, 1001},
        // No more points than a screen shows: a larger count is ignored, a sum is cut.
        {"<Interpolation NumPoints=\"16777216\"/>", "2", eInterpolationSpline2, 1.0f, 1001},
        {"<Interpolation NumPoints=\"16384\" AdaptToResolution=\"\"/>", "16384", eInterpolationSpline2,
         float(1000.0 / 16384), 16384},
    };
    for (const Case& c : cases) {
        auto strip = Make<FloatStrip>("DrawLineStripFloat", std::string(c.interpolation) + "<DataSize>" + c.dataSize + "</DataSize>");
        EXPECT_EQ(strip->GetInterpolation().type, c.type) << c.interpolation;
        // Exact comparison of floats holds here because 10, 1 and 1000 / 16384 can all be
        // represented exactly.
        EXPECT_EQ(strip->GetInterpolation().step, c.step) << c.interpolation;
        EXPECT_EQ(strip->GetInterpolation().numberOfPoints, c.points) << c.interpolation;
        EXPECT_EQ(strip->GetInterpolatedPoints().size(), std::size_t(c.points)) << c.interpolation;
    }
    auto strip = Make<FloatStrip>("DrawLineStripFloat", "<Interpolation Type=\"Cosine\" NumPoints=\"100\"/><DataSize>3</DataSize>");
    strip->GetElements() = {{0, 100}, {500, 300}, {1000, 100}};
    EXPECT_EQ(Draw(*strip).front(), "flot/pnt2 200") << "100 of the 101 resampled points";
    // With a step of 10, point 25 lies at x = 250, and the odd index picks its y. Halfway between
    // 0 and 500 the cosine curve is halfway between 100 and 300.
    EXPECT_EQ(DataOfRecord<float>(writer, 0)[2 * 25 + 1], 200.0f) << "x = 250 lies half way up";
    // The element needs a name because SubElement returns a pointer into it; taken from a
    // temporary, that pointer would dangle in the next statement.
    const CXMLElement description = Written(*strip);
    const CXMLElement* written = description.SubElement("Interpolation");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->GetAttribString("Type"), "Cosine");
    EXPECT_EQ(written->GetAttribString("NumPoints"), "101");

    auto shortStrip = Make<ShortStrip>("DrawLineStripShort", "<Interpolation Type=\"Cosine\"/><DataSize>3</DataSize>");
    EXPECT_EQ(shortStrip->GetInterpolation().type, eInterpolationOff) << "short points are not interpolated";
}

TEST_F(DrawClassesTest, TheSurroundScopeDrawsAClosedCurveThroughFiveRadii) {
    auto scope = Make<ZCDrawGraph_SurroundScope>("DrawSurroundScope", "<DataSize>5</DataSize>");
    scope->SetDrawableRect({0, 0, 220, 300}); // centre (150, 110), radius 1000 reaches 100
    EXPECT_EQ(scope->GetStepCount(), 64u) << "a step count of its own";
    // The first coordinate carries the radius; the scope spreads the five elements around the
    // centre itself.
    for (auto& point : scope->GetElements()) point = {1000, 0};
    const Lines drawn = Draw(*scope);
    ASSERT_EQ(drawn.size(), 2u);
    // 64 steps need 65 points to close the curve, hence 130 values, and the last point, at 128 and
    // 129, repeats the first.
    EXPECT_EQ(drawn[0], "16in/pnt2 130");
    EXPECT_EQ(drawn[1], kLine + " 1 aaaa 0 0,0,0,255 scale 1,1 size 0") << "always dashed, in frame units";
    const auto xy = DataOfRecord<short>(writer, 0);
    EXPECT_EQ(xy[0], 150);
    // The curve starts straight above the centre, 110 - 100 = 10, because y grows downwards in
    // frame units.
    EXPECT_EQ(xy[1], 10);
    EXPECT_EQ(xy[128], 150);
    EXPECT_EQ(xy[129], 10);
    // The tolerance leaves room for coordinates held as whole numbers and for the curve's course
    // between the five given radii.
    for (std::size_t i = 2; i < xy.size(); i += 2)
        EXPECT_NEAR(std::hypot(xy[i] - 150, xy[i + 1] - 110), 100, 2.5) << i / 2;

    for (auto& point : scope->GetElements()) point = {0, 0};
    Draw(*scope);
    const auto centre = DataOfRecord<short>(writer, 0);
    // At radius 0 the curve shrinks to the centre. The loop leaves out the first and the last
    // point.
    for (std::size_t i = 2; i + 2 < centre.size(); i += 2) EXPECT_EQ(std::make_pair(centre[i], centre[i + 1]), std::make_pair(short(150), short(110)));

    scope->ResizeGraph(4);
    EXPECT_TRUE(Draw(*scope).empty()) << "fewer than five radii draw nothing";
}

TEST_F(DrawClassesTest, APolygonFillsItsVerticesAndDrawsItsOutline) {
    auto polygon = Make<ZCDrawGraph_Polygon>("DrawPolygon", "<OutlineColor red=\"0\" green=\"255\" blue=\"0\"/>"
                                             "<OutlineThickness>0</OutlineThickness>");
    // Setting index 3 in an empty polygon grows it to four vertices, the first three with default
    // values.
    polygon->SetPoint(3, {{100, 200}, {255, 0, 0, 255}});
    ASSERT_EQ(polygon->GetVertices().size(), 4u);
    EXPECT_EQ(polygon->GetGraphSize(), 4u);
    const Lines drawn = Draw(*polygon);
    ASSERT_EQ(drawn.size(), 5u);
    // The fill comes first, with four vertices as 8 coordinates and 16 colour bytes, then its own
    // record. The outline sends its coordinates again and has no fifth point to repeat the first.
    EXPECT_EQ(drawn[0], "16in/pnt2 8");
    EXPECT_EQ(drawn[1], "8uin/abgr 16");
    EXPECT_EQ(drawn[2].substr(0, 4), "ylop");
    EXPECT_EQ(drawn[3], "16in/pnt2 8");
    EXPECT_EQ(drawn[4], kLine + " 0 ffff 0 0,255,0,255 scale 1,-0.2 size 1000") << "written also at thickness 0";
    // Record 3 is the outline's data, and value 7 is the y of the fourth vertex.
    EXPECT_EQ(DataOfRecord<short>(writer, 3)[7], 200);
}

TEST_F(DrawClassesTest, AGradientPipeFillsTheBandAndDrawsItsBorders) {
    auto pipe = Make<ZCDrawGraph_GradientPipe>("DrawGradientPipe", "<DataSize>3</DataSize>"
                                               "<FillColorTop red=\"255\" green=\"0\" blue=\"0\"/>"
                                               "<BorderLineColorBottom red=\"0\" green=\"0\" blue=\"9\"/>");
    const ZCPoint2D<short> top[] = {{0, 800}, {500, 900}, {1000, 800}};
    const ZCPoint2D<short> bottom[] = {{0, 500}, {500, 500}, {1000, 500}};
    // DataSize 3 gives each border line room for three points, so a copy must not exceed that
    // count.
    std::copy(top, top + 3, pipe->GetTopLine());
    std::copy(bottom, bottom + 3, pipe->GetBottomLine());
    // The value is taken from the top line's point at 500 and not interpolated, which would give
    // 860.
    EXPECT_EQ(pipe->GetAmpOfFreq(300), 900.0);
    EXPECT_EQ(pipe->GetAmpOfFreq(1200), 500.0);
    EXPECT_EQ(pipe->GetGraphData(), nullptr);
    const Lines drawn = Draw(*pipe);
    ASSERT_EQ(drawn.size(), 7u);
    EXPECT_EQ(drawn[0], "16in/pnt2 12");
    EXPECT_EQ(drawn[2].substr(0, 4), "nlrt");
    // Top and bottom points alternate at each x, so 3 pairs make 12 values and neighbouring pairs
    // enclose the band. The border lines below use separate data of 3 points each, top line first.
    EXPECT_EQ(DataOfRecord<short>(writer, 0), (std::vector<short>{0, 800, 0, 500, 500, 900, 500, 500, 1000, 800, 1000, 500}));
    EXPECT_EQ(DataOfRecord<std::uint8_t>(writer, 1)[0], 255) << "the top points in the fill top colour";
    EXPECT_EQ(drawn[3], "16in/pnt2 6");
    EXPECT_EQ(drawn[4], kLine + " 1 ffff 0 0,0,0,255 scale 1,-0.2 size 1000");
    EXPECT_EQ(drawn[6], kLine + " 1 ffff 0 0,0,9,255 scale 1,-0.2 size 1000");

    auto thin = Make<ZCDrawGraph_GradientPipe>("DrawGradientPipe", "<DataSize>3</DataSize><BorderLineThickness>0</BorderLineThickness><XScale>0.5</XScale>");
    const Lines band = Draw(*thin);
    // Only coordinates, colours and fill remain. This differs from the polygon, whose outline
    // record is written at thickness 0 too.
    ASSERT_EQ(band.size(), 3u) << "no border lines at thickness 0";
    EXPECT_NE(band[2].find("scale 0.5,-0.2"), std::string::npos) << band[2];
}

TEST_F(DrawClassesTest, GradientPipeColourSetsAreIndexedAndBounded) {
    auto pipe = Make<ZCDrawGraph_GradientPipe>("DrawGradientPipe", "<Colors Index=\"2\"><FillColorTop red=\"1\" green=\"2\" blue=\"3\"/></Colors>"
                                               "<Colors Index=\"-1\"/><Colors Index=\"100000\"/><Colors/>");
    // Index 2 also creates sets 0 and 1 with default colours. The Colors element without an index
    // adds no fourth set and leaves set 2 as it was.
    ASSERT_EQ(pipe->GetColorSets().size(), 3u) << "negative and huge indices are refused";
    EXPECT_EQ(pipe->GetColorSets()[0].fillColorTop, (ZCRGBAColor{0, 0, 0, 255}));
    EXPECT_EQ(pipe->GetColorSets()[2].fillColorTop, (ZCRGBAColor{1, 2, 3, 255}));
    const CXMLElement written = Written(*pipe);
    EXPECT_EQ(Names(written), "DataSize BorderLineThickness Colors Colors Colors");
    // The sets follow DataSize and BorderLineThickness, so child 4 is the third set.
    EXPECT_EQ(written.GetSubElements()[4]->GetAttribString("Index"), "2");
    EXPECT_EQ(Names(*written.GetSubElements()[4]), "BorderLineColorTop BorderLineColorBottom FillColorTop FillColorBottom");

    pipe->SetColorIndex(7);
    // An index beyond the three sets is ignored, and the current one stays.
    EXPECT_EQ(pipe->GetColorIndex(), 0u);
    pipe->SetColorIndex(2);
    pipe->SetColorForIndex(9, {}, {}, {}, {});
    EXPECT_EQ(pipe->GetColorIndex(), 2u);
    EXPECT_EQ(pipe->Clone()->GetGraphSize(), pipe->GetGraphSize());
    // The clone is a temporary that lives to the end of this statement, so the reference from the
    // cast must not be kept.
    EXPECT_EQ(dynamic_cast<ZCDrawGraph_GradientPipe&>(*pipe->Clone()).GetColorIndex(), 0u) << "a copy draws with set 0";
    pipe->ReadFromXML(&written);
    // The index was 2 and the description again holds sets 0 to 2, yet reading goes back to set 0.
    EXPECT_EQ(pipe->GetColorIndex(), 0u) << "reading again keeps the index inside the sets";

    ZTResContainerType* none = nullptr;
    // Built directly and never read from a description, so it has no colour set, whereas reading
    // creates one or more.
    ZCDrawGraph_GradientPipe undescribed(none);
    EXPECT_TRUE(Draw(undescribed).empty()) << "no colour set: nothing drawn";
}

TEST_F(DrawClassesTest, AClippedTextureClipsItsFrameFirstAndDrawsTheCurveOutside) {
    auto texture = Make<ZCDrawGraph_ClippedTexture>("DrawClippedTexture", "<Image ResID=\"12\"/><LineColor red=\"5\" green=\"6\" blue=\"7\"/>"
                                                    "<LineThickness>2</LineThickness><DataSize>2</DataSize>");
    const Lines drawn = Draw(*texture);
    ASSERT_EQ(drawn.size(), 7u) << ::testing::PrintToString(drawn);
    EXPECT_EQ(drawn[0], "BFRM 0,0 1000x200");
    // Each of the two curve points is paired with one below the area, which makes 4 points or 8
    // values. The clip must precede the image to cut it along the curve. The curve itself follows
    // after EFRM, so the clip does not touch it.
    EXPECT_EQ(drawn[1], "16in/pnt2 8");
    EXPECT_EQ(drawn[2].substr(0, 9), "clip nlrt");
    EXPECT_EQ(drawn[3], "ePNG 12");
    EXPECT_EQ(drawn[4], "EFRM");
    EXPECT_NEAR(DataOfRecord<short>(writer, 1)[1], -1000, 1) << "the clip reaches one area height below the bottom";
    EXPECT_EQ(Names(Written(*texture)), "Image LineColor LineThickness Font PositionRect GraphColor DataSize");

    texture->ResizeGraph(0);
    // Without points there is no clip shape, so the image is drawn whole. The curve still writes
    // its empty data and its line record.
    EXPECT_EQ(Draw(*texture), (Lines{"BFRM 0,0 1000x200", "ePNG 12", "EFRM", "16in/pnt2 0", kLine + " 2 ffff 0 5,6,7,255 scale 1,-0.2 size 1000"}));
    // Two points are restored first, so the next check depends on the missing height alone and not
    // on an empty curve.
    texture->ResizeGraph(2);
    texture->SetDrawableRect({0, 0, 0, 1000});
    EXPECT_EQ(Draw(*texture).back().substr(0, 4), kLine) << "an area without height still draws its curve";
}

TEST_F(DrawClassesTest, AColourRectFillsTheDrawableRectangle) {
    auto rect = Make<ZCDrawGraph_ColorRect>("DrawColorRect", "<FillColor red=\"1\" green=\"2\" blue=\"3\"/>");
    rect->SetDrawableRect({10, 20, 110, 220});
    // Drawing is what computes the drawn rectangle, so it must come before the check. The result
    // keeps the size, 100 high and 200 wide, but starts at zero instead of at 10, 20.
    Draw(*rect);
    EXPECT_EQ(rect->GetDrawnRect(), (ZURect<short>{0, 0, 100, 200}));
    EXPECT_EQ(Names(Written(*rect)), "FillColor");
    EXPECT_EQ(dynamic_cast<ZCDrawGraph_ColorRect&>(*rect->Clone()).GetDrawnRect(), (ZURect<short>{})) << "a copy starts at zero";
}

TEST_F(DrawClassesTest, SeriesSkipEmptyItems) {
    auto lines = Make<ZCDrawGraph_LineSeries>("DrawLineSeries");
    // Index 2 grows the series to three segments; the two in front start and end at the same
    // point.
    lines->SetLine(2, {{0, 0}, {1000, 1000}, {255, 0, 0, 255}});
    EXPECT_EQ(lines->GetGraphSize(), 3u);
    Lines drawn = Draw(*lines);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], "16in/pnt2 4") << "the two default segments have no length";
    // The one segment left has two end points, and each carries the full colour.
    EXPECT_EQ(DataOfRecord<std::uint8_t>(writer, 1), (std::vector<std::uint8_t>{255, 0, 0, 255, 255, 0, 0, 255}));
    EXPECT_EQ(drawn[2].substr(0, 4), "nlts");
    // Keeps just a default segment, so a series that is not empty can still draw nothing at all.
    lines->GetElements().resize(1);
    EXPECT_TRUE(Draw(*lines).empty());

    auto ovals = Make<ZCDrawGraph_OvalSeries>("DrawOvalSeries");
    ovals->SetDrawableRect({0, 0, 200, 500});
    ovals->SetOval(0, {{100, 200, 300, 400}, {1, 2, 3, 4}, 15.0f});
    ovals->SetOval(1, {{300, 200, 100, 400}, {}, 0.0f});
    ovals->SetOval(2, {{100, 400, 300, 400}, {}, 0.0f});
    drawn = Draw(*ovals);
    // The second oval has its bottom above its top and the third has no width. The frame's origin
    // lies at 200, the bottom of the area, so upward values become negative offsets.
    ASSERT_EQ(drawn, (Lines{"BFRM 0,200 0x0", "lavO", "EFRM"})) << "inverted and empty ovals are skipped";
    const auto oval = qrGS::testing::RecordAt<qrGS::SGSDrawOval>(writer.GetStreamMemObj(), qrGS::testing::RecordsOf(writer.GetStreamMemObj())[1].offset);
    // The area is 500 wide and 200 high, giving scales of 0.5 and -0.2. Left 200 becomes 100, top
    // 100 becomes -20, the width of 200 becomes 100 and the height of 200 becomes -40.
    EXPECT_EQ((std::vector<int>{oval.rect.x, oval.rect.y, oval.rect.w, oval.rect.h}), (std::vector<int>{100, -20, 100, -40}));
    EXPECT_EQ(oval.rotation, 15.0f);
    EXPECT_EQ(oval.slices_num, 20u);
}

TEST_F(DrawClassesTest, TheSquarePointsFlagDrawsDotsAndItsClonesSquares) {
    // The flag keeps its inverted sense: set, dots ("stnp"); a clone starts cleared and draws squares.
    auto points = Make<ZCDrawGraph_PointSeries>("DrawPointSeries", "<DrawSquarePoints/><PointSize>3</PointSize>");
    // Index 1 in an empty series also creates a default point 0, which explains the size of 2
    // after both calls.
    points->AddPoint(1, {{10, 20}, {9, 9, 9, 255}});
    points->AddPoint(1, {{30, 40}, {9, 9, 9, 255}});
    EXPECT_EQ(points->GetGraphSize(), 2u) << "AddPoint replaces";
    EXPECT_EQ(Draw(*points).back().substr(0, 9), "stnp 3 ff");
    auto clone = points->Clone();
    EXPECT_EQ(Draw(*clone).back().substr(0, 9), "qsnp 3 ff");
    EXPECT_EQ(Names(Written(*clone)), "LineColor PointSize DrawSquarePoints Font PositionRect GraphColor DataSize") << "written whatever the flag";
}

TEST_F(DrawClassesTest, TextLabelsAreReadWrittenAndDrawnOverTheBackground) {
    const std::string items = "<TextItem><String>Low</String><Position h=\"10\" v=\"20\"/></TextItem>"
                              "<TextItem><String>High</String></TextItem>"
                              "<Image Type=\"BackGround\" ResID=\"30\"/><Image Type=\"Other\" ResID=\"31\"/>"
                              "<ImageRect left=\"5\" top=\"6\" width=\"100\" height=\"50\"/><Flags><RelativeToGraphWin/></Flags>";
    auto text = Make<ZCDrawGraph_Text>("DrawText", items);
    ASSERT_EQ(text->GetGraphSize(), 2u);
    EXPECT_EQ(std::string(text->GetText(0)->GetText().c_str()), "Low");
    // An index past the last label yields null, so callers have to check before they use the
    // result.
    EXPECT_EQ(text->GetText(2), nullptr);
    EXPECT_TRUE(text->IsRelativeToGraphWin());
    EXPECT_EQ(text->GetBackgroundImage().GetOwnResID(), 30);
    // A single Image is written, as the one of type Other is not kept.
    EXPECT_EQ(Names(Written(*text)), "TextItem TextItem Image ImageRect Flags Font PositionRect GraphColor DataSize");
    // DataSize can raise the count above the number of labels described.
    EXPECT_EQ(Make<ZCDrawGraph_Text>("DrawText", items + "<DataSize>3</DataSize>")->GetGraphSize(), 3u);

    const Lines drawn = Draw(*text);
    // The frame takes its place and size from ImageRect. The background image follows at once, so
    // the labels are painted over it.
    EXPECT_EQ(drawn.front(), "BFRM 5,6 100x50");
    EXPECT_EQ(drawn[1], "ePNG 30");
    EXPECT_EQ(drawn.back(), "EFRM");
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "dTXT"), 2);
    // A writer of its own keeps the export attempt away from the stream the fixture uses.
    qrGS::ZCGraphicStreamBinaryWriter exported(0);
    EXPECT_EQ(text->GetGraphDataAsGraphicStream(exported), ZCGraphDataBase::kNotExportable);

    // Setting index 3 grows the two labels to four, with an empty one at index 2.
    text->SetText(3, ZCFixedString<15>("four"));
    EXPECT_EQ(text->GetGraphSize(), 4u);
    text->PopBack();
    text->Clear();
    EXPECT_EQ(text->GetGraphSize(), 0u);
}

TEST_F(DrawClassesTest, AStripLabelsItsCurveWithTheGraphFont) {
    auto strip = Make<ShortStrip>("DrawLineStripShort");
    // This call bypasses the Draw helper, so the stream has to be cleared by hand.
    writer.ClearStream();
    strip->GetTextDrawInstructions(writer, "3 dB", {0, 0}, {1, 2, 3, 255});
    const Lines drawn = Drawn(writer);
    // The font record has to come before the text that uses it. The strip has no points, so a
    // label does not depend on there being a curve.
    EXPECT_EQ(drawn.front(), "tnof");
    EXPECT_EQ(drawn.back(), "dTXT");
}
