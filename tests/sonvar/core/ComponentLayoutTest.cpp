/*
 * Checks a ComponentLayout through its working life: parameter tables and component groups go in,
 * the group index and id hash are built over them, then lookups, default values and ownership are
 * tested. Tables come from small builders, and a group's parameters are found under its number
 * shifted left by 16 plus their own id. ProbeComponent stands in for a real component, recording
 * the values it receives in a per-object list and its destructions in a static counter. The last
 * test has several threads ask for one layout at the same moment.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "sonvar/core/ComponentLayout.h"

namespace {

using Sonvar::ComponentBase;
using Sonvar::ComponentLayout;
using Sonvar::ParameterDef;

/** Records the values it is given and counts its destructions. */
class ProbeComponent : public Sonvar::Component<ProbeComponent> {
public:
    ~ProbeComponent() override { ++destroyed; }
    void setParameter(int32_t id, double value) override { set.emplace_back(id, value); }
    std::vector<std::pair<int32_t, double>> set;
    // Shared by all instances and by every test in the process, so a test that reads it must reset
    // it first.
    static inline int destroyed = 0;
};

std::vector<ParameterDef> layoutTable(std::initializer_list<std::tuple<int32_t, double, int32_t>> entries) {
    std::vector<ParameterDef> defs;
    for (const auto& [id, defaultValue, flags] : entries) {
        ParameterDef def;
        def.id = id;
        def.key = "P";
        def.defaultNormalized = defaultValue;
        def.flags = flags;
        defs.push_back(def);
    }
    return defs;
}

// Yields ids 0 to count - 1 with default 0.0 and no flags; a count of 0 gives an empty table.
std::vector<ParameterDef> layoutIds(int32_t count) {
    std::vector<ParameterDef> defs;
    for (int32_t i = 0; i < count; ++i) defs.push_back(layoutTable({{i, 0.0, 0}})[0]);
    return defs;
}

/** The layer kind's shape: six own parameters, five groups, two sharing a list name. */
ComponentLayout* layerLikeLayout() {
    auto* layout = new ComponentLayout(Brimvale::FUID{1, 2, 3, 4});
    const std::vector<ParameterDef> own = layoutIds(6);
    layout->addParameters(own.data(), int32_t(own.size()));
    const std::vector<ParameterDef> group = layoutIds(8);
    layout->addComponentGroup("VoiceManager", 1, group.data(), 8, "Shared");
    layout->addComponentGroup("QuickControl", 2, group.data(), 8, "Shared");
    layout->addComponentGroup("SNAControl", 3, group.data(), 8, "Other");
    layout->addComponentGroup("VariationGroups", 4, group.data(), 8, nullptr);
    layout->addComponentGroup("MidiControllerFilter", 5, group.data(), 8, "");
    // Both indexes are built after the last group is added, so they cover all five groups.
    layout->buildGroupIndex();
    layout->buildIdHash();
    return layout;
}

TEST(ComponentLayoutTest, GroupsGetUnitsIdsAndSharedProgramLists) {
    std::unique_ptr<ComponentLayout> layout(layerLikeLayout());
    // Indexed by unit id, holding positions in units(): unit 1 is units()[0], while unit 0 has no
    // group and reads -1.
    EXPECT_EQ(layout->groupIndex(), (std::vector<int32_t>{-1, 0, 1, 2, 3, 4}));
    const ParameterDef* entry = layout->findParameter(0x10005);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->unitId, 1);
    EXPECT_EQ(layout->findParameter(5)->unitId, 0); // own parameters keep theirs
    ASSERT_EQ(layout->programLists().size(), 2u);
    // The first two groups name "Shared" and get list 0, "Other" gets list 1; a null name and an
    // empty one both mean no list, -1.
    const std::vector<int32_t> listIds{0, 0, 1, -1, -1};
    for (size_t i = 0; i < listIds.size(); ++i) EXPECT_EQ(layout->units()[i].programListId, listIds[i]) << i;
    EXPECT_EQ(std::u16string(layout->units()[0].name), u"VoiceManager");
    EXPECT_EQ(layout->units()[0].parentUnitId, -1);
    EXPECT_EQ(layout->getUnitIndex(0), -1);
    EXPECT_EQ(layout->getUnitIndex(-1), -1);
    EXPECT_EQ(layout->getUnitIndex(6), -1);
}

TEST(ComponentLayoutTest, TheIdHashFindsEveryIdAndAnswersMinusOneForForeignIds) {
    // Each count is split between own and group parameters: 0 leaves the layout empty, 1 puts its
    // single parameter in the group, 2000 gives 1000 to each.
    for (int32_t count : {0, 1, 10, 300, 2000}) {
        ComponentLayout layout(Brimvale::FUID{});
        const std::vector<ParameterDef> own = layoutIds(count / 2);
        layout.addParameters(own.data(), int32_t(own.size()));
        const std::vector<ParameterDef> group = layoutIds(count - count / 2);
        layout.addComponentGroup("G", 3, group.data(), int32_t(group.size()), nullptr);
        layout.buildGroupIndex();
        layout.buildIdHash();
        ASSERT_GE(layout.hashMultiplier(), 0) << count;
        for (size_t i = 0; i < layout.parameters().size(); ++i)
            ASSERT_EQ(layout.findParameterIndex(layout.parameters()[i].id), int32_t(i)) << count;
        // Two ids of groups never added, a negative one, and one past group 3's last id: for count
        // 10 that group ends at 0x30004 and 0x3000A is asked.
        for (int32_t foreign : {0x70001, 0x10003, -5, 0x30000 + count})
            EXPECT_EQ(layout.findParameterIndex(foreign), -1) << count << " " << foreign;
    }
}

