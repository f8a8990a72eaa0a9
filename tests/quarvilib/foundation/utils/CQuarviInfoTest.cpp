#include "quarvilib/foundation/utils/CQuarviInfo.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "tests/quarvilib/foundation/resources/ResourceManagerFixture.h"

using namespace qrQuarviV12_6_0_140;

namespace {

class CQuarviInfoTest : public tonaro::testing::ResourceManagerFixture {
protected:
    /** The resource XML_/<id> holding `body` under a "Info" root. */
    int16_t resource(const std::string& body) {
        const int16_t id = next++;
        writeResource("XML_/" + std::to_string(id) + ".xml", "<Info>" + body + "</Info>");
        return id;
    }
    void open() { ASSERT_EQ(RM::OpenResContainer(pathOf(bundleCopy()), 0, container, 0), 0); }
    void TearDown() override {
        RM::CloseResContainer(container);
        ResourceManagerFixture::TearDown();
    }

    const std::string company = "<CompanyInfo><string>A</string><string>B</string><string>C</string>"
                                "<string>D</string><string>E</string></CompanyInfo>";
    ZTResContainerType* container = nullptr;
    int16_t next = 20;
};

TEST_F(CQuarviInfoTest, OnlyTheEntriesForThisSystemAreRead) {
    const int16_t full = resource("<Versions><APIVersion>2.5</APIVersion><InternalVersion>7</InternalVersion></Versions>"
                                  "<DynamicPluginLibName>First</DynamicPluginLibName>"
                                  "<DynamicPluginLibName>Last</DynamicPluginLibName>"
                                  "<DynamicPluginLibRelativeLevel>3</DynamicPluginLibRelativeLevel>" + company);
    const int16_t otherSystem = resource("<Versions OS=\"macOS Windows\"><APIVersion>2</APIVersion>"
                                         "<InternalVersion>7</InternalVersion></Versions>"
                                         "<DynamicPluginLibName>Lib</DynamicPluginLibName>" + company);
    const int16_t severalSystems = resource("<Versions OS=\"macOS iOS\"><APIVersion>4</APIVersion>"
                                            "<InternalVersion>1</InternalVersion></Versions>"
                                            "<DynamicPluginLibName OS=\"Windows\">Other</DynamicPluginLibName>"
                                            "<DynamicPluginLibName>Lib</DynamicPluginLibName>" + company);
    open();
    struct Case {
        int16_t id;
        double api;
        const char* lib;
        uint32_t level;
        bool valid;
    } cases[] = {
        {full, 2.5, "Last", 3, true},
        {otherSystem, 0, "Lib", 1, false},
        {severalSystems, 4, "Lib", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CQuarviInfo info(container);
        EXPECT_EQ(info.ReadFromResource(ZCFixedString<31>("XML_"), c.id), 0);
        EXPECT_DOUBLE_EQ(info.fAPIVersion, c.api);
        EXPECT_STREQ(info.fDynamicPluginLibName.c_str(), c.lib);
        EXPECT_EQ(info.fDynamicPluginLibRelativeLevel, c.level);
        EXPECT_STREQ(info.fCompanyInfo[3].c_str(), "D"); // the fifth line is not read
        EXPECT_EQ(info.IsValidSelf(), c.valid);
        EXPECT_EQ(info.GetLoadedResources().size(), 1u);
    }
    ZSResourceManagerInfo figures;
    RM::GetResourceManagerInfo(figures, container);
    EXPECT_EQ(figures.fLoadedResources, 0u); // each record released its resource
}

TEST_F(CQuarviInfoTest, AMissingResourceLeavesTheFieldsAndAnEmptyLineIsNotValid) {
    open();
    CQuarviInfo info(container);
    info.fAPIVersion = 1;
    EXPECT_EQ(info.ReadFromResource(ZCFixedString<31>("XML_"), 99), eFMFileNotFound);
    EXPECT_EQ(info.GetErrorCode(), eFMFileNotFound);
    EXPECT_DOUBLE_EQ(info.fAPIVersion, 1);

    info.fInternalVersion = 1;
    info.fDynamicPluginLibName = "Lib";
    for (auto& line : info.fCompanyInfo) line = "x";
    EXPECT_TRUE(info.IsValidSelf());
    info.fCompanyInfo[2].clear();
    EXPECT_FALSE(info.IsValidSelf());
}

TEST_F(CQuarviInfoTest, WritingGivesEveryElementAndFourCompanyLines) {
    CQuarviInfo info(container);
    info.fAPIVersion = 1.5;
    info.fCompanyInfo[0] = "Maker";
    XML::CXMLElement written("CQuarviInfo", "");
    ASSERT_NE(info.WriteToXML(&written), nullptr);
    std::ostringstream text;
    text << written;
    EXPECT_NE(text.str().find("<APIVersion>1.5"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("<DynamicPluginLibRelativeLevel>1</DynamicPluginLibRelativeLevel>"), std::string::npos);
    ASSERT_NE(written.SubElement("CompanyInfo"), nullptr);
    EXPECT_EQ(written.SubElement("CompanyInfo")->GetSubElements().size(), 4u);
    info.ReportToBkgConsole();
}

} // namespace
