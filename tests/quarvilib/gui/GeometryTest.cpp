/*
 * Checks two unrelated GUI types: the scaling and intersection of a rectangle of shorts, and the
 * copying of an image that refers to a file.
 */
#include <gtest/gtest.h>

#include "quarvilib/foundation/utils/ZURect.h"
#include "quarvilib/gui/ios/ZCBaseImageFromFile.h"

using namespace qrQuarviV12_6_0_140;

TEST(ZURect, ScalesTowardZeroAndIntersects) {
    ZURect<short> r{-3, 5, 7, 9};
    // Halving -3 gives -1.5, which becomes -1 and not -2; 5 gives 2.5 and becomes 2.
    r.Scale(0.5);
    EXPECT_EQ(r, (ZURect<short>{-1, 2, 3, 4}));
    struct Case {
        ZURect<short> other;
        bool overlaps;
        ZURect<short> overlap;
    };
    // The overlap takes the larger of the first two coordinates and the smaller of the last two.
    // The second row starts at 3, exactly where r ends.
    const Case cases[] = {{{0, 0, 10, 10}, true, {0, 2, 3, 4}},
                          {{3, 0, 10, 10}, false, {}}, // touching edges only
                          {{-5, 3, 1, 20}, true, {-1, 3, 1, 4}}};
    for (const Case& c : cases) {
        ZURect<short> out{};
        EXPECT_EQ(r.GetIntersection(c.other, out), c.overlaps);
        EXPECT_EQ(out, c.overlap);
    }
    EXPECT_TRUE((ZURect<short>{0, 0, 0, 5}).IsEmpty());
    EXPECT_FALSE((ZURect<short>{0, 0, 1, 5}).IsEmpty());
}

TEST(ZCBaseImageFromFile, CopiesItsPath) {
    ZTResContainerType* none = nullptr;
    ZCBaseImageFromFile image(none);
    EXPECT_TRUE(image.fFilePath.empty());
    image.fFilePath = "/tmp/a.png";
    image.SetResID(4);
    const ZCBaseImageFromFile copy(image);
    EXPECT_STREQ(copy.fFilePath.c_str(), "/tmp/a.png");
    EXPECT_EQ(copy.GetOwnResID(), 4);
}
