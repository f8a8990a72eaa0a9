#include "Model/Effects/SNDravikEnhancer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>

#include "Model/Effects/SNDravikParameters.h"
#include "Model/Effects/SNDravikRateMatch.h"

namespace tonaro {
namespace {

using Complex = std::complex<double>;
using Weights = std::array<double, 4>; // of the input, u, band and low

/** The high section's transfer from the input to the input itself, u, band and low at
    w = e^(-i omega), for filter coefficient f and damping q. */
std::array<Complex, 4> highSectionAt(double omega, double f, double q) {
    const Complex w = std::polar(1.0, -omega);
    const Complex a = 1.0 - w;
    const Complex u = (1.0 + w) * a * a / (a * a + f * f * w + q * f * w * a);
    return {1.0, u, f * u / a, f * f * u / (a * a)};
}

/** Solves the 4 x 4 system m x = b in place (partial pivoting); false when singular. */
bool solve4(std::array<Weights, 4>& m, Weights& b) {
    for (size_t c = 0; c < 4; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < 4; ++r)
            if (std::abs(m[r][c]) > std::abs(m[pivot][c])) pivot = r;
        if (std::abs(m[pivot][c]) < 1e-300) return false;
        std::swap(m[c], m[pivot]);
        std::swap(b[c], b[pivot]);
        for (size_t r = 0; r < 4; ++r) {
            if (r == c) continue;
            const double k = m[r][c] / m[c][c];
            for (size_t j = c; j < 4; ++j) m[r][j] -= k * m[c][j];
            b[r] -= k * b[c];
        }
    }
    for (size_t c = 0; c < 4; ++c) b[c] /= m[c][c];
    return true;
}

/** Output weights of the section (f, q) at `rate` whose response comes nearest, in the
    least-squares sense over sixth octaves from 100 Hz to 12 kHz, to that of the design
    section (designF, designQ) with weights `design` at 44.1 kHz. */
Weights fitHighSection(const Weights& design, double designF, double designQ, double f, double q, double rate) {
    std::array<Weights, 4> m{};
    Weights b{};
    for (double hz = 100.0; hz < 12000.0; hz *= 1.122462048309373) { // 2^(1/6)
        const auto target = highSectionAt(2.0 * std::numbers::pi * hz / kDravikDesignRate, designF, designQ);
        const auto basis = highSectionAt(2.0 * std::numbers::pi * hz / rate, f, q);
        Complex wanted = 0.0;
        for (size_t k = 0; k < 4; ++k) wanted += design[k] * target[k];
        for (size_t i = 0; i < 4; ++i) {
            for (size_t j = 0; j < 4; ++j) m[i][j] += (std::conj(basis[i]) * basis[j]).real();
            b[i] += (std::conj(basis[i]) * wanted).real();
        }
    }
    return solve4(m, b) ? b : design;
}

} // namespace

SNDravikEnhancer::SNDravikEnhancer() : denorm_(kDravikDenormal) {}

void SNDravikEnhancer::setLowDepth(float value) {
    setUnitParameter(*this, lowDepth_, value);
}

void SNDravikEnhancer::setLowTune(float value) {
    setUnitParameter(*this, lowTune_, value);
}

void SNDravikEnhancer::setHighDepth(float value) {
    setUnitParameter(*this, highDepth_, value);
}

void SNDravikEnhancer::setHighTune(float value) {
    setUnitParameter(*this, highTune_, value);
}

void SNDravikEnhancer::update() {
    // The filters were tuned as coefficients at 44.1 kHz. At another rate the bass keeps its
    // time constants, the high section its poles in Hz, and its output weights are fitted
    // to the response it has at 44.1 kHz.
    const float ratio = dravikDesignRatio(sampleRate());
    const float lowTune = this->lowTune(), highTune = this->highTune();
    bassGain_ = std::exp(1.6f * lowDepth()) - 1.0f;
    bassCoef_ = dravikOnePoleAt((1600.0f * lowTune * lowTune + 400.0f) / kDravikDesignRate, ratio);
    const float G = std::exp(highDepth()) - 1.0f;
    const float F = (45000.0f * highTune + 15000.0f) / kDravikDesignRate;
    const float Q = 1.2f * (1.0f - highTune) * (1.0f - highTune) + 0.6f;
    const float Gx = 1.0f - highTune;
    // G (u + Gx (2 x - low - u) - 2 Gx band), term by term.
    const Weights design = {2.0 * G * Gx, G * (1.0 - Gx), -2.0 * G * Gx, -G * Gx};
    const SNDravikStateVariable moved = dravikStateVariableAt({F, Q}, ratio);
    F_ = moved.f;
    Q_ = moved.q;
    const Weights w = ratio == 1.0f ? design : fitHighSection(design, F, Q, F_, Q_, double(sampleRate()));
    wx_ = float(w[0]);
    wu_ = float(w[1]);
    wBand_ = float(w[2]);
    wLow_ = float(w[3]);
    setRequireUpdate(false);
}

void SNDravikEnhancer::clear() {
    left_ = SideFilter{};
    right_ = SideFilter{};
    bassLow1_ = bassLow2_ = 0.0f;
    setRequireClear(false);
}

void SNDravikEnhancer::renderBuffer(float** buffer, uint32_t length) {
    if (requireClear()) clear();
    if (requireUpdate()) update();
    if (dryWet() == 0.0f) return;
    if (channels() == 2 && length > 0 && buffer && buffer[0] && buffer[1]) {
        float* L = buffer[0];
        float* R = buffer[1];
        SideFilter l = left_, r = right_;
        float b1 = bassLow1_, b2 = bassLow2_;
        const float d = denorm_;
        for (uint32_t i = 0; i < length; ++i) {
            const float xL = L[i] + d, xR = R[i] + d;
            const float u = xL + l.prev - l.low - Q_ * l.band;
            l.band += F_ * u;
            l.low += F_ * l.band;
            l.prev = xL;
            const float v = xR + r.prev - r.low - Q_ * r.band;
            r.band += F_ * v;
            r.low += F_ * r.band;
            r.prev = xR;
            const float bass = bassGain_ * (b2 - 0.15f * b1);
            L[i] = xL + bass + (wx_ * xL + wu_ * u + wBand_ * l.band + wLow_ * l.low);
            R[i] = xR + bass + (wx_ * xR + wu_ * v + wBand_ * r.band + wLow_ * r.low);
            b1 += bassCoef_ * (xL + xR - b1);
            b2 += bassCoef_ * (b1 - b2);
        }
        left_ = l;
        right_ = r;
        bassLow1_ = b1;
        bassLow2_ = b2;
    }
    denorm_ = -denorm_;
}

void SNDravikEnhancer::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    for (float v : {lowDepth(), lowTune(), highDepth(), highTune()})
        writeFloat(out, v);
}

void SNDravikEnhancer::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    float v;
    if (readFloat(in, v)) setLowDepth(v);
    if (readFloat(in, v)) setLowTune(v);
    if (readFloat(in, v)) setHighDepth(v);
    if (readFloat(in, v)) setHighTune(v);
}

} // namespace tonaro
