#include "quarvilib/foundation/strings/ZCFixedString.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedStringHasher.h"
#include "quarvilib/foundation/strings/ZCFixedStringPair.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/foundation/utils/ZURect.h"
#include "tests/support/AllocationCounter.h"

using namespace qrQuarviV12_6_0_140;

namespace {

using Append = std::function<void(ZCFixedStringBase&)>;

struct AppendCase {
    const char* kind;
    Append append;
    const char* whole;
    /** What is stored when only three characters fit. */
    const char* cut;
};

const std::stringstream& streamHolding(const char* text) {
    static std::stringstream stream;
    stream.str(text);
    return stream;
}

std::vector<AppendCase> appendCases() {
    static const unsigned long kUnsigned[] = {1, 2, 3};
    return {
        {"C string", [](ZCFixedStringBase& s) { s << "abcdef"; }, "abcdef", "abc"},
        {"null C string", [](ZCFixedStringBase& s) { s << static_cast<const char*>(nullptr); }, "", ""},
        {"fixed string", [](ZCFixedStringBase& s) { s << ZCFixedString<15>("hello"); }, "hello", "hel"},
        {"standard string", [](ZCFixedStringBase& s) { s << std::string("hello"); }, "hello", "hel"},
        {"character", [](ZCFixedStringBase& s) { s << 'x'; }, "x", "x"},
        {"positive integer", [](ZCFixedStringBase& s) { s << 12345; }, "12345", "345"},
        {"negative integer", [](ZCFixedStringBase& s) { s << -12345; }, "-12345", "-45"},
        {"zero", [](ZCFixedStringBase& s) { s << 0; }, "0", "0"},
        {"most negative", [](ZCFixedStringBase& s) { s << LLONG_MIN; }, "-9223372036854775808", "-08"},
        {"unsigned", [](ZCFixedStringBase& s) { s << 4000000000u; }, "4000000000", "000"},
        {"largest unsigned", [](ZCFixedStringBase& s) { s << ULLONG_MAX; }, "18446744073709551615", "615"},
        {"true", [](ZCFixedStringBase& s) { s << true; }, "true", "tru"},
        {"false", [](ZCFixedStringBase& s) { s << false; }, "false", "fal"},
        {"double", [](ZCFixedStringBase& s) { s << 1.5; }, "1.5000000000", "1.5"},
        {"float", [](ZCFixedStringBase& s) { s << 0.5f; }, "0.50000", "0.5"},
        {"full precision",
         [](ZCFixedStringBase& s) {
             s << PDoubleWithPrecision{2.0, -1};
         },
         "2", "2"},
        {"three decimals",
         [](ZCFixedStringBase& s) {
             s << PDoubleWithPrecision{2.0, 3};
         },
         "2.000", "2.0"},
        {"pointer", [](ZCFixedStringBase& s) { s << reinterpret_cast<const void*>(0x1234); },
         "(*0000000000001234)", "(*0"},
        {"four-char code", [](ZCFixedStringBase& s) { s << ZCFourCC("Quar"); }, "Quar", "Qua"},
        {"stream", [](ZCFixedStringBase& s) { s << streamHolding("stream"); }, "stream", "str"},
        {"rectangle",
         [](ZCFixedStringBase& s) {
             s << ZURect<double>{1, 2, 3, 4};
         },
         "(L2.0000000000, R4.0000000000, T1.0000000000, B3.0000000000)", "(L2"},
        {"hex bytes",
         [](ZCFixedStringBase& s) {
             const unsigned char bytes[] = {0xAB, 0x01, 0xF0};
             s.append_hex_binary(bytes, sizeof bytes);
         },
         "AB01F0", "AB0"},
        {"join", [](ZCFixedStringBase& s) { s.join(",", std::begin(kUnsigned), std::end(kUnsigned)); },
         "1,2,3", "1,2"},
    };
}

} // namespace

