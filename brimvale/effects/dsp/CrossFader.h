#pragma once
// A timed blend from one signal to another.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "brimvale/effects/dsp/Algo.h"
#include "brimvale/effects/dsp/SampleMemory.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Blends signal a (fading out) into signal b (fading in) over a fade time, with an S-curve from a
    table (mode 0) or a quadratic law (any other mode). The owner starts a fade with setFading(true);
    the fade ends by itself after its length, and outside a fade the output is left untouched. The
    owner may keep its dry signal in the channel buffers. T is the sample type (float or double). */
template <class T> class CrossFader final : public Algo<double> {
public:
    static constexpr int32_t kSCurve = 0;

    CrossFader(int32_t blockSize, int32_t mode, double sampleRate, float fadeTimeMs);
    ~CrossFader() override { terminate(); }
    CrossFader(const CrossFader&) = delete;
    CrossFader& operator=(const CrossFader&) = delete;

    /** Switching off resets. */
    void setProcessing(bool on) override;
    /** Reallocates and zeroes the channel buffers for the new length; rebuilds the table. */
    void setBlockSize(int32_t frames) override;
    int32_t setSampleRate(double rate) override;
    /** Only the input count is used. */
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    int32_t initialize() override;
    int32_t terminate() override;
    /** Zeroes the channel buffers and rewinds the fade (the fading flag stays). */
    void reset() override;
    /** Audio thread. The fade of every channel (float faders): a, b and out per channel. */
    void processWithSideChain(float** a, float** b, float** out, int32_t frames) override;
    /** Audio thread. The fade of every channel (double faders). */
    void process64WithSideChain(double** a, double** b, double** out, int32_t frames) override;

    void setChannelCount(int32_t count) { setChannelCounts(count, count, 0); }
    /** Ignored above the constructed fade time or when unchanged; ends a running fade. */
    void setFadeTime(float ms);
    /** Audio thread. The fade of one channel; at most the block size in frames. */
    void processChannel(const T* a, const T* b, T* out, int32_t frames) {
        (this->*processChannelFunction)(a, b, out, frames);
    }

    void setFading(bool on) { fading = on; }
    /** Ends a running fade and rewinds it. */
    void cancelFade() {
        fading = false;
        position = 0;
    }
    bool isFading() const { return fading; }
    int32_t fadePosition() const { return position; }
    int32_t fadeSamples() const { return fadeLength; }
    int32_t channels() const { return channelCount; }
    T* channelBuffer(int32_t channel) {
        return channelBuffers != nullptr ? channelBuffers[channel] : nullptr;
    }
    const T* weights() const { return table; }
    int32_t weightCount() const { return tableLength; }

private:
    using ChannelRoutine = void (CrossFader::*)(const T*, const T*, T*, int32_t);
    using BlockRoutine = void (CrossFader::*)(T**, T**, T**, int32_t);

    void computeFadeLength();
    void chooseRoutines();
    void allocateChannelBuffers();
    void freeChannelBuffers();
    /** Sizes the table for the block and fade lengths and fills it. */
    void buildTable();
    void fillTable();
    /** Blends one channel from the fade position on; answers the position after the block. */
    int32_t blendTable(const T* a, const T* b, T* out, int32_t frames);
    int32_t blendQuadratic(const T* a, const T* b, T* out, int32_t frames);
    void advance(int32_t next);
    void fadeChannelTable(const T* a, const T* b, T* out, int32_t frames);
    void fadeChannelQuadratic(const T* a, const T* b, T* out, int32_t frames);
    template <int32_t (CrossFader::*blend)(const T*, const T*, T*, int32_t)>
    void fadeAll(T** a, T** b, T** out, int32_t frames);

    // Owners ask for the fading flag every block: it lies at the front, in the base's tail.
    bool fading = false;
    ChannelRoutine processChannelFunction = &CrossFader::fadeChannelQuadratic;
    BlockRoutine processFunction = &CrossFader::template fadeAll<&CrossFader::blendQuadratic>;
    int32_t fadeLength = 0;
    int32_t position = 0;
    int32_t channelCount = 1;
    int32_t bufferLength;
    int32_t tableLength = 0;
    int32_t tableCapacity = 0;
    int32_t mode;
    float fadeTimeMs;
    float maxFadeTimeMs;
    T fadeLengthSquared = 0;
    T* table = nullptr;
    T** channelBuffers = nullptr;
    bool initialized = false;
    bool terminated = false;
};

template <class T>
CrossFader<T>::CrossFader(int32_t frames, int32_t fadeMode, double rate, float ms)
    : Algo<double>(rate, frames), bufferLength(frames), mode(fadeMode), fadeTimeMs(ms), maxFadeTimeMs(ms) {
    computeFadeLength();
}

template <class T> void CrossFader<T>::computeFadeLength() {
    fadeLength = int32_t(sampleRate * double(fadeTimeMs * 0.001f));
    fadeLengthSquared = T(fadeLength) * T(fadeLength);
}

template <class T> void CrossFader<T>::chooseRoutines() {
    if (mode == kSCurve) {
        processChannelFunction = &CrossFader::fadeChannelTable;
        processFunction = &CrossFader::template fadeAll<&CrossFader::blendTable>;
    } else {
        processChannelFunction = &CrossFader::fadeChannelQuadratic;
        processFunction = &CrossFader::template fadeAll<&CrossFader::blendQuadratic>;
    }
}

template <class T> void CrossFader<T>::allocateChannelBuffers() {
    channelBuffers = new T*[size_t(channelCount)];
    for (int32_t c = 0; c < channelCount; ++c)
        channelBuffers[c] = allocateSamples<T>(bufferLength);
}

