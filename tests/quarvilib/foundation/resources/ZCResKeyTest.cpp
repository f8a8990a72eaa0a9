#include "quarvilib/foundation/resources/ZCResKey.h"

#include <string>

#include <gtest/gtest.h>

#include "quarvilib/foundation/resources/ZCDefaultResConvert.h"
#include "quarvilib/foundation/resources/ZCResData.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"

using namespace qrQuarviV12_6_0_140;

namespace {

ZCResKey withSubKey(ZCResKey key, const char* subKey) {
    key.fSubKey = subKey;
    return key;
}

TEST(ZCResKeyTest, TextForms) {
    struct Case {
        ZCResKey key;
        char separator;
        const char* text;
    } cases[] = {
        {ZCResKey("PNG_", int16_t(100)), '/', "PNG_/100"},
        {withSubKey(ZCResKey("PNG_", int16_t(100)), "small"), '/', "PNG_/100!small"},
        {ZCResKey("XML_", int16_t(-5)), ':', "XML_:-5"},
        {ZCResKey("DATA", ZCFourCC("abcd")), '/', "DATA/abcd"},
        {ZCResKey("DATA", "name"), '/', "DATA/name"},
        {ZCResKey(), '/', "?\??\?/"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.key.str(c.separator).c_str(), c.text);
    const ZCResKey cut(std::string(40, 't').c_str(), "x");
    EXPECT_EQ(cut.fType.size(), 31u);
}

TEST(ZCResKeyTest, EqualityIgnoresTheSubKeyTheOrderDoesNot) {
    const ZCResKey a = withSubKey(ZCResKey("PNG_", "1"), "a");
    const ZCResKey b = withSubKey(ZCResKey("PNG_", "1"), "b");
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_FALSE(ZCResKey("PNG_", "1") == ZCResKey("PNG_", "2"));
    EXPECT_TRUE(ZCResKey("PNG_", "9") < ZCResKey("XML_", "1")); // the type decides first
    EXPECT_TRUE(ZCResKey("PNG_", "10") < ZCResKey("PNG_", "9"));
}

TEST(ZCResKeyTest, KeysShareTheIdentityConverter) {
    const ZCResKey key;
    EXPECT_EQ(key.fConverter, ZCDefaultResConvert::Shared());
    EXPECT_EQ(key.fConverter->GetIdentifier(), ZCFourCC("nada"));
    EXPECT_EQ(ZCResKey(key).fConverter, key.fConverter);
}

TEST(ZCResKeyTest, TheIdentityConverterHandsOutTheStoredBytes) {
    const ZCDefaultResConvert& identity =
        static_cast<const ZCDefaultResConvert&>(*ZCDefaultResConvert::Shared());
    RM::ZCResData data;
    data.fRawData.Assign("bytes", 5);
    EXPECT_EQ(identity.ConvertFromRawData(data), 0);
    EXPECT_EQ(data.fDataPtr, data.fRawData.GetPtr());
    EXPECT_EQ(data.fDataSize, 5u);
    EXPECT_STREQ(data.fDataTypeName.c_str(), "ZCStMemeObj");

    data.fDataSize = 3; // its own block: only the size changes
    EXPECT_EQ(identity.DeconvertToRawData(data), 0);
    EXPECT_EQ(data.fRawData.GetPtrSize(), 3u);
    char other[] = "other";
    data.fDataPtr = other;
    data.fDataSize = 5;
    EXPECT_EQ(identity.DeconvertToRawData(data), 0); // another block: copied
    EXPECT_EQ(std::string(static_cast<const char*>(data.fRawData.GetPtr()), 5), "other");

    EXPECT_EQ(identity.Release(data), 0);
    EXPECT_EQ(data.fDataPtr, nullptr);
    EXPECT_EQ(data.fDataSize, 0u);
    EXPECT_EQ(data.fRawData.GetPtr(), nullptr);
    EXPECT_STREQ(data.fDataTypeName.c_str(), "ZCStMemeObj:Released");
}

TEST(ZCResKeyTest, MovingDataLeavesTheSourceEmpty) {
    RM::ZCResData source;
    source.fRawData.Assign("abc", 3);
    ZCDefaultResConvert().ConvertFromRawData(source);
    RM::ZCResData target(std::move(source));
    EXPECT_EQ(target.fDataSize, 3u);
    EXPECT_EQ(target.fDataPtr, target.fRawData.GetPtr());
    EXPECT_EQ(source.fDataPtr, nullptr);
    EXPECT_EQ(source.fDataSize, 0u);
    EXPECT_TRUE(source.fDataTypeName.empty());
    RM::ZCResData& same = target;
    target = std::move(same);
    EXPECT_EQ(target.fDataSize, 3u);
}

} // namespace
