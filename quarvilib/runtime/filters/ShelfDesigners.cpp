// The first- and second-order shelves.
#include <cmath>

#include "quarvilib/runtime/filters/BiquadDesigners.h"
#include "quarvilib/runtime/filters/FilterConversions.h"
#include "quarvilib/runtime/filters/FilterLimits.h"

namespace qrQuarviV12_6_0_140 {

void ShelvCf(bool lowShelf, double frequency, double gainDb, BIQUAD& section, int32_t sampleRate) {
    // At 0 dB the stored design angle stays as it was, whereas Shelv and ResShelv store the new
    // angle before they test the gain.
    if (gainDb == 0.0) {
        filters::SetUnity(section);
        return;
    }
    const double angle = Translate_Frequency(frequency, sampleRate);
    section.designAngle = angle;
    const double k = filters::GainFromDb(gainDb);
    const double h = (k - 1.0) / (k + 1.0);
    const double hSigned = lowShelf ? -h : h;
    const double c = std::cos(angle);
    // The square root is real for any finite gain, since k is positive and h therefore lies
    // between -1 and 1.
    const double a1 = (hSigned - c) / (1.0 - c * hSigned + std::sin(angle) * std::sqrt(1.0 - h * h));
    const double d = (k + 1.0) / 2.0;
    const double e = lowShelf ? -(1.0 - k) / 2.0 : (1.0 - k) / 2.0;
    // The gain is d + e at 0 Hz and d - e at Nyquist. For a low shelf with k = 2, d = 1.5 and e =
    // 0.5, giving 2 and 1; the sign of e swaps the two ends for a high shelf.
    section.b0 = d + e * a1;
    section.b1 = e + d * a1;
    section.b2 = section.a2 = 0.0;
    section.a1 = a1;
}

void Shelv(bool constantWidth, bool highShelf, double frequency, double gainDb, BIQUAD& section,
           int32_t sampleRate) {
    const double angle = Translate_Frequency(frequency, sampleRate);
    if (!filters::StoreAngleUnlessFlat(angle, gainDb, section)) return;
    const double e = O1_Allp_90deg(angle);
    const double k = filters::GainFromDb(gainDb);
    // The constant-width form is first designed at a fixed gain, so its corner shape does not
    // start from the requested gain; the mapping further down brings in k.
    const double g = constantWidth ? filters::kConstantWidthGain : k;
    const double h = (g + 1.0) / 2.0;
    const double m = highShelf ? -(g - 1.0) / 2.0 : (g - 1.0) / 2.0;
    const double o = h + e * m;
    const double h2 = e * h + m;
    section.b2 = section.a2 = 0.0;
    if (!constantWidth) {
        section.b0 = o;
        section.b1 = h2;
        section.a1 = e;
        return;
    }
    // H = (p·Hg + r)/(p + r·Hg) with Hg the same shelf at gain g: gain K where Hg has g.
    const double p = (k * g - 1.0) / ((k + 1.0) * (g - 1.0));
    const double r = 1.0 - p;
    // Divides the mapped coefficients so that the leading denominator coefficient is 1, which the
    // section leaves implicit.
    const double t = p + r * o;
    section.b0 = (r + p * o) / t;
    section.b1 = (p * h2 + e * r) / t;
    section.a1 = (e * p + h2 * r) / t;
}

void ResShelv(bool lowShelf, double frequency, double gainDb, double q, BIQUAD& section, int32_t sampleRate) {
    const double angle = Translate_Frequency(frequency, sampleRate);
    if (!filters::StoreAngleUnlessFlat(angle, gainDb, section)) return;
    // A low shelf is built as a high shelf of the opposite gain, then multiplied by the full gain
    // f. At +12 dB, g² is about 0.25 and f about 3.98, so 0 Hz gets 3.98 and Nyquist gets 1.
    const double g = std::pow(10.0, (lowShelf ? -gainDb : gainDb) / 40.0);
    const double f = lowShelf ? filters::GainFromDb(gainDb) : 1.0;
    const double h = std::tan(angle / 2.0);
    const double l = h * h;
    const double qq = filters::ClampedWidth(q);
    const double u = std::sqrt(g) * h / qq;
    const double v = h / (std::sqrt(g) * qq);
    const double m = 1.0 / (1.0 / g + l + v);
    section.b0 = (g + l + u) * f * m;
    section.b1 = 2.0 * (l - g) * f * m;
    section.b2 = (g + l - u) * f * m;
    section.a1 = 2.0 * (l - 1.0 / g) * m;
    section.a2 = (1.0 / g + l - v) * m;
}

} // namespace qrQuarviV12_6_0_140
