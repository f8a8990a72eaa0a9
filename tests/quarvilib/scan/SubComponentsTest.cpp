#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/scan/PlugInCategory_type.h"
#include "quarvilib/scan/SubCompTypeScanner.h"
#include "tests/quarvilib/scan/ScanFixtures.h"
#include "tests/support/TempHome.h"

namespace {

using namespace qrQuarviV12_6_0_140;
using XML::CXMLElement;

using tonaro::testing::ParsedElement;

/** "type/subtype name" per built description, in order. */
std::vector<std::string> Build(const std::string& xml, ZCFourCC affiliation = MakeFourCC("ksQR")) {
    QuarviComponentInfo fileInfo;
    fileInfo.componentAffiliation = affiliation;
    fileInfo.vendorName = "Maker";
    std::vector<QuarviComponentInfo> out;
    EXPECT_EQ(SubCompTypeScanner(fileInfo).BuildSubComponentList(ParsedElement(xml), out), 0);
    std::vector<std::string> lines;
    for (const QuarviComponentInfo& info : out) {
        EXPECT_EQ(std::string(info.vendorName.c_str()), "Maker");
        lines.push_back(std::string(info.componentType.GetString().c_str()) + "/" +
                        info.componentSubType.GetString().c_str() + " " + info.shortName.c_str());
    }
    return lines;
}

class SubComponentsTest : public ::testing::Test {
protected:
    void writeFlags(const std::string& text) const {
        std::ofstream(platform::libraryFolder() / "FeatureFlags.yaml") << text;
    }
    tonaro::testing::TempHome home_;
};

TEST_F(SubComponentsTest, ExpandsSubTypesOutermostThenMatchesThenTypes) {
    const auto lines = Build("<P><SubComponent>"
                             "<SubComponentType Name='Quarvi EQ'>EQ4M</SubComponentType>"
                             "<SubComponentType Name='Big Quarvi EQ'>EQ4S</SubComponentType>"
                             "<ProcessCodeMatch><thng>aufx</thng><thng>aumf</thng></ProcessCodeMatch>"
                             "<ProcessCodeMatch><other>x</other><thng>aumu</thng></ProcessCodeMatch>"
                             "</SubComponent><SubComponent><SubComponentType>Dly1</SubComponentType>"
                             "<ProcessCodeMatch><thng>aufx</thng></ProcessCodeMatch></SubComponent></P>");
    EXPECT_EQ(lines, (std::vector<std::string>{"aufx/EQ4M EQ", "aumf/EQ4M EQ", "aumu/EQ4M EQ",
                                               "aufx/EQ4S Big Quarvi EQ", "aumf/EQ4S Big Quarvi EQ",
                                               "aumu/EQ4S Big Quarvi EQ", "aufx/Dly1 "}));
}

TEST_F(SubComponentsTest, FlagGatedEntriesFollowTheFlags) {
    const std::string xml = "<P><SubComponent><SubComponentType Name='A'>AAAA</SubComponentType>"
                            "<ProcessCodeMatch><thng>aufx</thng><FeatureFlag Type='ShowSubComp'>Show</FeatureFlag>"
                            "<thng>aumf</thng></ProcessCodeMatch>"
                            "<ProcessCodeMatch><FeatureFlag Type='Other'>Show</FeatureFlag><thng FeatureFlag='Mu'>aumu</thng>"
                            "<thng>augn</thng></ProcessCodeMatch></SubComponent></P>";
    EXPECT_EQ(Build(xml), (std::vector<std::string>{"aufx/AAAA A", "augn/AAAA A"}));
    writeFlags("FeatureFlags:\n  Show: on\n  Mu: yes\n");
    EXPECT_EQ(Build(xml), (std::vector<std::string>{"aufx/AAAA A", "aumf/AAAA A", "aumu/AAAA A", "augn/AAAA A"}));
}

TEST_F(SubComponentsTest, BlockedAffiliationRemovesTheWholeGroup) {
    const std::string xml = "<P><SubComponent BlockAffiliation='ksQR'><SubComponentType>AAAA</SubComponentType>"
                            "<ProcessCodeMatch><thng>aufx</thng></ProcessCodeMatch></SubComponent>"
                            "<SubComponent BlockAffiliation='ksXX'><SubComponentType>BBBB</SubComponentType>"
                            "<ProcessCodeMatch><thng>aufx</thng></ProcessCodeMatch></SubComponent></P>";
    EXPECT_EQ(Build(xml), (std::vector<std::string>{"aufx/BBBB "}));
    EXPECT_EQ(Build(xml, MakeFourCC("ksXX")), (std::vector<std::string>{"aufx/AAAA "}));
}

TEST_F(SubComponentsTest, AppendsWithoutEmptyingAndAnswersTreeErrors) {
    QuarviComponentInfo fileInfo;
    std::vector<QuarviComponentInfo> out(2);
    const SubCompTypeScanner scanner(fileInfo);
    EXPECT_EQ(scanner.BuildSubComponentList(ParsedElement("<P><Other/></P>"), out), 0);
    EXPECT_EQ(scanner.BuildSubComponentList(ParsedElement("<P/>"), out), -6003);
    EXPECT_EQ(scanner.BuildSubComponentList(CXMLElement(), out), -6005);
    EXPECT_EQ(out.size(), 2u);
}

TEST(PlugInCategoryTest, CategoriesAreReadSortedAndUnique) {
    std::vector<PlugInCategory_type> categories{3};
    PlugInCategory_type::ReadCategoriesFromXML(
        ParsedElement("<P><SubComponent><DAECategory>ePlugInCategory_EQ</DAECategory><DAECategory>ePlugInCategory_Delay"
              "</DAECategory></SubComponent><Other><DAECategory>ePlugInCategory_KMX</DAECategory></Other>"
              "<SubComponent><DAECategory>ePlugInCategory_EQ</DAECategory><DAECategory>Nonsense</DAECategory>"
              "</SubComponent></P>"),
        categories);
    EXPECT_EQ(categories, (std::vector<PlugInCategory_type>{1, 5, 17}));
}

TEST(PlugInCategoryTest, NamesConvertBothWays) {
    for (PlugInCategory_type c = PlugInCategory_type::Begin(); c != PlugInCategory_type::End(); ++c) {
        const ZCFixedString<31> name = PlugInCategory_type::GetNameFromCategory(c);
        EXPECT_EQ(PlugInCategory_type::GetCategoryFromName(name), c);
        EXPECT_EQ(GetCategoryFromXMLName((std::string("ePlugInCategory_") + name.c_str()).c_str()), c);
    }
    EXPECT_EQ(std::string(PlugInCategory_type::GetNameFromCategory(17).c_str()), "Undefined");
    EXPECT_EQ(std::string(PlugInCategory_type::GetNameFromCategory(18).c_str()), "");
    EXPECT_EQ(PlugInCategory_type::GetCategoryFromName(ZCFixedString<31>("eq")), 17u);
    EXPECT_EQ(GetCategoryFromXMLName("EQ"), 17u);
    PlugInCategory_type c = 4;
    EXPECT_EQ(c++, 4u);
    EXPECT_EQ(c, 5u);
}

TEST(PlugInCategoryTest, ConvertReversesTheArray) {
    const PlugInCategory_type array[] = {2, 5, 9};
    std::vector<PlugInCategory_type> out{1};
    PlugInCategory_type::Convert(array, 3, out);
    EXPECT_EQ(out, (std::vector<PlugInCategory_type>{9, 5, 2}));
    PlugInCategory_type::Convert(array, 0, out);
    EXPECT_TRUE(out.empty());
}

} // namespace
