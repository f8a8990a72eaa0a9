// The registry of export items: look-ups, size checks, the listing, byte forms and its lock.
#include "quarvilib/runtime/values/ZCExportItemsContainer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/runtime/values/ZCExportItem.h"
#include "quarvilib/runtime/values/ZCExportItemPattern.h"

using namespace qrQuarviV12_6_0_140;

namespace {

/** Answers a fixed text and records what it is written. */
class RecordingItem final : public ZCExportItemBase {
public:
    explicit RecordingItem(const char* text) : fText(text) {}
    // Appends to the text rather than replacing it, which lets the tests see what a caller had put
    // there first.
    void to_fixed_string(const char*, ZCFixedStringBase& text) const override { text << fText.c_str(); }
    // The size tells the two kinds of write apart: kTerminatedText means the data is a terminated
    // string, and other sizes mean exactly that many bytes. Both are recorded as "key=value", so
    // one list shows the order of writes.
    void set_to_alg_function(const char* key, const void* data, std::size_t size) override {
        written.push_back(std::string(key) + "=" +
                          (size == kTerminatedText ? std::string(static_cast<const char*>(data))
                                                   : std::string(static_cast<const char*>(data), size)));
    }
    const char* type_name(const char*) const override { return "t"; }
    // Copies as many bytes as asked without comparing against the text's length, so it relies on
    // the container having checked the size against value_size first. No terminator is added at
    // the exact size.
    void copy_value(const char*, void* destination, std::size_t size) const override {
        std::memcpy(destination, fText.c_str(), size);
    }
    std::size_t value_size(const char*) const override { return fText.size(); }
    std::vector<std::string> written;

private:
    std::string fText;
};

// A pattern whose answer names it, so a read shows which of several matching patterns was chosen.
class NamedPattern final : public ZCExportItemPattern {
public:
    NamedPattern(const char* expression, const char* answer) : ZCExportItemPattern(expression), fAnswer(answer) {}
    void to_fixed_string(const char*, ZCFixedStringBase& text) const override { text << fAnswer; }
    const char* type_name(const char*) const override { return nullptr; }
    void copy_value(const char*, void*, std::size_t) const override {}
    std::size_t value_size(const char*) const override { return 0; }
    void pattern_regex(ZCFixedStringBase& text) const override { text << "about " << fAnswer; }

private:
    // Not owned: the pointer must outlive the pattern, which the string literals in these tests
    // do.
    const char* fAnswer;
};

std::string Read(const ZCExportItemsContainer& container, const char* key, int expected = eNoErr) {
    // The leading "<" shows whether an answer was appended, replaced the text or never came: a
    // failed read must leave it alone.
    ZCFixedString<511> text("<");
    EXPECT_EQ(container.get_value_str(key, text), expected) << key;
    return text.c_str();
}

} // namespace

// The two listing keys exist from construction, while other keys need an item or a generic item to
// fall back on.
TEST(ZCExportItemsContainer, WithoutGenericItemsOnlyTheListingsAnswer) {
    ZCExportItemsContainer container;
    EXPECT_EQ(Read(container, "samplerate", eValueNotFound), "<");
    uint32_t word = 0;
    EXPECT_EQ(container.get_value_binary("samplerate", &word, 4), eValueNotFound);
    EXPECT_EQ(container.set_value_str("samplerate", "1"), eValueNotFound);
    EXPECT_EQ(container.set_value_binary("samplerate", &word, 4), eValueNotFound);
    EXPECT_EQ(Read(container, "plugin_value:keys"), "<plugin_value:keys\nplugin_value:patterns\n");
    EXPECT_EQ(Read(container, "plugin_value:patterns"), "<plugin_value:keys\nplugin_value:patterns\n");
    EXPECT_EQ(container.set_value_str("plugin_value:keys", "x"), eValueNotFound) << "listings are read only";
}

