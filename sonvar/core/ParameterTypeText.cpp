/*
 * Converts between UTF-16 parameter texts and numbers, notes, pan labels and menu leaves, keeping
 * no state between calls. Numbers are printed into narrow buffers and widened by fromAscii. The
 * readers that fill normalized leave it untouched when they answer false, so a caller can try one
 * after another.
 */
#include "sonvar/core/ParameterTypeText.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "brimvale/base/ConstString.h"
#include "brimvale/base/String.h"

namespace Sonvar {

bool ParameterTypeText::copyToBuffer(std::u16string_view text, char16_t* buffer, int32_t length) {
    if (buffer == nullptr || length <= 0) return false;
    // One unit is kept for the terminator: a length of 4 stores "Sine" as "Sin" and answers false.
    const int32_t kept = int32_t(text.size()) < length - 1 ? int32_t(text.size()) : length - 1;
    for (int32_t i = 0; i < kept; ++i)
        buffer[i] = text[size_t(i)];
    for (int32_t i = kept; i < length; ++i)
        buffer[i] = 0;
    return kept == int32_t(text.size());
}

std::u16string ParameterTypeText::formatNumber(const std::u16string& format, double value) {
    std::string narrowFormat(format.begin(), format.end());
    // Output beyond 127 characters is cut. The format may consume one double at most, the sole
    // argument passed.
    char text[128];
    const int written = std::snprintf(text, sizeof text, narrowFormat.c_str(), value);
    if (written < 0) return std::u16string();
    return fromAscii(text);
}

std::u16string ParameterTypeText::decimalText(int64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    return fromAscii(text);
}

std::u16string ParameterTypeText::fromAscii(const char* text) {
    if (text == nullptr) return std::u16string();
    std::u16string wide(std::strlen(text), u'\0'); // one allocation, not one per doubling
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = char16_t(static_cast<unsigned char>(text[i]));
    return wide;
}

const char16_t* ParameterTypeText::skipSpaces(const char16_t* text) {
    if (text == nullptr) return u"";
    while (*text != 0 && Brimvale::ConstString::isCharSpace(*text))
        ++text;
    return text;
}

double ParameterTypeText::roundHalfAway(double value) {
    // trunc drops towards zero, so the half is added away from it first: -2.5 becomes -3.0 and
    // stays -3.
    return std::trunc(value < 0 ? value - 0.5 : value + 0.5);
}

std::u16string ParameterTypeText::noteName(int32_t note) {
    static const char16_t* const kNames[12] = {u"C ", u"C#", u"D ", u"D#", u"E ", u"F ",
                                               u"F#", u"G ", u"G#", u"A ", u"A#", u"B"};
    // The added 12 keeps the index in range for negative notes: -1 gives 11, "B".
    return kNames[((note % 12) + 12) % 12];
}

// Sums letter, accidental and octave: "Bb3" is 35 - 1 + 36 = 70 and "C3" is 24 + 36 = 60. A text
// starting with a digit is the note number itself.
int32_t ParameterTypeText::parseNote(const char16_t* text) {
    if (text == nullptr || *text == 0) return -1;
    if (*text >= u'0' && *text <= u'9') {
        int32_t length = 0;
        while (text[length] != 0)
            ++length;
        // Also keeps the sum below from overflowing.
        if (length > 3) return -1;
        int32_t number = 0;
        for (const char16_t* p = text; *p >= u'0' && *p <= u'9'; ++p)
            number = number * 10 + (*p - u'0');
        return number >= 128 ? -1 : number;
    }
    // C D E F G count from 24, A and B from 36 minus their distance below C.
    static constexpr int32_t kLetterNotes[7] = {33, 35, 24, 26, 28, 29, 31}; // A..G
    const char16_t letter = Brimvale::ConstString::toUpper(*text);
    if (letter < u'A' || letter > u'G') return kUnreadableNote;
    int32_t note = kLetterNotes[letter - u'A'];
    const char16_t* p = skipSpaces(text + 1);
    if (*p == u'b' || *p == u'#') {
        note += *p == u'#' ? 1 : -1;
        p = skipSpaces(p + 1);
    }
    // Without an octave the note stays in octave 0: "C" is 24.
    if (*p == 0) return note;
    // A 9 counts as 8, so "C9" reads as 120; "G#8" would be 128 and is held to 127.
    const char16_t digit = *p == u'9' ? u'8' : *p;
    if (digit >= u'0' && digit <= u'8') {
        note += 12 * (digit - u'0');
        return note > 127 ? 127 : note;
    }
    if (*p == u'-') {
        p = skipSpaces(p + 1);
        if (*p == u'1') return note - 12;
        if (*p == u'2') return note - 24 < 0 ? 0 : note - 24;
        return 0;
    }
    return note;
}

bool ParameterTypeText::readMinusInfinity(const char16_t* text, double& normalized) {
    if (text == nullptr) return false;
    Brimvale::String trimmed(text);
    trimmed.trim();
    const Brimvale::ConstString entered(trimmed);
    // "-oo" must be the whole trimmed text, while the infinity sign counts wherever it stands.
    if (entered.compare(Brimvale::ConstString(u"-oo")) != 0 && entered.findNext(0, u'\u221E') < 0) return false;
    normalized = 0;
    return true;
}

bool ParameterTypeText::readLabel(const std::u16string& upper, const std::u16string& labels, double& normalized) {
    // The labels are the first three characters of one string: with "LCR", the text "C" gives 0.5.
    // Longer texts such as "LEFT" are no label.
    if (upper.size() != 1 || labels.size() < 3) return false;
    static constexpr double kLabelPositions[3] = {0.0, 0.5, 1.0};
    for (size_t i = 0; i < 3; ++i) {
        if (upper[0] == labels[i]) {
            normalized = kLabelPositions[i];
            return true;
        }
    }
    return false;
}

std::u16string ParameterTypeText::upperAfterSpaces(const char16_t* text) {
    std::u16string upper(skipSpaces(text));
    for (char16_t& c : upper)
        c = Brimvale::ConstString::toUpper(c);
    return upper;
}

std::u16string ParameterTypeText::leafName(const std::u16string& item) {
    return std::u16string(leafView(item));
}

std::u16string_view ParameterTypeText::leafView(std::u16string_view item) {
    size_t start = !item.empty() && item[0] == u'~' ? 1 : 0;
    const size_t separator = item.rfind(u'\\');
    // The separator outranks the tilde: "~Osc\Saw" becomes "Saw", and an item ending in the
    // separator has an empty leaf.
    if (separator != std::u16string_view::npos && separator + 1 > start) start = separator + 1;
    return item.substr(start);
}

} // namespace Sonvar
