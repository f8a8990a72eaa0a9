/*
 * Checks that a parameter proxy passes reads and writes on to its controller, refuses the writes
 * it must not make, and turns the others into undoable actions. Whether a write is recorded
 * depends on the owner passed with it: an owner without an undo stack, or no owner at all, means a
 * direct change. The fixture starts unrecorded, and a test switches recording on when it needs
 * actions to count. The controllers are built over one static parameter table, so definitions can
 * be compared by address, while values belong to each controller.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeString.h"
#include "sonvar/documents/ParameterProxyImp.h"
#include "sonvar/documents/UndoContext.h"
#include "tests/sonvar/documents/TestActionHistory.h"

namespace {

using Sonvar::ParameterDef;
using Sonvar::ParameterProxyImp;

// Static because the definitions in the table keep a pointer to the type; it has to live as long
// as they do.
Sonvar::ParameterTypeFloat& proxyTestFloat() {
    static Sonvar::ParameterTypeFloat type(u"", u"", 2, 0.0, 10.0, 0.0f);
    return type;
}
Sonvar::ParameterTypeString& proxyTestText() {
    static Sonvar::ParameterTypeString type(u"");
    return type;
}

/** Ids 0 and 1 in group 0, 0x10000 and 0x10001 in group 1, a read-only one, a string and one
    without a text form. */
const std::vector<ParameterDef>& proxyTestTable() {
    // Built once and never changed afterwards. The controllers are given its data pointer and the
    // key test compares addresses of its entries, so growing it later would break both.
    static const std::vector<ParameterDef> defs = [] {
        struct Row {
            int32_t id;
            const char* key;
            int32_t flags;
        };
        // The key "gain" appears twice, at index 0 and index 3, and "Pan" has a capital letter;
        // the key lookup test depends on both. Keep the order of the rows, since tests refer to
        // entries by index.
        const Row rows[] = {{0, "gain", 0}, {1, "Pan", 0}, {0x10000, "cutoff", 0}, {0x10001, "gain", 0},
                            {0x10002, "meter", 0x2}, {0x10003, "label", ParameterDef::kDataValued},
                            {0x10004, "hidden", ParameterProxyImp::kNoText}};
        std::vector<ParameterDef> made;
        for (const Row& row : rows) {
            ParameterDef def;
            const bool data = (row.flags & ParameterDef::kDataValued) != 0;
            // One branch needs the cast because pointers to two different derived types have no
            // common type in a conditional expression.
            def.set(row.id, u"Title", row.key, data ? static_cast<Sonvar::ParameterType*>(&proxyTestText()) : &proxyTestFloat(), 0,
                    row.flags, 0.0, 0.0);
            made.push_back(def);
        }
        return made;
    }();
    return defs;
}

/** A document whose context may supply an undo context. */
struct ProxyTestOwner final : Sonvar::IParameterEditOwner {
    // Null tells the proxy to apply an edit without recording it.
    Sonvar::SelectiveExecuterStack* undoContext() override { return undo; }
    Brimvale::String documentName() override { return Brimvale::String("Zone"); }
    Sonvar::SelectiveExecuterStack* undo = nullptr;
};

// Returns an initialized controller with one reference that the caller must release, usually right
// after handing it to a proxy.
Sonvar::ModuleController* newProxyTestController() {
    auto* controller = new Sonvar::ModuleController(Brimvale::FUID(0x9A0C7000, 1, 1, 1), int32_t(proxyTestTable().size()),
                                                    proxyTestTable().data(), nullptr);
    controller->initialize(nullptr);
    return controller;
}

/** A proxy over its own controller, recording into its own history when asked to. */
struct ProxyFixture : ::testing::Test {
    // The proxy holds its own reference by now, so the one from creation can go. From here on the
    // raw controller pointer is good only as long as the proxy is. This relies on the controller
    // being declared before the proxy.
    ProxyFixture() { controller->release(); }
    // The stack refers to the history, so it is released in the body, before the members are
    // destroyed.
    ~ProxyFixture() override { stack->release(); }
    void recordEdits() { owner.undo = stack; }
    Sonvar::ModuleController* controller = newProxyTestController();
    ParameterProxyImp proxy{controller};
    SonvarTesting::TestActionHistory history;
    Sonvar::SelectiveExecuterStack* stack = new Sonvar::SelectiveExecuterStack(&history);
    ProxyTestOwner owner;
};

