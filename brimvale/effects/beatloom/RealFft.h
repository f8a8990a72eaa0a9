#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "brimvale/effects/beatloom/Beatloom.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** A mixed-radix FFT (passes of radix 4, 2, 3 and 5) for sizes whose only prime factors are 2, 3
    and 5. Real transforms use the ordered layout X0.re, X(n/2).re, X1.re, X1.im, ...,
    X(n/2-1).re, X(n/2-1).im; complex transforms interleave re and im. Neither direction scales:
    backward after forward gives n times the input. */
class RealFft final {
public:
    enum class Kind { Real, Complex };
    enum class Direction { Forward, Backward };

    /** A transform without a work buffer of its own uses this many floats of stack at most. */
    static constexpr int32_t kStackFloats = 8192;

    /** Null when n has a prime factor other than 2, 3 and 5 (or, for real transforms, n is odd). */
    static std::unique_ptr<RealFft> make(int32_t n, Kind kind);

    int32_t size() const { return n_; }
    Kind kind() const { return kind_; }
    /** The radices of the passes, in the order they were found. */
    const std::vector<int32_t>& factors() const { return factors_; }

    /** Audio thread. Transforms n floats (real) or n complex values (complex) from `input` into
        `output` (may be the same buffer). `work` holds as many floats as the output, or is null
        to use stack space (false when the size exceeds kStackFloats). Allocates nothing. */
    bool transform(const float* input, float* output, float* work, Direction direction) const;

private:
    RealFft(int32_t n, Kind kind, int32_t complexCount, std::vector<int32_t> factors);

    void complexPasses(const float* input, float* output, float* work, bool backward) const;
    void splitRealSpectrum(float* data) const;
    void joinRealSpectrum(float* data) const;

    int32_t n_;
    Kind kind_;
    int32_t complexCount_;
    std::vector<int32_t> factors_;
    // Per pass: cos/sin pairs of 2 pi k r / (span x radix) for k < span, 1 <= r < radix.
    std::vector<float> twiddles_;
    // Real transforms: cos/sin pairs of 2 pi k / n for k < n / 2.
    std::vector<float> realTwiddles_;
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
