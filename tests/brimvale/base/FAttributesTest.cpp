/*
 * Tests the named attribute set: replacing and appending entries, conversions, object ownership,
 * lists with read cursors, shared storage, cloning, comparison and creation through the class
 * factory. Lookups by name stop at the first match, which decides what a getter sees when a name
 * occurs twice. Lists keep a read position between calls, so the results of the cursor tests
 * depend on call order. Ownership modes decide who releases an object, and the tests release just
 * what remains theirs.
 */
#include "brimvale/base/FAttributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/CmRational.h"
#include "brimvale/base/CmString.h"
#include "brimvale/base/FAttrVariant.h"
#include "brimvale/base/FIntList.h"
#include "brimvale/base/FStringList.h"
#include "brimvale/base/String.h"

using namespace Brimvale;

TEST(FAttributes, ReplaceKeepsOneEntryAndAddAppendsAnother) {
    FAttributes set;
    set.setInt("a", 1);
    // Setting under an existing name replaces the entry even when the kind changes, so the count
    // stays at 1.
    set.setFloat("a", 2.5);
    EXPECT_EQ(set.countAttributes(), 1);
    double number = 0;
    EXPECT_TRUE(set.getFloat("a", number));
    EXPECT_EQ(number, 2.5);
    // addString8 does not look for the name first. The text lies behind the double and can be
    // reached only once the first "a" is removed.
    set.addString8("a", "x");
    EXPECT_EQ(set.countAttributes(), 2);
    EXPECT_EQ(set.getString8("a"), nullptr); // the first "a" is the double
    set.removeAttribute("a");
    EXPECT_STREQ(set.getString8("a"), "x");

    set.setInt("Name", 1);
    set.setInt("name", 2);
    int64_t value = 0;
    EXPECT_TRUE(set.getInt64("Name", value));
    EXPECT_EQ(value, 1);
    // Names are compared with case: "Name" and "name" are two entries, and "NAME" matches neither.
    EXPECT_FALSE(set.hasAttribute("NAME"));
    EXPECT_FALSE(set.setString8("name", nullptr)); // null text removes
    EXPECT_FALSE(set.hasAttribute("name"));
}

TEST(FAttributes, GettersConvertBetweenKinds) {
    FAttributes set;
    set.setString8("digits", "  42abc");
    set.setString8("letters", "none");
    set.setFloat("double", 2.75);
    set.setInt("integer", 3);
    set.setInt("negative", -1);
    set.setObject("object", new CmRational(1, 2), FAttributes::kOwned);

    // Expected answers of both number getters for one entry; a number is compared only when its
    // flag is true.
    struct Case {
        const char* name;
        bool asInteger;
        int64_t integer;
        bool asDouble;
        double number;
    };
    const Case cases[] = {
        {"digits", true, 42, true, 42.0},
        {"letters", false, 0, false, 0},
        {"double", true, 2, true, 2.75},
        {"integer", true, 3, true, 3.0},
        {"object", false, 0, false, 0},
        {"absent", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        // With -99 preset, a getter that fails but still writes its output would be caught. For
        // "letters" both calls return false and both variables must stay at -99.
        int64_t integer = -99;
        double number = -99;
        EXPECT_EQ(set.getInt64(c.name, integer), c.asInteger) << c.name;
        EXPECT_EQ(set.getFloat(c.name, number), c.asDouble) << c.name;
        EXPECT_EQ(integer, c.asInteger ? c.integer : -99) << c.name;
        EXPECT_EQ(number, c.asDouble ? c.number : -99) << c.name;
    }
    bool flag = true;
    EXPECT_TRUE(set.getBool("negative", flag));
    // A stored -1 reads as false although the call succeeds, so getBool is not a plain test for
    // non-zero.
    EXPECT_FALSE(flag);
    String text;
    // Numbers are not turned into text: an integer entry refuses a string read.
    EXPECT_FALSE(set.getString("integer", text));
    set.setString16("wide", u"\u00e9t\u00e9");
    EXPECT_TRUE(set.getString("wide", text));
    EXPECT_TRUE(text.isWide());
}

TEST(FAttributes, DoublesBeyondTheIntegerRangeSaturate) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
    struct Case {
        double stored;
        int64_t wide;
        int32_t narrow;
    };
    // The 64-bit result is clamped: 9.3e18 lies above the maximum of about 9.22e18 and gives kMax,
    // NaN gives 0, and -2.5 is cut toward zero to -2. The 32-bit result is the clamped 64-bit
    // value with its upper half dropped, not a second clamp, so kMax becomes -1 and kMin becomes
    // 0.
    const Case cases[] = {
        {1e300, kMax, int32_t(kMax)}, {-1e300, kMin, int32_t(kMin)}, {INFINITY, kMax, int32_t(kMax)},
        {std::nan(""), 0, 0},         {9.3e18, kMax, int32_t(kMax)}, {-2.5, -2, -2},
    };
    for (const Case& c : cases) {
        FAttributes set;
        set.setFloat("x", c.stored);
        // No row expects 1, so an output that was never written fails the comparison.
        int64_t wide = 1;
        int32_t narrow = 1;
        ASSERT_TRUE(set.getInt64("x", wide));
        ASSERT_TRUE(set.getInt32("x", narrow));
        EXPECT_EQ(wide, c.wide) << c.stored;
        EXPECT_EQ(narrow, c.narrow) << c.stored;
    }
}

