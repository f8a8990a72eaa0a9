#include "quarvilib/scan/ZCQuarviComponentInfoList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/scan/ZCPluginUniqueID.h"

namespace {

using namespace qrQuarviV12_6_0_140;

QuarviComponentInfo Info(const char* name, const char* subType, const char* type = "aufx") {
    QuarviComponentInfo info;
    info.shortName = name;
    info.componentSubType = ZCFourCC(subType);
    info.componentType = ZCFourCC(type);
    return info;
}

ZCQuarviComponentInfoList List(std::initializer_list<QuarviComponentInfo> infos) {
    ZCQuarviComponentInfoList list;
    for (const QuarviComponentInfo& info : infos) list.Add(info);
    return list;
}

/** "name:type/subtype" per entry. */
std::vector<std::string> Lines(const ZCQuarviComponentInfoList& list) {
    std::vector<std::string> lines;
    for (const QuarviComponentInfo& info : list)
        lines.push_back(std::string(info.shortName.c_str()) + ":" + info.componentType.GetString().c_str() + "/" +
                        info.componentSubType.GetString().c_str());
    return lines;
}

TEST(ComponentListTest, SortsBySignedByteNamesThenSubTypeThenType) {
    auto list = List({Info("EQ", "BBBB", "aumf"), Info("EQ", "BBBB", "aufx"), Info("EQ", "AAAA", "aumu"),
                      Info("EQ Big", "AAAA"), Info("\xC3" "clat", "AAAA"), Info("Delay", "ZZZZ")});
    list.Sort();
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"\xC3" "clat:aufx/AAAA", "Delay:aufx/ZZZZ", "EQ:aumu/AAAA",
                                                     "EQ:aufx/BBBB", "EQ:aumf/BBBB", "EQ Big:aufx/AAAA"}));
}

TEST(ComponentListTest, AddingAListPrependsItAndRemovalsTakeTheFirstOnly) {
    auto list = List({Info("A", "AAAA"), Info("B", "SAME"), Info("C", "SAME", "aumf")});
    list.Add(List({Info("D", "DDDD"), Info("E", "EEEE")}));
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"D:aufx/DDDD", "E:aufx/EEEE", "A:aufx/AAAA", "B:aufx/SAME",
                                                     "C:aumf/SAME"}));
    list.RemoveSubComponentInfo(ZCFourCC("SAME"));
    list.RemoveQuarviComponentInfo(9);
    list.RemoveQuarviComponentInfo(0);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"E:aufx/EEEE", "A:aufx/AAAA", "C:aumf/SAME"}));
    list.Add(list);
    EXPECT_EQ(list.GetNumComponents(), 6u);
}

TEST(ComponentListTest, LookupsAnswerTheFirstMatchOrTheirFailure) {
    auto list = List({Info("A", "SAME", "aumf"), Info("B", "SAME"), Info("C", "CCCC")});
    QuarviComponentInfo out = Info("untouched", "XXXX");
    EXPECT_EQ(list.GetQuarviComponentInfo(ZCFourCC("aufx"), ZCFourCC("SAME"), out), 0);
    EXPECT_EQ(std::string(out.shortName.c_str()), "B");
    EXPECT_EQ(list.GetQuarviComponentIndex(ZCFourCC("SAME")), 0);
    EXPECT_EQ(list.GetQuarviComponentIndexByID(ZCPluginUniqueID(Info("other name", "CCCC", "aumu"))), 2);

    ZCQuarviComponentInfoList empty;
    out = Info("untouched", "XXXX");
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.GetQuarviComponentInfo(ZCFourCC("aufx"), ZCFourCC("SAME"), out), -8006);
    EXPECT_EQ(std::string(out.shortName.c_str()), "untouched");
    EXPECT_EQ(empty.GetQuarviComponentIndex(ZCFourCC("SAME")), -1);
    EXPECT_EQ(empty.GetQuarviComponentIndexByID(ZCPluginUniqueID()), -1);
}

