/*
 * Measures rendered audio for the sound tests and writes it to a float WAV file for listening or
 * inspection. The measuring functions take a plain sample vector and keep no state, so they can be
 * called in any order. The frequency search evaluates one Fourier term per candidate frequency.
 */
#include "VoiceSoundTesting.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace sonvar_testing {

float peakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    // fmax ignores a NaN sample, so a peak can look normal for broken audio; allFinite is the
    // check that catches it.
    for (float s : samples) peak = std::fmax(peak, std::fabs(s));
    return peak;
}

float rmsOf(const std::vector<float>& samples) {
    // Summed in double so that long buffers do not lose small squares. An empty buffer gives 0
    // instead of 0 / 0.
    double sum = 0.0;
    for (float s : samples) sum += double(s) * s;
    return samples.empty() ? 0.0f : float(std::sqrt(sum / double(samples.size())));
}

double meanOf(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float s : samples) sum += s;
    return samples.empty() ? 0.0 : sum / double(samples.size());
}

bool allFinite(const std::vector<float>& samples) {
    for (float s : samples)
        if (!std::isfinite(s)) return false;
    return true;
}

// Divides by the sample count, so at least one sample is needed. A sine of amplitude 1 over whole
// periods gives about 0.5.
double dftMagnitude(const std::vector<float>& samples, double frequency, double sampleRate) {
    double re = 0.0;
    double im = 0.0;
    const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
    for (size_t i = 0; i < samples.size(); ++i) {
        re += samples[i] * std::cos(w * double(i));
        im -= samples[i] * std::sin(w * double(i));
    }
    return std::sqrt(re * re + im * im) / double(samples.size());
}

double strongestFrequency(const std::vector<float>& samples, double sampleRate, double lo, double hi, double step) {
    double best = lo;
    // Below any magnitude, so the first frequency is taken at once. On a tie the lower frequency
    // stays.
    double bestMagnitude = -1.0;
    for (double f = lo; f <= hi; f += step) {
        const double m = dftMagnitude(samples, f, sampleRate);
        if (m > bestMagnitude) {
            bestMagnitude = m;
            best = f;
        }
    }
    return best;
}

namespace {

// Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
void put32(std::FILE* file, uint32_t v) {
    const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, file);
}

void put16(std::FILE* file, uint16_t v) {
    const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, file);
}

} // namespace

bool writeFloatWav(const std::string& path, const std::vector<float>& interleaved, int32_t channels,
                   int32_t sampleRate) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const uint32_t dataBytes = uint32_t(interleaved.size() * sizeof(float));
    std::fwrite("RIFF", 1, 4, file);
    // The size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data header make 36.
    put32(file, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    put32(file, 16);
    put16(file, 3); // IEEE float
    put16(file, uint16_t(channels));
    put32(file, uint32_t(sampleRate));
    // Bytes per second, then bytes per frame: stereo at 48000 gives 384000 and 8.
    put32(file, uint32_t(sampleRate) * uint32_t(channels) * 4);
    put16(file, uint16_t(channels * 4));
    put16(file, 32);
    std::fwrite("data", 1, 4, file);
    put32(file, dataBytes);
    for (float s : interleaved) {
        uint32_t bits;
        // Copies the bit pattern, as a cast would convert the value to an integer.
        std::memcpy(&bits, &s, 4);
        put32(file, bits);
    }
    // Closing flushes what is still buffered, so a failure there is reported as false.
    return std::fclose(file) == 0;
}

} // namespace sonvar_testing
