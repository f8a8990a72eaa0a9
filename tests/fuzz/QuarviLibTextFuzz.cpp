// The plug-in runtime's readers of outside text: Base64, the number parsers, number lists and
// identifiers and time codes. A decoding encoded again must decode to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quarvilib/foundation/strings/MatchWildcard.h"
#include "quarvilib/foundation/strings/NumberParsing.h"
#include "quarvilib/foundation/strings/NumberTextConversion.h"
#include "quarvilib/foundation/strings/ZC16BytesID.h"
#include "quarvilib/foundation/strings/ZCBase64.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/foundation/threads/TimeCode.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"

namespace {

using namespace qrQuarviV12_6_0_140;

// Hands one input to each reader in turn. Base64 gets the raw bytes with their length, the number
// and time code readers get a C string, and the identifier gets the whole string, zero bytes
// included. Only two things trap: decoded bytes that change when encoded and decoded again, and an
// integer parser's code outside the accepted list. The other results are dropped.
void decodeBase64(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes;
    ZCBase64::Decode(reinterpret_cast<const char*>(data), size, bytes);
    std::string again;
    ZCBase64::Encode(bytes.data(), bytes.size(), again);
    std::vector<uint8_t> twice;
    ZCBase64::Decode(again.data(), again.size(), twice);
    if (twice != bytes) __builtin_trap();
}

// Naming T at the call selects the parser for that width. Only the code is checked; the value may
// be anything.
template <typename T> void parseInteger(const char* text, int (*parse)(const char*, T&)) {
    T value{};
    const int code = parse(text, value);
    if (code != 0 && code != -12 && code != -13 && code != -14 && code != -19) __builtin_trap();
}

/** Time codes at every rate, with and without sub-frames, read and written again. */
void readTimeCodes(const char* text) {
    // Eight rates, each with and without sub-frames, make 16 conversions of the same text.
    for (int rate = 0; rate <= 7; ++rate)
        for (bool withSubFrames : {false, true}) {
            const auto frameRate = EQuarviFrameRate(rate);
            ZCFixedString<63> written;
            ZUFramesToSMPTEString(ZUSMPTEStringToFrames(text, withSubFrames, frameRate), withSubFrames,
                                  written, frameRate);
        }
}

// Both directions name the same T, so the numbers are read back as the type they were stored as.
template <typename T> void convertNumbers(const char* text) {
    Utils::ZCStMemObj memory;
    ConvertStringWithNumbersToBinaryInMemObj<T>(text, memory);
    std::string lines;
    ConvertBinaryNumbersInMemObjToString<T>(memory, lines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decodeBase64(data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const char* text = input.c_str(); // the C-string readers stop at the first zero byte
    parseInteger<long long>(text, ZUAtoi);
    parseInteger<int>(text, ZUAtoi);
    parseInteger<short>(text, ZUAtoi);
    parseInteger<signed char>(text, ZUAtoi);
    parseInteger<unsigned long long>(text, ZUAtou);
    parseInteger<unsigned int>(text, ZUAtou);
    parseInteger<unsigned short>(text, ZUAtou);
    parseInteger<unsigned char>(text, ZUAtou);
    ZUAtol(text);
    ZUStod(text);
    ZUAtof_Obsolete(text);
    convertNumbers<double>(text);
    convertNumbers<float>(text);
    convertNumbers<int>(text);
    readTimeCodes(text);
    ZC16BytesID id;
    id.Decode(input);
    (void)ZCFourCC(text).GetString();
    // An odd size gives the second half the extra byte: 5 bytes split into 2 and 3. Through
    // c_str() a zero byte cuts short only the half that holds it.
    const size_t half = input.size() / 2;
    MatchWildcard(input.substr(0, half).c_str(), input.substr(half).c_str());
    return 0;
}
