// Percent-encoding and HTML escaping.

#include "platform/WebText.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Hex digits may be of either case, a plus sign stays a plus sign rather than becoming a space,
// and %00 is refused like a broken escape, since a zero byte would end a C string early.
TEST(WebText, PercentDecodeReadsEscapesAndRefusesMalformedOnes) {
    const struct {
        const char* in;
        std::optional<std::string> out;
    } cases[] = {
        {"/Audio/User/", "/Audio/User/"},
        {"/My%20Song.wav", "/My Song.wav"},
        {"%C3%A4%2f", "\xC3\xA4/"},
        {"a+b", "a+b"},
        {"%", std::nullopt},
        {"%4", std::nullopt},
        {"%zz", std::nullopt},
        {"a%00b", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentDecode(c.in), c.out) << c.in;
}

TEST(WebText, PercentEncodeLeavesOnlyUnreservedBytes) {
    EXPECT_EQ(percentEncode("My Song (1).wav"), "My%20Song%20%281%29.wav");
    EXPECT_EQ(percentEncode("a/b?c#d&e\"<"), "a%2Fb%3Fc%23d%26e%22%3C");
    EXPECT_EQ(percentEncode("\xC3\xA4-_.~"), "%C3%A4-_.~");
    // The literal %41 has to come back as written, not as the letter A, so the encoder must escape
    // the percent sign itself.
    EXPECT_EQ(percentDecode(percentEncode("x \xF0\x9F\x8E\xB5 %41")), "x \xF0\x9F\x8E\xB5 %41");
}

TEST(WebText, HtmlEscapeMakesMarkupText) {
    // The ampersands of the new entities must not be escaped again, or &lt; would turn into
    // &amp;lt;.
    EXPECT_EQ(htmlEscape("<a href=\"x\">Tom's & Jerry's</a>"),
              "&lt;a href=&quot;x&quot;&gt;Tom&#39;s &amp; Jerry&#39;s&lt;/a&gt;");
    EXPECT_EQ(htmlEscape("plain.wav"), "plain.wav");
}

} // namespace
} // namespace platform
