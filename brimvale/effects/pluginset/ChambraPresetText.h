#pragma once
// The reverb's older text presets: a program (flag, name, values) and a bank of programs.

#include <cstdint>
#include <vector>

#include "brimvale/sdk/Kmx.h"

namespace Brimvale {
class IBStream;
}

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** Reads the values of the older text presets, within the given bytes. A flag byte of non-zero
    announces 24 values, zero 23; each value is a decimal number on its own line. */
class ChambraPresetText {
public:
    static constexpr int32_t kValuesWithFlag = 24;
    static constexpr int32_t kValuesWithoutFlag = 23;
    static constexpr int32_t kValueLineBytes = 24;

    /** The values a program announces (its flag), for table rows 0, 1, 2, ... */
    static int32_t announcedValues(const char* data, int32_t size);
    /** The values of a program text, in table order; fewer when the text ends early. */
    static std::vector<float> programValues(const char* data, int32_t size);
    /** The values of a bank's current program (an index beyond the bank counts as 0). */
    static std::vector<float> bankValues(const char* data, int32_t size);
    /** The values of a text state in a stream: a 180-byte preamble, the flag, one byte, a name
        line of at most 23 more characters, then the values. Stops at the stream's end. */
    static std::vector<float> stateValues(Brimvale::IBStream* stream);
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
