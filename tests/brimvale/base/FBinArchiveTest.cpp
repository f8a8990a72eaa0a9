/*
 * Pins down the binary archive format, byte by byte for small trees and by round trips for larger
 * ones. Helpers turn a set into a byte vector and back, so a test can also feed hand-built input
 * to the reader. Objects come back as placeholders that create the real object on first request,
 * which is why several tests depend on whether writing or reading happens before or after
 * resolving. Other tests cover repeated objects, cycles, excessive counts and depth, and classes
 * that must not be created from a stream.
 */
#include "brimvale/base/FBinArchive.h"

#include <gtest/gtest.h>

#include <vector>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/CmRational.h"
#include "brimvale/base/FAttrVariant.h"
#include "brimvale/base/FIntList.h"
#include "brimvale/base/FXmlInstance.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/String.h"

using namespace Brimvale;

namespace {

std::vector<uint8_t> bytesOf(FMemoryStream& stream) {
    // Copies the content, so the result outlives the stream.
    return std::vector<uint8_t>(stream.getData(), stream.getData() + stream.getSize());
}

std::vector<uint8_t> written(FAttributes& attributes) {
    FMemoryStream stream;
    // The flag selects the direction: true to write, false to read in readBack. A failed
    // expectation does not stop the helper, so the bytes written so far are still returned.
    EXPECT_TRUE(FBinArchive(stream, true).write(attributes));
    return bytesOf(stream);
}

FMemoryStream* streamOf(const std::vector<uint8_t>& bytes) {
    auto* stream = new FMemoryStream;
    stream->writeRaw(bytes.data(), int32_t(bytes.size()));
    // Writing leaves the position at the end; without the seek the reader would start there. The
    // caller owns the returned stream.
    stream->seek(0, FStreamer::kSeekSet);
    return stream;
}

bool readBack(const std::vector<uint8_t>& bytes, FAttributes& into) {
    FMemoryStream* stream = streamOf(bytes);
    // The archive is a temporary that ends with this statement, before the stream it refers to is
    // released.
    const bool ok = FBinArchive(*stream, false).read(into);
    stream->release();
    return ok;
}

} // namespace

TEST(FBinArchive, WritesTheExactBytesOfSmallTrees) {
    FAttributes empty;
    EXPECT_EQ(written(empty), (std::vector<uint8_t>{0, 0, 0, 0}));

    FAttributes one;
    one.setInt("a", 5);
    // The entry count 1 comes first, then the name size 2 (the letter and its terminator), the
    // name, a two-byte kind, and the value 5 in eight bytes. Numbers have their lowest byte first.
    EXPECT_EQ(written(one), (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 1, 0, 5, 0, 0, 0, 0, 0, 0, 0}));

    FAttributes wide;
    wide.setString("s", String(u"x"));
    // The text is stored narrow. Its size 5 covers 'x', the terminator and three marker bytes that
    // follow the terminator; the marker is what makes the text wide again on reading.
    const std::vector<uint8_t> expected{1, 0, 0, 0, 2, 0, 0, 0, 's', 0, 8, 0, 5, 0, 0, 0, 'x', 0, 0xEF, 0xBB, 0xBF};
    EXPECT_EQ(written(wide), expected);
    FAttributes back;
    ASSERT_TRUE(readBack(expected, back));
    String text;
    ASSERT_TRUE(back.getString("s", text));
    EXPECT_TRUE(text.isWide());
    EXPECT_STREQ(text.text8(), "x");
}

TEST(FBinArchive, RoundTripKeepsValuesAndDropsEmptyStrings) {
    FAttributes tree;
    tree.setInt("count", -7);
    tree.setString("title", String("Bass"));
    tree.setString("empty", String(""));
    auto* nested = new FAttributes;
    nested->setInt("inner", 3);
    tree.setObject("set", nested, FAttributes::kOwned);
    const uint8_t block[] = {9, 8, 7};
    tree.setBinary("bytes", block, 3);

    FAttributes back;
    ASSERT_TRUE(readBack(written(tree), back));
    int64_t value = 0;
    EXPECT_TRUE(back.getInt64("count", value));
    EXPECT_EQ(value, -7);
    String title;
    EXPECT_TRUE(back.getString("title", title));
    EXPECT_STREQ(title.text8(), "Bass");
    // An empty string does not survive the trip: its name is missing afterwards rather than
    // holding an empty text.
    EXPECT_FALSE(back.hasAttribute("empty"));
    ASSERT_NE(back.getAttributes("set"), nullptr);
    EXPECT_TRUE(back.getAttributes("set")->getInt64("inner", value));
    EXPECT_EQ(value, 3);
    ASSERT_EQ(back.getBinarySize("bytes"), 3u);
    EXPECT_EQ(static_cast<const uint8_t*>(back.getBinary("bytes"))[2], 7);
}

