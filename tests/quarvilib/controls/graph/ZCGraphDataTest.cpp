/*
 * Checks graph data objects from their XML description to the record they export. The fixture
 * fills a factory map, and its Create parses a description and has the map make and read the
 * matching object; the other tests build typed objects directly, often through Points. Exports go
 * into a graphic stream writer, whose memory FirstRecord views in place. The objects are
 * constructed with a container variable, here holding null, which has to outlive them. Further
 * tests cover writing back, size limits, locking and cloning.
 */
#include "quarvilib/controls/graph/ZCGraphData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <chrono>
#include <thread>
#include <typeinfo>

#include "quarvilib/controls/graph/GraphDataFactoryMap.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"

using namespace qrQuarviV12_6_0_140;
using XML::CXMLElement;

namespace {

// Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value. A
// parse error is therefore reported, and the test goes on with whatever was built.
CXMLElement Parse(const std::string& text) {
    CXMLElement root;
    XML::CXMLTreeBuilder builder(root);
    EXPECT_EQ(builder.BuildFromSingleBuffer(text.data(), text.size()), 0) << text;
    return root;
}

struct GraphDataFixture : ::testing::Test {
    // gtest makes a new fixture for each test, so an entry replaced in one test does not reach the
    // others.
    GraphDataFixture() { AddGraphDataFactories(factories); }
    std::unique_ptr<ZCGraphDataBase> Create(const std::string& xml) {
        // The parsed element is gone when Create returns, so the object made from it has to hold
        // its own copies of what it read.
        const CXMLElement element = Parse(xml);
        return CreateGraphDataFromXML(factories, &element, container);
    }
    ZTGraphDataFactoryMap factories;
    // A member rather than a local of Create, so that it is still there while a test uses the
    // created objects.
    ZTResContainerType* container = nullptr;
};

ZTResContainerType* gNoContainer = nullptr; // outlives every object that refers to it

ZCGraphData<ZCPoint2D<short>> Points(std::initializer_list<ZCPoint2D<short>> points) {
    ZCGraphData<ZCPoint2D<short>> data(gNoContainer);
    data.GetElements() = points;
    return data;
}

// Valid only when the stream starts with a data record, and only until the writer's memory
// changes, because the reference points into it.
const qrGS::SGSData& FirstRecord(const qrGS::ZCGraphicStreamBinaryWriter& writer) {
    return *static_cast<const qrGS::SGSData*>(writer.GetStreamMemObj().GetPtr());
}

} // namespace

TEST_F(GraphDataFixture, FactoryNamesJoinTypeAndDataType) {
    struct Case {
        const char* xml;
        const std::type_info* created; // null: nothing
    };
    // The looked-up name is Type, an underscore and DataType, so "GraphData" with "Point" finds
    // "GraphData_Point". That name given as Type alone finds the same class, while a missing Type,
    // a missing DataType after plain "GraphData" or an unknown name yields null.
    const Case cases[] = {
        {R"(<DrawClass Type="GraphData" DataType="Point"/>)", &typeid(ZCGraphData<ZCPoint2D<short>>)},
        {R"(<DrawClass Type="GraphData" DataType="dPoint"/>)", &typeid(ZCGraphData<ZCPoint2D<double>>)},
        {R"(<DrawClass Type="GraphData" DataType="fPoint"/>)", &typeid(ZCGraphData<ZCPoint2D<float>>)},
        {R"(<DrawClass Type="GraphData" DataType="long"/>)", &typeid(ZCGraphData<int>)},
        {R"(<DrawClass Type="GraphData" DataType="double"/>)", &typeid(ZCGraphData<double>)},
        {R"(<DrawClass Type="GraphData" DataType="float"/>)", &typeid(ZCGraphData<float>)},
        {R"(<DrawClass Type="GraphData" DataType="char"/>)", &typeid(ZCGraphData<char>)},
        {R"(<DrawClass Type="GraphData_Point"/>)", &typeid(ZCGraphData<ZCPoint2D<short>>)},
        {R"(<DrawClass Type="GraphData"/>)", nullptr},
        {R"(<DrawClass DataType="Point"/>)", nullptr},
        {R"(<DrawClass Type="GraphData" DataType="Points"/>)", nullptr},
    };
    for (const Case& c : cases) {
        const auto data = Create(c.xml);
        if (!c.created) {
            EXPECT_EQ(data, nullptr) << c.xml;
            continue;
        }
        // Has to stop the test on null, since the next line dereferences the pointer.
        ASSERT_NE(data, nullptr) << c.xml;
        EXPECT_EQ(typeid(*data), *c.created) << c.xml;
        const CXMLElement element = Parse(c.xml);
        EXPECT_EQ(data->GetTypeName(), element.GetAttribString("Type")) << c.xml; // DataType is not kept
    }
}

