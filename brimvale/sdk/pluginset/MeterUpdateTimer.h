#pragma once
// Counts samples against an interval.

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** Becomes due each time an interval of samples has passed. With the latch on, a due timer stays
    due until reset. */
class MeterUpdateTimer {
public:
    /** Audio thread where the owner processes. */
    void setup(bool isDue, double rate, double seconds) {
        due = isDue;
        sampleRate = rate;
        intervalSeconds = seconds;
        intervalSamples = rate * seconds;
        accumulated = 0;
    }
    void setIntervalSamples(double n, bool isDue) {
        intervalSeconds = n / sampleRate;
        intervalSamples = n;
        accumulated = 0;
        due = isDue;
    }
    void setSampleRate(double rate) {
        sampleRate = rate;
        intervalSamples = intervalSeconds * rate;
        due = false;
        accumulated = 0;
    }
    void setLatch(int v) { latch = v == 1; }
    /** Audio thread. */
    void advance(double n) {
        accumulated += n;
        if (accumulated >= intervalSamples) {
            accumulated -= intervalSamples;
            due = true;
        }
    }
    /** Audio thread. Answers the due flag, which stays set only when latched. */
    bool takeDue() {
        const bool wasDue = due;
        if (!latch) due = false;
        return wasDue;
    }
    /** Audio thread. */
    void reset() {
        due = false;
        accumulated = 0;
    }

    bool isDue() const { return due; }
    double interval() const { return intervalSamples; }

private:
    bool due = false;
    bool latch = false;
    double intervalSamples = 0;
    double accumulated = 0;
    double intervalSeconds = 0.1;
    double sampleRate = 44100;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
