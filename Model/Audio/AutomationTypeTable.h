#pragma once

#include <cstdint>
#include <string>

namespace tonaro {

/** The built-in automation types (below 100000): their default curves, the normalisation
    of their values to 0..1 for the editor, their names and the texts of their values. */
class AutomationTypeTable {
public:
    static constexpr uint32_t kVolume = 1;
    static constexpr uint32_t kPan = 2;
    static constexpr uint32_t kMute = 3;
    static constexpr uint32_t kFirstSend = 4;
    static constexpr uint32_t kLastSend = 6;
    static constexpr uint32_t kFirstSynth = 100;
    static constexpr uint32_t kLastSynth = 129;
    static constexpr uint32_t kFirstEffectParam = 10000;
    static constexpr uint32_t kLastEffectParam = 10999;
    static constexpr uint32_t kFirstNamedEffectType = 11003;
    static constexpr uint32_t kLastNamedEffectType = 11072;
    /** Largest linear gain of a volume lane (+12 dB). */
    static constexpr float kMaxVolume = 3.981071706f;

    /** 0 (switch-like) or 2 (continuous). */
    static int32_t defaultCurve(uint32_t type);
    static float normalize(float value, uint32_t type);
    static float denormalize(float value, uint32_t type);
    /** The untranslated name of the type; for effect parameters (10000..10999) only the
        parameter part; empty for unnamed types. */
    static std::string name(uint32_t type);
    /** The display text of a value (localised words). */
    static std::string valueText(float value, uint32_t type);

private:
    static bool isSwitch(uint32_t type);
};

} // namespace tonaro
