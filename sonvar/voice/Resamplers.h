#pragma once
// Two interchangeable resamplers behind one interface: windowed-sinc interpolation from
// precomputed tables and nearest neighbour. A sample player switches quality by swapping them.

#include <cstdint>
#include <memory>

namespace Brimvale {

/** Reads frames at fractional positions. The inputs of the interpolating forms point at the
    first of the taps around the position. No call allocates after `buildTables`. */
template <class T> class KmResample {
public:
    virtual ~KmResample() = default;
    virtual int32_t latency() const { return 0; }
    virtual void setZeroCrossings(int32_t count) { zeroCrossings_ = count; }
    virtual bool isInterpolating() const = 0;
    virtual void setRatio(float /*ratio*/) {}
    virtual void interpolate1(const T* input, T* out, float x) const = 0;
    virtual void interpolate2(const T* input, T* out, float x) const = 0;
    virtual void interpolateN(const T* input, T* out, int32_t channels, float x) const = 0;
    virtual void resample1(const T* input, T* out, int32_t count, float phase, float step) const = 0;
    virtual void resample2(const T* input, T* out, int32_t count, float phase, float step) const = 0;
    virtual void resampleN(const T* input, T* out, int32_t channels, int32_t count, float phase, float step) const = 0;

    int32_t zeroCrossings() const { return zeroCrossings_; }
    int32_t taps() const { return taps_; }

protected:
    KmResample(int32_t zeroCrossings, int32_t taps) : zeroCrossings_(zeroCrossings), taps_(taps) {}
    int32_t zeroCrossings_;
    int32_t taps_;
};

/** Windowed sinc over `taps` (odd) input frames; tables of value and slope pairs. */
template <class T> class KmResampleSinc final : public KmResample<T> {
public:
    static constexpr int32_t kMaxChannels = 16;

    KmResampleSinc(int32_t zeroCrossings, int32_t taps);
    /** `steps` table points per step of x with a Kaiser window of `beta`. Control side. */
    void buildTables(int32_t steps, double beta);

    bool isInterpolating() const override { return true; }
    void setRatio(float ratio) override { ratio_ = ratio; }
    void interpolate1(const T* input, T* out, float x) const override;
    void interpolate2(const T* input, T* out, float x) const override;
    void interpolateN(const T* input, T* out, int32_t channels, float x) const override;
    void resample1(const T* input, T* out, int32_t count, float phase, float step) const override;
    void resample2(const T* input, T* out, int32_t count, float phase, float step) const override;
    void resampleN(const T* input, T* out, int32_t channels, int32_t count, float phase, float step) const override;

    /** The coefficient of tap k (-h..h) at fraction x. */
    float coefficient(int32_t k, float x) const;
    static double besselI0(double y);

private:
    float lookup(const float* table, float x) const;

    std::unique_ptr<float[]> windowedSinc_, window_, sinc_;
    int32_t steps_ = 0;
    float delta_ = 1.0f;
    float pointsPerUnit_ = 1.0f;
    float ratio_ = 1.0f;
};

/** Takes the frame at the integer position. */
template <class T> class KmResampleNearestNeighbor final : public KmResample<T> {
public:
    KmResampleNearestNeighbor() : KmResample<T>(1, 1) {}
    bool isInterpolating() const override { return false; }
    void interpolate1(const T* input, T* out, float) const override { *out = input[0]; }
    void interpolate2(const T* input, T* out, float) const override {
        out[0] = input[0];
        out[1] = input[1];
    }
    void interpolateN(const T* input, T* out, int32_t channels, float) const override {
        for (int32_t c = 0; c < channels; ++c) out[c] = input[c];
    }
    void resample1(const T* input, T* out, int32_t count, float phase, float step) const override {
        resampleN(input, out, 1, count, phase, step);
    }
    void resample2(const T* input, T* out, int32_t count, float phase, float step) const override {
        resampleN(input, out, 2, count, phase, step);
    }
    void resampleN(const T* input, T* out, int32_t channels, int32_t count, float phase, float step) const override;
};

/** The process-wide instances: sinc with 9 taps (Kaiser, beta 8, 256 steps) and nearest
    neighbour. Built by the synth's start-up; before that both answer null. */
KmResampleSinc<float>* sharedSincResampler();
KmResampleNearestNeighbor<float>* sharedNearestResampler();
/** Start-up: builds both instances once (later calls keep them). */
void buildSharedResamplers();

extern template class KmResampleSinc<float>;
extern template class KmResampleNearestNeighbor<float>;

} // namespace Brimvale