TEST_F(ProxyFixture, ReadOnlyAndUnknownWritesAreRefused) {
    // Recording is on so that the empty history at the end means something: a refused write must
    // not leave an action behind either.
    recordEdits();
    const int32_t readOnly = 0x10002;
    EXPECT_EQ(proxy.setNormalizedValue(&owner, readOnly, 0, 0.5), -1);
    EXPECT_EQ(proxy.setParamPlain(&owner, readOnly, 0, 5.0), -1);
    EXPECT_EQ(proxy.setNormalizedValue(&owner, 0, ParameterProxyImp::kReadOnly, 0.5), -1) << "the call's flags count";
    // No row of the table has the id 77.
    EXPECT_EQ(proxy.setNormalizedValue(&owner, 77, 0, 0.5), -1);
    EXPECT_EQ(proxy.setParamString(&owner, readOnly, Brimvale::String("x"), 0), -1);
    EXPECT_EQ(proxy.normalizedValue(readOnly), 0.0);
    EXPECT_EQ(proxy.normalizedValue(0), 0.0);
    EXPECT_TRUE(history.actions.empty());

    // A proxy without a controller is allowed; it has no parameters and refuses writes.
    ParameterProxyImp empty(nullptr);
    EXPECT_EQ(empty.setNormalizedValue(&owner, 0, 0, 0.5), -1);
    EXPECT_EQ(empty.parameterCount(), 0);
}

TEST_F(ProxyFixture, StringsAreZeroTerminatedUtf16) {
    // The first pass writes directly and the second through an action; both have to leave the same
    // bytes.
    for (bool recorded : {false, true}) {
        if (recorded) recordEdits();
        const Brimvale::String text(recorded ? u"Lead" : u"Pad\u00e9");
        ASSERT_EQ(proxy.setParamString(&owner, 0x10003, text, 0), 0);
        Brimvale::FMemoryStream stream;
        ASSERT_EQ(proxy.getParamData(0x10003, &stream), 0);
        const std::u16string expected = recorded ? u"Lead" : u"Pad\u00e9";
        // The size includes the terminating zero: both texts have 4 characters, so (4 + 1) * 2 =
        // 10 bytes.
        ASSERT_EQ(stream.getSize(), int64_t((expected.size() + 1) * 2));
        // This constructor reads up to the terminator, so the size is asserted first.
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(stream.getData())), expected);
        Brimvale::String back;
        ASSERT_EQ(proxy.getParamString(0x10003, back), 0);
        EXPECT_EQ(std::u16string(back.text16()), expected);
    }
    // Only the second pass was recorded.
    EXPECT_EQ(history.actions.size(), 1u);
}

TEST_F(ProxyFixture, KeysAreFoundIgnoringCaseFromTheLastEntry) {
    // "GAIN" fits the entries at index 0 and 3 and finds 3, because the search runs backwards.
    // "gai" finds nothing, since a key has to match in full.
    const std::pair<const char*, const ParameterDef*> cases[] = {
        {"pan", &proxyTestTable()[1]},
        {"GAIN", &proxyTestTable()[3]},
        {"Cutoff", &proxyTestTable()[2]},
        {"gai", nullptr},
        {nullptr, nullptr},
    };
    for (auto [key, def] : cases) EXPECT_EQ(proxy.findParameterDefByKey(key), def) << (key ? key : "null");
}