TEST_F(GraphDataFixture, NamesAreCutAtTheirCapacities) {
    const std::string longType(120, 't');
    const std::string longDataType(40, 'd');
    const CXMLElement element =
        Parse("<DrawClass Type=\"" + longType + "\" DataType=\"" + longDataType + "\"/>");
    ZCGraphDataBase::TypeName name;
    ASSERT_TRUE(GraphDataFactoryName(&element, name));
    // The Type is kept whole and the DataType gives way: 120 characters, the underscore and 6 of
    // the 40 d's make 127.
    EXPECT_EQ(std::string(name.c_str()), longType + "_" + std::string(6, 'd'));
}

TEST_F(GraphDataFixture, ARegisteredNameIsReplacedByALaterRegistration) {
    // Assigning through operator[] overwrites the entry, so the lookup of "GraphData_Point" now
    // yields a float object.
    factories["GraphData_Point"] = &ZCGraphDataBase::factory<ZCGraphData<float>>;
    const auto data = Create(R"(<DrawClass Type="GraphData" DataType="Point"/>)");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(typeid(*data), typeid(ZCGraphData<float>));
}

TEST_F(GraphDataFixture, DescriptionSetsCommonFieldsAndDataSizeGivesDefaultElements) {
    const auto data = Create(R"(<DrawClass Type="GraphData" DataType="float">
        <DataSize>3</DataSize>
        <GraphColor red="10" green="20" blue="30"/>
        <PositionRect left="5" top="6" width="100" height="50"/>
        <Font Name="Helvetica" Size="12"/>
    </DrawClass>)");
    ASSERT_NE(data, nullptr);
    // A reference to the object's own elements, so the checks below see what ResizeGraph does to
    // them. The cast is valid because DataType "float" makes this class.
    auto& floats = static_cast<ZCGraphData<float>&>(*data).GetElements();
    EXPECT_EQ(floats, (std::vector<float>{0, 0, 0}));
    const ZCRGBAColor color = data->GetColor();
    // The description gives no alpha, which is read as 255.
    EXPECT_EQ((std::vector<int>{color.red, color.green, color.blue, color.alpha}), (std::vector<int>{10, 20, 30, 255}));
    const ZURect<short> rect = data->GetDrawableRect();
    // Bottom is 6 + 50 = 56 and right is 5 + 100 = 105.
    EXPECT_EQ((std::vector<int>{rect.top, rect.left, rect.bottom, rect.right}), (std::vector<int>{6, 5, 56, 105}));

    floats = {1, 2, 3};
    // Resizing to the same size still resets the values; a plain vector resize would have kept 1,
    // 2, 3.
    data->ResizeGraph(3);
    EXPECT_EQ(floats, (std::vector<float>{0, 0, 0}));
    // Size zero is allowed and leaves a null data pointer with zero bytes, so callers have to
    // check before reading through it.
    data->ResizeGraph(0);
    EXPECT_EQ(data->GetGraphData(), nullptr);
    EXPECT_EQ(data->GetGraphSizeInBytes(), 0u);
}

TEST_F(GraphDataFixture, DataSizeBeyondTheLimitIsRefusedAndNoNumberGivesZero) {
    struct Case {
        const char* size;
        int code;
        // 16384 is the last size accepted for double and 16385 the first refused. 4000000000 does
        // not fit a signed 32-bit integer, yet it has to be refused like the others and not wrap
        // into a valid size.
        std::size_t elements;
    } const cases[] = {{"16384", eNoErr, 16384}, {"16385", eOutOfRangeNumber, 0}, {"16777216", eOutOfRangeNumber, 0},
                       {"4000000000", eOutOfRangeNumber, 0}};
    for (const Case& c : cases) {
        const CXMLElement described =
            Parse(std::string(R"(<DrawClass Type="GraphData" DataType="double"><DataSize>)") + c.size + "</DataSize></DrawClass>");
        // Calls the factory directly, because the test needs the code that ReadFromXML returns,
        // which Create does not pass on.
        const auto data = factories.at("GraphData_double")(container);
        EXPECT_EQ(data->ReadFromXML(&described), c.code) << c.size;
        EXPECT_EQ(data->GetGraphSize(), c.elements) << c.size;
    }
    // Text that is not a number does not prevent creation: the object exists and is empty.
    const auto text = Create(R"(<DrawClass Type="GraphData" DataType="char"><DataSize>many</DataSize></DrawClass>)");
    EXPECT_EQ(text->GetGraphSize(), 0u);
}

