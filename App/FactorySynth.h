#pragma once

#include <cstdint>
#include <vector>

namespace tonaro {

/** The tone families of the factory sample instruments. */
enum class FactoryVoice { kPiano, kBass, kStrings, kLead };

/** The hits of the factory drum kit. */
enum class FactoryDrum { kKick, kSnare, kClap, kClosedHat, kPedalHat, kOpenHat, kLowTom, kHighTom, kCrash, kRide };

/** Synthesises the factory content's sounds: mono signals at kSampleRate, the same on
    every run (the noise comes from a fixed-seed generator). */
class FactorySynth final {
public:
    static constexpr double kSampleRate = 44100;
    static constexpr double kSteadyFrom = 0.5;

    /** A note of the voice at the key (MIDI numbering, 69 = 440 Hz), `seconds` long
        including its decay. The strings and the lead are steady from kSteadyFrom seconds
        on and repeat exactly every second. */
    static std::vector<float> note(FactoryVoice voice, uint8_t key, double seconds);
    /** One drum hit, as long as it rings. */
    static std::vector<float> drum(FactoryDrum drum);
    /** The General MIDI drum key of the hit. */
    static uint8_t drumKey(FactoryDrum drum);
    /** Every hit of the kit, in key order. */
    static const std::vector<FactoryDrum>& allDrums();

    static double frequencyOfKey(uint8_t key);
};

} // namespace tonaro
