/*
 * Computes FFTs as a chain of small butterflies between two buffers. make factorises the size and
 * refuses what the radices cannot cover, and the constructor precomputes the twiddles, so
 * transform only reads shared state. A real transform of n samples runs as a complex one of n / 2,
 * taking even samples as real parts and odd ones as imaginary parts. splitRealSpectrum then
 * untangles the result after the forward passes, and joinRealSpectrum tangles it again before the
 * backward passes.
 */
#include "brimvale/effects/beatloom/RealFft.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstring>

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

namespace {

using Complex = std::complex<float>;

constexpr double kTwoPi = 6.283185307179586;
constexpr float kSin72 = 0.95105654f;
constexpr float kSin36 = 0.58778524f;
constexpr float kCos72 = 0.30901699f;
constexpr float kCos36 = 0.80901699f;
constexpr float kSin60 = 0.8660254f;

// Radices tried, in order, per kind.
constexpr std::array<int32_t, 4> kRealRadices = {4, 2, 3, 5};
constexpr std::array<int32_t, 4> kComplexRadices = {5, 3, 4, 2};

// Divides out each radix in turn and returns an empty list when a remainder is left. Once the 4s
// are gone at most one 2 can remain, and it moves to the front: 8 gives {2, 4}, and 40 with the
// complex order gives {2, 5, 4}. The product of the list is n in either case.
std::vector<int32_t> factorise(int32_t n, const std::array<int32_t, 4>& radices) {
    std::vector<int32_t> factors;
    int32_t rest = n;
    for (int32_t radix : radices) {
        while (rest % radix == 0) {
            rest /= radix;
            if (radix == 2 && !factors.empty()) {
                factors.insert(factors.begin(), 2);
            } else {
                factors.push_back(radix);
            }
        }
    }
    if (rest != 1) {
        factors.clear();
    }
    return factors;
}

// In-place DFT of v[0..radix-1]; sign -1 forward, +1 backward.
void smallDft(Complex* v, int32_t radix, float sign) {
    // j is -i forward and +i backward, so the same butterflies serve both directions.
    const Complex j(0.0f, sign);
    switch (radix) {
    case 2: {
        const Complex a = v[0], b = v[1];
        v[0] = a + b;
        v[1] = a - b;
        break;
    }
    case 3: {
        const Complex s = v[1] + v[2], d = (v[1] - v[2]) * (j * kSin60);
        const Complex m = v[0] - 0.5f * s;
        v[0] += s;
        v[1] = m + d;
        v[2] = m - d;
        break;
    }
    case 4: {
        const Complex a = v[0] + v[2], b = v[0] - v[2];
        const Complex c = v[1] + v[3], d = (v[1] - v[3]) * j;
        v[0] = a + c;
        v[1] = b + d;
        v[2] = a - c;
        v[3] = b - d;
        break;
    }
    case 5: {
        // Inputs r and 5 - r have conjugate twiddles, so their sums take the cosines and their
        // differences the sines. The signs below come from cos 144 = -cos 36 and sin 144 = sin 36
        // in degrees.
        const Complex s1 = v[1] + v[4], d1 = v[1] - v[4];
        const Complex s2 = v[2] + v[3], d2 = v[2] - v[3];
        const Complex m1 = v[0] + kCos72 * s1 - kCos36 * s2;
        const Complex m2 = v[0] - kCos36 * s1 + kCos72 * s2;
        const Complex r1 = j * (kSin72 * d1 + kSin36 * d2);
        const Complex r2 = j * (kSin36 * d1 - kSin72 * d2);
        v[0] += s1 + s2;
        v[1] = m1 + r1;
        v[4] = m1 - r1;
        v[2] = m2 + r2;
        v[3] = m2 - r2;
        break;
    }
    default:
        break;
    }
}

} // namespace

