#include "quarvilib/gui/ios/ZCBaseImageVector.h"

#include <gtest/gtest.h>

#include "../GuiTestXML.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/gui/ios/ZCAnimation.h"

using namespace qrQuarviV12_6_0_140;

namespace {

ZTResContainerType* noContainer = nullptr;

ZCBaseImage* Bitmap(std::int16_t id) {
    auto* image = new ZCBaseImage(noContainer);
    image->SetResID(id);
    return image;
}

ZCBaseImageVector ListOf(std::initializer_list<std::int16_t> ids) {
    ZCBaseImageVector list(noContainer, 0);
    for (std::int16_t id : ids) list.AddImage(Bitmap(id));
    return list;
}

} // namespace

TEST(ZCBaseImageVector, IndexRules) {
    ZCBaseImageVector list = ListOf({10, 11, 12});
    ASSERT_EQ(list.SetCurrentImage(2), 0);
    list.SetNextImage();
    std::uint64_t index = 9;
    list.GetCurrentImageIndex(index);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(list.SetCurrentImage(3), eOutOfRangeNumber);

    auto* spare = Bitmap(99);
    EXPECT_EQ(list.InsertImage(spare, 5), eOutOfRangeNumber); // not taken, list unchanged
    EXPECT_EQ(list.GetImagesVectorSize(), 3u);
    EXPECT_EQ(list.GetCurrentImageResID(), 10);
    EXPECT_EQ(list.InsertImage(spare, 1), 0);
    EXPECT_EQ(list.GetCurrentImageResID(), 99);
    EXPECT_EQ(list.GetImagePtr(3, 0), nullptr);

    ZCBaseImageVector empty(noContainer, 2); // two null entries
    EXPECT_EQ(empty.GetCurrentImageResID(), -1);
    EXPECT_FALSE(empty.IsImageLoadable(0));
    empty.PopBack();
    empty.PopBack();
    empty.PopBack(); // an empty list stays as it is
    EXPECT_TRUE(empty.Empty());
    empty.SetNextImage();
    empty.GetCurrentImageIndex(index);
    EXPECT_EQ(index, 1u);
}

TEST(ZCBaseImageVector, CopiesCloneEveryImage) {
    ZCBaseImageVector list = ListOf({10, 11});
    list.AddImage(nullptr);
    list.SetCurrentImage(1);
    const ZCBaseImageVector copy(list);
    EXPECT_EQ(copy.GetImagesVectorSize(), 3u);
    ZCBaseImageVector& mutableCopy = const_cast<ZCBaseImageVector&>(copy);
    EXPECT_NE(mutableCopy.GetImagePtr(0, 0), list.GetImagePtr(0, 0));
    EXPECT_EQ(mutableCopy.GetCurrentImageResID(), 11);
    EXPECT_EQ(mutableCopy.GetImagePtr(2, 0), nullptr);
    ZCBaseImageVector assigned = ListOf({1});
    assigned = list;
    EXPECT_EQ(assigned.GetImagesVectorSize(), 3u);
    EXPECT_EQ(assigned.GetCurrentImageResID(), 11);
}

TEST(ZCBaseImageVector, ReadsImagesAndAnimationsAndWritesOnlyBitmaps) {
    const XML::CXMLElement element = guitest::ParseXML(
        "<ImageList><Image ResID='300'/><Other/><Animation><Time>500</Time>"
        "<ImageList><Image ResID='1'/><Image ResID='2'/></ImageList></Animation></ImageList>");
    ZCBaseImageVector list(noContainer, 1);
    list.ReadFromXML(&element);
    ASSERT_EQ(list.GetImagesVectorSize(), 2u);
    auto* animation = dynamic_cast<ZCAnimation*>(list.GetImagePtr(1, 0));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetFrames().GetImagesVectorSize(), 2u);
    EXPECT_EQ(animation->GetResID(), 1); // its current frame's
    XML::CXMLElement written("ImageList", "");
    list.WriteToXML(&written);
    EXPECT_EQ(guitest::ChildNames(written), "Image");
    EXPECT_EQ(written.GetSubElements()[0]->GetAttribInt("ResID"), 300);
}
