#pragma once
// Byte positions of the equaliser's coefficient and state memory for N bands and C channels. The
// algorithm writes the coefficient block and the initial state image; the process code owns the
// state block. Doubles are 8 bytes, flags 32-bit integers, peaks 32-bit floats.
#include <cstddef>

namespace qrQuarviV12_6_0_140::Eqwell {

struct EqwnMemoryLayout {
    int bands;
    int channels;

    // Coefficient memory.
    /** c0..c4 of one band, the channels of one coefficient side by side. */
    constexpr std::size_t BandBytes() const { return std::size_t(40 * channels); }
    constexpr std::size_t Coef(int band, int channel, int coef) const {
        return std::size_t(band) * BandBytes() + std::size_t(coef * channels + channel) * 8;
    }
    constexpr std::size_t Glide(int channel) const { return std::size_t(bands) * BandBytes() + std::size_t(channel) * 8; }
    constexpr std::size_t BypassGlide(int channel) const { return Glide(0) + std::size_t(8 * channels + 8 * channel); }
    constexpr std::size_t BypassFlag() const { return Glide(0) + std::size_t(16 * channels); }
    constexpr std::size_t PrecisionFlag() const { return BypassFlag() + 4; }
    constexpr int CoefUnits() const { return 10 * channels * bands + 4 * channels + 2; }

    // State memory.
    constexpr std::size_t CurrentCoef(int band, int channel, int coef) const { return Coef(band, channel, coef); }
    constexpr std::size_t InputHistory1(int channel) const { return Glide(channel); }
    constexpr std::size_t InputHistory2(int channel) const { return Glide(0) + std::size_t(8 * channels + 8 * channel); }
    /** y1 of the band's slot; y2 follows the channels' y1. */
    constexpr std::size_t OutputHistory1(int band, int channel) const {
        return Glide(0) + std::size_t(16 * channels) + std::size_t(band) * std::size_t(16 * channels) + std::size_t(8 * channel);
    }
    constexpr std::size_t OutputHistory2(int band, int channel) const { return OutputHistory1(band, channel) + std::size_t(8 * channels); }
    constexpr std::size_t BypassMix() const { return Glide(0) + std::size_t(16 * channels) + std::size_t(2 * bands - 1) * std::size_t(16 * channels); }
    constexpr std::size_t Peak(int channel) const { return BypassMix() + 8 + std::size_t(channels == 2 ? 16 : 4) + std::size_t(4 * channel); }
    constexpr std::size_t ResetFlag() const { return Peak(0) + std::size_t(4 * channels); }
    constexpr int StateUnits() const { return channels == 2 ? 36 * bands + 9 : 18 * bands + 5; }
    constexpr std::size_t StateBytes() const { return std::size_t(StateUnits()) * 4; }
    constexpr std::size_t CoefBytes() const { return std::size_t(CoefUnits()) * 4; }
};

static_assert(EqwnMemoryLayout{10, 2}.CoefBytes() == 840 && EqwnMemoryLayout{10, 2}.StateBytes() == 1476);
static_assert(EqwnMemoryLayout{10, 1}.CoefBytes() == 424 && EqwnMemoryLayout{10, 1}.StateBytes() == 740);
static_assert(EqwnMemoryLayout{10, 2}.ResetFlag() + 4 == 1476 && EqwnMemoryLayout{3, 1}.ResetFlag() + 4 == 18 * 3 * 4 + 20);
static_assert(EqwnMemoryLayout{4, 1}.PrecisionFlag() + 4 == EqwnMemoryLayout{4, 1}.CoefBytes());

} // namespace qrQuarviV12_6_0_140::Eqwell