TEST(ZCFixedString, EveryAppendKindGivesItsTextAndStopsAtTheCapacity) {
    for (const AppendCase& c : appendCases()) {
        SCOPED_TRACE(c.kind);
        ZCFixedString<127> roomy;
        c.append(roomy);
        EXPECT_STREQ(roomy.c_str(), c.whole);
        EXPECT_EQ(roomy.size(), std::strlen(c.whole));

        ZCFixedString<7> tight("abcd"); // room for three more
        c.append(tight);
        EXPECT_EQ(tight.c_str(), std::string("abcd") + c.cut);
        EXPECT_LE(tight.size(), tight.capacity());
        EXPECT_EQ(tight.c_str()[tight.size()], '\0');

        ZCFixedString<4> full("wxyz");
        c.append(full);
        EXPECT_STREQ(full.c_str(), "wxyz");
        EXPECT_EQ(full.c_str()[4], '\0');
    }
}

TEST(ZCFixedString, NothingAllocates) {
    ZCFixedString<255> source("a path/with/parts");
    const tonaro::testing::ThreadAllocationCount allocations;
    ZCFixedString<15> copy(source);
    ZCFixedString<4> code;
    code = source;
    ZCFixedString<31> text;
    for (int i = 0; i < 20; ++i)
        text << i << ' ' << -1.5 << 2.5f << true << static_cast<const void*>(&text);
    text.erase(-3, 2);
    source.find("with");
    source.rfind("/");
    source.find_last_of("/");
    (void)(copy == source);
    (void)(copy < source);
    EXPECT_EQ(allocations.total(), 0u);
}

TEST(ZCFixedString, NumbersBeyondThirtyOneCharactersAreCutThere) {
    struct Case {
        PDoubleWithPrecision number;
        const char* format;
    };
    const Case cases[] = {
        {{1e300, 10}, "%.*f"},
        {{-1.0 / 3.0, 40}, "%.*f"},
        {{1e-300, -1}, "%.*g"},
        {{2.0, -3}, "%.*f"},
    };
    for (const Case& c : cases) {
        ZCFixedString<127> text;
        text << c.number;
        char printed[512];
        std::snprintf(printed, sizeof printed, c.format, c.number.precision == -1 ? 20 : c.number.precision,
                      c.number.value);
        EXPECT_EQ(std::string(text.c_str()), std::string(printed).substr(0, 31)) << c.number.value;
    }
    const double infinity = std::numeric_limits<double>::infinity();
    ZCFixedString<63> text;
    text << infinity << ' ' << -infinity << ' ' << std::numeric_limits<double>::quiet_NaN();
    EXPECT_STREQ(text.c_str(), "inf -inf nan");
}

TEST(ZCFixedString, CapacityFourKeepsFourCharactersAndItsTerminator) {
    ZCFixedString<4> text;
    text << "abcdef";
    EXPECT_STREQ(text.c_str(), "abcd");
    EXPECT_EQ(text.size(), 4u);
    EXPECT_EQ(text.c_str()[4], '\0');
}

TEST(ZCFixedString, CopiesHoldTheirOwnCharacters) {
    ZCFixedString<15> original("first");
    ZCFixedString<15> copy(original);
    ZCFixedString<15> assigned;
    assigned = original;
    original << " changed";
    EXPECT_STREQ(copy.c_str(), "first");
    EXPECT_STREQ(assigned.c_str(), "first");
    EXPECT_NE(copy.c_str(), original.c_str());
    const char* inside = reinterpret_cast<const char*>(&copy);
    EXPECT_TRUE(copy.c_str() >= inside && copy.c_str() < inside + sizeof copy); // the buffer is in the object
}

TEST(ZCFixedString, AssignmentCutsToTheTargetAndSurvivesItsOwnText) {
    ZCFixedString<15> shorter(ZCFixedString<31>("abcdefghijklmnopqrst"));
    EXPECT_STREQ(shorter.c_str(), "abcdefghijklmno");
    ZCFixedString<15>& same = shorter;
    shorter = same;
    EXPECT_STREQ(shorter.c_str(), "abcdefghijklmno");
    shorter = shorter.c_str() + 10; // a source inside the buffer
    EXPECT_STREQ(shorter.c_str(), "klmno");
    shorter = static_cast<const char*>(nullptr);
    EXPECT_TRUE(shorter.empty());
    ZCFixedString<15> fromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(fromNull.empty());
    shorter = "xy";
    shorter.clear();
    EXPECT_EQ(shorter.size(), 0u);
    EXPECT_STREQ(shorter.c_str(), "");
}