TEST_F(ProxyFixture, TenWritesInAnOpenGroupAreOneAction) {
    recordEdits();
    {
        // While this group is open, writes join it instead of forming their own actions. The
        // commit must come before the scope ends and the history is checked.
        Sonvar::ExecuterGroup gesture(stack, 2, Brimvale::String("Drag"));
        for (int32_t i = 1; i <= 10; ++i) ASSERT_EQ(proxy.setNormalizedValue(&owner, 0, 0, 0.05 * i), 0);
        gesture.commit();
    }
    ASSERT_EQ(history.actions.size(), 1u);
    // The writes are gathered but not merged: ten steps from 0.05 to 0.5 stay ten executors in one
    // action.
    EXPECT_EQ(history.actions[0]->executorCount(), 10);
    EXPECT_EQ(proxy.normalizedValue(0), 0.5);
    // A write that changes nothing, and an unrecorded one, add no action.
    EXPECT_EQ(proxy.setNormalizedValue(&owner, 0, 0, 0.5), 0);
    // The flag suppresses only the recording; the value still changes, as the check for 0.25
    // shows.
    EXPECT_EQ(proxy.setNormalizedValue(&owner, 0, ParameterProxyImp::kNeverRecorded, 0.25), 0);
    EXPECT_EQ(history.actions.size(), 1u);
    EXPECT_EQ(proxy.normalizedValue(0), 0.25);
    // Each write outside a group is its own action, titled after parameter and document.
    EXPECT_EQ(proxy.setNormalizedValue(&owner, 1, 0, 0.75), 0);
    ASSERT_EQ(history.actions.size(), 2u);
    EXPECT_EQ(std::string(history.actions[1]->title().text8()), "'Title' of 'Zone' changed");
}

TEST_F(ProxyFixture, CopyParametersByIncludeAndExcludeLists) {
    // Lists of groups and ids end with -1, and a null list sets no condition.
    const int32_t group1[] = {1, -1};
    const int32_t id1[] = {1, -1};
    const int32_t cutoff[] = {0x10000, -1};
    struct Case {
        const char* name;
        const int32_t* excludedGroups;
        const int32_t* excludedIds;
        const int32_t* includedGroups;
        const int32_t* includedIds;
        std::vector<int32_t> copied;
    };
    // Without include lists each writable parameter is a candidate; with them, a match in either
    // list is enough. Exclusion wins over inclusion. In the last case group 1 brings 0x10000 and
    // 0x10001, id 1 brings 1, and the exclusion takes 0x10000 out again, leaving {1, 0x10001}.
    const Case cases[] = {
        {"everything", nullptr, nullptr, nullptr, nullptr, {0, 1, 0x10000, 0x10001}},
        {"group 1 excluded", group1, nullptr, nullptr, nullptr, {0, 1}},
        {"group 1 included", nullptr, nullptr, group1, nullptr, {0x10000, 0x10001}},
        {"group 1 and id 1 included, cutoff excluded", nullptr, cutoff, group1, id1, {1, 0x10001}},
    };
    const std::vector<int32_t> numeric = {0, 1, 0x10000, 0x10001};
    for (const Case& c : cases) {
        SonvarTesting::TestActionHistory copyHistory;
        auto* copyStack = new Sonvar::SelectiveExecuterStack(&copyHistory);
        ProxyTestOwner targetOwner;
        targetOwner.undo = copyStack;
        // A new target for each case, so values copied in an earlier case can't count as copied in
        // this one.
        auto* targetController = newProxyTestController();
        ParameterProxyImp target(targetController);
        targetController->release();
        // No owner, so preparing the source leaves no actions. The value 0.5 serves as the mark of
        // a copied parameter, because the numeric parameters start at 0.0.
        for (int32_t id : numeric) proxy.setNormalizedValue(nullptr, id, 0, 0.5);
        proxy.setParamString(nullptr, 0x10003, Brimvale::String("copied"), 0);

        ASSERT_TRUE(Sonvar::copyParameters(proxy, target, &targetOwner, copyStack, c.excludedGroups, c.excludedIds,
                                           c.includedGroups, c.includedIds))
            << c.name;
        std::vector<int32_t> copied;
        for (int32_t id : numeric) {
            if (target.normalizedValue(id) == 0.5) copied.push_back(id);
        }
        EXPECT_EQ(copied, c.copied) << c.name;
        EXPECT_EQ(target.normalizedValue(0x10002), 0.0) << "read-only values are not copied";
        // However many parameters are copied, the user gets a single action to undo.
        ASSERT_EQ(copyHistory.actions.size(), 1u) << c.name;
        EXPECT_EQ(std::string(copyHistory.actions[0]->title().text8()), "Copy parameters");
        copyStack->release();
    }
}

