/*
 * Fixed-size wide buffers are filled, cut, narrowed and parsed here to pin down where a terminator
 * is written and what happens to text that does not fit.
 */
#include "brimvale/sdk/kmx/FixedWideText.h"

#include <gtest/gtest.h>
#include <string>

using namespace Brimvale::Kmx;

namespace {

TEST(FixedWideText, CopiesStayWithinTheBufferAndEndInAZero) {
    char16_t buffer[128];
    const std::u16string longText(200, u'a');
    FixedWideText text(buffer, 128);
    text.assign(longText.c_str());
    EXPECT_EQ(std::u16string(buffer).size(), 127u);
    EXPECT_EQ(buffer[127], 0);
    // The fill makes untouched units visible: after the 5-unit copy, unit 5 is still x.
    std::fill(std::begin(buffer), std::end(buffer), u'x');
    text.assign(u"Threshold", 5);
    EXPECT_EQ(std::u16string(buffer, 5), u"Thres");
    EXPECT_EQ(buffer[5], u'x'); // no terminator after a cut copy, but the last unit is 0
    EXPECT_EQ(buffer[127], 0);
    text.assignAscii("Gain");
    char narrow[8];
    std::fill(std::begin(narrow), std::end(narrow), 'x');
    text.narrowTo(narrow, 8);
    EXPECT_STREQ(narrow, "Gain");
    EXPECT_EQ(narrow[7], 0);
    char16_t shortCopy[3];
    text.copyOut(shortCopy, 3);
    // A capacity of 3 leaves two letters and the zero.
    EXPECT_EQ(std::u16string(shortCopy), u"Ga");
}

TEST(FixedWideText, ParsesAndFormatsNumbers) {
    struct Row {
        const char16_t* text;
        double value;
    };
    const Row rows[] = {{u" 0.25", 0.25}, {u"abc", 0.0}, {u"-3.5 dB", -3.5}, {u"", 0.0}};
    for (const Row& row : rows) {
        std::u16string copy(row.text);
        copy.resize(16);
        double value = 99;
        // Text without a leading number still counts as parsed and gives 0; the 99 set before
        // shows that the value was written.
        EXPECT_TRUE(FixedWideText(copy.data(), 16).parseDouble(value));
        EXPECT_EQ(value, row.value);
    }
    char16_t buffer[8];
    FixedWideText text(buffer, 8);
    EXPECT_TRUE(text.formatDouble(0.5, 4));
    EXPECT_EQ(std::u16string(buffer), u"0.5000");
    // The full text has 10 characters, and only 7 fit beside the zero.
    EXPECT_TRUE(text.formatDouble(123456.789, 3)); // cut to capacity - 1
    EXPECT_EQ(std::u16string(buffer), u"123456.");
}

} // namespace
