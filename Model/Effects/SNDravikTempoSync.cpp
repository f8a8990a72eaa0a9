/*
 * Turns tempo and song position into what a synced LFO needs. setBeat() ties a beat to a host
 * clock reading, beatNow() adds the beats elapsed since then at the current tempo, and setTempo()
 * derives the beats per control step.
 */
#include "Model/Effects/SNDravikTempoSync.h"

namespace tonaro {
namespace {

constexpr double kNanosPerSecond = 1e9;
constexpr double kSecondsPerMinute = 60.0;

constexpr float kSyncSteps = 20.9f;
constexpr float kSyncPeriods[] = {
    8.0f,  7.0f,        6.0f, 5.0f,   4.0f,        3.0f,  8.0f / 3.0f, 2.0f,        1.5f,   4.0f / 3.0f, 1.0f,
    0.75f, 2.0f / 3.0f, 0.5f, 0.375f, 1.0f / 3.0f, 0.25f, 0.1875f,     1.0f / 6.0f, 0.125f, 0.0625f};
constexpr int kSyncRates = int(sizeof kSyncPeriods / sizeof kSyncPeriods[0]);

} // namespace

float SNDravikTempoSync::syncPeriod(float rate) {
    int index = int(kSyncSteps * rate);
    // Rate 0.5 gives trunc(10.45) = 10, a period of 1 beat; the clamp keeps a rate outside 0..1
    // within the table.
    index = index < 0 ? 0 : (index >= kSyncRates ? kSyncRates - 1 : index);
    return kSyncPeriods[index];
}

void SNDravikTempoSync::setTempo(float tempo, float sampleRate) {
    // Written as a negation so that NaN takes the default too.
    if (!(tempo > 0.0f)) tempo = kDefaultTempo;
    tempo_.store(tempo, std::memory_order_relaxed);
    bpf_.store(float(kControlFrames) * tempo / (float(kSecondsPerMinute) * sampleRate),
               std::memory_order_relaxed);
}

void SNDravikTempoSync::setBeat(double beat) {
    playbackStartBeat_.store(beat, std::memory_order_relaxed);
    playbackStartTime_.store(platform::hostTime(), std::memory_order_relaxed);
}

double SNDravikTempoSync::beatNow() const {
    const uint64_t now = platform::hostTime();
    const uint64_t start = playbackStartTime_.load(std::memory_order_relaxed);
    // The signed difference makes a reading slightly before the stored start a small negative
    // time, not a huge positive one.
    const double elapsedNanos =
        double(int64_t(now - start)) * machTimebaseInfo_.numer / machTimebaseInfo_.denom;
    return playbackStartBeat_.load(std::memory_order_relaxed) +
           elapsedNanos / kNanosPerSecond * double(tempo()) / kSecondsPerMinute;
}

} // namespace tonaro