TEST_F(GraphDataFixture, WrittenDescriptionHoldsTypeDataTypeFontColourAndDataSizeButNoZeroRect) {
    const auto data = Create(R"(<DrawClass Type="GraphData" DataType="Point"><DataSize>2</DataSize></DrawClass>)");
    ASSERT_NE(data, nullptr);
    CXMLElement written("DrawClass", "");
    ASSERT_EQ(data->WriteToXML(&written), &written);
    EXPECT_EQ(std::string(written.GetAttribString("Type").c_str()), "GraphData");
    EXPECT_EQ(std::string(written.GetAttribString("DataType").c_str()), "Point");
    std::vector<std::string> children;
    for (const CXMLElement* child : written.GetSubElements()) children.push_back(child->GetName().c_str());
    // The order counts in this comparison. PositionRect is missing because no rectangle was set;
    // the second write, after SetDrawableRect, has to contain it.
    EXPECT_EQ(children, (std::vector<std::string>{"Font", "GraphColor", "DataSize"}));
    EXPECT_STREQ(written.SubElementText("DataSize"), "2");

    data->SetDrawableRect({1, 2, 3, 4});
    CXMLElement withRect("DrawClass", "");
    data->WriteToXML(&withRect);
    EXPECT_NE(withRect.SubElement("PositionRect"), nullptr);
}

TEST_F(GraphDataFixture, WrittenDescriptionReadsBackIntoTheSameClass) {
    const auto data = Create(R"(<DrawClass Type="GraphData" DataType="fPoint"><DataSize>3</DataSize>
        <Font><Name>Geneva</Name><Size>14</Size></Font></DrawClass>)");
    ASSERT_NE(data, nullptr);
    CXMLElement written("DrawClass", "");
    data->WriteToXML(&written);
    // Reading back needs both attributes: without the DataType the name would be plain
    // "GraphData", for which there is no factory.
    const auto again = CreateGraphDataFromXML(factories, &written, container);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(typeid(*again), typeid(ZCGraphData<ZCPoint2D<float>>));
    EXPECT_EQ(again->GetGraphSize(), 3u);
    EXPECT_STREQ(again->GetFont().fFont.fName.c_str(), "Geneva");
    EXPECT_EQ(again->GetFont().fFont.fSize, 14);
    // The clone is a temporary that lives to the end of this statement, long enough for the
    // comparison.
    EXPECT_EQ(again->Clone()->GetDataTypeName(), "fPoint");

    ZCGraphData<float> made(container); // made by a factory, never read: no data type to write
    CXMLElement madeWritten("DrawClass", "");
    made.WriteToXML(&madeWritten);
    EXPECT_FALSE(madeWritten.AttribExists("DataType"));
}

TEST(GraphData, AmplitudeAtAPositionIsTheFirstPointNotLeftOfIt) {
    const auto data = Points({{0, 100}, {500, 700}, {1000, 900}});
    // The search takes the first point whose h is not less than x: 499.5 finds the point at 500
    // and gives 700, and -3 finds the first point and gives 100. Beyond the last point, as for
    // 1000.5, and for empty data the result is 500.
    const std::pair<double, double> cases[] = {{500, 700}, {499.5, 700}, {-3, 100}, {1000.5, 500}, {1000, 900}};
    for (const auto& [x, y] : cases) EXPECT_EQ(data.GetAmpOfFreq(x), y) << x;
    EXPECT_EQ(Points({}).GetAmpOfFreq(1), 500.0);
    ZTResContainerType* container = nullptr;
    ZCGraphData<float> floats(container);
    floats.GetElements() = {1, 2};
    // Elements without coordinates have no position to search, and the result is 0 instead of the
    // 500 used for points.
    EXPECT_EQ(floats.GetAmpOfFreq(1), 0.0);
}

