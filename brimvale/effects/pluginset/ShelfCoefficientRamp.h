#pragma once
// A first-order shelf's coefficients, gliding geometrically to a new set.

#include <bit>
#include <cstdint>

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** b0, pole and zero of y = b0 (1 + zero z^-1) / (1 - pole z^-1). The ramp steps the bit patterns
    of b0, (1.000002 - pole) and (zero + 1.000002) linearly in integers, which moves the values
    about geometrically. */
class ShelfCoefficientRamp {
public:
    struct Set {
        float b0 = 1.0f;
        float pole = 0.0f;
        float zero = 0.0f;
    };
    static constexpr float kOffset = 1.000002f;

    /** At once (frames <= 0) or over `frames` samples. */
    void setTarget(const Set& target, int32_t frames) {
        const int32_t words[3] = {bits(target.b0), bits(kOffset - target.pole), bits(target.zero + kOffset)};
        if (frames <= 0) {
            count = 0;
            current = target;
            for (int32_t w = 0; w < 3; ++w)
                word[w] = words[w];
            return;
        }
        for (int32_t w = 0; w < 3; ++w) {
            step[w] = int32_t((int64_t(words[w]) - int64_t(word[w])) / frames);
            end[w] = words[w];
        }
        endSet = target;
        count = frames;
    }
    /** Audio thread. One sample's step while the ramp runs; the last step lands on the target. */
    void advance() {
        if (count <= 0) return;
        if (--count == 0) {
            for (int32_t w = 0; w < 3; ++w)
                word[w] = end[w];
            current = endSet;
            return;
        }
        for (int32_t w = 0; w < 3; ++w)
            word[w] += step[w];
        current = {std::bit_cast<float>(word[0]), kOffset - std::bit_cast<float>(word[1]),
                   std::bit_cast<float>(word[2]) - kOffset};
    }

    const Set& coefficients() const { return current; }
    bool isRamping() const { return count > 0; }

private:
    static int32_t bits(float x) { return std::bit_cast<int32_t>(x); }

    int32_t count = 0;
    int32_t word[3] = {bits(1.0f), bits(kOffset), bits(kOffset)};
    int32_t step[3] = {};
    int32_t end[3] = {};
    Set current;
    Set endSet;
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
