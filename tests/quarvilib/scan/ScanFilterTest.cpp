#include "quarvilib/scan/ZCScanFilter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/scan/QuarviComponentInfo.h"
#include "tests/quarvilib/scan/ScanFixtures.h"

namespace {

using namespace qrQuarviV12_6_0_140;
using ZSC::RejectReasons;
using ZSC::ZCScanFilter;

using tonaro::testing::ParsedElement;

ZCScanFilter Read(const std::string& xml) {
    ZCScanFilter filter;
    const XML::CXMLElement root = ParsedElement(xml);
    filter.ReadFromXML(&root);
    return filter;
}

QuarviComponentInfo Component(const char* type, const char* subType) {
    QuarviComponentInfo info;
    info.componentType = ZCFourCC(type);
    info.componentSubType = ZCFourCC(subType);
    info.pluginFilePath = FM::ZCStPath("/P/Eqwell.bundle");
    return info;
}

std::vector<std::string> Codes(const ZCScanFilter::CodeVector& codes) {
    std::vector<std::string> texts;
    for (ZCFourCC code : codes) texts.push_back(code.GetString().c_str());
    return texts;
}

class ScanFilterTest : public tonaro::testing::ScanFixture {};

TEST_F(ScanFilterTest, DefaultFilterRejectsEveryComponentAndEveryVersionAboveZero) {
    const ZCScanFilter filter;
    RejectReasons reasons;
    EXPECT_FALSE(filter.IsAllowed(Component("aufx", "EQ4M"), reasons));
    EXPECT_TRUE(reasons.test(13));
    QuarviComponentInfo info = Component("aufx", "EQ4M");
    EXPECT_EQ(filter.IsCompatibleVersion(info), 0);
    info.pluginAPIVersion = ZCVersion(0, 0, 0, 1);
    EXPECT_EQ(filter.IsCompatibleVersion(info), -8018);
    EXPECT_EQ(std::string(filter.GetPluginFolderIndicator().c_str()), "V12PluginFolder");
    EXPECT_EQ(filter.GetScanViewResourceID(), 1004);
    EXPECT_TRUE(filter.GetCheckInternalVersions());
}

TEST_F(ScanFilterTest, TypesAndSubComponentsDecideAcceptance) {
    ZCScanFilter filter;
    filter.AddComponentType(ZCFourCC("aufx"));
    struct Case {
        const char* type;
        const char* subType;
        bool withSubComponents;
        bool allowed;
        int bit;
    };
    const Case cases[] = {
        {"aufx", "ANY1", false, true, -1}, {"aumf", "ANY1", false, false, 13}, {"aufx", "EQ4M", true, true, -1},
        {"aufx", "ANY1", true, false, 14}, {"aumf", "EQ4M", true, false, 13},
    };
    for (const Case& c : cases) {
        ZCScanFilter tested = filter;
        if (c.withSubComponents) tested.AddSubcomponent(ZCFourCC("EQ4M"));
        RejectReasons reasons;
        EXPECT_EQ(tested.IsAllowed(Component(c.type, c.subType), reasons), c.allowed) << c.type << c.subType;
        EXPECT_EQ(reasons == RejectReasons(), c.bit < 0) << c.type << c.subType;
        if (c.bit >= 0) EXPECT_TRUE(reasons.test(unsigned(c.bit))) << c.type << c.subType;
    }
}

TEST_F(ScanFilterTest, ReadingAddsRepeatedElementsAsTheirListsDo) {
    ZCScanFilter filter = Read("<F><ThngList><Thng>aufx</Thng><Thng>'aufx</Thng></ThngList><Deep><Thng>aumf</Thng></Deep>"
                               "<SubComp>EQ4M</SubComp><SubComp>EQ4M</SubComp><Affiliation>ksQR</Affiliation>"
                               "<Version><Minimal>12.6</Minimal><Maximal>12.9</Maximal><Minimal>12.5</Minimal></Version>"
                               "<APIVersion><Maximal>4</Maximal></APIVersion>"
                               "<Deep><ScanDepth>7</ScanDepth></Deep><ScanDepth>2</ScanDepth>"
                               "<CheckInternalVersions>0</CheckInternalVersions><BranchName>main</BranchName>"
                               "<PluginFolderHint>Hint</PluginFolderHint><DisplayPluginsLocateDialog>no"
                               "</DisplayPluginsLocateDialog></F>");
    EXPECT_EQ(Codes(filter.GetComponentTypeVector()), (std::vector<std::string>{"aufx", "aumf"}));
    EXPECT_EQ(Codes(filter.GetSubComponentVector()), (std::vector<std::string>{"EQ4M", "EQ4M"}));
    EXPECT_EQ(Codes(filter.GetAffiliationVector()), (std::vector<std::string>{"ksQR"}));
    EXPECT_TRUE(filter.GetMinAllowedInternalVersion() == ZCVersion(12, 5));
    EXPECT_TRUE(filter.GetMaxAllowedInternalVersion() == ZCVersion(12, 9));
    EXPECT_TRUE(filter.GetMaxAllowedAPIVersion() == ZCVersion(4));
    EXPECT_EQ(filter.GetFolderSearchDepth(), 2u);
    EXPECT_TRUE(filter.GetCheckInternalVersions());
    EXPECT_FALSE(filter.GetDisplayPluginsLocateDialog());
    EXPECT_EQ(std::string(filter.GetBranchName().c_str()), "main");
    EXPECT_EQ(std::string(filter.GetPluginFolderIndicator().c_str()), "Hint");
    filter.RemoveComponentType(ZCFourCC("aufx"));
    EXPECT_FALSE(filter.HasComponentType(ZCFourCC("aufx")));
    EXPECT_TRUE(filter.HasComponentType(ZCFourCC("aumf")));
}

TEST_F(ScanFilterTest, RoundTripKeepsTheRulesAndDropsBranchAndVersionCheck) {
    ZCScanFilter filter = Read("<F><Thng>aufx</Thng><SubComp>EQ4M</SubComp><Affiliation>ksQR</Affiliation>"
                               "<Affiliation>test</Affiliation><Version><Minimal>1.2.3.4</Minimal><Maximal>5</Maximal>"
                               "</Version><APIVersion><Minimal>2</Minimal><Maximal>3</Maximal></APIVersion>"
                               "<ScanDepth>3</ScanDepth><CheckInternalVersions>false</CheckInternalVersions>"
                               "<BranchName>b</BranchName><PluginFolderHint>Hint</PluginFolderHint>"
                               "<DisplayPluginsLocateDialog>false</DisplayPluginsLocateDialog></F>");
    XML::CXMLElement written("ScanFilter", "");
    filter.WriteToXML(&written);
    std::vector<std::string> names;
    for (const XML::CXMLElement* child : written.GetSubElements()) names.push_back(child->GetName().c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"Version", "APIVersion", "ThngList", "SubCompList", "AffiliationList",
                                               "PluginFolderHint", "ScanDepth", "DisplayPluginsLocateDialog"}));
    ZCScanFilter back;
    back.ReadFromXML(&written);
    EXPECT_EQ(Codes(back.GetComponentTypeVector()), (std::vector<std::string>{"aufx"}));
    EXPECT_EQ(Codes(back.GetSubComponentVector()), (std::vector<std::string>{"EQ4M"}));
    EXPECT_EQ(Codes(back.GetAffiliationVector()), (std::vector<std::string>{"ksQR", "test"}));
    EXPECT_TRUE(back.GetMinAllowedInternalVersion() == ZCVersion(1, 2, 3, 4));
    EXPECT_TRUE(back.GetMaxAllowedInternalVersion() == ZCVersion(5));
    EXPECT_TRUE(back.GetMinAllowedAPIVersion() == ZCVersion(2));
    EXPECT_TRUE(back.GetMaxAllowedAPIVersion() == ZCVersion(3));
    EXPECT_EQ(back.GetFolderSearchDepth(), 3u);
    EXPECT_FALSE(back.GetDisplayPluginsLocateDialog());
    EXPECT_EQ(std::string(back.GetPluginFolderIndicator().c_str()), "Hint");
    EXPECT_TRUE(back.GetCheckInternalVersions());
    EXPECT_EQ(std::string(back.GetBranchName().c_str()), "");

    ZCScanFilter empty;
    empty.SetPluginFolderIndicator("");
    XML::CXMLElement bare("ScanFilter", "");
    empty.WriteToXML(&bare);
    EXPECT_EQ(bare.GetSubElements().size(), 4u);
}