TEST_F(ProxyFixture, TextsOfDataParametersGoThroughTheirValueObjects) {
    for (bool recorded : {false, true}) {
        if (recorded) recordEdits();
        const Brimvale::String text(recorded ? u"Bass" : u"Lead\u00e9");
        ASSERT_EQ(proxy.setParamText(&owner, 0x10003, text), 0);
        Brimvale::String back;
        ASSERT_EQ(proxy.getParamString(0x10003, back), 0);
        EXPECT_EQ(std::u16string(back.text16()), std::u16string(text.text16()));
        Brimvale::String shown;
        ASSERT_EQ(proxy.getParamText(0x10003, shown), 0);
        EXPECT_EQ(std::u16string(shown.text16()), std::u16string(text.text16()));
    }
    ASSERT_EQ(history.actions.size(), 1u) << "the recorded write is one data edit";
    // Goes back to the text of the first pass. That write was not recorded, yet the recorded one
    // kept its result as the old value.
    history.actions[0]->rollBack();
    Brimvale::String undone;
    proxy.getParamText(0x10003, undone);
    EXPECT_EQ(std::u16string(undone.text16()), u"Lead\u00e9");

    Brimvale::String none;
    EXPECT_EQ(proxy.getParamText(0x10004, none), -1) << "no text form";
    EXPECT_EQ(proxy.setParamText(&owner, 0x10004, Brimvale::String("1")), -1);
    EXPECT_EQ(proxy.getParamText(77, none), -1);
    // The text is read as a plain value, so "5" ends up as 5.0 and not as a normalized number.
    ASSERT_EQ(proxy.setParamText(&owner, 0, Brimvale::String("5")), 0) << "a numeric one parses through its type";
    EXPECT_EQ(proxy.getParamPlain(0), 5.0);
}

TEST_F(ProxyFixture, ReadsForwardToTheControllerAndFailWithoutOne) {
    proxy.setParamPlain(nullptr, 0x10000, 0, 4.0);
    Brimvale::String text;
    ASSERT_EQ(proxy.valueToText(0x10000, text, proxy.normalizedValue(0x10000)), 0);
    // Text leads to a normalized value, which has to be converted again to get back to the plain
    // 4.0.
    double parsed = 0;
    ASSERT_EQ(proxy.textToValue(0x10000, u"4", parsed), 0);
    EXPECT_DOUBLE_EQ(proxy.toPlainValue(0x10000, parsed), 4.0);
    // Passing -1 as the second argument reads the current value.
    EXPECT_DOUBLE_EQ(proxy.toNormalizedValue(0x10000, 4.0), proxy.normalizedValueAt(0x10000, -1));
    Brimvale::Kmx::ParameterInfo info{};
    // Takes a position in the table, not an id: there is no id 2, but there is a third row. 99
    // lies past the seven rows.
    EXPECT_EQ(proxy.describeParameter(2, info), 0);
    EXPECT_EQ(proxy.describeParameter(99, info), Brimvale::kInvalidArgument);

    ParameterProxyImp empty(nullptr);
    Brimvale::FMemoryStream stream;
    double value = 0;
    EXPECT_EQ(empty.describeParameter(0, info), -1);
    EXPECT_EQ(empty.valueToText(0, text, 0.5), -1);
    EXPECT_EQ(empty.textToValue(0, u"1", value), -1);
    EXPECT_EQ(empty.getParamDataAt(0x10003, &stream, 0), -1);
    EXPECT_EQ(empty.getParamText(0, text), -1);
    // A conversion returns its result directly and has no error code to give, so it answers 0.0
    // when there is no controller.
    EXPECT_EQ(empty.toPlainValue(0, 0.5), 0.0);
    EXPECT_EQ(empty.findParameterDef(0), nullptr);
}

} // namespace