TEST(FAttributes, ObjectsFollowTheirOwnershipMode) {
    auto* shared = new CmRational(1, 3);
    {
        FAttributes set;
        set.setObject("shared", shared, FAttributes::kShared);
        // kPlain stores the bare pointer without counting a reference, so the test must keep the
        // object alive while the entry exists.
        set.setObject("plain", shared, FAttributes::kPlain);
        CmObject* got = set.getObject("shared", "CmRational");
        ASSERT_EQ(got, shared);
        // getObject hands out a reference of its own. Without this release the final count would
        // not reach 0.
        got->release();
        // The class name acts as a filter: an object of another class is reported as null.
        EXPECT_EQ(set.getObject("shared", "CmString"), nullptr);
        // Null means "leave as it is" here: the call returns true and the entry survives, while
        // setObject with null removes it.
        EXPECT_TRUE(set.setObjectIfGiven("plain", nullptr, FAttributes::kPlain));
        EXPECT_TRUE(set.hasAttribute("plain"));
        set.setObject("plain", nullptr, FAttributes::kPlain);
        EXPECT_FALSE(set.hasAttribute("plain"));
    }
    // The set released its one reference: ours is the last.
    EXPECT_EQ(shared->release(), 0u);
}

TEST(FAttributes, AppendRulesAndOwnershipRefusals) {
    FAttributes set;
    char16_t kept[] = u"kept";
    // The first append fixes the ownership of the whole list. With false it holds borrowed
    // pointers, so kept has to stay valid, and the later copied and narrow texts are refused with
    // the count still at 1.
    EXPECT_TRUE(set.appendString16("l", kept, false));
    EXPECT_FALSE(set.appendString16("l", u"copy", true)); // the list does not own its strings
    EXPECT_FALSE(set.appendString8("l", "narrow"));
    EXPECT_EQ(set.getListCount("l"), 1);
    EXPECT_FALSE(set.appendString16("l", nullptr, false));

    set.setString8("v", "text");
    EXPECT_TRUE(set.appendInt("v", 1)); // the string is replaced by a list
    EXPECT_EQ(set.getListCount("v"), 1);
    EXPECT_EQ(set.getString8("v"), nullptr);

    auto* element = new CmRational(2, 3);
    EXPECT_TRUE(set.appendObject("o", element, true));
    // The object now belongs to the list. A refused append changes neither the list nor that
    // ownership.
    EXPECT_FALSE(set.appendObject("o", element, false)); // ownership differs
    EXPECT_FALSE(set.appendObject("o", nullptr, true));
    EXPECT_EQ(set.getListCount("o"), 1);

    auto* nested = new FAttributes;
    nested->setInt("x", 1);
    // The set takes over nested, which is why the test does not release it.
    EXPECT_TRUE(set.appendAttributes("sets", nested));
    EXPECT_EQ(set.getListCount("sets"), 1);
}