TEST(FBinArchive, WritesAnObjectOnceAndRefersToItAfter) {
    auto* ratio = new CmRational(3, 4);
    FAttributes tree;
    tree.setObject("first", ratio, FAttributes::kShared);
    // Stored without ownership, so ratio must stay alive until the tree is written; the test
    // releases it last.
    tree.appendObject("list", ratio, false);
    const std::vector<uint8_t> bytes = written(tree);
    FAttributes back;
    ASSERT_TRUE(readBack(bytes, back));
    // Asking for the object by class turns the placeholder into a CmRational and returns a counted
    // reference.
    CmObject* first = back.getObject("first", "CmRational");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<CmRational*>(first)->numerator(), 3);
    EXPECT_EQ(static_cast<CmRational*>(first)->denominator(), 4);
    CmObject* again = back.nextObject("list", nullptr);
    EXPECT_EQ(again, first); // the reference gives the same object
    first->release();
    // nextObject also returns a reference, so the single object is released twice. The null check
    // is needed because a failed EXPECT_EQ lets the test go on.
    if (again != nullptr) again->release();
    ratio->release();
}

TEST(FBinArchive, AnUnregisteredClassGivesAPlaceholderThatResolvesToNull) {
    // One entry "o": object record of class "NoSuchClass", id 1, empty tree.
    std::vector<uint8_t> bytes{1, 0, 0, 0, 2, 0, 0, 0, 'o', 0, 2, 0, 20, 0, 12, 0, 0, 0};
    // The 12 in the header is the size of this name: 11 letters plus the terminator pushed after
    // the loop.
    for (char c : std::string("NoSuchClass")) bytes.push_back(uint8_t(c));
    bytes.push_back(0);
    // Eight bytes of id, lowest first, followed by a four-byte entry count of zero for the empty
    // tree.
    for (uint8_t b : {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) bytes.push_back(b);
    FAttributes back;
    EXPECT_TRUE(readBack(bytes, back));
    EXPECT_TRUE(back.hasAttribute("o"));
    // Written again before resolving: the record goes out unchanged.
    EXPECT_EQ(written(back), bytes);
    // The entry exists and can be written, yet asking for its object gives null because no class
    // of that name can be made.
    EXPECT_EQ(back.getObject("o", nullptr), nullptr);
}

/** An entry holding an object record of an unregistered class with the given id, whose
    tree holds the entries `inner` (their count first). */
std::vector<uint8_t> recordEntry(char name, uint8_t id, const std::vector<uint8_t>& inner) {
    // Holds one entry without the count in front of it, so the caller has to prefix the number of
    // entries.
    std::vector<uint8_t> bytes{2, 0, 0, 0, uint8_t(name), 0, 2, 0, 20, 0, 12, 0, 0, 0};
    for (char c : std::string("NoSuchClass")) bytes.push_back(uint8_t(c));
    bytes.push_back(0);
    // The id fills only the lowest of its eight bytes.
    for (uint8_t b : {id, uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0)})
        bytes.push_back(b);
    bytes.insert(bytes.end(), inner.begin(), inner.end());
    return bytes;
}

/** An entry holding a reference to the id. */
std::vector<uint8_t> referenceEntry(char name, uint8_t id) {
    // Shares the entry header with a record, but 21 replaces 20 and only the id follows, with no
    // class name or tree.
    return {2, 0, 0, 0, uint8_t(name), 0, 2, 0, 21, 0, id, 0, 0, 0, 0, 0, 0, 0};
}