TEST(ZCFixedString, AppendingItselfDoublesWhatFits) {
    ZCFixedString<7> text("abcd");
    text << text;
    EXPECT_STREQ(text.c_str(), "abcdabc");
}

TEST(ZCFixedString, JoinSeparatesEveryElementKind) {
    const unsigned long none[] = {0};
    const double doubles[] = {1.5, 2.0};
    const char* texts[] = {"a", nullptr, "b"};
    const std::vector<ZCFixedString<15>> names = {"x", "y"};
    ZCFixedString<127> text;
    text.join(",", none, none);
    EXPECT_STREQ(text.c_str(), "");
    text.join(";", std::begin(doubles), std::end(doubles));
    EXPECT_STREQ(text.c_str(), "1.5000000000;2.0000000000");
    text.clear();
    text.join(",", std::begin(texts), std::end(texts));
    EXPECT_STREQ(text.c_str(), "a,,b");
    text.clear();
    text.join(nullptr, names.begin(), names.end());
    EXPECT_STREQ(text.c_str(), "xy");
}

TEST(ZCFixedString, CurrentDateAndTimeIsTheClockLineWithoutItsLineFeed) {
    ZCFixedString<63> text;
    const std::time_t before = std::time(nullptr);
    text << PCurrentDateAndTime{};
    char expected[26];
    ctime_r(&before, expected);
    ASSERT_EQ(text.size(), 24u);
    EXPECT_EQ(std::string(text.c_str(), 10), std::string(expected, 10));      // weekday, month and day
    EXPECT_EQ(std::string(text.c_str() + 20), std::string(expected + 20, 4)); // the year
}

TEST(ZCFixedString, RandomCharactersFollowTheSeed) {
    ZCFixedString<63> first;
    ZCFixedString<63> second;
    std::srand(7);
    first.append_random_chars(40);
    std::srand(7);
    second.append_random_chars(40);
    EXPECT_EQ(first, second);
    ASSERT_EQ(first.size(), 40u);
    for (char c : std::string(first.c_str()))
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
    ZCFixedString<3> tight;
    tight.append_random_chars(10);
    EXPECT_EQ(tight.size(), 3u);
}