std::unique_ptr<RealFft> RealFft::make(int32_t n, Kind kind) {
    if (n <= 0 || (kind == Kind::Real && n % 2 != 0)) {
        return nullptr;
    }
    const int32_t complexCount = kind == Kind::Real ? n / 2 : n;
    std::vector<int32_t> factors =
        factorise(complexCount, kind == Kind::Real ? kRealRadices : kComplexRadices);
    // An empty list means either failure or a count of 1, which needs no passes; only the failure
    // is refused.
    if (factors.empty() && complexCount != 1) {
        return nullptr;
    }
    return std::unique_ptr<RealFft>(new RealFft(n, kind, complexCount, std::move(factors)));
}

RealFft::RealFft(int32_t n, Kind kind, int32_t complexCount, std::vector<int32_t> factors)
    : n_(n), kind_(kind), complexCount_(complexCount), factors_(std::move(factors)) {
    // The table is laid out in the order complexPasses walks it, so both loops must change
    // together. It holds complexCount - 1 pairs in total: for {2, 4} that is 1 + 2 x 3 = 7. Sines
    // are stored for the backward direction and negated at use for the forward one.
    int32_t span = 1;
    for (int32_t radix : factors_) {
        for (int32_t k = 0; k < span; ++k) {
            for (int32_t r = 1; r < radix; ++r) {
                const double angle = kTwoPi * k * r / (span * radix);
                twiddles_.push_back(static_cast<float>(std::cos(angle)));
                twiddles_.push_back(static_cast<float>(std::sin(angle)));
            }
        }
        span *= radix;
    }
    if (kind_ == Kind::Real) {
        for (int32_t k = 0; k < n_ / 2; ++k) {
            const double angle = kTwoPi * k / n_;
            realTwiddles_.push_back(static_cast<float>(std::cos(angle)));
            realTwiddles_.push_back(static_cast<float>(std::sin(angle)));
        }
    }
}

bool RealFft::transform(const float* input, float* output, float* work, Direction direction) const {
    const int32_t floats = 2 * complexCount_;
    std::array<float, kStackFloats> stack;
    if (work == nullptr) {
        if (floats > kStackFloats) {
            return false;
        }
        work = stack.data();
    }
    const bool backward = direction == Direction::Backward;
    if (kind_ == Kind::Complex) {
        complexPasses(input, output, work, backward);
        return true;
    }
    if (!backward) {
        complexPasses(input, output, work, false);
        splitRealSpectrum(output);
        return true;
    }
    if (input != output) {
        // joinRealSpectrum works in place, so the spectrum is copied first to leave the caller's
        // input untouched.
        std::memcpy(output, input, sizeof(float) * static_cast<size_t>(floats));
    }
    joinRealSpectrum(output);
    complexPasses(output, output, work, true);
    return true;
}