TEST(ComponentListTest, FiltersByType) {
    auto list = List({Info("A", "AAAA", "aumf"), Info("B", "BBBB"), Info("C", "CCCC", "aumf")});
    ZCQuarviComponentInfoList out = List({Info("X", "XXXX")});
    list.FilterByComponentType(ZCFourCC("aumf"), out);
    EXPECT_EQ(Lines(out), (std::vector<std::string>{"X:aufx/XXXX", "A:aumf/AAAA", "C:aumf/CCCC"}));
    list.FilterOut(ZCFourCC("aumf"));
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"B:aufx/BBBB"}));
}

TEST(ComponentListTest, FarHostAdjustmentStepsSubTypesAndSuffixesNamesOfOneType) {
    auto list = List({Info("EQ", "EQ4M"), Info("Other", "EQ4M", "aumf"), Info(std::string(62, 'n').c_str(), "a0z9")});
    list.AdjustToFarhost(ZCFourCC("aufx"), 1, "Net");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"EQ Net:aufx/FR5N", "Other:aumf/EQ4M",
                                                     std::string(62, 'n') + " :aufx/b10A"}));
    auto unchanged = List({Info("EQ", "EQ4M")});
    unchanged.AdjustToFarhost(ZCFourCC("aufx"), 0, nullptr);
    EXPECT_EQ(Lines(unchanged), (std::vector<std::string>{"EQ :aufx/EQ4M"}));
}

TEST(ComponentListTest, XmlRoundTripsAndReadingTwiceDoubles) {
    QuarviComponentInfo info = Info("EQ", "EQ4M");
    info.pluginType = 3;
    info.pluginFilePath = FM::ZCStPath("/P/Eqwell.bundle");
    info.componentAffiliation = ZCFourCC("ksXY");
    info.secondName = "not written";
    info.pluginInternalVersion = ZCVersion(12, 6, 1, 4);
    info.pluginAPIVersion = ZCVersion(2);
    info.pluginExternalVersion = ZCVersion(1, 2);
    info.vendorName = "Maker";
    const unsigned char bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 255};
    info.classID = ZC16BytesID(bytes);
    info.compProcCodeDesc.ProcessFunctionName = "EqProcess";
    info.compProcCodeDesc.NumInputs = 2;
    info.compProcCodeDesc.NumSideChainInputs = 1;
    info.compProcCodeDesc.NumOutputs = 1;

    XML::CXMLElement element("Components", "");
    List({info, Info("Delay", "DLY1")}).WriteToXML(&element);
    element.push_back(new XML::CXMLElement("Other", "x"));
    ZCQuarviComponentInfoList read;
    read.ReadFromXML(&element);
    read.ReadFromXML(&element);
    ASSERT_EQ(Lines(read), (std::vector<std::string>{"EQ:aufx/EQ4M", "Delay:aufx/DLY1", "EQ:aufx/EQ4M",
                                                     "Delay:aufx/DLY1"}));
    const QuarviComponentInfo& back = read.GetQuarviComponentInfo(0);
    EXPECT_EQ(back.pluginType, 3u);
    EXPECT_EQ(std::string(back.pluginFilePath.c_str()), "/P/Eqwell.bundle");
    EXPECT_EQ(uint32_t(back.componentAffiliation), MakeFourCC("ksXY"));
    EXPECT_EQ(std::string(back.secondName.c_str()), "");
    EXPECT_TRUE(back.pluginInternalVersion == ZCVersion(12, 6, 1, 4));
    EXPECT_TRUE(back.pluginAPIVersion == ZCVersion(2));
    EXPECT_TRUE(back.pluginExternalVersion == ZCVersion(1, 2));
    EXPECT_EQ(std::string(back.vendorName.c_str()), "Maker");
    EXPECT_TRUE(back.classID == info.classID);
    EXPECT_TRUE(back.compProcCodeDesc == info.compProcCodeDesc);
    ASSERT_NE(element.SubElement("QuarviComponentInfo")->SubElement("compProcCodeDesc"), nullptr);

    XML::CXMLElement none("Components", "");
    ZCQuarviComponentInfoList().WriteToXML(&none);
    EXPECT_TRUE(none.GetSubElements().empty());
}

