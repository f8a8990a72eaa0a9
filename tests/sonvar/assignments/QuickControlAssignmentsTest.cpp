/*
 * Checks lists of quick-control assignments without an engine or a document tree: storing and
 * restoring, path texts, copying and comparing, dropping unresolved entries and announcing
 * changes, and also the text and packed number that refer to a quick control. Entries come from
 * one helper and go into a list whose holder releases it. References are counted by hand:
 * addAssignment takes over the caller's reference, while insertAssignment adds its own and leaves
 * the caller's to be released.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brimvale/base/ChildChangedEvent.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/Observer.h"
#include "sonvar/assignments/QuickControlAssignmentsDoc.h"
#include "sonvar/documents/DocumentInterfaces.h"

namespace {

using Sonvar::QuickControlAssignmentDoc;
using Sonvar::QuickControlAssignmentsDoc;

// Releases the list even when an ASSERT_ macro leaves the test early, since that is a plain return
// and destructors still run.
struct Holder {
    QuickControlAssignmentsDoc* list = new QuickControlAssignmentsDoc(4);
    ~Holder() { list->release(); }
};

/** The kinds and masks of the events a list sends. */
struct Kinds final : Brimvale::Observer {
    // Events that are not document events carry no mask and are recorded with 0, as the
    // child-changed event in the expected list below shows.
    int32_t notify(void*, const Brimvale::SubjectEvent* event) override {
        const auto* doc = dynamic_cast<const Sonvar::DocEvent*>(event);
        seen.push_back({event->getType(), doc != nullptr ? doc->mask() : 0});
        return 0;
    }
    std::vector<std::pair<int32_t, uint64_t>> seen;
};

// The minimum and type id are set to values of their own, so a restore or comparison has something
// to lose. The caller holds the only reference until a list takes it.
QuickControlAssignmentDoc* entry(const char* path, bool bypass = false) {
    auto* a = new QuickControlAssignmentDoc;
    a->setPath(Brimvale::String(path));
    a->bypass = bypass;
    a->minValue = 0.1;
    a->typeId = Brimvale::FUID(1, 2, 3, 4);
    return a;
}

TEST(QuickControlAssignmentsTest, StoredListsRestoreInOrderRefuseGapsAndStopAtANonNumberKey) {
    Holder stored;
    stored.list->addAssignment(entry("0/@par:31", true));
    stored.list->addAssignment(entry("1/@par:2"));
    Brimvale::FAttributes* tree = new Brimvale::FAttributes;
    ASSERT_TRUE(stored.list->storeAttributes(*tree));
    Holder restored;
    ASSERT_TRUE(restored.list->restoreAttributes(*tree));
    ASSERT_EQ(restored.list->getAssignmentCount(), 2);
    // Bypass is checked on its own because isEqual leaves it out and would not notice its loss.
    EXPECT_TRUE(restored.list->getAssignment(0)->bypass);
    EXPECT_EQ(restored.list->getAssignment(0)->typeId, Brimvale::FUID(1, 2, 3, 4));
    EXPECT_TRUE(restored.list->isEqual(stored.list));
    tree->release();

    struct Case {
        std::vector<std::string> keys;
        bool restores;
        int32_t count;
    };
    // "0", "2" stops at the gap and fails with one entry kept. In the second case "x" ends the
    // reading successfully, so the valid "2" behind it is never reached and the count stays 2.
    for (const Case& c : {Case{{"0", "2"}, false, 1}, Case{{"0", "1", "x", "2"}, true, 2}, Case{{"1"}, false, 0}}) {
        Brimvale::FAttributes* keyed = new Brimvale::FAttributes;
        auto* list = new Brimvale::FAttributes;
        for (const std::string& key : c.keys) list->addAttributes(key.c_str(), new Brimvale::FAttributes);
        keyed->setObject("assignments", list, Brimvale::FAttributes::kOwned);
        Holder target;
        EXPECT_EQ(target.list->restoreAttributes(*keyed), c.restores) << c.keys.size();
        EXPECT_EQ(target.list->getAssignmentCount(), c.count) << c.keys.size();
        keyed->release();
    }
}

TEST(QuickControlAssignmentsTest, AParameterWithoutTargetIsStoredByItsId) {
    auto* a = new QuickControlAssignmentDoc;
    // With a parameter id but no target, the path is built from the id in hex: 26 gives "@id:1a".
    // Without an id, the text that was set is printed instead, as the end of the test shows.
    a->setTarget(nullptr, 26);
    EXPECT_EQ(std::string(Brimvale::String(a->printPath(nullptr)).text8()), "@id:1a");
    Brimvale::FAttributes* tree = new Brimvale::FAttributes;
    ASSERT_TRUE(a->storeAttributes(*tree));
    Brimvale::String stored;
    ASSERT_TRUE(tree->getString("Assign", stored));
    EXPECT_EQ(std::string(stored.text8()), "@id:1a");
    EXPECT_EQ(tree->getAttributes("Scope"), nullptr) << "no scope is written";
    tree->release();
    a->setTarget(nullptr, Sonvar::kNoParameterId);
    a->setPath(Brimvale::String("kept"));
    EXPECT_EQ(std::string(Brimvale::String(a->printPath(nullptr)).text8()), "kept");
    a->release();
}

TEST(QuickControlAssignmentsTest, CopiesAndComparisonsLeaveTheBypassOut) {
    Holder a;
    Holder b;
    a.list->addAssignment(entry("0/@par:31", true));
    b.list->addAssignment(entry("0/@par:31", false));
    EXPECT_TRUE(a.list->isEqual(b.list));
    b.list->getAssignment(0)->typeId = Brimvale::FUID(9, 9, 9, 9);
    EXPECT_FALSE(a.list->isEqual(b.list));
    Sonvar::IObjectDoc* copy = a.list->clone(nullptr);
    // This is a second view of the same object, not another reference, so the single release of
    // the copy covers both.
    auto* copied = Sonvar::docOfClass<QuickControlAssignmentsDoc, Sonvar::IObjectDoc>(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->getAssignment(0)->bypass) << "a copy starts switched on";
    EXPECT_TRUE(copied->isEqual(a.list));
    copy->release();
}

