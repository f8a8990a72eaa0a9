/*
 * Reduces blocks of samples to two separate kinds of statistics. Push_Std takes a block's average
 * into one channel's running mean and sum of squared deviations, from which the variance comes.
 * Push_Ppm takes a block's largest magnitude into a single meter without channels, and the
 * readings saved to the history feed CalcPPMFromInterals.
 */
#include "quarvilib/foundation/utils/RunningStat.h"

#include <cmath>

namespace {

constexpr double kInverseE = 0.367879441;
constexpr double kAttackMilliseconds = 3;
constexpr double kReleaseMilliseconds = 1700;
constexpr double kTargetPeakDb = -18;

double averageOf(const float* values, int count) {
    if (count < 1) return 0;
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += values[i];
    return sum / count;
}

double largestMagnitudeOf(const float* values, int count) {
    double largest = 0;
    for (int i = 0; i < count; ++i)
        largest = std::fmax(largest, std::fabs(values[i]));
    return largest;
}

} // namespace

RunningStat::RunningStat(double rate) {
    SetSampleRate(rate);
}

void RunningStat::SetSampleRate(double rate) {
    // The coefficient is e^(-1/n) for n updates per time constant, so after n updates 1/e of the
    // gap to a steady peak is left. At 1000 updates per second the attack has n = 3 and is about
    // 0.717.
    attack_ = std::pow(kInverseE, 1.0 / (rate * kAttackMilliseconds * 0.001));
    attackComplement_ = 1.0 - attack_;
    release_ = std::pow(kInverseE, 1.0 / (rate * kReleaseMilliseconds * 0.001));
    releaseComplement_ = 1.0 - release_;
}

void RunningStat::Clear(int channel) {
    count_[channel] = 0;
    oldMean_[channel] = newMean_[channel] = 0;
    oldSum_[channel] = newSum_[channel] = 0;
}

void RunningStat::Push_Std(int channel, const float* values, int count) {
    const double x = averageOf(values, count);
    const int n = ++count_[channel];
    if (n == 1) {
        oldMean_[channel] = newMean_[channel] = x;
        oldSum_[channel] = newSum_[channel] = 0;
        return;
    }
    // The sum below needs the deviations from both the old and the new mean, so the old mean is
    // replaced only afterwards. Averages 2 then 4 give mean 3, sum 2 × 1 = 2 and variance 2.
    newMean_[channel] = oldMean_[channel] + (x - oldMean_[channel]) / n;
    newSum_[channel] = oldSum_[channel] + (x - oldMean_[channel]) * (x - newMean_[channel]);
    oldMean_[channel] = newMean_[channel];
    oldSum_[channel] = newSum_[channel];
}

double RunningStat::Variance(int channel) const {
    return count_[channel] >= 2 ? newSum_[channel] / (count_[channel] - 1) : 0.0;
}

double RunningStat::StandardDeviation(int channel) const {
    return std::sqrt(Variance(channel));
}

void RunningStat::Push_Ppm(const float* values, int count) {
    const double peak = largestMagnitudeOf(values, count);
    if (peak > ppm_)
        ppm_ = ppm_ * attack_ + peak * attackComplement_;
    else
        ppm_ = ppm_ * release_ + peak * releaseComplement_;
}

void RunningStat::ClearPPMInternals() {
    history_.clear();
    ppm_ = 0;
}

double RunningStat::CalcPPMFromInterals(double reference) const {
    double logSum = 0;
    int counted = 0;
    for (double value : history_) {
        // Equal values are skipped too, which keeps 0 out of log10 for a `reference` of 0 or more.
        // With reference 0.01, values 0.1 and 0.001 leave only 0.1: mean log -1, result 20 - 18 =
        // 2.
        if (value <= historyThreshold_ * reference) continue;
        logSum += std::log10(value);
        ++counted;
    }
    const double meanLog = counted > 0 ? logSum / counted : 0.0;
    return -20 * meanLog + kTargetPeakDb;
}
