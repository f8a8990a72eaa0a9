/*
 * Converts texts between UTF-16 and UTF-8 and wraps toString and fromString, so that the tests can
 * compare plain strings and optional numbers.
 */
#include "tests/sonvar/core/ParameterTypeTesting.h"

#include <gtest/gtest.h>

namespace sonvartest {

// Null gives an empty string. The infinity sign 0x221E takes the three-byte branch and becomes E2
// 88 9E.
std::string utf8(const char16_t* text) {
    std::string out;
    for (const char16_t* p = text; p != nullptr && *p != 0; ++p) {
        const char16_t c = *p;
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The input must consist of complete sequences of one to three bytes, since the following bytes
// are read without a length check.
std::u16string utf16(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(c);
            i += 1;
        } else if ((c & 0xE0) == 0xC0) {
            out.push_back(char16_t(((c & 0x1F) << 6) | (text[i + 1] & 0x3F)));
            i += 2;
        } else {
            out.push_back(char16_t(((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F)));
            i += 3;
        }
    }
    return out;
}

std::string shown(const Sonvar::ParameterType& type, double normalized) {
    char16_t buffer[128];
    // Filled with '#' so that a text written without its terminator shows up as extra characters.
    for (char16_t& c : buffer)
        c = u'#';
    if (!type.toString(normalized, buffer, 128)) return "<false>";
    return utf8(buffer);
}

std::optional<double> parsed(const Sonvar::ParameterType& type, const std::string& text) {
    // Lies outside 0..1 and is exact in binary, so plain equality detects a write.
    constexpr double kUntouched = -123.25;
    double normalized = kUntouched;
    const std::u16string wide = utf16(text);
    if (type.fromString(wide.c_str(), normalized)) return normalized;
    EXPECT_EQ(normalized, kUntouched) << "a refused parse changed its output: " << text;
    return std::nullopt;
}

} // namespace sonvartest
