#pragma once

#include <cstdint>
#include <optional>

namespace tonaro {

class SNEffectTemplate;

/** One index space over the parameters of every effect class (0..23 shared names,
    100..198 class-specific), mapped onto automation types both ways, with the getter and
    setter each index reaches on each class. Any thread that may set effect parameters. */
class EffectParameters final {
public:
    static constexpr uint32_t kLastIndex = 198;
    /** Answered for an automation type that names no parameter. */
    static constexpr uint32_t kNoParam = UINT32_MAX;
    /** Types from here on are hosted-unit parameter ids and map to themselves. */
    static constexpr uint32_t kFirstHostedType = 100000;

    /** kNoParam for an unlisted type below 100000. */
    static uint32_t getParamForAutomationType(uint32_t type);
    /** 0 for an index without automation type. */
    static uint32_t getAutomationTypeForParam(uint32_t index);

    /** Whether the index names a parameter of some class (0..23, 100..198 but 112 and 117). */
    static bool isParameter(uint32_t index);

    /** The value of the index on the effect (booleans as 1 or 0); nothing when the index
        does not apply to the effect's class. */
    static std::optional<float> get(const SNEffectTemplate& effect, uint32_t index);
    /** Sets the value converted as the index takes it (switches, truncation, choice ranges:
        an out-of-range choice is skipped); answers whether a setter was called. */
    static bool set(SNEffectTemplate& effect, uint32_t index, float value);
};

} // namespace tonaro