// A key is looked up as an exact name first, then against the patterns, then handed to the generic
// item. The answers "own", "first", "second" and "generic" tell which stage replied.
TEST(ZCExportItemsContainer, ReadLookupPrefersTheKeyThenPatternsByNameThenTheGenericItem) {
    ZCExportItemsContainer container;
    container.add_generic_item(std::make_shared<RecordingItem>("generic"), nullptr);
    container.add_item("own", std::make_shared<RecordingItem>("own"));
    container.add_item("empty", nullptr);
    // The patterns are added in reverse name order, so "a" winning below shows that names decide
    // and not the order of insertion.
    container.add_item_pattern("b", std::make_shared<NamedPattern>("x:\\d", "second"));
    container.add_item_pattern("a", std::make_shared<NamedPattern>("\\d", "first"));
    EXPECT_EQ(Read(container, "own"), "<own");
    EXPECT_EQ(Read(container, "pre x:1 post"), "<first") << "searched anywhere, patterns in name order";
    EXPECT_EQ(Read(container, "x:"), "<generic");
    EXPECT_EQ(Read(container, "empty"), "<generic") << "a null item falls through to the generic one";
    // "empty7" is not a registered key, but its digit matches pattern "a", which comes before the
    // generic item.
    EXPECT_EQ(Read(container, "empty7"), "<first");
    container.remove_item_pattern("a");
    EXPECT_EQ(Read(container, "x:7"), "<second");
    // The first "x:" is followed by a letter, so the search has to carry on to the second one.
    // Stopping at the first would give "generic".
    EXPECT_EQ(Read(container, "x:a x:5"), "<second") << "found past the first occurrence of its lead";
    EXPECT_EQ(Read(container, "x:a"), "<generic");
    container.remove_item("own");
    EXPECT_EQ(Read(container, "own"), "<generic");

    // Support means that the name is registered: a null item counts, and so does a pattern's own
    // name, but not a key that merely matches a pattern.
    EXPECT_TRUE(container.is_item_supported("empty"));
    EXPECT_TRUE(container.is_item_supported("b"));
    EXPECT_FALSE(container.is_item_supported("x:7")) << "a pattern key is not supported as such";
    // Adding and reading cut the key alike, so long keys that share their first 63 characters name
    // the same item.
    const std::string longKey = std::string(63, 'k');
    container.add_item((longKey + "cut").c_str(), std::make_shared<RecordingItem>("long"));
    EXPECT_EQ(Read(container, (longKey + "other").c_str()), "<long") << "keys are cut at 63 characters";
}

TEST(ZCExportItemsContainer, SizesAndInfoFollowTheItem) {
    ZCExportItemsContainer container;
    container.add_item("word", std::make_shared<RecordingItem>("abcd"));
    char bytes[8] = {};
    // The size must equal the item's own size; a shorter buffer is refused and left untouched, not
    // filled in part.
    EXPECT_EQ(container.get_value_binary("word", bytes, 3), eValueWrongSize);
    EXPECT_STREQ(bytes, "");
    EXPECT_EQ(container.get_value_binary("word", bytes, 4), eNoErr);
    // The terminator comes from the zeroed array, as only four bytes were copied.
    EXPECT_STREQ(bytes, "abcd");
    // Starts with old contents to show that the type text is replaced, whereas value texts are
    // appended.
    ZCFixedString<63> type("old");
    std::size_t size = 99;
    EXPECT_EQ(container.get_value_info("word", type, size), eNoErr);
    EXPECT_STREQ(type.c_str(), "t");
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(container.get_value_info("plugin_value:keys", type, size), eNoErr);
    EXPECT_STREQ(type.c_str(), "13ZCFixedStringILm511EE");
    // 536 is a 24-byte header plus 511 characters and their terminator.
    EXPECT_EQ(size, 536u);
}

