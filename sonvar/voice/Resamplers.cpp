/*
 * Computes fractional-position samples by weighting the frames around the position with a sinc
 * times a Kaiser window, both read from interpolated tables, or by taking a single frame.
 * buildTables must run before the sinc gives more than its centre tap. The resampling loops keep
 * phase below 1 by moving the input pointer on, while the caller's own position stays untouched.
 * The shared pair is built once at start-up.
 */
#include "sonvar/voice/Resamplers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Brimvale {

// An odd tap count gives the filter a centre tap: 8 becomes 9, while 9 stays 9.
template <class T>
KmResampleSinc<T>::KmResampleSinc(int32_t zeroCrossings, int32_t taps) : KmResample<T>(zeroCrossings, taps | 1) {}

template <class T> double KmResampleSinc<T>::besselI0(double y) {
    // Power series: converges for every y the window uses (|y| <= beta).
    double sum = 1.0, term = 1.0;
    const double q = y * y / 4.0;
    // Stops once a term no longer matters at double precision; 200 terms are the upper bound.
    for (int32_t k = 1; k < 200 && term > sum * 1e-17; ++k) {
        term *= q / (double(k) * double(k));
        sum += term;
    }
    return sum;
}

template <class T> void KmResampleSinc<T>::buildTables(int32_t steps, double beta) {
    steps_ = std::max(steps, 1);
    // Points 0 to steps + 1 take a value and a slope each: 256 steps need 516 floats.
    const int32_t size = 2 * steps_ + 4;
    windowedSinc_ = std::make_unique<float[]>(size_t(size));
    window_ = std::make_unique<float[]>(size_t(size));
    sinc_ = std::make_unique<float[]>(size_t(size));
    // The steps span the whole half width: 8 zero crossings give 5 / 256, about 0.0195 per point,
    // or 51.2 points per unit.
    delta_ = float((this->zeroCrossings_ >> 1) + 1) / float(steps_);
    pointsPerUnit_ = 1.0f / delta_;
    const int32_t h = this->taps_ >> 1;
    const double m = double(this->taps_ - 1);
    const double i0Beta = besselI0(beta);
    float previous[3] = {};
    for (int32_t i = 0; i <= steps_ + 1; ++i) {
        const double x = double(i) * double(delta_);
        const double r = 2.0 * x / m;
        // With 9 taps the window falls from 1 at x = 0 to its edge at x = 4, and is 0 from there
        // on.
        const float w = x < h ? float(besselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / i0Beta) : 0.0f;
        const float px = float(M_PI) * float(x);
        const float s = std::fabs(float(x)) <= 1e-8f ? 1.0f : std::sin(px) / px;
        const float values[3] = {x < h ? w * s : 0.0f, w, s};
        float* tables[3] = {windowedSinc_.get(), window_.get(), sinc_.get()};
        for (int32_t t = 0; t < 3; ++t) {
            tables[t][2 * i] = values[t];
            // The slope goes beside the previous point's value, so a lookup reads two neighbouring
            // floats.
            if (i > 0) tables[t][2 * i - 1] = values[t] - previous[t];
            previous[t] = values[t];
        }
    }
    for (float* table : {windowedSinc_.get(), window_.get(), sinc_.get()}) table[2 * (steps_ + 1) + 1] = 0.0f;
}

// x must not be negative. At 51.2 points per unit, x = 1 gives q = 51.2: point 51 plus 0.2 of its
// slope.
template <class T> float KmResampleSinc<T>::lookup(const float* table, float x) const {
    const float q = pointsPerUnit_ * x;
    const auto j = int32_t(q);
    if (j > steps_) return 0.0f;
    return table[2 * j] + table[2 * j + 1] * (q - float(j));
}

