#include "quarvilib/foundation/strings/NumberLists.h"

#include <type_traits>

#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/strings/CharacterTests.h"
#include "quarvilib/foundation/strings/JoinStrings.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using NumberTexts = std::vector<ZCFixedString<31>>;

bool isSign(char c) {
    return c == '+' || c == '-';
}

bool startsNumber(char c) {
    return isSign(c) || isNumber(c);
}

const char* skipToNumber(const char* at) {
    while (*at != '\0' && !startsNumber(*at))
        ++at;
    return at;
}

int joined(const NumberTexts& texts, const char* separator, std::string& text, int perLine) {
    if (perLine == 0) return JoinStrings(texts, separator, text);
    return JoinStringsWithLineBreaks(texts, separator, text, perLine);
}

} // namespace

template <typename T> int str_to_int(const char* text, const char*& rest, T& value) {
    using Magnitude = std::make_unsigned_t<T>;
    value = 0;
    rest = text;
    if (!text) return eNotANumber;
    const char* at = text;
    if (*at != '\0' && !isNumber(*at)) at = skipToNumber(at);
    bool negative = false;
    for (; isSign(*at); ++at)
        if (*at == '-') negative = !negative;
    Magnitude magnitude = 0;
    bool hasDigits = false;
    for (; isNumber(*at); ++at) {
        magnitude = Magnitude(magnitude * 10u + Magnitude(*at - '0'));
        value = T(magnitude);
        hasDigits = true;
    }
    rest = skipToNumber(at);
    if (!hasDigits) return eNotANumber;
    if (negative) value = T(Magnitude(0u - magnitude));
    return eNoErr;
}

template <typename T> int StringToIntVector(const char* text, std::vector<T>& values) {
    if (!text) return eMemNullPointer;
    return CatchErrorCodes([&] {
        for (const char* at = text; *at != '\0';) {
            T value = 0;
            if (str_to_int(at, at, value) == eNoErr) values.push_back(value);
        }
        return int(eNoErr);
    });
}

template <typename T>
int IntArrayToString(const T* values, std::size_t count, const char* separator, std::string& text,
                     int perLine) {
    return CatchErrorCodes([&] {
        NumberTexts texts(count);
        for (std::size_t i = 0; i < count; ++i) {
            if constexpr (std::is_signed_v<T>)
                texts[i] << static_cast<long long>(values[i]);
            else
                texts[i] << static_cast<unsigned long long>(values[i]);
        }
        return joined(texts, separator, text, perLine);
    });
}

template <typename T>
int FloatArrayToString(const T* values, std::size_t count, const char* separator, std::string& text,
                       int perLine) {
    return CatchErrorCodes([&] {
        NumberTexts texts(count);
        for (std::size_t i = 0; i < count; ++i)
            texts[i] << PDoubleWithPrecision{double(values[i]), -1};
        return joined(texts, separator, text, perLine);
    });
}

#define QUARVI_SCANNED_INTEGER(T)                                                                            \
    template int str_to_int<T>(const char*, const char*&, T&);                                               \
    template int StringToIntVector<T>(const char*, std::vector<T>&);
QUARVI_SCANNED_INTEGER(short)
QUARVI_SCANNED_INTEGER(signed char)
QUARVI_SCANNED_INTEGER(int)
#undef QUARVI_SCANNED_INTEGER

#define QUARVI_INTEGER_LIST(T)                                                                               \
    template int IntArrayToString<T>(const T*, std::size_t, const char*, std::string&, int);
QUARVI_INTEGER_LIST(signed char)
QUARVI_INTEGER_LIST(unsigned char)
QUARVI_INTEGER_LIST(short)
QUARVI_INTEGER_LIST(int)
QUARVI_INTEGER_LIST(long long)
QUARVI_INTEGER_LIST(unsigned int)
#undef QUARVI_INTEGER_LIST

template int FloatArrayToString<float>(const float*, std::size_t, const char*, std::string&, int);
template int FloatArrayToString<double>(const double*, std::size_t, const char*, std::string&, int);

} // namespace qrQuarviV12_6_0_140
