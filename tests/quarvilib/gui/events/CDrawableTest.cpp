/*
 * Checks how a drawable's visibility depends on its parents and what copying and assigning carry
 * over. Children and parents are built as local objects and linked with addParent(), after which
 * hiding a parent shows through in the child's IsHidden(true) and ToDraw().
 */
#include "quarvilib/gui/events/CDrawable.h"

#include <gtest/gtest.h>

using namespace qrQuarviV12_6_0_140;

namespace {
ZTResContainerType* noContainer = nullptr;
}

// A drawable is hidden by its own flag, or when it has parents and all of them are hidden. With
// two parents, one visible parent keeps it shown.
TEST(CDrawable, HiddenThroughZeroOneAndTwoParents) {
    struct Case {
        int parents;
        bool ownFlag;
        int hiddenParents;
        bool hiddenWithParents;
    };
    const Case cases[] = {{0, false, 0, false}, {0, true, 0, true},  {1, false, 0, false}, {1, false, 1, true},
                          {2, false, 1, false}, {2, false, 2, true}, {2, true, 0, true}};
    for (const Case& c : cases) {
        CDrawable child(noContainer);
        CDrawable groups[2] = {CDrawable(noContainer), CDrawable(noContainer)};
        for (int i = 0; i < c.parents; ++i) child.addParent(&groups[i]);
        for (int i = 0; i < c.hiddenParents; ++i) groups[i].Hide();
        if (c.ownFlag) child.Hide();
        EXPECT_EQ(child.IsHidden(true), c.hiddenWithParents) << c.parents << c.ownFlag << c.hiddenParents;
        EXPECT_EQ(child.ToDraw(), !c.hiddenWithParents);
        // With false the parents are ignored and only the drawable's own flag counts.
        EXPECT_EQ(child.IsHidden(false), c.ownFlag);
    }
    // A parent hidden through its own parent counts as hidden.
    CDrawable top(noContainer), middle(noContainer), leaf(noContainer);
    middle.addParent(&top);
    leaf.addParent(&middle);
    top.Hide();
    EXPECT_TRUE(leaf.IsHidden(true));
}

TEST(CDrawable, ParentsAreNeitherCopiedNorAssigned) {
    CDrawable a(noContainer), group(noContainer);
    a.addParent(&group);
    // The same parent is added twice, yet the single RemoveParent() below must leave the list
    // empty.
    a.addParent(&group);
    a.SetDrawableRect({1, 2, 3, 4});
    const CDrawable copy(a);
    EXPECT_TRUE(copy.GetParents().empty());
    // Equality holds although only `a` has a parent, so parents do not take part in it.
    EXPECT_TRUE(copy == a);
    CDrawable b(noContainer);
    b.addParent(&a);
    b = a;
    EXPECT_EQ(b.GetParents().size(), 1u);
    EXPECT_EQ(b.GetDrawableRect(), (ZURect<short>{1, 2, 3, 4}));
    a.RemoveParent(&group);
    EXPECT_TRUE(a.GetParents().empty());
}
