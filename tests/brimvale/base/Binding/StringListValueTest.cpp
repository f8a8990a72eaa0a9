/*
 * Exercises values whose integer is an index into a list of strings, along with a bounded recent
 * list and a plain string value. Adding, prepending, removing and typing text change the entries
 * or the index, and the tests check that the two stay in step. An owner or recorder is attached
 * where it matters who hears of a change.
 */
#include "brimvale/base/Binding/StringListValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brimvale/base/Binding/RecentStringListValue.h"
#include "brimvale/base/Binding/StringValue.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/UpdateHandler.h"
#include "tests/brimvale/base/Binding/BindingTestSupport.h"

using namespace Brimvale;
using namespace Brimvale::Binding;
using namespace bindingtest;

namespace {

std::vector<std::u16string> entriesOf(StringListValue& list) {
    std::vector<std::u16string> entries;
    // Copies the texts out, so the result does not depend on the list's storage when the list
    // changes later.
    for (int32_t i = 0; i < list.getCount(); ++i)
        entries.emplace_back(list.getStringAt(i));
    return entries;
}

} // namespace

TEST(StringListValue, AddingTheFirstEntrySelectsIt) {
    StringListValue list;
    // -1 marks an empty list. The first entry moves the index to 0, later ones leave it alone and
    // raise the maximum to count - 1, and removing everything returns it to -1.
    EXPECT_EQ(list.getIntValue(), -1);
    EXPECT_EQ(textOf(list), "");
    list.addString(u"one");
    EXPECT_EQ(list.getIntValue(), 0);
    EXPECT_EQ(textOf(list), "one");
    list.addString(u"two");
    EXPECT_EQ(list.getIntValue(), 0);
    EXPECT_EQ(list.getIntMax(), 1);

    list.removeAllStrings();
    EXPECT_EQ(list.getIntValue(), -1);
    EXPECT_EQ(textOf(list), "");
}

TEST(StringListValue, SortedInsertionPrependingAndTextInput) {
    StringListValue sorted;
    for (const char16_t* text : {u"b", u"a", u"c"})
        sorted.addStringSorted(text);
    EXPECT_EQ(entriesOf(sorted), (std::vector<std::u16string>{u"a", u"b", u"c"}));

    StringListValue list;
    CountingOwner owner;
    list.setOwner(&owner, 0, 0);
    for (const char16_t* text : {u"x", u"y", u"z"})
        list.addString(text);
    list.setIntValue(1);
    // The selection follows its text, not its position: "y" moves from index 1 to 2 when "w" goes
    // in front.
    list.prependString(u"w");
    EXPECT_EQ(list.getIntValue(), 2);
    EXPECT_EQ(textOf(list), "y");

    // Text that matches no entry is ignored. The empty message list also shows that adding,
    // prepending and setIntValue did not tell the owner; the matching "z" does.
    list.fromString(u"nothing");
    EXPECT_EQ(list.getIntValue(), 2);
    EXPECT_TRUE(owner.messages.empty());
    list.fromString(u"z");
    EXPECT_EQ(list.getIntValue(), 3);
    EXPECT_EQ(owner.messages.size(), 1u);

    // The list holds w, x, y, z, so 4 is one past the end. Bad indices return false or null and
    // change nothing.
    EXPECT_FALSE(list.setStringAt(4, u"v"));
    EXPECT_FALSE(list.removeStringAt(-1));
    EXPECT_EQ(list.getStringAt(9), nullptr);
    EXPECT_TRUE(list.removeStringAt(3));
    EXPECT_EQ(list.getIntValue(), 2); // pulled back to the last entry
}

TEST(StringListValue, AttributesCarryTheEntries) {
    StringListValue list;
    list.addString(u"a");
    list.addString(u"b");
    list.setIntValue(1);
    FAttributes attributes;
    ASSERT_TRUE(list.storeAttributes(&attributes));
    StringListValue back;
    ASSERT_TRUE(back.restoreAttributes(&attributes));
    EXPECT_EQ(entriesOf(back), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(back.getIntValue(), 1);
}

TEST(RecentStringListValue, NewestFirstWithinTheMaximum) {
    RecentStringListValue recent(3);
    for (const char16_t* text : {u"A", u"B", u"C", u"D"})
        recent.addString(text);
    // The maximum is 3, so adding "D" pushes out "A", the oldest.
    EXPECT_EQ(entriesOf(recent), (std::vector<std::u16string>{u"D", u"C", u"B"}));
    // A known text moves to the front and is not stored twice, so nothing drops off the end.
    recent.addString(u"B");
    EXPECT_EQ(entriesOf(recent), (std::vector<std::u16string>{u"B", u"D", u"C"}));
    // Lowering the maximum cuts the older entries at once, without waiting for the next add.
    recent.setMaxRecent(1);
    EXPECT_EQ(entriesOf(recent), (std::vector<std::u16string>{u"B"}));
}

TEST(StringValue, SameTextSendsNothing) {
    UpdateHandler::instance(); // dependents are kept by the handler
    auto* value = new StringValue;
    Recorder recorder;
    value->addDependent(&recorder);
    // Immediate delivery lets the count be checked without flushing the handler; a message for the
    // repeated text would make it 2.
    value->setImmediateChanges(true);
    EXPECT_EQ(value->getIntValue(), 0);
    value->setString(u"text");
    value->setString(u"text");
    EXPECT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(value->getIntValue(), 1);
    EXPECT_EQ(value->getValueType(), 3);
    value->removeDependent(&recorder);
    value->release();
}