TEST(GraphData, ExportWritesOneRecordForPointTypesAndRefusesOthers) {
    ZTResContainerType* container = nullptr;
    {
        auto data = Points({{1, 2}, {3, 4}});
        qrGS::ZCGraphicStreamBinaryWriter writer(1); // even a pointer-happy writer gets a copy
        ASSERT_EQ(data.GetGraphDataAsGraphicStream(writer), 0);
        const qrGS::SGSData& record = FirstRecord(writer);
        // The record takes 28 bytes, and two points of two 2-byte coordinates add 8.
        EXPECT_EQ(writer.GetStreamMemObj().GetPtrSize(), 28u + 8u);
        EXPECT_EQ(record.header.command, qrGS::Tag::kDataHere);
        EXPECT_EQ(record.type, qrGS::Tag::kInt16);
        EXPECT_EQ(record.purpose, qrGS::Tag::kPoint2D);
        // Counts coordinates, not points, so a reader has to divide by two to get the number of
        // points.
        EXPECT_EQ(record.num_elements, 4);
        short values[4];
        // The values start directly behind the record. Copying them out avoids reading the
        // stream's bytes through a short pointer.
        std::memcpy(values, &record + 1, sizeof(values));
        EXPECT_EQ((std::vector<short>(values, values + 4)), (std::vector<short>{1, 2, 3, 4}));
    }
    {
        ZCGraphData<ZCPoint2D<float>> data(container);
        data.GetElements() = {{1.5f, 2.5f}};
        qrGS::ZCGraphicStreamBinaryWriter writer(0);
        ASSERT_EQ(data.GetGraphDataAsGraphicStream(writer), 0);
        EXPECT_EQ(FirstRecord(writer).type, qrGS::Tag::kFloat);
        EXPECT_EQ(FirstRecord(writer).purpose, qrGS::StreamTag("fpt2"));
        EXPECT_EQ(FirstRecord(writer).num_elements, 2);
    }
    ZCGraphData<int> longs(container);
    longs.GetElements() = {1};
    qrGS::ZCGraphicStreamBinaryWriter writer(0);
    EXPECT_EQ(longs.GetGraphDataAsGraphicStream(writer), -18001);
    // A refused export must leave the stream empty, with no partial record for a reader to trip
    // over.
    EXPECT_EQ(writer.GetStreamMemObj().GetPtrSize(), 0u);
}

TEST(GraphData, ExportedStreamKeepsItsValuesWhenTheDataAreResizedBeforeTheWalk) {
    auto data = Points({{10, 20}, {30, 40}, {50, 60}, {70, 80}, {90, 100}});
    qrGS::ZCGraphicStreamBinaryWriter writer(4);
    data.GetGraphDataAsGraphicStream(writer);
    // Growing from 5 to 1000 elements replaces the values and moves the storage, so a record that
    // merely pointed to the elements would now refer to freed memory.
    data.ResizeGraph(1000); // the old elements are gone
    const qrGS::SGSData& record = FirstRecord(writer);
    ASSERT_EQ(record.header.command, qrGS::Tag::kDataHere);
    short values[10];
    std::memcpy(values, &record + 1, sizeof(values));
    // Index 9 is the last of the 5 * 2 coordinates, so the copy reaches to the end.
    EXPECT_EQ(values[9], 100);
}

TEST(GraphData, ExportTakesTheParamLock) {
    auto data = Points({{1, 2}});
    ZTParamLock lock;
    data.SetParamLock(&lock);
    const auto clone = data.Clone();
    // The clone refers to the same lock object and does not get one of its own.
    EXPECT_EQ(clone->GetParamLock(), &lock);
    qrGS::ZCGraphicStreamBinaryWriter writer(0);
    bool exported = false;
    // Declared outside the block so that the join comes after the lock is released; joining while
    // the lock is held would wait forever for an export that needs it.
    std::thread exporter;
    {
        std::lock_guard<ZTParamLock> held(lock);
        exporter = std::thread([&] {
            data.GetGraphDataAsGraphicStream(writer);
            exported = true;
        });
        // Gives an export that ignored the lock time to finish and be noticed. One that takes it
        // cannot set the flag before the block ends, so a slow machine does not make the check
        // fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(exported);
    }
    exporter.join();
    EXPECT_TRUE(exported);
}

TEST(GraphData, ClonesCopyEverythingAndAreIndependent) {
    auto data = Points({{1, 2}, {3, 4}});
    data.SetDrawableRect({10, 20, 30, 40});
    data.SetGraphColor({1, 2, 3, 4});
    data.Hide();
    const auto clone = data.Clone();
    auto& copy = static_cast<ZCGraphData<ZCPoint2D<short>>&>(*clone);
    EXPECT_EQ(copy.GetGraphSize(), 2u);
    EXPECT_EQ(copy.GetDrawableRect().right, 40);
    EXPECT_EQ(copy.GetColor().alpha, 4);
    EXPECT_TRUE(copy.IsHidden(false));
    // Changing the copy must leave the original at 1, which shows that the elements were copied
    // and are not shared.
    copy.GetElements()[0].h = 99;
    EXPECT_EQ(data.GetElements()[0].h, 1);
}
