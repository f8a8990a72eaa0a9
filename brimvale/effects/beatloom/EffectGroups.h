#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "brimvale/effects/beatloom/Beatloom.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** The four effect groups' parameter ids, entry counts and entry texts; entry 0 is "None". */
struct EffectGroups {
    static constexpr int32_t kCount = 4;
    static constexpr uint32_t kFirstId = 3001; // group g has id 3000 + g
    static constexpr std::array<int32_t, kCount> kEntryCounts = {8, 8, 4, 3};
    static constexpr std::array<std::array<const char16_t*, 8>, kCount> kTexts = {{
        {u"None", u"BackSpin", u"Reverse", u"TapeStart", u"Scratch", u"TapeStop 1", u"Slowdown",
         u"Tapestop 2"},
        {u"None", u"Stutter 8", u"Stutter 6", u"Stutter 4", u"Stutter 3", u"Stutter 2", u"Slur 2", u"Slur 4"},
        {u"None", u"Cycle 4", u"Cycle 2", u"Cycle 1"},
        {u"None", u"Staccato", u"Mute"},
    }};

    /** Group 1-4 of a parameter id, or 0. */
    static constexpr int32_t groupOf(uint32_t id) {
        return id >= kFirstId && id < kFirstId + kCount ? static_cast<int32_t>(id - kFirstId + 1) : 0;
    }
    static constexpr int32_t entryCount(int32_t group) {
        return kEntryCounts[static_cast<size_t>(group - 1)];
    }
    /** min(count - 1, trunc(value x count)) in single precision; values below 0 give 0. */
    static int32_t entryForValue(double value, int32_t count) {
        return std::clamp(static_cast<int32_t>(static_cast<float>(value) * static_cast<float>(count)), 0,
                          count - 1);
    }
    static const char16_t* text(int32_t group, int32_t entry) {
        return kTexts[static_cast<size_t>(group - 1)]
                     [static_cast<size_t>(std::clamp(entry, 0, entryCount(group) - 1))];
    }
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