TEST(ComponentLayoutTest, TenOwnIdsHashToTheirOwnSlots) {
    ComponentLayout layout(Brimvale::FUID{});
    const std::vector<ParameterDef> own = layoutIds(10);
    layout.addParameters(own.data(), 10);
    layout.buildIdHash();
    EXPECT_EQ(layout.hashTableSize(), 16u);
    EXPECT_EQ(layout.hashMultiplier(), 37);
    EXPECT_EQ(layout.findParameterIndex(7), 7);
    EXPECT_EQ(layout.findParameterIndex(0x10003), -1); // lands on entry 8's slot
}

TEST(ComponentLayoutTest, DefaultsSkipDataParametersAndOtherGroups) {
    ComponentLayout layout(Brimvale::FUID{});
    const std::vector<ParameterDef> first = layoutTable({{1, 0.25, 0}, {2, 0.5, ParameterDef::kDataValued}, {3, 0.75, 0}});
    // Reuses id 1 in another group, so a default of 0.9 in the probe would show that the groups
    // were mixed up.
    const std::vector<ParameterDef> second = layoutTable({{1, 0.9, 0}});
    layout.addComponentGroup("A", 1, first.data(), 3, nullptr);
    layout.addComponentGroup("B", 2, second.data(), 1, nullptr);
    layout.buildGroupIndex();
    layout.buildIdHash();
    ProbeComponent probe;
    // The probe receives the ids of the group's own table, 1 and 3, not the combined 0x10001 and
    // 0x10003.
    layout.applyDefaults(probe, 1);
    EXPECT_EQ(probe.set, (std::vector<std::pair<int32_t, double>>{{1, 0.25}, {3, 0.75}}));
}

TEST(ComponentLayoutTest, AReplacedDefaultIsDeletedOnceAndFreshInstancesAreNotDefaults) {
    ProbeComponent::destroyed = 0;
    {
        // Declared first in the inner scope and therefore destroyed last, which lets the final
        // count include the default the layout owns.
        ComponentLayout layout(Brimvale::FUID{});
        const std::vector<ParameterDef> group = layoutTable({{4, 0.5, 0}});
        layout.addComponentGroup("A", 1, group.data(), 1, nullptr);
        layout.buildGroupIndex();
        auto* first = new Sonvar::DefaultComponent<ProbeComponent>;
        layout.setDefaultComponent(1, first);
        EXPECT_EQ(first->set, (std::vector<std::pair<int32_t, double>>{{4, 0.5}}));
        // The layout owns what it accepted, so replacing it deletes the old object; first dangles
        // from here on.
        layout.setDefaultComponent(1, new Sonvar::DefaultComponent<ProbeComponent>);
        EXPECT_EQ(ProbeComponent::destroyed, 1);
        ComponentBase* shared = layout.getDefaultComponent(1);
        ASSERT_NE(shared, nullptr);
        EXPECT_TRUE(shared->isDefault());
        std::unique_ptr<ComponentBase> fresh(shared->createInstance());
        EXPECT_FALSE(fresh->isDefault());
        EXPECT_TRUE(static_cast<ProbeComponent*>(fresh.get())->set.empty()); // its constructor's values
        EXPECT_EQ(layout.getDefaultComponent(2), nullptr);
        // Lives on the stack, so a layout that took ownership of it for the unknown unit 9 would
        // delete an object that was never on the heap.
        ProbeComponent unowned;
        layout.setDefaultComponent(9, &unowned); // no unit: kept by the caller
        EXPECT_TRUE(unowned.set.empty());
    }
    EXPECT_EQ(ProbeComponent::destroyed, 4); // fresh, unowned, then the layout's default once
}

TEST(ComponentLayoutTest, AKindsLayoutIsBuiltOnceForThreadsAskingTogether) {
    std::atomic<ComponentLayout*> published{nullptr};
    Brimvale::Base::Thread::FLock lock;
    std::atomic<int> builds{0};
    std::vector<ComponentLayout*> answers(4);
    std::vector<std::thread> threads;
    // answers already has its full size, so each thread writes an element of its own without
    // locking; i is captured by value because the loop goes on changing it.
    for (size_t i = 0; i < answers.size(); ++i)
        threads.emplace_back([&, i] {
            answers[i] = ComponentLayout::publishedOnce(published, lock, [&] {
                ++builds;
                auto* layout = new ComponentLayout(Brimvale::FUID{});
                layout->buildIdHash();
                return layout;
            });
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(builds.load(), 1);
    for (ComponentLayout* answer : answers) EXPECT_EQ(answer, published.load());
    // publishedOnce leaves the layout in published, and the test deletes it once, though four
    // answers point to it.
    delete published.load();
}

} // namespace