// Stockham passes: each reads one buffer and writes the other, ending in `output`.
void RealFft::complexPasses(const float* input, float* output, float* work, bool backward) const {
    const int32_t count = complexCount_;
    const auto passes = static_cast<int32_t>(factors_.size());
    if (passes == 0) {
        if (input != output) {
            std::memcpy(output, input, sizeof(float) * 2 * static_cast<size_t>(count));
        }
        return;
    }
    const Complex* source = reinterpret_cast<const Complex*>(input);
    Complex* buffers[2] = {reinterpret_cast<Complex*>(output), reinterpret_cast<Complex*>(work)};
    // The first pass writes output when the pass count is odd.
    int32_t target = passes % 2 == 1 ? 0 : 1;
    // A pass cannot write over the buffer it reads. With input equal to output and an odd pass
    // count, the first pass would do that, so the data moves to the other buffer first.
    if (source == buffers[target]) {
        std::memcpy(buffers[1 - target], source, sizeof(Complex) * static_cast<size_t>(count));
        source = buffers[1 - target];
    }
    const float sign = backward ? 1.0f : -1.0f;
    const float* twiddle = twiddles_.data();
    int32_t span = 1;
    for (int32_t radix : factors_) {
        Complex* destination = buffers[target];
        const int32_t stride = count / radix;
        // Inputs lie stride apart and outputs span apart, which leaves the result in natural order
        // with no bit reversal. For 8 points, i = 3 of the first radix-2 pass reads 3 and 7 and
        // writes 6 and 7; i = 1 of the radix-4 pass then has k = 1 and reads and writes 1, 3, 5
        // and 7.
        for (int32_t i = 0; i < stride; ++i) {
            const int32_t k = i % span;
            const float* w = twiddle + 2 * (radix - 1) * k;
            std::array<Complex, 5> v;
            v[0] = source[i];
            for (int32_t r = 1; r < radix; ++r) {
                v[r] = source[i + r * stride] * Complex(w[2 * (r - 1)], sign * w[2 * (r - 1) + 1]);
            }
            smallDft(v.data(), radix, sign);
            const int32_t base = (i / span) * span * radix + k;
            for (int32_t r = 0; r < radix; ++r) {
                destination[base + r * span] = v[r];
            }
        }
        twiddle += 2 * (radix - 1) * span;
        span *= radix;
        source = destination;
        target = 1 - target;
    }
}

// From the half-size complex spectrum Z of the even/odd samples to the ordered real layout.
void RealFft::splitRealSpectrum(float* data) const {
    auto* z = reinterpret_cast<Complex*>(data);
    const int32_t half = complexCount_;
    const Complex z0 = z[0];
    // Bins k and half - k depend on each other, so both are read before either is overwritten, and
    // the loop stops at the middle. With an even half the middle bin is its own mirror and is
    // written once.
    for (int32_t k = 1; k <= half / 2; ++k) {
        const int32_t m = half - k;
        const Complex a = z[k], b = std::conj(z[m]);
        const Complex even = 0.5f * (a + b), odd = Complex(0.0f, -0.5f) * (a - b);
        const Complex wk(realTwiddles_[2 * k], -realTwiddles_[2 * k + 1]);
        const Complex wm(realTwiddles_[2 * m], -realTwiddles_[2 * m + 1]);
        z[k] = even + wk * odd;
        if (m != k) {
            // X[m] = conj(even) + w^m conj(odd), from the mirrored pair.
            z[m] = std::conj(even) + wm * std::conj(odd);
        }
    }
    // Bins 0 and n/2 of a real signal are purely real, so they share the first complex slot.
    data[0] = z0.real() + z0.imag();
    data[1] = z0.real() - z0.imag();
}

// The inverse of splitRealSpectrum, scaled by 2 so that the passes give n times the samples.
void RealFft::joinRealSpectrum(float* data) const {
    auto* x = reinterpret_cast<Complex*>(data);
    const int32_t half = complexCount_;
    const float x0 = data[0], nyquist = data[1];
    for (int32_t k = 1; k <= half / 2; ++k) {
        const int32_t m = half - k;
        const Complex a = x[k], b = std::conj(x[m]);
        const Complex wk(realTwiddles_[2 * k], realTwiddles_[2 * k + 1]);
        const Complex wm(realTwiddles_[2 * m], realTwiddles_[2 * m + 1]);
        // Leaving out the 0.5 of the forward split gives twice the even and odd spectra, the
        // factor of 2 that the n / 2 point passes lack.
        const Complex sum = a + b, difference = wk * (a - b);
        x[k] = sum + Complex(0.0f, 1.0f) * difference;
        if (m != k) {
            const Complex sumM = std::conj(sum), differenceM = wm * (std::conj(b) - std::conj(a));
            x[m] = sumM + Complex(0.0f, 1.0f) * differenceM;
        }
    }
    // For n = 2, samples 3 and 1 have the spectrum 4, 2; this gives 6 and 2, twice the samples,
    // with no passes to run.
    x[0] = Complex(x0 + nyquist, x0 - nyquist);
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
