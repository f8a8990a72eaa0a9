#include "quarvilib/runtime/shell/ZCControlMappingPageTableList.h"

#include <string>

#include <gtest/gtest.h>

#include "quarvilib/foundation/xml/CXMLElement.h"

using namespace qrQuarviV12_6_0_140;

namespace {

ZCControlMappingPageTable tableNamed(const char* section, bool notify, uint32_t pageSize) {
    ZCControlMappingInfo info;
    info.fMappingType = "knob";
    info.fMappingValue = "3";
    info.fIsMeter = true;
    ZCControlMappingInfo graph;
    graph.fIsGraph = true;
    ZCControlMapping mapping;
    mapping.fControl = "Fader 1";
    mapping.fPluginControl = "Gain";
    mapping.fInfos = {info, graph};
    ZCControlMapping second;
    second.fControl = "Fader 2";
    ZCControlMappingPage page;
    page.fGroup = "Dynamics";
    page.fChannel = "1";
    page.fMappings = {mapping, second};
    ZCControlMappingPageTable table;
    table.fSection = section;
    table.fPluginSubType = "QR01";
    table.fNotifyOnLinkedParams = notify;
    table.fPageSize = pageSize;
    table.fPages = {page, ZCControlMappingPage()};
    return table;
}

void expectSameTable(const ZCControlMappingPageTable& a, const ZCControlMappingPageTable& b) {
    EXPECT_STREQ(a.fSection.c_str(), b.fSection.c_str());
    EXPECT_STREQ(a.fPluginSubType.c_str(), b.fPluginSubType.c_str());
    EXPECT_EQ(a.fNotifyOnLinkedParams, b.fNotifyOnLinkedParams);
    EXPECT_EQ(a.fPageSize, b.fPageSize);
    ASSERT_EQ(a.fPages.size(), b.fPages.size());
    for (std::size_t p = 0; p < a.fPages.size(); ++p) {
        const auto& pageA = a.fPages[p];
        const auto& pageB = b.fPages[p];
        EXPECT_STREQ(pageA.fGroup.c_str(), pageB.fGroup.c_str());
        EXPECT_STREQ(pageA.fChannel.c_str(), pageB.fChannel.c_str());
        ASSERT_EQ(pageA.fMappings.size(), pageB.fMappings.size());
        for (std::size_t m = 0; m < pageA.fMappings.size(); ++m) {
            const auto& mapA = pageA.fMappings[m];
            const auto& mapB = pageB.fMappings[m];
            EXPECT_STREQ(mapA.fControl.c_str(), mapB.fControl.c_str());
            EXPECT_STREQ(mapA.fPluginControl.c_str(), mapB.fPluginControl.c_str());
            ASSERT_EQ(mapA.fInfos.size(), mapB.fInfos.size());
            for (std::size_t i = 0; i < mapA.fInfos.size(); ++i) {
                EXPECT_STREQ(mapA.fInfos[i].fMappingType.c_str(), mapB.fInfos[i].fMappingType.c_str());
                EXPECT_STREQ(mapA.fInfos[i].fMappingValue.c_str(), mapB.fInfos[i].fMappingValue.c_str());
                EXPECT_EQ(mapA.fInfos[i].fIsGraph, mapB.fInfos[i].fIsGraph);
                EXPECT_EQ(mapA.fInfos[i].fIsMeter, mapB.fInfos[i].fIsMeter);
            }
        }
    }
}

ZCControlMappingPageTableList twoTables() {
    ZCControlMappingPageTableList list;
    list.fVersion = "2";
    list.fTables = {tableNamed("Mixer", true, 8), tableNamed("Plugin", false, 4294967295u)};
    return list;
}

TEST(ZCControlMappingPageTableListTest, WrittenAndReadBackKeepsEveryFieldInOrder) {
    const ZCControlMappingPageTableList written = twoTables();
    XML::CXMLElement root("PageTableList", "");
    ASSERT_NE(written.WriteToXML(&root), nullptr);

    std::string version;
    EXPECT_TRUE(root.GetAttrib("version", version));
    EXPECT_EQ(version, "2");
    const XML::CXMLElement* table = root.SubElement("PageTable");
    ASSERT_NE(table, nullptr);
    std::string notify;
    EXPECT_TRUE(table->GetAttrib("NOTIFY_ON_LINKED_PARAMS", notify));
    EXPECT_EQ(notify, "True");
    const XML::CXMLElement* info = table->SubElement("Page")->SubElement("Mapping")->SubElement("MappingInfo");
    ASSERT_NE(info, nullptr);
    std::string meter;
    EXPECT_TRUE(info->GetAttrib("IS_METER", meter));
    EXPECT_EQ(meter, "True");

    ZCControlMappingPageTableList read;
    ASSERT_EQ(read.ReadFromXML(&root), 0);
    EXPECT_STREQ(read.fVersion.c_str(), "2");
    ASSERT_EQ(read.fTables.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) expectSameTable(read.fTables[i], written.fTables[i]);
}

TEST(ZCControlMappingPageTableListTest, ReadingAppendsAfterTheTablesHeld) {
    XML::CXMLElement root("PageTableList", "");
    ZCControlMappingPageTableList source;
    source.fTables = {tableNamed("New", false, 1)};
    source.WriteToXML(&root);

    ZCControlMappingPageTableList list = twoTables();
    ASSERT_EQ(list.ReadFromXML(&root), 0);
    ASSERT_EQ(list.fTables.size(), 3u);
    EXPECT_STREQ(list.fTables[0].fSection.c_str(), "Mixer");
    EXPECT_STREQ(list.fTables[1].fSection.c_str(), "Plugin");
    expectSameTable(list.fTables[2], tableNamed("New", false, 1));
}

TEST(ZCControlMappingPageTableListTest, OnlyTheExactWordTrueSetsAFlag) {
    for (const char* word : {"true", "TRUE", "1", "yes", " True", ""}) {
        XML::CXMLElement root("PageTableList", "");
        auto* table = new XML::CXMLElement("PageTable", "");
        root.push_back(table);
        table->SetAttrib("NOTIFY_ON_LINKED_PARAMS", word);
        table->SetAttrib("pageSize", "-1");
        ZCControlMappingPageTableList list;
        list.ReadFromXML(&root);
        ASSERT_EQ(list.fTables.size(), 1u);
        EXPECT_FALSE(list.fTables[0].fNotifyOnLinkedParams) << '"' << word << '"';
        EXPECT_EQ(list.fTables[0].fPageSize, 4294967295u); // signed 32 bits, widened
    }
}

} // namespace
