/*
 * Turns size, density and seed into a pseudo-random arrangement of taps on a ring, and decay and
 * damping into two shelf filters per tap, then hands the results to the engine. A layout change
 * also refreshes filters and gains, because the filters depend on the distances between taps.
 * While hold is on, new decay and damping values are only stored, and switching hold off computes
 * with them. Without an engine the layout is still computed, but nothing is sent.
 */
#include "brimvale/effects/pluginset/Planner.h"

#include <algorithm>
#include <cmath>

#include "brimvale/effects/pluginset/Worker.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

namespace {

constexpr float kPi = 3.141592f;
constexpr float kMaxRelativeFrequency = 0.49f;
constexpr float kHalfPower = 0.70710677f; // with the pair mixing's sqrt(2), a loop gain of 1
constexpr double kSixtyDb = 0.001;
constexpr double kTiny = 1e-30;
constexpr float kWeightScale = 4.0f;
constexpr float kWeightSpread = 0.125f; // angles within +-pi/16

/** A first-order shelf with gain 0.001^(dcExp g) at DC, 0.001^(nyqExp g) at Nyquist and about
    0.001^(midExp g) near f. */
struct Shelf {
    float b0, zero, pole;
};

Shelf shelf(double dcExp, double f, double midExp, double nyqExp, double g) {
    const double dc = std::pow(kSixtyDb, dcExp * g);
    const double mid = std::pow(kSixtyDb, midExp * g);
    const double nyq = std::pow(kSixtyDb, nyqExp * g);
    const double t = std::tan(std::min(f, double(kMaxRelativeFrequency)) * M_PI);
    // This k makes the squared gain at f equal mid squared. kTiny keeps both parts above 0, so
    // three equal gains give k = 1 and a flat filter instead of 0/0.
    const double k = std::sqrt((std::abs(mid * mid - dc * dc) + kTiny) / (std::abs(nyq * nyq - mid * mid) + kTiny));
    // The pole is stored as a feedback factor: b0 (1 + zero) / (1 - pole) gives dc, and b0 (1 -
    // zero) / (1 + pole) gives nyq.
    return {float((dc * t + nyq * k) / (t + k)), float((dc * t - nyq * k) / (dc * t + nyq * k)),
            float(-(t - k) / (t + k))};
}

bool isPrime(int32_t c) {
    for (int32_t d = 2; d * d <= c; ++d)
        if (c % d == 0) return false;
    return true;
}

} // namespace

Planner::Random::Random(int32_t s)
    : x(uint32_t(s) * 103797521u + 127345612u), y(uint32_t(s) * 1293623821u + 75162312u),
      z(uint32_t(s) * 127364612u + 1562831u), w(uint32_t(s) * 519258261u + 198612848u) {}

// One xorshift step over four words; equal seeds repeat the same sequence and so the same layout.
uint32_t Planner::Random::next() {
    const uint32_t t = x ^ (x << 15);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 21) ^ t ^ (t >> 4);
    return w;
}

Planner::Planner(Worker* worker, float rate) : engine(worker), sampleRate(rate) {
    // During construction the virtual updateFilters and updateGains reach Planner's own versions,
    // not an override.
    buildLayout();
}

void Planner::clear() {
    if (!hold && engine != nullptr) engine->clear();
}

void Planner::setSize(float ms) {
    if (ms == size) return;
    size = ms;
    rebuildLayout();
}

void Planner::setDensity(int32_t pairs) {
    // Clamping comes before the comparison, so asking for 200 pairs when 64 are set rebuilds
    // nothing.
    const int32_t taps = 2 * std::clamp(pairs, 1, kMaxDensity);
    if (taps == tapCount) return;
    tapCount = taps;
    rebuildLayout();
}

void Planner::setSeed(int32_t value) {
    if (value == seed) return;
    seed = value;
    rebuildLayout();
}