TEST_F(ScanFilterTest, VersionRangesFailWithTheirTraceLines) {
    ZCScanFilter filter = Read("<F><Version><Minimal>12.6</Minimal><Maximal>12.9</Maximal></Version>"
                               "<APIVersion><Minimal>3</Minimal><Maximal>3.5</Maximal></APIVersion></F>");
    struct Case {
        ZCVersion internal, api;
        int result;
        const char* trace;
    };
    const Case cases[] = {
        {ZCVersion(12, 7), ZCVersion(3, 1), 0, ""},
        {ZCVersion(12, 5), ZCVersion(3, 1), -8018,
         "aufx/EQ4M, Eqwell.bundle internal version (12.5.0.0) < MinAllowedInternalVersion (12.6.0.0)\n"},
        {ZCVersion(13), ZCVersion(3, 1), -8018,
         "aufx/EQ4M, Eqwell.bundle internal version (13.0.0.0) > MaxAllowedInternalVersion (12.9.0.0)\n"},
        {ZCVersion(12, 7), ZCVersion(2), -8018,
         "aufx/EQ4M, Eqwell.bundle API version (2.0.0.0) < MinAllowedAPIVersion (3.0.0.0)\n"},
        {ZCVersion(12, 7), ZCVersion(3, 6), -8018,
         "aufx/EQ4M, Eqwell.bundle API version (3.6.0.0) > MaxAllowedAPIVersion (3.5.0.0)\n"},
    };
    for (const Case& c : cases) {
        QuarviComponentInfo info = Component("aufx", "EQ4M");
        info.pluginInternalVersion = c.internal;
        info.pluginAPIVersion = c.api;
        TraceLevel(0);
        EXPECT_EQ(filter.IsCompatibleVersion(info), c.result);
        EXPECT_EQ(messages_, "");
        TraceLevel(1);
        EXPECT_EQ(filter.IsCompatibleVersion(info), c.result);
        EXPECT_EQ(messages_, c.trace);
    }
    QuarviComponentInfo info = Component("aufx", "EQ4M");
    info.pluginInternalVersion = ZCVersion(99);
    info.pluginAPIVersion = ZCVersion(3);
    EXPECT_EQ(filter.IsZPAPICompatibleVersion(info), 0);
}

