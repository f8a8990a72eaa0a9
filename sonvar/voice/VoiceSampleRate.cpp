/*
 * Holds one shared set of rate constants and replaces it, together with the oscillator tables,
 * whenever the sample rate is set.
 */
#include "sonvar/voice/VoiceSampleRate.h"

#include <algorithm>

#include "sonvar/voice/OscTables.h"

namespace Sonvar {

namespace {

constexpr double kVoiceStartUpRate = 44100.0;
constexpr double kOscTableCutoffShare = 0.4;
constexpr float kOscTableBeta = 9.0f;

VoiceRateConstants constantsOfRate(double sampleRate) {
    VoiceRateConstants c;
    c.sampleRate = sampleRate;
    c.sampleTime = 1.0 / sampleRate;
    c.rate9600 = 9600.0 / sampleRate;
    c.rate96 = 96.0 / sampleRate;
    c.slewStep = 288.0 / sampleRate;
    c.rate9 = 9.0 / sampleRate;
    // At 44100 Hz this gives 0.002, and excessFraction below becomes 0.02.
    c.jumpLimit = std::clamp(float(c.sampleTime) * 44.1f * 2.0f, 0.0f, 1.0f);
    c.excessFraction = std::clamp(c.jumpLimit * 10.0f, 0.0f, 1.0f);
    return c;
}

VoiceRateConstants& currentVoiceRate() {
    // Built on first use, so a call during static initialisation already finds valid values.
    static VoiceRateConstants values = constantsOfRate(kVoiceStartUpRate);
    return values;
}

/** The start-up routine: the tables of the initial rate, built at load. */
[[maybe_unused]] const bool kVoiceTablesBuiltAtLoad = (setVoiceSampleRate(kVoiceStartUpRate), true);

} // namespace

const VoiceRateConstants& voiceRate() {
    return currentVoiceRate();
}

void setVoiceSampleRate(double sampleRate) {
    // Assigns in place, so references from voiceRate() see the new constants.
    currentVoiceRate() = constantsOfRate(sampleRate);
    buildOscTables(sampleRate, float(kOscTableCutoffShare * sampleRate), kOscTableBeta);
}

} // namespace Sonvar