TEST(ZCFixedString, SearchesAnswerPositionsOrNone) {
    constexpr auto none = ZCFixedStringBase::npos;
    const ZCFixedString<31> text("abcabc");
    struct Case {
        const char* search;
        ZCFixedStringBase::size_type answer;
        ZCFixedStringBase::size_type expected;
    };
    const Case cases[] = {
        {"find bc", text.find("bc"), 1},
        {"find bc from 2", text.find("bc", 2), 4},
        {"find from the length", text.find("a", 6), none},
        {"find empty", text.find(""), none},
        {"find null", text.find(nullptr), none},
        {"find longer", text.find("abcabcabc"), none},
        {"find absent", text.find("x"), none},
        {"rfind bc", text.rfind("bc"), 4},
        {"rfind empty", text.rfind(""), none},
        {"rfind longer", text.rfind("abcabcx"), none},
        {"last of a or b", text.find_last_of("ab"), 4},
        {"last of a from 4", text.find_last_of("a", 4), none},
        {"last of absent", text.find_last_of("xy"), none},
        {"last not of c", text.find_last_not_of("c"), 4},
        {"last not of bc from 5", text.find_last_not_of("bc", 5), none},
        {"last not of all", text.find_last_not_of("abc"), none},
        {"last not of nothing", text.find_last_not_of(""), 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, c.expected) << c.search;

    EXPECT_TRUE(text.ends_with(""));
    EXPECT_TRUE(text.ends_with(nullptr));
    EXPECT_TRUE(text.ends_with("bc"));
    EXPECT_TRUE(text.ends_with("abcabc"));
    EXPECT_FALSE(text.ends_with("ab"));
    EXPECT_FALSE(text.ends_with("xabcabc"));
}

TEST(ZCFixedString, EraseCountsNegativePositionsFromTheEnd) {
    struct Case {
        const char* text;
        long long pos;
        ZCFixedStringBase::size_type count;
        const char* expected;
    };
    const Case cases[] = {
        {"abcdef", -2, 5, "abcd"}, {"abcdef", 1, 2, "adef"}, {"abcdef", 0, 100, ""},
        {"abc", 10, 1, "abc"},     {"abc", 3, 1, "abc"},     {"abc", -4, 1, "abc"},
        {"abc", -3, 1, "bc"},      {"abc", 1, 0, "abc"},     {"", 0, 1, ""},
    };
    for (const Case& c : cases) {
        ZCFixedString<15> text(c.text);
        text.erase(c.pos, c.count);
        EXPECT_STREQ(text.c_str(), c.expected) << c.text << " at " << c.pos << " count " << c.count;
        EXPECT_EQ(text.size(), std::strlen(c.expected));
    }
}

TEST(ZCFixedString, ComparisonsUseTheTextAndOrderBySignedBytes) {
    const ZCFixedString<15> abc("abc");
    EXPECT_TRUE(abc == ZCFixedString<255>("abc"));
    EXPECT_TRUE(abc == std::string("abc"));
    EXPECT_TRUE(std::string("abc") == abc);
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE(abc != "abd");
    EXPECT_TRUE(abc != std::string("ab"));
    EXPECT_TRUE(ZCFixedString<3>() == static_cast<const char*>(nullptr));

    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    const Case cases[] = {
        {"ab", "abc", true}, {"abc", "ab", false}, {"abc", "abc", false},
        {"", "a", true},     {"a", "", false},     {"abd", "abc", false},
        {"\xC3", "A", true}, {"A", "\xC3", false}, {"ab\xC3", "ab", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZCFixedString<15>(c.a) < ZCFixedString<15>(c.b), c.less) << c.a << " < " << c.b;

    std::map<ZCFixedString<127>, int> keyed;
    keyed["b"] = 2;
    keyed["\xC3"] = 3;
    keyed["a"] = 1;
    std::vector<std::string> order;
    for (const auto& [key, value] : keyed)
        order.push_back(key.c_str());
    EXPECT_EQ(order, (std::vector<std::string>{"\xC3", "a", "b"}));
}

TEST(ZCFixedString, PairsCutEachHalfToItsOwnCapacity) {
    const ZCFixedStringPair<3, 5> pair(ZCFixedString<15>("name"), "a long value");
    EXPECT_STREQ(pair.first.c_str(), "nam");
    EXPECT_STREQ(pair.second.c_str(), "a lon");
    const ZCFixedStringPair<31, 255> noValue(ZCFixedString<15>("key"), static_cast<const char*>(nullptr));
    EXPECT_STREQ(noValue.first.c_str(), "key");
    EXPECT_TRUE(noValue.second.empty());
    const ZCFixedStringPair<31, 255> fromTwo(ZCFixedString<15>("k"), ZCFixedString<15>("v"));
    EXPECT_STREQ(fromTwo.second.c_str(), "v");
}

TEST(ZCFixedString, HashingUsesTheTextNotTheCapacity) {
    const ZCFixedStringHasher hash;
    EXPECT_EQ(hash(ZCFixedString<15>("gain")), hash(ZCFixedString<1023>("gain")));
    EXPECT_NE(hash(ZCFixedString<15>("gain")), hash(ZCFixedString<15>("gaim")));
    std::unordered_map<ZCFixedString<63>, int, ZCFixedStringHasher> values;
    values["gain"] = 1;
    values["mix"] = 2;
    EXPECT_EQ(values.at("mix"), 2);
    EXPECT_EQ(values.count(ZCFixedString<63>("gai")), 0u);
}

TEST(ZCFixedString, WritesItsTextToAStream) {
    std::ostringstream out;
    out << ZCFixedString<15>("to the stream");
    EXPECT_EQ(out.str(), "to the stream");
}

namespace some_other_code {

struct Unrelated {};
// An operator of the same name here hides those of the enclosing namespaces from plain lookup.
[[maybe_unused]] void operator<<(Unrelated, int) {}

std::string appendedElsewhere(const void* pointer, const ZCFourCC& code) {
    ZCFixedString<63> text;
    text << pointer << code;
    return text.c_str();
}

} // namespace some_other_code

TEST(ZCFixedString, GlobalOperatorsAreFoundFromAnyNamespace) {
    EXPECT_EQ(some_other_code::appendedElsewhere(nullptr, ZCFourCC("Quar")), "(*0000000000000000)Quar");
}