// Read and write items are separate for a key and for the generic entry, and each of the four can
// be null.
TEST(ZCExportItemsContainer, WritesGoToTheKeysWriteItemOrTheGenericOne) {
    ZCExportItemsContainer container;
    auto generic = std::make_shared<RecordingItem>("gen");
    auto own = std::make_shared<RecordingItem>("abc");
    container.add_generic_item(nullptr, generic);
    container.add_item("own", std::make_shared<RecordingItem>("read"), own);
    EXPECT_EQ(container.set_value_str("own", "text"), eNoErr);
    EXPECT_EQ(container.set_value_str("other", "more"), eNoErr);
    // The write item's own value size decides, here 3 for "abc". The refused two-byte write is
    // missing from the record below.
    EXPECT_EQ(container.set_value_binary("own", "xyz", 2), eValueWrongSize);
    EXPECT_EQ(container.set_value_binary("own", "xyz", 3), eNoErr);
    EXPECT_EQ(own->written, (std::vector<std::string>{"own=text", "own=xyz"}));
    EXPECT_EQ(generic->written, (std::vector<std::string>{"other=more"}));
    EXPECT_EQ(Read(container, "other", eValueNotFound), "<") << "the generic read item is null";
    container.add_item("own", std::make_shared<RecordingItem>("read"));
    EXPECT_EQ(container.set_value_str("own", "again"), eNoErr);
    EXPECT_EQ(generic->written.back(), "own=again") << "re-adding without a write item drops the old one";
}

TEST(ZCExportItemsContainer, ListingNamesEveryKeyThenEveryPattern) {
    ZCExportItemsContainer container;
    container.add_generic_item(nullptr, nullptr);
    container.add_item("b", nullptr);
    container.add_item_pattern("p", std::make_shared<NamedPattern>("p", "ps"));
    // Keys come in byte order, which puts "__generic__" before "b", and it is listed even with two
    // null items. Patterns follow as name, colon and their own description.
    EXPECT_EQ(Read(container, "plugin_value:keys"),
              "<__generic__\nb\nplugin_value:keys\nplugin_value:patterns\np: about ps\n");
}

TEST(ZCExportItemsContainer, FixedStringByteFormsCarryNoAddresses) {
    ZCExportItemsContainer container;
    container.add_item("name", std::make_shared<ZCExportItemConst<ZCFixedString<63>>>(ZCFixedString<63>("Bus 1")));
    // 88 bytes are the 24-byte header plus 64 for the text. The 0xAA fill exposes any byte that
    // the copy leaves unwritten.
    unsigned char bytes[88];
    std::memset(bytes, 0xAA, sizeof bytes);
    ASSERT_EQ(container.get_value_binary("name", bytes, 88), eNoErr);
    uint64_t words[3];
    std::memcpy(words, bytes, sizeof words);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 5u) << "the length";
    EXPECT_EQ(words[2], 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + 24)), "Bus 1");
    // The unused rest of the text must be zero too, so that equal strings give equal bytes.
    for (std::size_t n = 24 + 5; n < 88; ++n) ASSERT_EQ(bytes[n], 0) << n;

    std::vector<unsigned char> listing(536, 0xAA);
    ASSERT_EQ(container.get_value_binary("plugin_value:keys", listing.data(), 536), eNoErr);
    // The listing's byte form has the full size but is blank; its contents come through the text
    // read.
    for (std::size_t n = 0; n < 536; ++n) ASSERT_EQ(listing[n], 0) << n;
}

TEST(ZCExportItemsContainer, ReadersOnOtherThreadsMeetInsertions) {
    ZCExportItemsContainer container;
    container.add_generic_item(std::make_shared<RecordingItem>("generic"), nullptr);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        while (!done) {
            ZCFixedString<63> text;
            // "key 0" comes and goes while this runs: round 50 leaves it in place and round 150
            // removes it again. Either its own item or the generic one must answer, so an error or
            // an empty text is wrong at any moment.
            if (container.get_value_str("key 0", text) != eNoErr || text.empty()) ++wrong;
            if (!container.is_item_supported("plugin_value:keys")) ++wrong;
        }
    });
    for (int n = 0; n < 2000; ++n) {
        const std::string key = "key " + std::to_string(n % 50);
        container.add_item(key.c_str(), std::make_shared<RecordingItem>("v"), std::make_shared<RecordingItem>("w"));
        if (n % 3 == 0) container.remove_item(key.c_str());
    }
    // The reader loops until this is set, so it must come before the join.
    done = true;
    reader.join();
    EXPECT_EQ(wrong, 0);
}
