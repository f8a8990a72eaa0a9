/*
 * Checks the level and range arithmetic of selectables, and how a home answers questions about a
 * list of them. The tests build selectables on the stack and pass plain pointers, so results are
 * compared by address. The range filters and the bounds accumulator run on bare vectors, while
 * TestHome puts the same kind of list behind the home's own queries. Levels are clamped into their
 * range throughout, so each helper call fixes the range before the level.
 */
#include "quarvilib/foundation/utils/SelectionOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "quarvilib/gui/CSelectableHome.h"

using namespace qrQuarviV12_6_0_140;

namespace {

// The range goes in before the level because SetSelection clamps to it: selectable(2, 5, 9) ends
// at level 5.
CSelectable selectable(std::int32_t min, std::int32_t max, std::int32_t level) {
    CSelectable s;
    s.SetMinMax(min, max);
    s.SetSelection(level);
    return s;
}

/** A home whose list is the given selectables. */
class TestHome final : public CSelectableHome {
public:
    TestHome(std::vector<CSelectable*> list, std::int32_t selected) : list_(std::move(list)) {
        selectedLevel_ = selected;
        // Runs in the constructor body, when list_ is already filled and the override below is the
        // one reached, so children_ gets the test's pointers.
        BuildSelectableList();
    }

private:
    void BuildSelectableListSelf() override { children_ = list_; }
    std::vector<CSelectable*> list_;
};

} // namespace

TEST(SelectionOrder, RangeFiltersCopyInOrderWithInclusiveBounds) {
    CSelectable a = selectable(0, 4, 3);
    CSelectable b = selectable(0, 2, 1);
    CSelectable c = selectable(1, 3, 3);
    const std::vector<CSelectable*> all = {&a, &b, &c};
    struct Case {
        bool byMaximum;
        std::int32_t low;
        std::int32_t high;
        std::vector<CSelectable*> copied;
    };
    // The level filter with 3 to 3 takes a and c, both at level 3. The maximum filter with 3 to 4
    // takes them for their maxima 4 and 3. Reversed bounds such as 3 to 1 match nothing.
    const Case cases[] = {
        {false, 3, 3, {&a, &c}}, {false, 1, 3, {&a, &b, &c}}, {false, 4, 9, {}}, {false, 3, 1, {}},
        {true, 3, 4, {&a, &c}},  {true, 2, 2, {&b}},          {true, 0, 1, {}},
    };
    for (const Case& k : cases) {
        std::vector<CSelectable*> out;
        if (k.byMaximum)
            simple_stl::copy_if(all.begin(), all.end(), out, FIsMaxInRange{k.low, k.high});
        else
            simple_stl::copy_if(all.begin(), all.end(), out, FIsInRange{k.low, k.high});
        EXPECT_EQ(out, k.copied) << k.byMaximum << " " << k.low << " to " << k.high;
    }
}

TEST(SelectionOrder, TheAccumulatorKeepsTheWidestBounds) {
    CSelectable a = selectable(1, 4, 1);
    CSelectable b = selectable(0, 2, 0);
    const std::vector<CSelectable*> list = {&a, &b};
    const UMinMaxAccomulator bounds = std::for_each(list.begin(), list.end(), UMinMaxAccomulator());
    EXPECT_EQ(bounds.min, 0);
    EXPECT_EQ(bounds.max, 4);
    EXPECT_EQ(bounds.count, 2);
    // With negative bounds only, an accumulator that started from 0 would wrongly report a maximum
    // of 0.
    CSelectable negative = selectable(-5, -3, -4);
    const std::vector<CSelectable*> alone = {&negative};
    const UMinMaxAccomulator one = std::for_each(alone.begin(), alone.end(), UMinMaxAccomulator());
    EXPECT_EQ(one.min, -5);
    EXPECT_EQ(one.max, -3); // the first one's bounds as they are
}

TEST(SelectionOrder, TheHomeAnswersForItsList) {
    CSelectable a = selectable(1, 4, 3);
    CSelectable b = selectable(0, 2, 1);
    CSelectable stranger = selectable(0, 9, 9);
    // The selected level 2 lies between a's level 3 and b's level 1, so only a counts as selected
    // of the two.
    const TestHome home({&a, &b}, 2);
    EXPECT_TRUE(home.IsSelected(&a));
    EXPECT_FALSE(home.IsSelected(&b));
    EXPECT_TRUE(home.IsSelected(&stranger)); // by level alone
    EXPECT_FALSE(home.IsSelected(nullptr));
    EXPECT_TRUE(home.IsThisYours(&b));
    EXPECT_FALSE(home.IsThisYours(&stranger));
    // Starting at 7, which is neither expected answer, shows that both outputs are written. The
    // empty list must then overwrite 0 and 4 with zeros.
    std::int32_t min = 7;
    std::int32_t max = 7;
    home.GetListMinMax(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 4);
    const TestHome empty({}, 0);
    empty.GetListMinMax(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 0);
}

TEST(SelectionOrder, LevelsStayInsideTheirRange) {
    CSelectable s = selectable(2, 5, 9);
    EXPECT_EQ(s.GetSelection(), 5);
    EXPECT_EQ(s.SetSelection(-1), 2);
    EXPECT_EQ(s.SetMinMax(3, 1), 0); // a reversed range becomes 0 to 0
    std::int32_t min = 1;
    std::int32_t max = 1;
    EXPECT_EQ(s.GetMinMax(&min, &max), 0);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 0);
}
