#pragma once
// Plug-in and parameter names shortened to a number of characters, for small displays.

#include <cstddef>
#include <string>

namespace qrQuarviV12_6_0_140 {

/** Shortens `name` in place to at most `maximum` characters, stopping as soon as it fits:
    common phrases replaced, then spaces and hyphens removed, then vowels from the end (a leading
    vowel stays), then characters cut from the middle. */
void FormatShortName(std::size_t maximum, std::string& name);
/** FormatShortName, then padded with spaces to exactly `maximum` characters. Answers 0, or
    eMemNewFailed with the name shortened but not padded. */
int FormatFixedName(std::size_t maximum, std::string& name);
/** Pads with spaces to `length` characters; never shortens. Answers 0 or eMemNewFailed. */
int FormatLongName(std::size_t length, std::string& name);
/** Keeps the first (maximum - 2) / 2 characters, "..", and the end, so that the text is exactly
    `maximum` long. Answers eValueWrongSize (text unchanged) when maximum is below `minimum` or
    below 2 and the text is too long; 0 otherwise. */
int StrShortenWithMdlDots(std::size_t maximum, std::string& text, std::size_t minimum);

/** Replaces the first occurrence of each common phrase ("Microphone" by "Mic" ...) by its short
    form; answers the new length. */
std::size_t ReplaceCommonPhrases(std::string& name);
/** Removes spaces and hyphens from the start on until the name fits. */
void RemoveSpaces(std::size_t maximum, std::string& name);
/** Removes vowels from the end backward until the name fits. */
void RemoveVowels(std::size_t maximum, std::string& name);
/** Keeps the first maximum / 2 characters and the rest of `maximum` from the end. */
void RemoveCharactersFromMiddle(std::size_t maximum, std::string& name);

} // namespace qrQuarviV12_6_0_140