TEST(FAttributes, ListCursorsRunToTheEndAndStartAgain) {
    FAttributes set;
    for (int64_t v : {10, 20, 30})
        set.appendInt("n", v);
    FAttrVariant value;
    std::vector<tresult> answers;
    std::vector<int64_t> values;
    for (int i = 0; i < 5; ++i) {
        answers.push_back(set.takeNextValue("n", value));
        values.push_back(answers.back() == kResultOk ? value.intValue : -1);
    }
    // Three elements come out, the fourth call answers 1 for the end and also rewinds the cursor,
    // so the fifth call delivers 10 again.
    EXPECT_EQ(answers, (std::vector<tresult>{0, 0, 0, 1, 0}));
    EXPECT_EQ(values, (std::vector<int64_t>{10, 20, 30, -1, 10}));

    set.appendString8("s", "a");
    set.appendString8("s", "b");
    String text;
    EXPECT_TRUE(set.nextString("s", text));
    EXPECT_STREQ(text.text8(), "a");
    auto* inner = new FAttributes;
    inner->appendInt("deep", 1);
    inner->appendInt("deep", 2);
    set.setObject("inner", inner, FAttributes::kOwned);
    // Moves the nested cursor past its first element. Reading 1 again after resetAllLists then
    // proves that the reset went down into inner.
    EXPECT_EQ(inner->takeNextValue("deep", value), kResultOk);
    set.resetAllLists(); // reaches the nested set and every list
    EXPECT_TRUE(set.nextString("s", text));
    EXPECT_STREQ(text.text8(), "a");
    EXPECT_EQ(inner->takeNextValue("deep", value), kResultOk);
    EXPECT_EQ(value.intValue, 1);
    // A missing name gives the same answer as the end of a list, so a caller cannot tell the two
    // apart by the result alone.
    EXPECT_EQ(set.takeNextValue("absent", value), kResultFalse);
}

TEST(FAttributes, ValueRecordsSetGetAndAppend) {
    FAttributes set;
    FAttrVariant value;
    value.setString8("hello", false);
    EXPECT_EQ(set.setValue("s", value), kResultOk);
    FAttrVariant out;
    EXPECT_EQ(set.getValue("s", out), kResultOk);
    EXPECT_EQ(out.flags, FAttrVariant::kString8);
    EXPECT_STREQ(out.string8, "hello");

    auto* ratio = new CmRational(5, 6);
    // The true flag makes the record the owner of ratio. setValue passes that ownership on to the
    // entry, so the test has nothing to release.
    value.setObject(static_cast<CmObject*>(ratio), true);
    EXPECT_EQ(set.setValue("o", value), kResultOk);
    EXPECT_EQ(value.flags & FAttrVariant::kOwner, 0); // the entry took the reference
    EXPECT_EQ(set.getValue("o", out), kResultOk);
    EXPECT_EQ(out.object, static_cast<FUnknown*>(static_cast<CmObject*>(ratio)));

    value.reset();
    // kResultFalse does not mean that nothing happened: the entry is gone afterwards.
    EXPECT_EQ(set.setValue("s", value), kResultFalse); // an empty record removes
    EXPECT_FALSE(set.hasAttribute("s"));

    value.setFloat(0.5);
    EXPECT_EQ(set.appendValue("f", value), kResultOk);
    EXPECT_EQ(set.getListCount("f"), 1);
    EXPECT_EQ(set.getValue("absent", out), kResultFalse);
}

TEST(FAttributes, StoreAttributesSharesTheEntries) {
    FAttributes a;
    FAttributes b;
    a.setInt("old", 1);
    // Joins both sets to one collection of entries. "old" from a becomes visible in b, and an "x"
    // set later through b is visible in a.
    EXPECT_TRUE(a.storeAttributes(&b));
    b.setInt("x", 5);
    int64_t value = 0;
    EXPECT_TRUE(a.getInt64("x", value));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(b.hasAttribute("old"));

    FAttributes c;
    // Joins c to the same entries, so a removal through c also shows in b, with which c was never
    // directly connected.
    EXPECT_TRUE(c.restoreAttributes(&a));
    c.removeAttribute("old");
    EXPECT_FALSE(b.hasAttribute("old"));
}

