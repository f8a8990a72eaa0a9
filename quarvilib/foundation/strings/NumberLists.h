#pragma once
// Lists of numbers as text: decimal numbers separated by one separator, optionally so many per
// line, and a tolerant scanner that picks the integers out of any text.

#include <cstddef>
#include <string>
#include <vector>

namespace qrQuarviV12_6_0_140 {

/** Scans one integer from `text`: skips to a sign or digit, takes a run of signs (each "-"
    flips the sign) and the digits, accumulated in the target's width in unsigned arithmetic
    (larger numbers wrap), then skips to the next sign or digit, where `rest` points. 0, or
    eNotANumber (value 0) when no digit was found. For short, signed char and int. */
template <typename T> int str_to_int(const char* text, const char*& rest, T& value);

/** Appends every integer scanned from the text (not emptied first); eMemNullPointer for a null
    text, else 0. For short, signed char and int. */
template <typename T> int StringToIntVector(const char* text, std::vector<T>& values);

/** Appends the values in decimal to `text`, `separator` between neighbours; with perLine 0 on
    one line, else a line feed after every perLine-th value (none at the end). 0, or
    eMemNewFailed. For signed char, unsigned char, short, int, long long and unsigned int. */
template <typename T>
int IntArrayToString(const T* values, std::size_t count, const char* separator, std::string& text,
                     int perLine);

/** As IntArrayToString, each value written with "%.20g". For float and double. */
template <typename T>
int FloatArrayToString(const T* values, std::size_t count, const char* separator, std::string& text,
                       int perLine);

} // namespace qrQuarviV12_6_0_140
