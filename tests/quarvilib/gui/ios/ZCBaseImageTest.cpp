#include "quarvilib/gui/ios/ZCBaseImage.h"

#include <gtest/gtest.h>

#include "../GuiTestXML.h"
#include "../ImageTestBundle.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "platform/Image.h"
#include "quarvilib/gui/ios/ZCNativeImage.h"

using namespace qrQuarviV12_6_0_140;

namespace {

class ZCBaseImageTest : public guitest::ImageBundleTest {
protected:
    ZCBaseImage image(std::int16_t id) {
        ZCBaseImage made(container);
        made.SetResID(id);
        return made;
    }
};

std::uint32_t Packed(std::uint32_t width, std::uint32_t height) { return (height << 16) | width; }

} // namespace

TEST_F(ZCBaseImageTest, SizeComesFromTheAttributeWithoutDecoding) {
    ZCBaseImage png = image(300); // no file behind it: a decode would fail
    EXPECT_EQ(png.GetDefaultImageSize(), Packed(120, 48));
    EXPECT_EQ(png.GetDefaultWidth(), 120);
    EXPECT_EQ(png.GetDefaultHeight(), 48);
    EXPECT_FALSE(png.HasPixels());
    EXPECT_STREQ(png.GetResType().c_str(), "PNG_");

    ZCBaseImage webp = image(400);
    EXPECT_EQ(webp.GetDefaultImageSize(), Packed(60, 24)); // half its attribute size
    EXPECT_EQ(webp.LoadFromResource(), 0);
    EXPECT_EQ(webp.GetScale(), 0.5);
    EXPECT_FALSE(webp.IsPixelTransparent({0, 0}));
    EXPECT_FALSE(webp.HasPixels());
    EXPECT_EQ(webp.GetDefaultImageSize(), Packed(60, 24));
}

TEST_F(ZCBaseImageTest, ADecodeWritesTheSizeBack) {
    ZCBaseImage first = image(301);
    EXPECT_EQ(first.GetDefaultImageSize(), Packed(8, 6));
    EXPECT_TRUE(first.HasPixels());
    EXPECT_EQ(first.GetBytesPerPixel(), 4u);
    ZCFixedString<63> size;
    ASSERT_TRUE(RM::GetResourceAttrib(container, ZCResKey("PNG_", std::int16_t(301)), "size", size));
    EXPECT_STREQ(size.c_str(), "8,6");
    ZCBaseImage second = image(301);
    EXPECT_EQ(second.GetDefaultImageSize(), Packed(8, 6));
    EXPECT_FALSE(second.HasPixels());
    const ZCBaseImage copy(first);
    EXPECT_FALSE(copy.HasPixels()); // copies decode again
    EXPECT_EQ(copy.GetOwnResID(), 301);
}

TEST_F(ZCBaseImageTest, PixelTransparencyInsideAndOutside) {
    struct Case {
        std::int16_t id;
        ZCPoint2D<short> point;
        bool transparent;
    };
    const Case cases[] = {
        {301, {0, 0}, true},  {301, {2, 2}, true},   {301, {1, 0}, false}, {301, {7, 5}, false},
        {301, {-1, 0}, true}, {301, {8, 0}, true},   {301, {0, 6}, true},  {302, {0, 0}, false},
        {302, {-1, 0}, false}, {302, {8, 0}, false}, {303, {0, 0}, false}, {-1, {0, 0}, false},
    };
    for (const Case& c : cases) {
        ZCBaseImage tested = image(c.id);
        EXPECT_EQ(tested.IsPixelTransparent(c.point), c.transparent) << c.id << " " << c.point.h << "," << c.point.v;
    }
}

TEST_F(ZCBaseImageTest, DamagedPngsLeaveTheImageWithoutPixels) {
    struct Case {
        std::int16_t id;
        int code;
    };
    const Case cases[] = {{-1, eGMInvalidImage}, {303, eGMInvalidImage}, {304, eGMInvalidImage}, {305, eMemNewFailed}};
    for (const Case& c : cases) {
        ZCBaseImage tested = image(c.id);
        EXPECT_EQ(tested.LoadPNGFromResource(), c.code) << c.id;
        EXPECT_FALSE(tested.HasPixels()) << c.id;
        EXPECT_EQ(tested.LoadFromResource(), 0) << c.id;
    }
    ZCBaseImage missing = image(999);
    EXPECT_NE(missing.LoadPNGFromResource(), 0);
    EXPECT_FALSE(missing.HasPixels());
}

TEST_F(ZCBaseImageTest, ReadsAndWritesItsXML) {
    const XML::CXMLElement element =
        guitest::ParseXML("<Image ResID='301'><PositionRect left='3' top='4' width='10' height='5'/></Image>");
    ZCBaseImage read(container);
    read.ReadFromXML(&element);
    EXPECT_EQ(read.GetOwnResID(), 301);
    EXPECT_EQ(read.GetPositionRect(), (ZURect<short>{4, 3, 9, 13}));
    XML::CXMLElement written("Image", "");
    read.WriteToXML(&written);
    EXPECT_EQ(written.GetAttribInt("ResID"), 301);
    EXPECT_TRUE(written.GetSubElements().empty());
    ZCBaseImage none(container);
    XML::CXMLElement empty("Image", "");
    none.WriteToXML(&empty);
    EXPECT_FALSE(empty.AttribExists("ResID"));
    ZCBaseImage assigned(container);
    assigned = read;
    EXPECT_EQ(assigned.GetOwnResID(), 301);
    EXPECT_EQ(assigned.GetPositionRect(), read.GetPositionRect());
}

TEST_F(ZCBaseImageTest, NativeImagesComeFromTheResourcesCacheFile) {
    PluginViewManager::ZCNativeImage native;
    ASSERT_EQ(native.Init(nullptr, nullptr, container, 301), 0);
    ASSERT_NE(native.GetNativeImage(), nullptr);
    EXPECT_EQ(native.GetNativeImage()->width, 8);
    EXPECT_EQ(native.GetResID(), 301);
    native.ReleaseNativeImage();
    EXPECT_EQ(native.GetNativeImage(), nullptr);
    PluginViewManager::ZCNativeImage damaged;
    EXPECT_EQ(damaged.Init(nullptr, nullptr, container, 303), eGMInvalidImage);
    EXPECT_EQ(damaged.GetNativeImage(), nullptr);
    PluginViewManager::ZCNativeImage missing;
    EXPECT_NE(missing.Init(nullptr, nullptr, container, 999), 0);
}
