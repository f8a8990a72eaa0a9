#pragma once
// Numbers that tell what a rendered signal sounds like, and a WAV writer for a look with sox.

#include <cstdint>
#include <string>
#include <vector>

namespace sonvar_testing {

float peakOf(const std::vector<float>& samples);
float rmsOf(const std::vector<float>& samples);
double meanOf(const std::vector<float>& samples);
bool allFinite(const std::vector<float>& samples);
/** Magnitude of the signal's component at `frequency`, normalised so that a sine of amplitude
    a answers about a / 2. */
double dftMagnitude(const std::vector<float>& samples, double frequency, double sampleRate);
/** The frequency in lo..hi (step `step` Hz) with the largest dftMagnitude. */
double strongestFrequency(const std::vector<float>& samples, double sampleRate, double lo, double hi, double step);
/** 32-bit float WAV with `channels` interleaved channels; false when the file cannot be written. */
bool writeFloatWav(const std::string& path, const std::vector<float>& interleaved, int32_t channels,
                   int32_t sampleRate);

} // namespace sonvar_testing
