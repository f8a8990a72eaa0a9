#pragma once
// Running mean and variance of block averages on two channels, and a peak programme meter whose
// history gives the gain that brings the signal's typical peak to -18 dB.

#include <vector>

/** Welford's one-pass mean and variance per channel (0 and 1) of the averages of the blocks
    pushed, and a meter with a 3 ms attack and a 1.7 s release at the rate of its updates. */
class RunningStat {
public:
    /** `rate`: meter updates per second. */
    explicit RunningStat(double rate);

    void SetSampleRate(double rate);

    // Statistics of block averages.
    void Clear(int channel);
    /** Pushes the average of the block (an empty block counts as 0). */
    void Push_Std(int channel, const float* values, int count);
    // Channels are 0 and 1.
    int NumDataValues(int channel) const { return count_[channel]; }
    double Mean(int channel) const { return count_[channel] > 0 ? newMean_[channel] : 0.0; }
    double Variance(int channel) const;
    double StandardDeviation(int channel) const;

    // Meter.
    /** Moves the meter toward the block's largest magnitude (0 for an empty block). */
    void Push_Ppm(const float* values, int count);
    double GetPreGain() const { return ppm_; }
    void ClearPPMInternals();
    /** Appends the meter's value to the history. */
    void SaveInternalListValues() { history_.push_back(ppm_); }
    /** -20 × the mean of log10 of the history values above -6 dB of `reference`, less 18; -18 when
        none is above. */
    double CalcPPMFromInterals(double reference) const;

private:
    int count_[2] = {};
    double oldMean_[2] = {};
    double newMean_[2] = {};
    double oldSum_[2] = {};
    double newSum_[2] = {};
    std::vector<double> history_;
    double ppm_ = 0;
    double historyThreshold_ = 0.5011872336272722;
    double attack_ = 0;
    double attackComplement_ = 0;
    double release_ = 0;
    double releaseComplement_ = 0;
};