void Planner::setDecayTime(float ms) {
    if (ms == decayTime) return;
    decayTime = ms;
    if (hold) return;
    updateFilters(kRampSeconds);
    updateGains(kRampSeconds);
}

void Planner::setLowFreq(float hz) {
    if (hz == lowFreq) return;
    lowFreq = hz;
    if (!hold) updateFilters(kRampSeconds);
}

void Planner::setLowDecayRatio(float ratio) {
    if (ratio == lowDecayRatio) return;
    lowDecayRatio = ratio;
    if (!hold) updateFilters(kRampSeconds);
}

void Planner::setHighFreq(float hz) {
    // The negated comparison also refuses NaN.
    if (!(hz > 0.0f) || hz == highFreq) return;
    highFreq = hz;
    if (!hold) updateFilters(kRampSeconds);
}

void Planner::setHighDecayRatio(float ratio) {
    if (ratio == highDecayRatio) return;
    highDecayRatio = ratio;
    if (!hold) updateFilters(kRampSeconds);
}

void Planner::setHold(bool on) {
    if (on == hold) return;
    hold = on;
    updateFilters(kRampSeconds);
    updateGains(kRampSeconds);
}

void Planner::setDiffusionFreq(float hz) {
    diffusionFreq = hz;
    // The coefficient falls from 1 at 0 Hz to about 0 at a quarter of the sample rate, where the
    // tangent is about 1.
    const float a = std::tan(std::min(hz / sampleRate, kMaxRelativeFrequency) * kPi);
    if (engine != nullptr) engine->setDiffusion((1.0f - a) / (1.0f + a));
}

void Planner::rebuildLayout() {
    buildLayout();
}

// At 48000 Hz, 1 ms and 2 taps the product is 96, and the next prime is 97. The minimum of one
// frame per tap matters to placeTaps, which needs a distinct position for each tap.
int32_t Planner::ringLengthFor(float rate, float sizeMs, int32_t taps) {
    int32_t c = int32_t(std::trunc(rate * sizeMs * float(taps) / 1000.0f + 0.5f));
    c = std::max(c, taps);
    if (c >= 4)
        while (!isPrime(c))
            ++c;
    return std::min(c, kRingCapacity); // a capped ring is not prime
}

void Planner::setSampleRate(float rate) {
    // The present layout and coefficients stay as they are; later updates compute with the new
    // rate.
    sampleRate = rate;
    if (engine != nullptr) engine->reserveRing(largestRingFor(rate));
}

void Planner::placeTaps(Random& random) {
    for (int32_t i = 0; i < tapCount; ++i) {
        auto draw = [&] { return int32_t(std::trunc(double(ringLength_) * (double(random.next()) * 0x1p-32))); };
        int32_t position = draw();
        // A taken position is drawn again. Redraws consume random numbers too, so the weights
        // drawn afterwards from the same generator depend on them.
        while (std::find(tapPosition.begin(), tapPosition.begin() + i, position) != tapPosition.begin() + i)
            position = draw();
        tapPosition[size_t(i)] = position;
    }
}

int32_t Planner::distance(int32_t i, int32_t k) const {
    const int32_t d = tapPosition[size_t(k)] - tapPosition[size_t(i)];
    // On a ring of 97, going from position 90 to 5 gives -85 + 97 = 12. A tap's distance to itself
    // is the full ring, so linkTaps prefers another tap.
    return d <= 0 ? d + ringLength_ : d;
}

void Planner::linkTaps() {
    for (int32_t i = 0; i < tapCount; ++i) {
        int32_t best = i;
        int32_t bestDistance = ringLength_;
        for (int32_t k = 0; k < tapCount; ++k) {
            const int32_t d = distance(i, k);
            if (d < bestDistance) {
                best = k;
                bestDistance = d;
            }
        }
        // As positions are distinct, the links form one cycle through the taps, and each tap is
        // the next of exactly one other. updateFilters relies on this to fill every column.
        nextTap[size_t(i)] = best;
    }
}