TEST(FAttributes, CloneLeavesOutEntriesMarkedNotCopied) {
    FAttributes set;
    set.setInt("first", 1);
    set.setInt("hidden", 2);
    set.setInt("last", 3);
    // Marks the middle entry, "hidden". The clone skips it and closes the gap, so "last" moves
    // from index 2 to index 1.
    set.getAttributeAt(1)->setMarks(0x0080);
    auto* copy = static_cast<FAttributes*>(set.clone());
    IAttributes2* face = copy->attributesInterface();
    ASSERT_EQ(face->countAttributes(), 2);
    EXPECT_STREQ(face->getAttributeName(0), "first");
    EXPECT_STREQ(face->getAttributeName(1), "last");
    // An index equal to the count is answered with null.
    EXPECT_EQ(face->getAttributeName(2), nullptr);
    copy->setInt("first", 9); // the copy has its own entries
    int64_t value = 0;
    EXPECT_TRUE(set.getInt64("first", value));
    EXPECT_EQ(value, 1);
    // Only copy is released, as face was obtained without a reference to give back; face must not
    // be used after this.
    copy->release();
}

TEST(FAttributes, CopyToAndEqualAttributesGoThroughTheArchive) {
    FAttributes set;
    set.setInt("n", 7);
    set.setString8("s", "text");
    auto* nested = new FAttributes;
    nested->setFloat("f", 1.5);
    set.setObject("nested", nested, FAttributes::kOwned);

    FAttributes target;
    target.setInt("gone", 1);
    // The target's former content is dropped rather than merged, so "gone" disappears.
    EXPECT_TRUE(set.copyTo(target));
    EXPECT_FALSE(target.hasAttribute("gone"));
    EXPECT_TRUE(FAttributes::equalAttributes(&set, &target));
    EXPECT_TRUE(FAttributes::equalAttributes(&set, &set));
    EXPECT_FALSE(FAttributes::equalAttributes(&set, nullptr));

    // Equal values in different object instances: the archives hold different ids.
    FAttributes a;
    FAttributes b;
    a.setObject("r", new CmRational(1, 2), FAttributes::kOwned);
    b.setObject("r", new CmRational(1, 2), FAttributes::kOwned);
    EXPECT_FALSE(FAttributes::equalAttributes(&a, &b));
}

TEST(FAttributes, BinaryBlocksAreCopiedOrPointedAt) {
    FAttributes set;
    uint8_t bytes[] = {1, 2, 3, 4};
    set.setBinary("copy", bytes, 4, true);
    set.setBinary("pointer", bytes, 4, false);
    // Changed after both entries were made: the copied block keeps 1, while the pointed-at block
    // shows 9.
    bytes[0] = 9;
    EXPECT_EQ(static_cast<const uint8_t*>(set.getBinary("copy"))[0], 1);
    EXPECT_EQ(set.getBinary("pointer"), bytes);
    uint8_t out[4] = {};
    EXPECT_TRUE(set.getBinary("copy", out, 4));
    // Asking for 5 bytes of a 4-byte block fails, which also keeps the call from overrunning out.
    EXPECT_FALSE(set.getBinary("copy", out, 5));
    EXPECT_EQ(set.attributesInterface()->copyBinary("pointer", out, 4), kResultOk);
    EXPECT_EQ(out[0], 9);
    set.setInt("n", 1);
    // An entry that is not binary yields null and size 0, never the bytes of its number.
    EXPECT_EQ(set.getBinary("n"), nullptr);
    EXPECT_EQ(set.getBinarySize("n"), 0u);
}

TEST(FAttributes, TheRegistryCreatesSetsByNameAliasAndInterfaceId) {
    ClassFactory* factory = ClassFactory::instance();
    for (const char* name : {"FAttributes", "Attributes"}) {
        FUnknown* made = factory->createByName(name);
        ASSERT_NE(made, nullptr) << name;
        // castFrom leads from the interface pointer back to the object, and the dynamic cast then
        // confirms its concrete class.
        EXPECT_NE(dynamic_cast<FAttributes*>(CmObject::castFrom(made)), nullptr);
        made->release();
    }
    for (const FUID& id : {IAttributes::iid, IAttributes2::iid}) {
        FUnknown* made = factory->createInstance(id);
        ASSERT_NE(made, nullptr);
        void* face = nullptr;
        ASSERT_EQ(made->findInterface(IAttributes2::iid, &face), kResultOk);
        EXPECT_EQ(face, made); // the same sub-object for either id
        // findInterface added a reference, so each pass releases twice.
        static_cast<IAttributes2*>(face)->release();
        made->release();
    }
    FAttributes set;
    // The persistent name is the alias, not the class name, so the factory lookup by "Attributes"
    // above has to keep working.
    EXPECT_STREQ(set.metaClass()->persistentName(), "Attributes");
}