template <class T> void CrossFader<T>::freeChannelBuffers() {
    if (channelBuffers == nullptr) return;
    for (int32_t c = 0; c < channelCount; ++c)
        freeSamples(channelBuffers[c]);
    delete[] channelBuffers;
    channelBuffers = nullptr;
}

template <class T> void CrossFader<T>::buildTable() {
    tableLength = std::max(2 * bufferLength, bufferLength + fadeLength);
    if (tableLength > tableCapacity) {
        freeSamples(table);
        table = allocateSamples<T>(tableLength);
        tableCapacity = table != nullptr ? tableLength : 0;
    }
    fillTable();
}

template <class T> void CrossFader<T>::fillTable() {
    if (table == nullptr) return;
    const int32_t curveLength = std::min(fadeLength, tableLength);
    if constexpr (kAppSide && std::is_same_v<T, float>) {
        // The app-side float fader runs its curve over -10 .. +10.
        const double step = 20.0 / double(fadeLength);
        double x = -10.0;
        for (int32_t i = 0; i < curveLength; ++i, x += step)
            table[i] = T(1.0 / (1.0 + std::exp(-x)));
    } else {
        const T step = T(10) / T(fadeLength);
        T x = T(-5);
        for (int32_t i = 0; i < curveLength; ++i, x += step)
            table[i] = T(1) / (T(1) + std::exp(-x));
    }
    for (int32_t i = curveLength; i < tableLength; ++i)
        table[i] = T(1);
}

template <class T> void CrossFader<T>::setProcessing(bool on) {
    processing = on;
    if (!on) reset();
}

template <class T> void CrossFader<T>::setBlockSize(int32_t frames) {
    if (frames == bufferLength) return;
    blockSize = frames;
    freeChannelBuffers();
    bufferLength = frames;
    allocateChannelBuffers();
    if (mode == kSCurve) buildTable();
    chooseRoutines();
}

template <class T> int32_t CrossFader<T>::setSampleRate(double rate) {
    if (rate == sampleRate) return kAlgoAccepted;
    sampleRate = rate;
    computeFadeLength();
    if (mode == kSCurve) buildTable();
    return kAlgoAccepted;
}

template <class T> int32_t CrossFader<T>::setChannelCounts(int32_t inputs, int32_t, int32_t) {
    if (inputs != channelCount && inputs > 0) {
        freeChannelBuffers();
        channelCount = inputs;
        allocateChannelBuffers();
    }
    return kAlgoAccepted;
}

template <class T> int32_t CrossFader<T>::initialize() {
    computeFadeLength();
    freeChannelBuffers();
    allocateChannelBuffers();
    if (mode == kSCurve) buildTable();
    chooseRoutines();
    initialized = true;
    return kAlgoAccepted;
}

template <class T> int32_t CrossFader<T>::terminate() {
    freeChannelBuffers();
    freeSamples(table);
    table = nullptr;
    tableCapacity = 0;
    terminated = true;
    return kAlgoAccepted;
}

template <class T> void CrossFader<T>::reset() {
    for (int32_t c = 0; channelBuffers != nullptr && c < channelCount; ++c)
        if (channelBuffers[c] != nullptr) std::memset(channelBuffers[c], 0, sizeof(T) * size_t(bufferLength));
    position = 0;
}

template <class T> void CrossFader<T>::setFadeTime(float ms) {
    if (ms > maxFadeTimeMs || ms == fadeTimeMs) return;
    fadeTimeMs = ms;
    computeFadeLength();
    position = 0;
    fading = false;
    if (table != nullptr)
        buildTable();
    else
        tableLength = std::max(2 * bufferLength, bufferLength + fadeLength);
}

template <class T> int32_t CrossFader<T>::blendTable(const T* a, const T* b, T* out, int32_t frames) {
    const T* w = table + position;
    for (int32_t i = 0; i < frames; ++i)
        out[i] = a[i] * (T(1) - w[i]) + w[i] * b[i];
    return position + frames;
}

template <class T> int32_t CrossFader<T>::blendQuadratic(const T* a, const T* b, T* out, int32_t frames) {
    int32_t k = position;
    int32_t i = 0;
    for (; k < fadeLength && i < frames; ++k, ++i) {
        const T w = T(int32_t(k * k)) / fadeLengthSquared;
        out[i] = a[i] * (T(1) - w) + w * b[i];
    }
    if (i < frames) std::memmove(out + i, b + i, sizeof(T) * size_t(frames - i));
    return k;
}

template <class T> void CrossFader<T>::advance(int32_t next) {
    position = next;
    if (position >= fadeLength) {
        position = 0;
        fading = false;
    }
}

template <class T> void CrossFader<T>::fadeChannelTable(const T* a, const T* b, T* out, int32_t frames) {
    if (fading) advance(blendTable(a, b, out, frames));
}

template <class T> void CrossFader<T>::fadeChannelQuadratic(const T* a, const T* b, T* out, int32_t frames) {
    if (fading) advance(blendQuadratic(a, b, out, frames));
}

template <class T>
template <int32_t (CrossFader<T>::*blend)(const T*, const T*, T*, int32_t)>
void CrossFader<T>::fadeAll(T** a, T** b, T** out, int32_t frames) {
    if (!fading) return;
    int32_t next = position;
    for (int32_t c = 0; c < channelCount; ++c)
        next = (this->*blend)(a[c], b[c], out[c], frames);
    advance(next);
}

template <class T>
void CrossFader<T>::processWithSideChain(float** a, float** b, float** out, int32_t frames) {
    if constexpr (std::is_same_v<T, float>) (this->*processFunction)(a, b, out, frames);
}

template <class T>
void CrossFader<T>::process64WithSideChain(double** a, double** b, double** out, int32_t frames) {
    if constexpr (std::is_same_v<T, double>) (this->*processFunction)(a, b, out, frames);
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
