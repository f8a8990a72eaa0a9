#pragma once
// The sample-rate constants every voice component shares.

namespace Sonvar {

/** Derived from one sample rate by setVoiceSampleRate; start-up fills them for 44.1 kHz. */
struct VoiceRateConstants {
    double sampleRate = 0.0;
    double sampleTime = 0.0;
    double rate9600 = 0.0;
    double rate96 = 0.0;
    /** Slew of the zone level and of smoothed levels: 288 / rate per control block. */
    double slewStep = 0.0;
    /** 9 / rate: a 288 / rate block slew spread over the block's 32 samples. */
    double rate9 = 0.0;
    /** Largest gain step a voice takes at once per control block, 0..1. */
    float jumpLimit = 0.0f;
    /** Share of the excess over jumpLimit a gain slew takes per block, 0..1. */
    float excessFraction = 0.0f;
};

/** The current constants. */
const VoiceRateConstants& voiceRate();

/** Control side, while no voice renders. Stores the constants of `sampleRate` and rebuilds the
    oscillator tables for it. */
void setVoiceSampleRate(double sampleRate);

} // namespace Sonvar