template <class T> float KmResampleSinc<T>::coefficient(int32_t k, float x) const {
    if (sinc_ == nullptr) return k == 0 ? 1.0f : 0.0f;
    // Reading faster than the source lowers the cutoff: ratio 2 gives c = 0.5, which stretches the
    // sinc to twice its width and halves its gain. The window keeps its width.
    const float c = std::min(1.0f / ratio_, 1.0f);
    const float at = std::fabs(float(k) + x);
    return c * lookup(sinc_.get(), std::fabs(c * (float(k) + x))) * lookup(window_.get(), at);
}

template <class T> void KmResampleSinc<T>::interpolateN(const T* input, T* out, int32_t channels, float x) const {
    const int32_t h = this->taps_ >> 1;
    T scratch[kMaxChannels] = {};
    channels = std::min(channels, kMaxChannels);
    for (int32_t k = -h; k <= h; ++k) {
        const float c = coefficient(k, x);
        // The position lies x past frame h, so frame h - k is k + x away. With h = 4 and x = 0.25,
        // k = -1 reads frame 5 at distance 0.75.
        const T* frame = input + (h - k) * channels;
        for (int32_t ch = 0; ch < channels; ++ch) scratch[ch] += T(c) * frame[ch];
    }
    std::memcpy(out, scratch, sizeof(T) * size_t(channels));
}

template <class T> void KmResampleSinc<T>::interpolate1(const T* input, T* out, float x) const {
    interpolateN(input, out, 1, x);
}

template <class T> void KmResampleSinc<T>::interpolate2(const T* input, T* out, float x) const {
    interpolateN(input, out, 2, x);
}

template <class T>
void KmResampleSinc<T>::resampleN(const T* input, T* out, int32_t channels, int32_t count, float phase, float step) const {
    // At unity speed on whole frames the centre tap alone is copied, whatever ratio is set; input
    // and output must not overlap here.
    if (phase == 0.0f && step == 1.0f) {
        std::memcpy(out, input + ((this->taps_ - 1) / 2) * channels, sizeof(T) * size_t(count) * size_t(channels));
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        interpolateN(input, out + i * channels, channels, phase);
        phase += step;
        // A step above 1 can pass several frames: phase 0.5 plus step 2.5 moves on three frames
        // and leaves 0.
        while (phase >= 1.0f) {
            phase -= 1.0f;
            input += channels;
        }
    }
}

template <class T> void KmResampleSinc<T>::resample1(const T* input, T* out, int32_t count, float phase, float step) const {
    resampleN(input, out, 1, count, phase, step);
}

template <class T> void KmResampleSinc<T>::resample2(const T* input, T* out, int32_t count, float phase, float step) const {
    resampleN(input, out, 2, count, phase, step);
}

// The fraction is dropped, not rounded: phase 0.9 still takes the current frame. Unlike the sinc
// form, input points at the frame itself, not at the first tap.
template <class T>
void KmResampleNearestNeighbor<T>::resampleN(const T* input, T* out, int32_t channels, int32_t count, float phase,
                                             float step) const {
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t c = 0; c < channels; ++c) out[i * channels + c] = input[c];
        phase += step;
        while (phase >= 1.0f) {
            phase -= 1.0f;
            input += channels;
        }
    }
}

// The template bodies live here, so only these float versions can be linked from elsewhere.
template class KmResampleSinc<float>;
template class KmResampleNearestNeighbor<float>;

namespace {

KmResampleSinc<float>* gSinc = nullptr;
KmResampleNearestNeighbor<float>* gNearest = nullptr;

} // namespace

KmResampleSinc<float>* sharedSincResampler() {
    return gSinc;
}

KmResampleNearestNeighbor<float>* sharedNearestResampler() {
    return gNearest;
}

void buildSharedResamplers() {
    if (gSinc != nullptr) return;
    // Made once for the process and kept until it ends.
    static KmResampleSinc<float> sinc(8, 9);
    static KmResampleNearestNeighbor<float> nearest;
    sinc.buildTables(256, 8.0);
    // Published after the tables are filled. These are plain pointers, so start-up must finish
    // before other threads ask for them.
    gSinc = &sinc;
    gNearest = &nearest;
}

} // namespace Brimvale