TEST_F(ScanFilterTest, TracesOfReadingAndComparingFollowTheLevel) {
    TraceLevel(1);
    ZCScanFilter filter = Read("<F><Thng>aumf</Thng><Thng>aufx</Thng><SubComp>EQ4S</SubComp>"
                               "<Version><Minimal>1.2</Minimal></Version><APIVersion><Maximal>3</Maximal></APIVersion></F>");
    EXPECT_EQ(messages_, "m_fMinAllowedInternalVersion = 1.2.0.0\nm_fMaxAllowedAPIVersion = 3.0.0.0\n");
    RejectReasons reasons;
    TraceLevel(2);
    filter.IsAllowed(Component("aufx", "EQ4M"), reasons);
    EXPECT_EQ(messages_, "");
    TraceLevel(3);
    filter.IsAllowed(Component("aufx", "EQ4M"), reasons);
    EXPECT_EQ(messages_, "aufx/EQ4M, Eqwell.bundle is not of type aumf\n"
                         "aufx/EQ4M, Eqwell.bundle is of type aufx\n"
                         "aufx/EQ4M, Eqwell.bundle was found in m_vComponentType list\n"
                         "aufx/EQ4M, Eqwell.bundle has not subcomponent EQ4S\n"
                         "aufx/EQ4M, Eqwell.bundle was not found in m_vComponentType and m_vSubcomponents lists\n");
}

TEST_F(ScanFilterTest, AffiliationCodesAreReadFromTheResourceWithEmptyAndShortEntries) {
    ZTResContainerType*& container = Open("Eqwell.bundle");
    RM::ZCResContainerUser user(container);
    ZCScanFilter::CodeVector codes;
    TraceLevel(2);
    ASSERT_EQ(ZCScanFilter::GetAllAffiliationsFromPlugin(user, codes), 0);
    EXPECT_EQ(Codes(codes), (std::vector<std::string>{"abcd", "efgh", "????"}));
    EXPECT_EQ(messages_, "affiliation string: abcd,,efgh,ij\n");
    ZTResContainerType*& other = Open("Delay.bundle");
    RM::ZCResContainerUser otherUser(other);
    codes.clear();
    EXPECT_NE(ZCScanFilter::GetAllAffiliationsFromPlugin(otherUser, codes), 0);
    EXPECT_TRUE(codes.empty());
}

