/*
 * Covers a single attribute value: its kind flags, its conversions, who owns a stored pointer, and
 * its archive form. The flags word combines one kind with ownership and mark bits, so exact
 * comparisons also prove that no stray bit is set. The tests change or free the source data after
 * storing or reading it, to show when a value still points outside and when it has its own copy.
 */
#include "brimvale/base/FAttributeValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "brimvale/base/CmRational.h"
#include "tests/brimvale/base/CmTestSupport.h"

using namespace Brimvale;

TEST(FAttributeValue, KindsAndConversions) {
    FAttributeValue value;
    value.setInt(42);
    EXPECT_EQ(value.flags(), FAttributeValue::kInteger);
    EXPECT_EQ(value.getInt64(), 42);
    EXPECT_EQ(value.getDouble(), 0.0); // an integer gives no double

    value.setFloat(2.5);
    EXPECT_EQ(value.flags(), FAttributeValue::kDouble);
    EXPECT_EQ(value.getDouble(), 2.5);
    EXPECT_EQ(value.getInt64(), 0);

    value.setString8("  -17", false);
    EXPECT_EQ(value.flags(), FAttributeValue::kString);
    // Leading blanks are skipped and the sign is read, so "  -17" gives -17; a text without digits
    // gives 0 below.
    EXPECT_EQ(value.getInt64(), -17);
    value.setString8("1.25", false);
    EXPECT_EQ(value.getDouble(), 1.25);
    value.setString8("none", false);
    EXPECT_EQ(value.getInt64(), 0);
    EXPECT_EQ(value.getObject(), nullptr);
}

TEST(FAttributeValue, KeptWidePointerBecomesAnOwnedCopyWhenReadNarrow) {
    auto buffer = std::make_unique<char16_t[]>(4);
    // Four units are copied: the three letters and the terminator that the later string reads
    // depend on.
    std::memcpy(buffer.get(), u"abc", 4 * sizeof(char16_t));
    FAttributeValue value;
    value.setString16(buffer.get(), true);
    EXPECT_EQ(value.getString16(), buffer.get());
    EXPECT_TRUE(value.isWide());
    // This narrow read must come before the buffer is freed, because it is what makes the value
    // independent of it. The wide flag stays set although a narrow text was asked for.
    EXPECT_STREQ(value.getString8(), "abc");
    EXPECT_NE(value.flags() & FAttributeValue::kWide, 0);
    buffer.reset();
    EXPECT_STREQ(value.getString8(), "abc");
}

TEST(FAttributeValue, OwnershipModesAndMarks) {
    auto* shared = new CmRational(1, 2);
    {
        FAttributeValue value;
        value.setMarks(0x0080);
        value.setObject(shared, FAttributeValue::kShared);
        value.setObject(shared, FAttributeValue::kOwned); // same object: nothing changes
        // Still kShared: the second setObject asked for kOwned but had no effect on the mode.
        EXPECT_EQ(value.flags(), FAttributeValue::kObject | FAttributeValue::kShared | 0x0080);
        CmObject* copy = value.clone();
        EXPECT_EQ(static_cast<FAttributeValue*>(copy)->getObject(), shared); // shared, not cloned
        EXPECT_EQ(static_cast<FAttributeValue*>(copy)->flags() & 0x0080, 0x0080);
        copy->release();

        auto* owned = new CmRational(3, 4);
        FAttributeValue holder;
        holder.setObject(owned, FAttributeValue::kOwned);
        auto* ownedCopy = static_cast<FAttributeValue*>(holder.clone());
        ASSERT_NE(ownedCopy->getObject(), nullptr);
        EXPECT_NE(ownedCopy->getObject(), owned); // owned objects are cloned
        EXPECT_TRUE(ownedCopy->getObject()->isEqual(owned));
        ownedCopy->release();
        value.setInt(1); // releases the shared reference, keeps the mark
        EXPECT_EQ(value.flags(), FAttributeValue::kInteger | 0x0080);
    }
    // Only the caller's reference is left.
    EXPECT_EQ(shared->release(), 0u);
}

TEST(FAttributeValue, ArchiveFormKeepsTextsNumbersAndReportsUnknownKinds) {
    brimvaletest::registerTestClasses();
    brimvaletest::TestArchive archive;
    char16_t kept[] = u"kept";
    FAttributeValue wide;
    wide.setString16(kept, true); // a kept pointer goes out as a copy
    FAttributeValue number;
    number.setFloat(0.25);
    EXPECT_TRUE(wide.write(archive));
    EXPECT_TRUE(number.write(archive));
    archive.stream.writeInt16u(0x0040); // flags with no kind
    // Writing and reading use one stream, so the position must return to the start first.
    archive.rewind();

    FAttributeValue backText;
    FAttributeValue backNumber;
    FAttributeValue unknown;
    ASSERT_TRUE(backText.read(archive));
    // Altering the original array shows that the text read back does not point into it.
    kept[0] = u'X';
    EXPECT_EQ(std::u16string(backText.getString16()), u"kept");
    EXPECT_TRUE(backText.isWide());
    ASSERT_TRUE(backNumber.read(archive));
    EXPECT_EQ(backNumber.getDouble(), 0.25);
    EXPECT_FALSE(unknown.read(archive));
    // Exactly one error is expected, so the two good reads before it must have reported nothing.
    EXPECT_EQ(archive.errors, (std::vector<int32_t>{FAttributeValue::kReadError}));
}
