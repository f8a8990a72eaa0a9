#pragma once
// Numbers read from XML and user text, with error codes. Each parser leaves a defined value in
// its output whatever it answers; a null text reads as an empty one.
//
// The integer parsers skip leading blanks (space or tab), take an optional "+" or "-", then
// decimal digits, and answer: eNotANumber when no digit follows, eNotJustANumber when anything
// follows the digits, eNegativeNumber for a "-" before an unsigned target, eOutOfRangeNumber
// when the value does not fit the target (the value stored is then the digits' value modulo the
// target's width), in that order of precedence, else 0.

namespace qrQuarviV12_6_0_140 {

int ZUAtoi(const char* text, long long& value);
int ZUAtoi(const char* text, int& value);
int ZUAtoi(const char* text, short& value);
int ZUAtoi(const char* text, signed char& value);
/** With no digit the value is 0; with a "-" the magnitude is stored. */
int ZUAtou(const char* text, unsigned long long& value);
int ZUAtou(const char* text, unsigned int& value);
int ZUAtou(const char* text, unsigned short& value);
int ZUAtou(const char* text, unsigned char& value);

/** Blanks, optional sign, digits accumulated in 32-bit unsigned arithmetic: the signed 32-bit
    result, 0 without digits; no error report. */
long ZUAtol(const char* text);
/** The standard conversion to double (characters after the number are ignored); 0 when the
    text holds no number or the value is out of range. */
double ZUStod(const char* text);
/** The framework's own decimal reader: spaces, sign, digits (beyond 2^56 only counted in the
    exponent), fraction digits while the value is below 2^56, and an exponent after "e" or "E". */
double ZUAtof_Obsolete(const char* text);

} // namespace qrQuarviV12_6_0_140