TEST_F(ScanFilterTest, AffiliationFollowsFilterOrderTestCodeAndPerCodeResources) {
    struct Case {
        const char* bundle;
        std::vector<const char*> affiliations;
        int result;
        const char* chosen;
    };
    const Case cases[] = {
        {"Eqwell.bundle", {"efgh", "abcd"}, 0, "efgh"},
        {"Eqwell.bundle", {"zzzz", "test"}, 0, "abcd"},
        {"Eqwell.bundle", {"zzzz", "indv"}, 0, "indv"},
        {"Delay.bundle", {"abcd", "indv"}, 0, "indv"},
        {"Delay.bundle", {"test"}, -8019, "ksQR"},
        {"Eqwell.bundle", {}, -8019, "ksQR"},
    };
    for (const Case& c : cases) {
        ZCScanFilter filter;
        for (const char* code : c.affiliations) filter.AddAffiliation(ZCFourCC(code));
        ZTResContainerType*& container = Open(c.bundle);
        RM::ZCResContainerUser user(container);
        QuarviComponentInfo info = Component("aufx", "EQ4M");
        EXPECT_EQ(filter.IsPluginAffiliated(user, info), c.result) << c.bundle << c.affiliations.size();
        EXPECT_EQ(std::string(info.componentAffiliation.GetString().c_str()), c.chosen) << c.bundle;
    }
}

TEST_F(ScanFilterTest, AffiliationTracesFollowTheLevel) {
    ZCScanFilter filter;
    filter.AddAffiliation(ZCFourCC("zzzz"));
    filter.AddAffiliation(ZCFourCC("indv"));
    ZTResContainerType*& container = Open("Delay.bundle");
    RM::ZCResContainerUser user(container);
    QuarviComponentInfo info = Component("aufx", "EQ4M");
    TraceLevel(1);
    EXPECT_EQ(filter.IsPluginAffiliated(user, info), 0);
    EXPECT_EQ(messages_, "Resource Affiliations #1 was not found in /P/Eqwell.bundle\n"
                         "Looking for individual affilation resources in /P/Eqwell.bundle\n"
                         "returning affiliation: indv\n");
    TraceLevel(2);
    EXPECT_EQ(filter.IsPluginAffiliated(user, info), 0);
    EXPECT_NE(messages_.find("Affiliation zzzz was not found in /P/Eqwell.bundle\n"
                             "Affiliation indv was found in /P/Eqwell.bundle\n"),
              std::string::npos);
    TraceLevel(1);
    EXPECT_EQ(filter.IsPluginZPAPIAffiliated(user, info), 0);
    EXPECT_EQ(messages_, "Affiliation zzzz was not found in /P/Eqwell.bundle\n"
                         "Affiliation indv was found in /P/Eqwell.bundle\nreturning affiliation: indv\n");
    EXPECT_EQ(ZCScanFilter().IsPluginZPAPIAffiliated(user, info), -8019);
}

TEST_F(ScanFilterTest, FilesAndResourcesKeepTheFilterOnErrors) {
    ZCScanFilter filter;
    filter.AddComponentType(ZCFourCC("aufx"));
    EXPECT_NE(filter.ReadFromXMLFile(FM::ZCStPath((plugins_ / "missing.xml").c_str())), 0);
    std::ofstream(plugins_ / "broken.xml") << "<F><Thng>aumf</F>";
    EXPECT_NE(filter.ReadFromXMLFile(FM::ZCStPath((plugins_ / "broken.xml").c_str())), 0);
    EXPECT_NE(filter.ReadFromResource(Open("Delay.bundle"), 1004), 0);
    EXPECT_EQ(Codes(filter.GetComponentTypeVector()), (std::vector<std::string>{"aufx"}));
    std::ofstream(plugins_ / "good.xml") << "<F><Thng>aumf</Thng></F>";
    EXPECT_EQ(filter.ReadFromXMLFile(FM::ZCStPath((plugins_ / "good.xml").c_str())), 0);
    EXPECT_EQ(Codes(filter.GetComponentTypeVector()), (std::vector<std::string>{"aufx", "aumf"}));
}

} // namespace