void Planner::placeWeights(Random& random) {
    const float m = kWeightScale * std::sqrt(float(ringLength_) / (float(tapCount / 2) * sampleRate));
    for (int32_t i = 0; i < tapCount; ++i) {
        // The parity of the next tap picks the direction: even gives (m cos, m sin), odd the same
        // vector turned by 90 degrees, (-m sin, m cos).
        const float p = float(nextTap[size_t(i)] & 1);
        const float theta = (float(double(random.next()) / 4294967295.0) - 0.5f) * kPi * kWeightSpread;
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        tables[kWeightA][size_t(i)] = m * (1.0f - p) * c - m * p * s;
        tables[kWeightB][size_t(i)] = m * (1.0f - p) * s + m * p * c;
    }
}

void Planner::buildLayout() {
    ringLength_ = ringLengthFor(sampleRate, size, tapCount);
    Random random(seed);
    placeTaps(random);
    linkTaps();
    placeWeights(random);
    if (engine == nullptr) return;
    engine->setLayout(tapCount, ringLength_, tapPosition.data(), column(kWeightA), column(kWeightB));
    // The gains drop to 0 without a ramp before the filters jump to their new values; updateGains
    // then ramps up again.
    engine->setGains(0, 0.0f, 0.0f);
    updateFilters(0.0f);
    updateGains(kRampSeconds);
    engine->clear();
}

void Planner::updateFilters(float rampSeconds) {
    // b is the share of a 60 dB decay per frame. At 1500 ms and 48000 Hz it is 1/72000, so g = 72
    // gives a loss of 0.001^0.001, about 0.993.
    const float b = hold ? 0.0f : 1000.0f / (decayTime * sampleRate);
    for (int32_t i = 0; i < tapCount; ++i) {
        const auto k = size_t(nextTap[size_t(i)]);
        const float g = float(distance(i, int32_t(k)) + 1);
        if (b > 0.0f) {
            // The square root splits the loss evenly over the two filters, whose gains multiply.
            const float d = std::sqrt(float(std::pow(kSixtyDb, double(b * g))) * kHalfPower);
            // The exponents hold only the decay beyond b. A ratio of 0.5 adds b at DC, making 2b
            // in total, which halves the decay time there.
            const Shelf low = shelf(b / lowDecayRatio - b, std::min(lowFreq / sampleRate, kMaxRelativeFrequency),
                                    b / std::sqrt(lowDecayRatio) - b, 0.0, g);
            const Shelf high = shelf(0.0, std::min(highFreq / sampleRate, kMaxRelativeFrequency),
                                     b / std::sqrt(highDecayRatio) - b, b / highDecayRatio - b, g);
            tables[kGain1][k] = d * low.b0;
            tables[kZero1][k] = low.zero;
            tables[kPole1][k] = low.pole;
            tables[kGain2][k] = -d * high.b0;
            tables[kZero2][k] = high.zero;
            tables[kPole2][k] = high.pole;
        } else {
            const float d = std::sqrt(kHalfPower);
            tables[kGain1][k] = d;
            tables[kGain2][k] = -d;
            tables[kZero1][k] = tables[kPole1][k] = tables[kZero2][k] = tables[kPole2][k] = 0.0f;
        }
    }
    if (engine != nullptr)
        engine->setFilterCoefficients(column(kGain1), column(kZero1), column(kPole1), column(kGain2), column(kZero2),
                                      column(kPole2), int32_t(std::trunc(sampleRate * rampSeconds)));
}

void Planner::updateGains(float rampSeconds) {
    if (engine == nullptr) return;
    // 4 pairs and 4000 ms give 0.5 x 0.5 = 0.25; hold makes it 0 while the last argument stays 1.
    const float a = hold ? 0.0f : 1.0f / std::sqrt(float(tapCount) * 0.5f);
    engine->setGains(int32_t(std::trunc(sampleRate * rampSeconds)), a * std::sqrt(1000.0f / decayTime), 1.0f);
}

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