TEST(QuickControlAssignmentsTest, UnresolvedEntriesAreKeptOrRemovedByTheirPath) {
    Holder held;
    // Nothing can resolve against a null root, so what differs between the calls is only which
    // failures are removed. The count stays 3 when the first failure ends the pass, drops to 2
    // when just "9/8", which has no "@par:" part, is removed, and then to 0 when the last flag is
    // false.
    held.list->addAssignment(entry("9/@par:31"));
    held.list->addAssignment(entry("9/8"));
    held.list->addAssignment(entry("7/@par:2"));
    EXPECT_FALSE(held.list->resolveTargets(nullptr, false, false)) << "without keepGoing the first failure ends it";
    EXPECT_EQ(held.list->getAssignmentCount(), 3);
    EXPECT_FALSE(held.list->resolveTargets(nullptr, true, true));
    ASSERT_EQ(held.list->getAssignmentCount(), 2) << "only the entry without a parameter path goes";
    EXPECT_EQ(std::string(Brimvale::String(held.list->getAssignment(1)->pathText()).text8()), "7/@par:2");
    EXPECT_FALSE(held.list->resolveTargets(nullptr, true, false));
    EXPECT_EQ(held.list->getAssignmentCount(), 0);
}

TEST(QuickControlAssignmentsTest, EntriesAreChildrenWhoseArrivalDepartureAndChangesTheListAnnounces) {
    Holder held;
    Kinds kinds;
    held.list->addObserver(&kinds);
    QuickControlAssignmentDoc* first = entry("0/@par:31");
    QuickControlAssignmentDoc* second = entry("1/@par:2");
    held.list->addAssignment(first);
    // Clamping -4 to 0 puts this entry in front and moves the first one to index 1, which is the
    // entry removed further down.
    EXPECT_EQ(held.list->insertAssignment(-4, second), 0) << "the index is clamped";
    second->release();
    EXPECT_EQ(first->getParent(), held.list->self());
    auto* plain = new Sonvar::ParameterAssignmentDoc;
    EXPECT_EQ(held.list->insertAssignment(0, plain), -1) << "only quick-control assignments";
    EXPECT_EQ(held.list->insertAssignment(0, nullptr), -1);
    // A refused entry stays with the caller, who still has to release it.
    plain->release();

    first->setName(Brimvale::String("renamed"));
    EXPECT_FALSE(held.list->removeAssignment(2));
    ASSERT_TRUE(held.list->removeAssignment(1));
    EXPECT_EQ(held.list->getAssignmentCount(), 1);
    // Two arrivals, the renaming passed on as a child's change, and one departure. The refused
    // insertions and the removal at an index equal to the count leave no event.
    const std::vector<std::pair<int32_t, uint64_t>> expected = {{Sonvar::ChildAddedEvent::kKind, 0x20000},
                                                                 {Sonvar::ChildAddedEvent::kKind, 0x20000},
                                                                 {Brimvale::SubjectEvent::kChildChanged, 0},
                                                                 {Sonvar::ChildRemovedEvent::kKind, 0x400000}};
    EXPECT_EQ(kinds.seen, expected) << "an entry's change of parent is not passed on";
    // The observer is a local declared after the holder and so is destroyed first; it has to leave
    // the list before that.
    held.list->removeObserver(&kinds);
}

TEST(QuickControlAssignmentsTest, ReferenceTextsAndPackedSources) {
    const Brimvale::FUID id(0x0123ABCD, 0x89EF4567, 0x00000001, 0xFEDCBA98);
    const std::string text = Sonvar::formatQuickControlRef(3, id);
    // The id is written as four words of eight hex digits with leading zeros, so the third word,
    // 1, appears as 00000001.
    EXPECT_EQ(text, "QC# 3 0123ABCD89EF456700000001FEDCBA98");
    int32_t index = -1;
    Brimvale::FUID parsed;
    ASSERT_TRUE(Sonvar::parseQuickControlRef(text.c_str(), index, parsed));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(parsed, id);
    EXPECT_TRUE(Sonvar::parseQuickControlRef(Sonvar::formatQuickControlRef(10, id).c_str(), index, parsed));
    EXPECT_EQ(index, 10);
    // In turn: a wrong prefix, a prefix with nothing after it, 31 digits instead of 32, a digit
    // that is not hex, and letters where the index belongs.
    for (const char* bad : {"QD# 3 0123ABCD89EF456700000001FEDCBA98", "QC#", "QC# 3 0123ABCD89EF456700000001FEDCBA9",
                            "QC# 3 0123ABCD89EF456700000001FEDCBA9Z", "QC#xx 0123ABCD89EF456700000001FEDCBA98"})
        EXPECT_FALSE(Sonvar::parseQuickControlRef(bad, index, parsed)) << bad;

    struct Case {
        int32_t value, level, index;
    };
    // The low four bits are the index and the rest, with its sign, is the level: 0x25 splits into
    // 2 and 5, and -16 into -1 and 0.
    for (const Case& c : {Case{0x25, 2, 5}, Case{-16, -1, 0}, Case{0x0F, 0, 15}}) {
        int32_t level = 0;
        int32_t qc = 0;
        Sonvar::decodeQuickControlSource(c.value, level, qc);
        EXPECT_EQ(level, c.level) << c.value;
        EXPECT_EQ(qc, c.index) << c.value;
    }
}

} // namespace
