#include "quarvilib/runtime/SelectionPredicates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace qr = qrQuarviV12_6_0_140;

TEST(SelectionPredicatesTest, PredicatesCompareLevelsAndRanges) {
    qr::CSelectable low, high, flagged;
    for (qr::CSelectable* selectable : {&low, &high, &flagged})
        selectable->SetMinMax(0, 5);
    high.SetMinMax(0, 9);
    low.SetSelection(1);
    high.SetSelection(7);
    flagged.SetSelection(4);
    flagged.SetSelectableFlag(qr::eNoMultipleSelection, true);
    EXPECT_TRUE(qr::FIsHigherSelection()(&low, &high));
    EXPECT_FALSE(qr::FIsHigherSelection()(&high, &low));
    EXPECT_TRUE(qr::FCanHigherSelection()(&low, &high));
    EXPECT_TRUE(qr::FCanHigherSelection()(&low, &flagged)) << "equal maxima";
    EXPECT_FALSE(qr::FCanHigherSelection()(&high, &low));
    std::vector<qr::CSelectable*> all{&low, &high, &flagged};
    EXPECT_EQ(qr::CountInRange(all.begin(), all.end(), 1, 4), 2) << "both bounds included";
    std::for_each(all.begin(), all.end(), qr::FResetSelectionIfFlagOn(qr::eNoMultipleSelection));
    EXPECT_EQ(flagged.GetSelection(), 0);
    EXPECT_EQ(low.GetSelection(), 1);
}
