// The framework's parameter extensions: the factory by name, their XML, per-setup data and the
// dynamic markers' geometry.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/ios/ZCAnimation.h"
#include "quarvilib/gui/ios/ZCBaseImage.h"
#include "quarvilib/params/ParamNameRegistries.h"
#include "quarvilib/params/ZCParamExtensionMeter.h"
#include "quarvilib/params/ZCParamRegistrationData.h"
#include "quarvilib/params/extensions/ZCParamExtensionDynamicMarkers.h"
#include "quarvilib/params/extensions/ZCParamExtensionImage.h"
#include "quarvilib/params/extensions/ZCParamExtensionMatrix.h"
#include "quarvilib/params/extensions/ZCParamExtensionMenu.h"
#include "tests/quarvilib/gui/ImageTestBundle.h"
#include "tests/quarvilib/params/ParamsTestSupport.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"

namespace qr = qrQuarviV12_6_0_140;
using Markers = qr::ZCParamExtensionDynamicMarkers;
using Point = Markers::Point;
using tonaro::testing::ParseXML;

namespace {

qr::ZTResContainerType* gNoContainer = nullptr;

template <typename Extension> std::string WrittenType(const Extension& extension) {
    qr::XML::CXMLElement element("ExtensionClass", "");
    extension.WriteToXML(&element);
    return element.GetAttribString("Type").c_str();
}

TEST(ParamExtensionFactoryTest, EveryFrameworkNameMakesItsClass) {
    qr::ParamExtensionFactoryMap map;
    qr::InsertFrameworkParamExtensions(map);
    const std::pair<const char*, const std::type_info&> cases[] = {
        {"Menu", typeid(qr::ZCParamExtensionMenu)},
        {"DynamicMarkers", typeid(qr::ZCParamExtensionDynamicMarkers)},
        {"ImageList", typeid(qr::ZCParamExtensionImage)},
        {"Meter", typeid(qr::ZCParamExtensionMeter)},
        {"Matrix", typeid(qr::ZCParamExtensionMatrix)},
    };
    for (const auto& [name, type] : cases) {
        auto found = map.find(qr::ZTRegistryName(name));
        ASSERT_NE(found, map.end()) << name;
        std::unique_ptr<qr::ZCParamExtension> extension = found->second(gNoContainer);
        ASSERT_NE(extension, nullptr) << name;
        EXPECT_EQ(typeid(*extension), type) << name;
        std::unique_ptr<qr::ZCParamExtension> copy = extension->CreateCopy();
        EXPECT_EQ(typeid(*copy), type) << name << ": a copy keeps the class";
    }
}

TEST(ParamExtensionImageTest, ReadsKeptImagesAndWritesTheirIds) {
    qr::ZCParamExtensionImage images(gNoContainer);
    const qr::XML::CXMLElement element = ParseXML(R"(<ExtensionClass Type="ImageList">
        <Image ResID="5"/><Image/><Animation><Time>100</Time></Animation><Other ResID="9"/><Image ResID="7"/>
        </ExtensionClass>)");
    images.ReadFromXML(&element);
    ASSERT_EQ(images.GetImageList().GetImagesVectorSize(), 2u) << "no id and an empty animation are dropped";
    EXPECT_EQ(images.GetImagePtr(1, 0)->GetResID(), 7);
    EXPECT_EQ(images.GetImagePtr(-1, 0), nullptr);

    qr::XML::CXMLElement written("ExtensionClass", "");
    images.WriteToXML(&written);
    EXPECT_STREQ(written.GetAttribString("Type").c_str(), "ImageList");
    ASSERT_EQ(written.GetSubElements().size(), 2u);
    EXPECT_EQ(written.GetSubElements()[0]->GetText(), "5");

    qr::ZCParamExtensionImage back(gNoContainer);
    back.ReadFromXML(&written);
    ASSERT_EQ(back.GetImageList().GetImagesVectorSize(), 2u) << "the written form reads back";
    EXPECT_EQ(back.GetImagePtr(0, 0)->GetResID(), 5);

    qr::ZCParamExtensionImage copy(images);
    EXPECT_NE(copy.GetImagePtr(0, 0), images.GetImagePtr(0, 0)) << "a copy owns its own list";
    EXPECT_EQ(copy.GetImagePtr(0, 0)->GetResID(), 5);
}

TEST(ParamExtensionMatrixTest, WritesItsTypeAndCopiesWithoutData) {
    qr::ZCParamExtensionMatrix matrix(gNoContainer);
    qr::ZCParamExtension::Data data;
    matrix.SetDataPtr(&data);
    matrix.fEntries = {1, 2};
    EXPECT_EQ(WrittenType(matrix), "Matrix");
    auto copy = matrix.CreateCopy();
    EXPECT_EQ(copy->GetDataPtr(), nullptr);
    EXPECT_EQ(static_cast<qr::ZCParamExtensionMatrix&>(*copy).fEntries, (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(matrix.CreateData(), nullptr) << "no per-setup data";
}

TEST(ParamExtensionMenuTest, StateAndMenuLiveInTheCurrentSetupsData) {
    qr::ZCParamExtensionMenu menu(gNoContainer);
    auto a = menu.CreateData();
    auto b = menu.CreateData();
    menu.SetDataPtr(a.get());
    EXPECT_EQ(menu.GetCurrentState(), -1);
    menu.SetCurrentState(3);
    menu.GetZCMenuRef() = new qr::ZSMenu;
    menu.SetDataPtr(b.get());
    EXPECT_EQ(menu.GetCurrentState(), -1) << "setup B untouched";
    EXPECT_EQ(menu.GetZCMenuRef(), nullptr);
    menu.SetDataPtr(a.get());
    EXPECT_EQ(menu.GetCurrentState(), 3);
    menu.DestroyMenu();
    EXPECT_EQ(menu.GetZCMenuRef(), nullptr);
    menu.DestroyMenu(); // nothing left to release
    qr::XML::CXMLElement written("ExtensionClass", "");
    menu.WriteToXML(&written);
    EXPECT_FALSE(written.AttribExists("Type")) << "the menu writes nothing";
}

// Dynamic markers.

class DynamicMarkersTest : public ::testing::Test {
protected:
    void SetUp() override { markers.SetDataPtr(data.get()); }
    std::vector<Point> envelope() const { return markers.GetEnvelopeVec(); }

    Markers markers{gNoContainer};
    std::unique_ptr<qr::ZCParamExtension::Data> data = markers.CreateData();
};

TEST_F(DynamicMarkersTest, VerticesStaySortedByX) {
    markers.CreateVertex({600, 10});
    markers.CreateVertex({200, 20});
    EXPECT_EQ(envelope(), (std::vector<Point>{{200, 20}, {600, 10}}));
    EXPECT_EQ(markers.GetVertices()[0].x, 200);
    EXPECT_EQ(markers.size(), 2u);
}

TEST_F(DynamicMarkersTest, UpdateVertexIsHeldBetweenItsNeighbours) {
    struct Case {
        const char* what;
        unsigned long vertex;
        Point to;
        bool lockX;
        Point expected;
    };
    const Case cases[] = {
        {"past the next vertex", 0, {700, 1200}, false, {600 - 1e-10, 1000}},
        {"below the previous vertex", 1, {-5, -5}, false, {200 + 1e-10, 0}},
        {"the last one up to the plane's edge", 1, {1500, 500}, false, {1000, 500}},
        {"the first one down to 0", 0, {-40, 30}, false, {0, 30}},
        {"locked in x", 0, {100, 2000}, true, {200, 1000}},
    };
    for (const Case& c : cases) {
        markers.clear();
        markers.CreateVertex({200, 20});
        markers.CreateVertex({600, 10});
        markers.LockVertex(unsigned(c.vertex), c.lockX, false);
        markers.UpdateVertex(c.vertex, c.to);
        EXPECT_EQ(markers.GetEnvelopePoint(c.vertex), c.expected) << c.what;
        EXPECT_EQ(markers.GetVertices()[c.vertex].x, c.expected.h) << c.what;
    }
}

TEST_F(DynamicMarkersTest, DisposeFindAndClear) {
    markers.CreateVertex({100, 1});
    markers.CreateVertex({300, 3});
    markers.CreateVertex({500, 5});
    markers.SetDeletable(1, false);
    markers.DisposeVertex(1);
    EXPECT_EQ(markers.size(), 3u) << "a vertex not deletable stays";
    markers.DisposeVertex(2);
    EXPECT_EQ(envelope(), (std::vector<Point>{{100, 1}, {300, 3}}));
    EXPECT_EQ(markers.find({300, 3}), 1u);
    markers.CreateVertex({700, 7});
    EXPECT_EQ(markers.find({300, 4}), 3u) << "no match: the count";
    markers.SetMasterVertex(2);
    markers.clear();
    EXPECT_EQ(markers.size(), 0u);
    EXPECT_TRUE(markers.GetVertices().empty());
    EXPECT_EQ(markers.GetMasterVertex(), -1);
    EXPECT_EQ(markers.find({0, 0}), 1u) << "an empty list answers 1";
}

TEST_F(DynamicMarkersTest, ReadsTheLastTemplateAndWritesIt) {
    const qr::XML::CXMLElement element = ParseXML(R"(<ExtensionClass Type="DynamicMarkers">
        <TemplateControl Name="First"/><TemplateControl Name="Knob"/></ExtensionClass>)");
    markers.ReadFromXML(&element);
    EXPECT_STREQ(markers.GetTemplateControlName().c_str(), "Knob");
    qr::XML::CXMLElement written("ExtensionClass", "");
    markers.WriteToXML(&written);
    EXPECT_STREQ(written.GetAttribString("Type").c_str(), "DynamicMarkers");
    const qr::XML::CXMLElement* templateControl = written.SubElement("TemplateControl");
    ASSERT_NE(templateControl, nullptr);
    EXPECT_STREQ(templateControl->GetAttribString("Name").c_str(), "Knob");
    const qr::XML::CXMLElement nameless = ParseXML(R"(<E><TemplateControl/></E>)");
    markers.ReadFromXML(&nameless);
    EXPECT_STREQ(markers.GetTemplateControlName().c_str(), "");
}

// On an algorithm: the parameter XML, setups and notification.

class ParamExtensionsOnAlgorithmTest : public tonaro::testing::AlgorithmBundleTest {};

TEST_F(ParamExtensionsOnAlgorithmTest, ParametersGetTheirExtensionAndOneDataPerSetup) {
    writeParamXML(R"(<?xml version="1.0" encoding="UTF-8"?><ParamXML>
        <Parameter Name="Choice"><Scale><Minimum>0</Minimum><Maximum>1</Maximum><ScaleType>linear</ScaleType></Scale>
          <ExtensionClass Type="Menu"/></Parameter>
        <Parameter Name="Points"><Scale><Minimum>0</Minimum><Maximum>1</Maximum><ScaleType>linear</ScaleType></Scale>
          <ExtensionClass Type="DynamicMarkers"><TemplateControl Name="Dot"/></ExtensionClass></Parameter>
        <Parameter Name="Plain"><Scale><Minimum>0</Minimum><Maximum>1</Maximum><ScaleType>linear</ScaleType></Scale>
          <ExtensionClass Type="NoSuchExtension"/></Parameter>
        </ParamXML>)");
    tonaro::testing::TestAlgorithm& algorithm = make();
    ASSERT_EQ(algorithm.PrepareParameterVec(), 0);
    qr::sCONTROL_PARAM& choice = algorithm.GetParam(0);
    auto* menu = dynamic_cast<qr::ZCParamExtensionMenu*>(choice.GetParamExtension());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(algorithm.GetParam(2).GetParamExtension(), nullptr) << "an unknown name makes none";

    menu->SetCurrentState(2);
    menu->SetDataPtr(choice.GetParamExtensionData(qr::eSetupB));
    EXPECT_EQ(menu->GetCurrentState(), -1) << "setup B has its own data";
    choice.CopySetup(qr::eSetupA, qr::eSetupB);
    EXPECT_EQ(menu->GetCurrentState(), 2) << "copying a setup copies its data";

    qr::sCONTROL_PARAM copy = algorithm.GetParam(1);
    auto* markers = dynamic_cast<Markers*>(copy.GetParamExtension());
    ASSERT_NE(markers, nullptr);
    EXPECT_STREQ(markers->GetTemplateControlName().c_str(), "Dot");
    EXPECT_EQ(markers->GetDataPtr(), copy.GetParamExtensionData(qr::eSetupA))
        << "the copy points at its own data";
    markers->CreateVertex({1, 1});
    auto* original = static_cast<Markers*>(algorithm.GetParam(1).GetParamExtension());
    EXPECT_EQ(original->size(), 0u) << "cloned data";
}

TEST_F(ParamExtensionsOnAlgorithmTest, MarkerChangesNotifyTheRegistration) {
    tonaro::testing::TestAlgorithm& algorithm = make();
    algorithm.FinishCreate();
    qr::ZCParamRegistrationData registration(&algorithm, 0, false, qr::ZCRegisterInfo(false));
    Markers markers(gNoContainer);
    auto data = markers.CreateData();
    markers.SetDataPtr(data.get());
    markers.SetRefcon(&registration);
    markers.CreateVertex({10, 10});
    EXPECT_EQ(algorithm.GetParam(0).ToUpdate, 3);
    algorithm.GetParam(0).ToUpdate = 0;
    markers.LockVertex(0, true, true);
    EXPECT_EQ(algorithm.GetParam(0).ToUpdate, 0) << "locks do not notify";
    markers.clear();
    EXPECT_EQ(algorithm.GetParam(0).ToUpdate, 3);
}

} // namespace

namespace {

class ParamExtensionImageOnResourcesTest : public guitest::ImageBundleTest {};

TEST_F(ParamExtensionImageOnResourcesTest, ImagesAndStartedAnimationsComeFromTheContainer) {
    qr::ZCParamExtensionImage images(container);
    const qr::XML::CXMLElement element = ParseXML(R"(<ImageList>
        <Image ResID="302"/>
        <Animation><Time>200</Time><ImageList><Image ResID="301"/><Image ResID="302"/></ImageList></Animation>
        </ImageList>)");
    images.ReadFromXML(&element);
    ASSERT_EQ(images.GetImageList().GetImagesVectorSize(), 2u);
    EXPECT_EQ(images.GetImagePtr(0, 0)->GetDefaultWidth(), 8) << "read from the resource";
    auto* animation = dynamic_cast<qr::ZCAnimation*>(images.GetImagePtr(1, 0));
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->IsRunning());

    qr::ZCParamRegistrationData registration;
    registration.SetSpecificData(images.CreateCopy().release());
    std::vector<qr::ZCAnimation*> animations;
    registration.GetAnimatedImageList(animations);
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_NE(animations[0], animation) << "the registration's own copy";
}

} // namespace
