#pragma once
// Text helpers shared by the parameter types: bounded copies, number formats, notes, list leaves.

#include <cstdint>
#include <string>
#include <string_view>

namespace Sonvar {

/** Static helpers of the parameter types' text forms; all texts UTF-16. */
class ParameterTypeText final {
public:
    /** A note text that no note parse can read (first character neither a note letter nor a digit). */
    static constexpr int32_t kUnreadableNote = -1000;

    /** Copies `text` cut to length - 1 units plus terminator and zero-fills the rest of the buffer;
        answers whether the whole text fit. A null or empty buffer takes nothing (false). */
    static bool copyToBuffer(std::u16string_view text, char16_t* buffer, int32_t length);
    /** The printf-style ASCII `format` applied to one double ("%.1f" ...). */
    static std::u16string formatNumber(const std::u16string& format, double value);
    /** "%lld" of the value. */
    static std::u16string decimalText(int64_t value);
    static std::u16string fromAscii(const char* text);
    /** The first character that is no space (the base library's space class). */
    static const char16_t* skipSpaces(const char16_t* text);
    /** The nearest integer, halves away from zero. */
    static double roundHalfAway(double value);

    /** "C ", "C#", ... "B" of a note 0..127, and its octave (note / 12 - 2). */
    static std::u16string noteName(int32_t note);
    static int32_t noteOctave(int32_t note) { return note / 12 - 2; }
    /** The note of a text such as "C3", "C 3", "Bb3", "C-2", "G#8" or "100"; -1 for an empty text
        or a number out of range, kUnreadableNote for a text that names no note. */
    static int32_t parseNote(const char16_t* text);

    /** The text of a level at or below its minimum. */
    static constexpr const char16_t* kMinusInfinity = u"-\u221E";
    /** Whether a level text without a number stands for minus infinity ("-oo", "∞", "-∞"); if so
        `normalized` becomes 0. */
    static bool readMinusInfinity(const char16_t* text, double& normalized);

    /** A text that is exactly one of the three labels (left, centre, right) of a pan or balance
        type reads as 0, 0.5 or 1. `upper` is the upper-cased text. */
    static bool readLabel(const std::u16string& upper, const std::u16string& labels, double& normalized);
    /** Upper-cased copy of the text after its leading spaces. */
    static std::u16string upperAfterSpaces(const char16_t* text);

    /** The leaf of a menu item text: a leading "~" skipped, only the part after the last "\". */
    static std::u16string leafName(const std::u16string& item);
    /** As leafName, a view into `item`. */
    static std::u16string_view leafView(std::u16string_view item);
};

} // namespace Sonvar
