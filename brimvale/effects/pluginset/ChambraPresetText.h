#pragma once
// The reverb's older text presets: a program (flag, name, values) and a bank of programs.

#include <cstdint>
#include <vector>

#include "brimvale/sdk/Kmx.h"

namespace Brimvale {
class IBStream;
}

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** Reads the values of the older text presets, within the given bytes. A program's flag byte of
    non-zero announces 24 values, zero 23 (a text state's flag: 1 announces 24); each value is a
    decimal number on its own line. Numbers are read from bounded, terminated copies; what reads
    as no finite number gives 0. */
class ChambraPresetText {
public:
    static constexpr int32_t kValuesWithFlag = 24;
    static constexpr int32_t kValuesWithoutFlag = 23;
    /** The characters of a value before its newline. */
    static constexpr int32_t kValueLineBytes = 24;
    /** A text state's value line: the synth build reads at most 24 bytes including the newline,
        the app build 24 characters and their newline. */
    static constexpr int32_t kStateValueLineLimit = Kmx::kAppSide ? kValueLineBytes + 1 : kValueLineBytes;
    /** A text state's name line after the flag and one byte: the synth build reads at most 24
        bytes including the newline, the app build at most 23. */
    static constexpr int32_t kStateNameLineLimit = Kmx::kAppSide ? 23 : 24;

    /** The values a program announces (its flag), for table rows 0, 1, 2, ... */
    static int32_t announcedValues(const char* data, int32_t size);
    /** The values of a program text, in table order; fewer when the text ends early. */
    static std::vector<float> programValues(const char* data, int32_t size);
    /** The values of a bank's current program (an index beyond the bank counts as 0). */
    static std::vector<float> bankValues(const char* data, int32_t size);
    /** The values of a text state in a stream: a 180-byte preamble, the flag, one byte, a name
        line of at most 23 more characters, then the values. Stops at the stream's end. */
    static std::vector<float> stateValues(Brimvale::IBStream* stream);
    /** The number at the start of [begin, end) as "%f" reads it (leading blanks and a sign
        allowed); 0 when there is none or it is not finite. Reads nothing outside the range. */
    static float parseNumber(const char* begin, const char* end);
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
