#pragma once
// A wavetable LFO with one phase per channel.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "brimvale/effects/dsp/FadeObject.h"
#include "brimvale/effects/dsp/Modulator.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** One period of a Modulator waveform rendered into a 4096-entry table and read back per channel
    with linear interpolation, each further channel `spread` of a period ahead (behind when
    reversed) of the one before, with per-channel depth and offset ramps. T is float.

    Threads: setRate may come from another thread than the reads. It never waits: it leaves the
    rate as a request that the reading (processing) thread takes at its next read. */
template <class T> class ModulationTable final : public Audio::Algo<T> {
public:
    static constexpr int32_t kTableSize = 4096;
    static constexpr int32_t kDefaultWaveform = 10; // a sine to the generator

    ModulationTable(int32_t blockSize, int32_t waveform, int32_t channels, T sampleRate, double rate,
                    double spread);
    ~ModulationTable() override;
    ModulationTable(const ModulationTable&) = delete;
    ModulationTable& operator=(const ModulationTable&) = delete;

    /** Builds the generator, fills the table, places the channel phases and makes the ramps. */
    int32_t initialize() override;
    /** Destroys the generator, the arrays and the ramps. */
    int32_t terminate() override;
    /** Forwards to the generator and switches the ramps' ramping. */
    void setProcessing(bool on) override;

    /** Restarts the generator and places every channel from the start phase and spread. */
    void restart();
    void setDefaultWaveform() { waveform = kDefaultWaveform; }
    /** Audio thread. The current channel's interpolated table value, then its phase advances. */
    T nextValue();
    const double* getTable() const { return table; }
    /** Audio thread. (value + 1) / 2 x depth + offset, the ramps stepping once. */
    T nextModulatedValue();
    /** Audio thread. As nextModulatedValue, refilling the table from the generator each time a
        phase wraps (for the random waveforms). */
    T nextModulatedValueRefreshing();
    /** Renders one generator period into the table. */
    void fillTable();

    void setCurrentChannel(int32_t channel) { currentChannel = channel; }
    /** Set by the owner around its processing of a block. */
    void setBusy(bool flag) { busy.store(flag, std::memory_order_release); }
    bool isBusy() const { return busy.load(std::memory_order_acquire); }
    /** Any thread. Requests a new rate (ignored within 1e-5 Hz of the present one); the reading
        thread takes it at its next read, so a running block is never changed under it. */
    void setRate(double hz);
    /** Places the further channels from channel 0. */
    void setSpread(double s);
    void setReverse(bool on) { reverse = on ? 1.0f : 0.0f; }

    double phaseOf(int32_t channel) const { return phases[std::size_t(channel)]; }
    /** The applied rate and table step per sample (a request counts once a read took it). */
    double currentRate() const { return rate; }
    double currentIncrement() const { return increment; }
    bool wasTableRefreshed() const { return tableRefreshed; }
    FadeObject& depthRamp(int32_t channel) { return *depthRamps[std::size_t(channel)]; }
    FadeObject& offsetRamp(int32_t channel) { return *offsetRamps[std::size_t(channel)]; }

private:
    void placeChannels();
    /** Takes a rate request left by setRate. */
    void takeRequestedRate() {
        if (rateRequested.load(std::memory_order_acquire)) applyRequestedRate();
    }
    void applyRequestedRate();
    /** The interpolated value at the current channel's phase; answers whether the phase wrapped. */
    double readAndAdvance(bool& wrapped);

    std::unique_ptr<Modulator<double>> generator;
    std::atomic<bool> busy{false};
    std::atomic<bool> rateRequested{false};
    std::atomic<double> requestedRate{0.0};
    int32_t waveform;
    int32_t channels;
    int32_t periodSamples = 0;
    int32_t currentChannel = 0;
    float reverse = 0.0f;
    double spread;
    double startPhase = 0.0;
    double rate;
    double* table = nullptr; // 16-byte aligned, kTableSize values
    std::vector<double> phases;
    double increment = 0.0;
    std::vector<std::unique_ptr<FadeObject>> offsetRamps;
    std::vector<std::unique_ptr<FadeObject>> depthRamps;
    TempoPhase tempoPhase{4096.0};
    bool tableRefreshed = false;
    bool initialized = false;
    bool terminated = false;
};

extern template class ModulationTable<float>;

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