QuarviComponentInfo WithChannels(const char* name, uint32_t inputs, uint32_t sideChain, uint32_t outputs) {
    QuarviComponentInfo info = Info(name, "EQ4M");
    info.compProcCodeDesc.NumInputs = inputs;
    info.compProcCodeDesc.NumSideChainInputs = sideChain;
    info.compProcCodeDesc.NumOutputs = outputs;
    return info;
}

TEST(ComponentListTest, MonoStereoNamesCountMainInputsAndKeepThePlainName) {
    auto list = List({WithChannels("EQ", 1, 0, 1), WithChannels("Comp", 3, 1, 2), WithChannels("Gate", 2, 1, 2),
                      WithChannels("Synth", 0, 0, 2), WithChannels("EQ Mono", 1, 0, 1)});
    const QuarviComponentInfo copy = list.GetQuarviComponentInfo(1);
    EXPECT_TRUE(copy.compProcCodeDesc == list.GetQuarviComponentInfo(1).compProcCodeDesc);
    list.AddMonoStereoToNames();
    struct Row {
        const char* shortName;
        const char* secondName;
    } expected[] = {{"EQ Mono", "EQ"}, {"Comp Stereo", "Comp"}, {"Gate Mono/Stereo", "Gate"},
                    {"Synth Stereo", "Synth"}, {"EQ Mono", "EQ Mono"}};
    ASSERT_EQ(list.GetNumComponents(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_STREQ(list.GetQuarviComponentInfo(i).shortName.c_str(), expected[i].shortName) << i;
        EXPECT_STREQ(list.GetQuarviComponentInfo(i).secondName.c_str(), expected[i].secondName) << i;
    }
    ZCQuarviComponentInfoList empty;
    empty.AddMonoStereoToNames();
    EXPECT_TRUE(empty.Empty());
}

TEST(PluginUniqueIDTest, DefaultAndClearedAreBothDefaultYetUnequal) {
    ZCPluginUniqueID fresh;
    ZCPluginUniqueID cleared(ZCFourCC("EQ4M"), ZCFixedString<63>("Maker"), ZC16BytesID());
    EXPECT_FALSE(cleared.IsDefault());
    cleared.clear();
    EXPECT_TRUE(fresh.IsDefault());
    EXPECT_TRUE(cleared.IsDefault());
    EXPECT_FALSE(fresh == cleared);
    EXPECT_TRUE(cleared < fresh);
}

TEST(PluginUniqueIDTest, OrderAndEqualityUseSubTypeClassIdAndCaseSensitiveVendor) {
    const unsigned char low[16] = {1}, high[16] = {0x80};
    const ZCPluginUniqueID a(ZCFourCC("AAAA"), ZCFixedString<63>("Maker"), ZC16BytesID(high));
    const ZCPluginUniqueID b(ZCFourCC("BBBB"), ZCFixedString<63>("Maker"), ZC16BytesID(low));
    const ZCPluginUniqueID c(ZCFourCC("BBBB"), ZCFixedString<63>("Maker"), ZC16BytesID(high));
    const ZCPluginUniqueID d(ZCFourCC("BBBB"), ZCFixedString<63>("maker"), ZC16BytesID(high));
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b < c);
    EXPECT_TRUE(c < d);
    EXPECT_FALSE(c == d);
    QuarviComponentInfo info = Info("any", "BBBB", "aumu");
    info.vendorName = "Maker";
    info.classID = ZC16BytesID(high);
    EXPECT_TRUE(ZCPluginUniqueID(info) == c);
    EXPECT_TRUE(CompareComponentUniqueID(c)(info));
}

} // namespace
