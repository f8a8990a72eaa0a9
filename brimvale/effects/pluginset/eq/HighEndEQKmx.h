#pragma once
// The EQ's processor.

#include <atomic>
#include <memory>

#include "brimvale/effects/dsp/SkewMapping.h"
#include "brimvale/sdk/pluginset/PluginKmxVu.h"

namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE {

/** The four-band EQ on the metering processor: stereo buses, twelve output meters and their
    maximum, frequency rows on a skewed mapping, and the "spectra" message to the controller
    while Show Spectrum is on. Only 32-bit samples (the EQ has no 64-bit path). */
class HighEndEQKmx final : public Kmx::PluginKmxVu {
public:
    static constexpr const char* kSpectraMessage = "spectra";

    /** The factory's create function: the processor interface of a new instance. */
    static FUnknown* create(void* context);

    HighEndEQKmx();
    ~HighEndEQKmx() override;

    tresult initialize(FUnknown* context) override;
    tresult terminate() override;
    /** Also takes the spectrum switch from the loaded values. */
    tresult setState(IBStream* stream) override;
    void createAlgorithm() override;
    /** Audio thread. Frequencies through the skewed mapping, Show Spectrum as given. */
    void applyInputParameterChanges(Kmx::ProcessData& data) override;
    /** Audio thread. Every meter interval, also while bypassed: the spectrum (unless the last one
        is still waiting for the idle thread) and the meters. */
    void writeOutputParameterChanges(Kmx::IParameterChanges* changes) override;
    /** Idle thread. Sends a waiting spectrum and frees the buffer for the next one. */
    void onIdle() override;

    /** The plain value that a normalized change reaches the accessor with. */
    double plainValue(uint32_t id, double normalized);
    bool isSpectrumShown() const { return spectrumShown != 0; }
    bool isSpectrumPending() const { return spectrumPending.load(std::memory_order_acquire); }
    const Kmx::SkewMapping& frequencyMapping() const { return mapping; }

private:
    // The audio thread fills the buffer and then sets the flag (release); the idle thread reads
    // the buffer after seeing the flag (acquire) and clears it when sent.
    std::atomic<bool> spectrumPending{false};
    uint8_t spectrumShown = 0;
    std::unique_ptr<float[]> spectrum;
    Kmx::SkewMapping mapping;
};

} // namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE
