/*
 * Exercises selection levels, neighbour links and the home object that looks after a list of
 * selectables, without a GUI. Probes stand in for controls: their public fields steer what the
 * selectable's hooks answer, and a counter shows when the change hook ran. Links are plain
 * pointers set per direction, and both the probes and the lists given to a home stay owned by the
 * test. The cases go from single levels through copying and tabbing to the home, which itself has
 * a level and can be its own highest selected item.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "quarvilib/gui/CSelectableHome.h"
#include "quarvilib/gui/ios/ZCEventData.h"

using namespace qrQuarviV12_6_0_140;

namespace {

/** Counts its selection hook and can refuse levels, be strict, or refuse swaps. */
class Probe : public CSelectable {
public:
    Probe(int min, int max, int level) {
        SetMinMax(min, max);
        SetSelection(level, false);
        // Setting the range or level can run the hook, so the counter is cleared last and a test
        // counts just its own changes.
        hookCalls = 0;
    }
    int hookCalls = 0;
    // Lies outside the ranges used in these tests, so by default no level is refused.
    int refusedLevel = -1000;
    bool strict = false;
    bool swappable = true;

protected:
    void SetSelectionSelf() override { ++hookCalls; }
    bool CanDoSelectionSelf(int level) const override { return level != refusedLevel; }
    bool IsStrictSelectSelf() override { return strict; }
    bool CanSwapSelectionsSelf(const CSelectable*) const override { return swappable; }
};

/** Links the probes into a ring (or a chain) to the right. */
void LinkRight(std::vector<std::unique_ptr<Probe>>& probes, bool ring) {
    // Sets right-hand links alone; a probe has no way back to the left. Writing i + 1 < size()
    // keeps an empty list from wrapping below zero, but asking for a ring needs at least one
    // probe, since back() and front() are read.
    for (std::size_t i = 0; i + 1 < probes.size(); ++i) probes[i]->SetNeighbor(eRightNeighbor, probes[i + 1].get());
    if (ring) probes.back()->SetNeighbor(eRightNeighbor, probes.front().get());
}

class Home final : public CSelectableHome {
public:
    // list_ is filled before the body runs, and the call from the body of this final class reaches
    // the override below. Made from the base constructor, the same call would not.
    explicit Home(std::vector<CSelectable*> list) : list_(std::move(list)) { BuildSelectableList(); }

protected:
    // Replaces the child list instead of appending, so building again does not duplicate children.
    void BuildSelectableListSelf() override { children_ = list_; }

private:
    std::vector<CSelectable*> list_;
};

} // namespace

TEST(CSelectable, LevelsAreClampedAndTheHookRunsOncePerChange) {
    Probe p(0, 3, 0);
    EXPECT_EQ(p.SetSelection(7, true), 3);
    EXPECT_EQ(p.hookCalls, 1);
    // Asking for 7 again clamps to 3, which is already the level, so no change is reported.
    EXPECT_EQ(p.SetSelection(7, true), 3);
    EXPECT_EQ(p.hookCalls, 1);
    EXPECT_EQ(p.SetSelection(1, false), 1);
    EXPECT_EQ(p.hookCalls, 1); // no notification asked
    // The level was 1 and no longer fits the collapsed range, so it drops to 0, and this change
    // does run the hook.
    EXPECT_EQ(p.SetMinMax(5, 2), 0); // swapped bounds become 0 and 0
    int min = 9, max = 9;
    p.GetMinMax(&min, &max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 0);
    EXPECT_EQ(p.hookCalls, 2); // the range moved the level
    EXPECT_EQ(p.MaxSelect(), 0);
}

TEST(CSelectable, AStrictSelectableRefusesWhatItCannotTake) {
    Probe p(0, 3, 1);
    p.strict = true;
    p.refusedLevel = 2;
    // A strict selectable does not clamp: 7 is above the maximum of 3 and the level stays at 1,
    // where a lenient one would go to 3. The next line shows the same for 2, which is in range but
    // refused by the hook.
    EXPECT_EQ(p.SetSelection(7, true), 1);
    EXPECT_EQ(p.SetSelection(2, true), 1);
    EXPECT_EQ(p.SetSelection(3, true), 3);
    EXPECT_FALSE(p.CanDoSelection(2));
    EXPECT_TRUE(p.CanDoSelection(0));
}

TEST(CSelectable, CopiesAssignmentsAndEqualityTakeTheirOwnMembers) {
    Probe a(0, 5, 2);
    Probe other(0, 1, 0);
    a.SetNeighbor(eLeftNeighbor, &other);
    a.SetSelectableFlag(eNoMultipleSelection, true);
    a.SetKeepSelection(true);
    // Copy construction carries over neighbours and flags but not the keep-selection state.
    // Assignment, further down, carries the level but leaves neighbours and flags alone, and
    // equality still holds between two objects that differ in both.
    const CSelectable copy(a);
    EXPECT_EQ(copy.GetNeighbor(eLeftNeighbor), &other);
    EXPECT_TRUE(copy.GetSelectableFlag(eNoMultipleSelection));
    EXPECT_FALSE(copy.GetKeepSelection());
    CSelectable assigned;
    assigned = a;
    EXPECT_EQ(assigned.GetSelection(), 2);
    EXPECT_EQ(assigned.GetNeighbor(eLeftNeighbor), nullptr);
    EXPECT_FALSE(assigned.GetSelectableFlag(eNoMultipleSelection));
    EXPECT_TRUE(assigned == a);
    a.Reset();
    EXPECT_EQ(a.GetNeighbor(eLeftNeighbor), nullptr);
}

TEST(CSelectable, ModesNeedTheMask) {
    CSelectable s;
    EXPECT_EQ(s.SetMode(2), 0u);
    // The mask 0x6 admits the bits 2 and 4. Mode 1 lies outside it, so the request is ignored and
    // mode 2 remains; with no mask set, even 2 was turned down.
    s.SetModeMask(0x6);
    EXPECT_EQ(s.SetMode(2), 2u);
    EXPECT_EQ(s.SetMode(1), 2u);
    EXPECT_TRUE(s.CanDoMode(4));
}

TEST(CSelectable, TabWalksTheNeighbourRing) {
    struct Case {
        const char* what;
        std::vector<int> levels; // the tabbing one first, its neighbours to the right after it
        bool ring;
        int expectedTarget; // index; -1 for null
    };
    // Every probe has the range 0 to 5 unless the case narrows it below.
    const Case cases[] = {
        {"the highest acceptable neighbour wins", {3, 0, 1, 0}, true, 2},
        {"a neighbour one below stops the walk", {3, 2, 5}, true, 1},
        {"a null neighbour ends the chain", {3, 1}, false, 1},
        {"nobody: the tabbing one itself", {3}, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<Probe>> probes;
        for (int level : c.levels) probes.push_back(std::make_unique<Probe>(0, 5, level));
        // A single probe is left without links, so the last case covers a missing neighbour and
        // not a ring of one.
        if (probes.size() > 1) LinkRight(probes, c.ring);
        CSelectable* found = probes[0]->FindNextHighestSelectable(eRightNeighbor);
        EXPECT_EQ(found, probes[std::size_t(c.expectedTarget)].get()) << c.what;
    }
}

TEST(CSelectable, DoTabExchangesLevelsOrRefuses) {
    std::vector<std::unique_ptr<Probe>> probes;
    probes.push_back(std::make_unique<Probe>(0, 5, 4));
    probes.push_back(std::make_unique<Probe>(0, 5, 0));
    LinkRight(probes, true);
    EXPECT_EQ(probes[0]->DoTab(eRightNeighbor), probes[1].get());
    EXPECT_EQ(probes[0]->GetSelection(), 0);
    EXPECT_EQ(probes[1]->GetSelection(), 4);

    // The ring leads from the second probe back to the first, which now refuses to swap. Refusal
    // gives null and leaves both levels alone, unlike finding no target, which gives the
    // selectable itself.
    probes[0]->swappable = false;
    EXPECT_EQ(probes[1]->DoTab(eRightNeighbor), nullptr);
    EXPECT_EQ(probes[1]->GetSelection(), 4);

    // A neighbour that cannot take the level: the selectable swaps with itself.
    Probe lone(0, 5, 4);
    // Its maximum of 1 cannot hold the 4 that the swap would bring.
    Probe narrow(0, 1, 0);
    lone.SetNeighbor(eBelowNeighbor, &narrow);
    EXPECT_EQ(lone.DoTab(eBelowNeighbor), &lone);
    EXPECT_EQ(lone.GetSelection(), 4);
    EXPECT_EQ(narrow.GetSelection(), 0);

    Probe self(0, 5, 2);
    self.SetNeighbor(eLeftNeighbor, &self);
    EXPECT_EQ(self.FindNextHighestSelectable(eLeftNeighbor), &self);
}

TEST(CSelectable, TheWalkStopsAfterItsStepLimit) {
    // A chain longer than the limit whose only acceptable neighbour lies beyond it.
    std::vector<std::unique_ptr<Probe>> probes;
    probes.push_back(std::make_unique<Probe>(0, 5, 4));
    // These fill indexes 1 to kMaxNeighborSteps and cannot take level 4. With a limit of 3,
    // indexes 1 to 3 would be narrow and the one willing probe would sit at index 4, one step too
    // far.
    for (int i = 0; i < CSelectable::kMaxNeighborSteps; ++i) probes.push_back(std::make_unique<Probe>(0, 1, 0));
    probes.push_back(std::make_unique<Probe>(0, 5, 1));
    LinkRight(probes, true);
    EXPECT_EQ(probes[0]->FindNextHighestSelectable(eRightNeighbor), probes[0].get());
    // This is the last probe within reach, so widening its range makes it the target; the limit is
    // inclusive.
    probes[CSelectable::kMaxNeighborSteps]->SetMinMax(0, 5);
    EXPECT_EQ(probes[0]->FindNextHighestSelectable(eRightNeighbor), probes[CSelectable::kMaxNeighborSteps].get());
}

TEST(CSelectableHome, GoesHomeAndCountsItsSelection) {
    Probe a(0, 5, 3), b(0, 5, 5), c(0, 5, 5);
    Home home({&a, &b, &c});
    home.SetMinMax(0, 5);
    // After GoHome the home stands at the first value, 2, and its children at the third, 1.
    home.SetHomeLevels(2, 3, 1);
    EXPECT_EQ(home.CurrMaxSelected(), &b); // first of equals
    // Both bounds count: levels 3, 5 and 5 all fall within 3 to 5.
    EXPECT_EQ(home.GetNumSelectedControls(3, 5), 3);
    EXPECT_EQ(home.GoHome(true), 2);
    EXPECT_EQ(a.GetSelection(), 1);
    EXPECT_EQ(c.GetSelection(), 1);
    EXPECT_EQ(home.CurrMaxSelected(), &home); // no child above the home
    EXPECT_EQ(home.GetNumSelectedControls(3, 5), 0);
    a.SetSelection(4, true);
    home.ResetSelectedList();
    EXPECT_EQ(a.GetSelection(), 1);
    EXPECT_EQ(home.GetSelection(), 2);
    const Home empty({});
    EXPECT_EQ(empty.CurrMaxSelected(), &empty);
}

TEST(CSelectableHome, TabDirectionFromModifiers) {
    using namespace PluginViewManager;
    struct Case {
        bool shift, alt;
        ENeighbors direction;
    };
    // Alt turns the horizontal direction into a vertical one, and Shift reverses whichever is
    // chosen.
    const Case cases[] = {{false, false, eRightNeighbor},
                          {true, false, eLeftNeighbor},
                          {false, true, eBelowNeighbor},
                          {true, true, eAboveNeighbor}};
    Home home({});
    for (const Case& c : cases) {
        ZCEventData event;
        event.SetKeyModifier(eShiftKey, c.shift);
        event.SetKeyModifier(eAltKey, c.alt);
        EXPECT_EQ(home.DirectionFromTabModifiers(&event), c.direction) << c.shift << c.alt;
    }
}

TEST(CSelectableHome, AssignmentKeepsTheThreeLevels) {
    Probe a(0, 5, 3);
    Home source({&a});
    source.SetHomeLevels(4, 4, 4);
    Home target({});
    target.SetHomeLevels(1, 1, 1);
    target = source;
    EXPECT_TRUE(target.IsThisYours(&a));
    // The child at 3 lies between the levels 1 and 4, so the answers differ only if the target
    // took over the children but kept its own levels. Copy construction, below, answers as the
    // source does.
    EXPECT_FALSE(target.IsSelected(&a) == source.IsSelected(&a)); // selected level 1 vs 4
    const Home copy(source);
    EXPECT_EQ(copy.IsSelected(&a), source.IsSelected(&a));
}
