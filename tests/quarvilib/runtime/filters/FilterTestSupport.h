#pragma once
// Helpers of the filter tests: the response of a section evaluated on its own (complex
// arithmetic, not the library's routines), stability, and a sine run through a cascade.

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "quarvilib/runtime/filters/BIQUAD.h"

namespace tonaro::testing::filters {

using Complex = std::complex<double>;
using qrQuarviV12_6_0_140::BIQUAD;

inline constexpr double kPi = std::numbers::pi;

inline double AngleOf(double frequency, double sampleRate) {
    return 2.0 * kPi * frequency / sampleRate;
}

/** H(e^{jω}) of the section, numerator times 2^shift. */
inline Complex Response(const BIQUAD& s, double angle) {
    const Complex z1 = std::polar(1.0, -angle);
    const Complex z2 = z1 * z1;
    return std::ldexp(1.0, s.shift) * (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
}

inline Complex CascadeResponse(const std::vector<BIQUAD>& sections, double angle) {
    Complex h = 1.0;
    for (const auto& s : sections) h *= Response(s, angle);
    return h;
}

inline bool IsFinite(const BIQUAD& s) {
    return std::isfinite(s.b0) && std::isfinite(s.b1) && std::isfinite(s.b2) && std::isfinite(s.a1) &&
           std::isfinite(s.a2);
}

/** Both poles strictly inside the unit circle (the stability triangle). */
inline bool IsStable(const BIQUAD& s) {
    return std::fabs(s.a2) < 1.0 && std::fabs(s.a1) < 1.0 + s.a2;
}

/** The amplitude of the steady-state output of the cascade for a unit sine of a whole number of
    Hz: 0.5 s to settle, then one second correlated with sine and cosine. */
inline double MeasuredSineGain(const std::vector<BIQUAD>& sections, double frequency, int sampleRate) {
    struct State {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    std::vector<State> states(sections.size());
    const int settle = sampleRate / 2;
    double inPhase = 0.0;
    double quadrature = 0.0;
    for (int n = 0; n < settle + sampleRate; ++n) {
        const double phase = AngleOf(frequency, sampleRate) * n;
        double x = std::sin(phase);
        for (size_t i = 0; i < sections.size(); ++i) {
            const BIQUAD& s = sections[i];
            State& st = states[i];
            const double scale = std::ldexp(1.0, s.shift);
            const double y = scale * (s.b0 * x + s.b1 * st.x1 + s.b2 * st.x2) - s.a1 * st.y1 - s.a2 * st.y2;
            st.x2 = st.x1;
            st.x1 = x;
            st.y2 = st.y1;
            st.y1 = y;
            x = y;
        }
        if (n >= settle) {
            inPhase += x * std::sin(phase);
            quadrature += x * std::cos(phase);
        }
    }
    return 2.0 * std::hypot(inPhase, quadrature) / sampleRate;
}

} // namespace tonaro::testing::filters