// Takes the left side by value, so a chain of sums extends a copy and the count prefixes one and
// two can be reused.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A reference binds with a reference count: a record that held itself through one would
// never be released. The test process's leak check sees such a cycle.
TEST(FBinArchive, AReferenceThatWouldMakeARecordHoldItselfStaysUnbound) {
    const std::vector<uint8_t> one{1, 0, 0, 0};
    const std::vector<uint8_t> two{2, 0, 0, 0};
    // Three ways to close a loop: a record naming its own id, two neighbours naming each other
    // (the first of them refers to an id that is read later), and a child naming the record around
    // it.
    const std::vector<uint8_t> archives[] = {
        one + recordEntry('a', 1, one + referenceEntry('r', 1)),                               // itself
        two + recordEntry('a', 1, one + referenceEntry('r', 2)) + recordEntry('b', 2, one + referenceEntry('r', 1)),
        one + recordEntry('a', 1, one + recordEntry('b', 2, one + referenceEntry('r', 1))), // its parent
    };
    for (const auto& bytes : archives) {
        FAttributes back;
        // The cycle is no read error: the archive is accepted and entry "a" is kept.
        EXPECT_TRUE(readBack(bytes, back));
        EXPECT_TRUE(back.hasAttribute("a"));
    }
}

TEST(FBinArchive, RefusesCountsAndSizesBeyondTheStreamAndDeepNesting) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each input ends right after a count or size that claims far more data than follows, so the
    // reader has to refuse it. The value 0x40000000 also wraps to 0 in 32 bits when multiplied by
    // 4 or 8, so a bounds check done that way would let it through.
    const std::vector<Case> cases{
        {"entry count 2^31-1", {0xFF, 0xFF, 0xFF, 0x7F}},
        {"block size 2^31-1", {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 7, 0, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"object list count", {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 201, 0, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"integer list count", {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0x00, 0x00, 0x00, 0x40}},
        {"set list count", {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 5, 0, 0x00, 0x00, 0x00, 0x40}},
    };
    for (const Case& c : cases) {
        FAttributes back;
        EXPECT_FALSE(readBack(c.bytes, back)) << c.what;
    }

    std::vector<uint8_t> deep;
    // Each pass opens one more nested set with a single entry, whose content is whatever the next
    // pass appends.
    for (int level = 0; level < 200; ++level) {
        for (uint8_t b : {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 6, 0}) deep.push_back(b);
    }
    // The innermost set is properly closed with a count of zero, so the input is complete and the
    // refusal is due to its depth.
    for (uint8_t b : {0, 0, 0, 0}) deep.push_back(b);
    FAttributes back;
    EXPECT_FALSE(readBack(deep, back));
}

TEST(FBinArchive, ANestedSetReplacesTheFirstEntryOfItsName) {
    // Two entries "n", each a nested set with one integer "v" (1, then 2).
    std::vector<uint8_t> bytes{2, 0, 0, 0};
    for (uint8_t v : {uint8_t(1), uint8_t(2)}) {
        bytes.insert(bytes.end(), {2, 0, 0, 0, 'n', 0, 2, 0, 6, 0, 1, 0, 0, 0, 2, 0, 0, 0, 'v', 0, 1, 0});
        bytes.insert(bytes.end(), {v, 0, 0, 0, 0, 0, 0, 0});
    }
    FAttributes fresh;
    FAttributes existing;
    // Gives the second target an integer under the same name, to show that an entry of another
    // kind is replaced too.
    existing.setInt("n", 9);
    for (FAttributes* into : {&fresh, &existing}) {
        ASSERT_TRUE(readBack(bytes, *into));
        ASSERT_NE(into->getAttributes("n"), nullptr);
        int64_t value = 0;
        EXPECT_TRUE(into->getAttributes("n")->getInt64("v", value));
        EXPECT_EQ(value, 2); // only the last set survives, in place of the first entry
    }
}

namespace {

/** A class that is registered but is no Cm object: a stream must not make it. */
int gPlainThingsMade = 0;

FUnknown* makePlainThing() {
    // Counting here lets a test prove that the function was never called, not merely that its
    // result was thrown away.
    ++gPlainThingsMade;
    return new FObject;
}

/** One object-record entry "o" of class `className`, id 1, empty tree. */
std::vector<uint8_t> recordEntry(const std::string& className) {
    // Includes the leading entry count, unlike the three-argument overload. The name size,
    // terminator included, goes into a single byte: "TestPlainThing" has 14 letters and gives 15.
    std::vector<uint8_t> bytes{1, 0, 0, 0, 2, 0, 0, 0, 'o', 0, 2, 0, 20, 0, uint8_t(className.size() + 1), 0, 0, 0};
    for (char c : className) bytes.push_back(uint8_t(c));
    bytes.push_back(0);
    for (uint8_t b : {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) bytes.push_back(b);
    return bytes;
}

} // namespace

TEST(FBinArchive, RoundTripDifferences) {
    FAttributes tree;
    tree.setString8("empty", "");
    tree.appendInt("twice", 1);
    tree.addAttributes("spacer", new FAttributes);
    FAttributes other;
    other.appendInt("twice", 2);
    const uint8_t block[] = {5, 6};
    tree.setBinary("block", block, 2, false);
    tree.setObject("emptyList", new FIntList, FAttributes::kOwned);
    // "empty" holds index 0 at this point. Because it is lost in the archive, the same list is
    // found at index 0 after reading.
    tree.getAttributeAt(1)->setMarks(0x0040); // "twice"

    FAttributes back;
    ASSERT_TRUE(readBack(written(tree), back));
    EXPECT_FALSE(back.hasAttribute("empty"));
    EXPECT_FALSE(back.hasAttribute("emptyList"));
    EXPECT_EQ(back.getListCount("twice"), 1);
    ASSERT_EQ(back.getBinarySize("block"), 2u);
    EXPECT_NE(back.getBinary("block"), block); // a copy, held by a memory stream
    // The block comes back as a memory stream object, so it can also be fetched by class, with a
    // reference to release.
    CmObject* stream = back.getObject("block", "FMemoryStream");
    EXPECT_NE(stream, nullptr);
    if (stream != nullptr) stream->release();
    EXPECT_STREQ(back.getAttributeAt(0)->name(), "twice");
    EXPECT_EQ(back.getAttributeAt(0)->flags() & 0x0040, 0); // marks are not stored

    // Two integer lists of one name come back merged into the first.
    FAttributes merged;
    ASSERT_TRUE(readBack(written(tree), merged));
    // Reading does not clear the target: one element from each archive makes two in the list.
    ASSERT_TRUE(readBack(written(other), merged));
    EXPECT_EQ(merged.getListCount("twice"), 2);

    // An interface entry is written as a bare kind word and read as nothing.
    FAttributes withInterface;
    auto* component = new FObject;
    withInterface.setInt("before", 1);
    // Replaces the integer but keeps the name, so the archive still starts with "before", stored
    // as 7 bytes with its terminator.
    withInterface.getAttributeAt(0)->setInterface(component, FAttributeValue::kShared);
    const std::vector<uint8_t> bare = written(withInterface);
    EXPECT_EQ(bare, (std::vector<uint8_t>{1, 0, 0, 0, 7, 0, 0, 0, 'b', 'e', 'f', 'o', 'r', 'e', 0, 0, 1}));
    FAttributes lost;
    ASSERT_TRUE(readBack(bare, lost));
    // The entry is consumed without error but leaves nothing in the set, although the archive
    // counted one.
    EXPECT_EQ(lost.countAttributes(), 0);
    component->release();
}

TEST(FBinArchive, APlaceholderIsResolvedOnce) {
    FAttributes tree;
    tree.setObject("r", new CmRational(2, 5), FAttributes::kOwned);
    FAttributes back;
    ASSERT_TRUE(readBack(written(tree), back));
    // The entry's own getObject returns the placeholder as it stands, while getObject on the set
    // would resolve it.
    auto* instance = dynamic_cast<FXmlInstance*>(back.getAttributeAt(0)->getObject());
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->isClass("CmRational"));
    ASSERT_NE(instance->getAttributes(), nullptr);
    CmObject* first = instance->resolve();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(instance->getAttributes(), nullptr); // the tree is dropped once used
    // A second call returns the object already made. The placeholder keeps it, so the test
    // releases neither.
    EXPECT_EQ(instance->resolve(), first);
    EXPECT_EQ(static_cast<CmRational*>(first)->numerator(), 2);

    // Written again after resolving: the created object under the placeholder's id.
    FAttributes again;
    ASSERT_TRUE(readBack(written(back), again));
    CmObject* copy = again.getObject("r", "CmRational");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<CmRational*>(copy)->denominator(), 5);
    copy->release();
}

TEST(FBinArchive, OnlyPersistableCmClassesAreMadeFromAStream) {
    // Constructing the record registers the class, as the next lookup confirms. Being static, it
    // remains valid after the test ends.
    static MetaClass record("TestPlainThing", &makePlainThing, nullptr, nullptr);
    ASSERT_NE(ClassFactory::instance()->findByName("TestPlainThing"), nullptr);
    FAttributes back;
    // Reading succeeds, since the class is not judged until the object is asked for; the refusal
    // shows as null on the next line.
    ASSERT_TRUE(readBack(recordEntry("TestPlainThing"), back));
    EXPECT_EQ(back.getObject("o", nullptr), nullptr);
    EXPECT_EQ(gPlainThingsMade, 0);
}
