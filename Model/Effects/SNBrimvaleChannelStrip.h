#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "Model/Effects/SNBrimvaleModule.h"
#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Insert effect of a mixer channel: input filter, noise gate, compressor and one saturation
    of the effect set, in series. A module exists only while the strip is enabled and its
    switch (1: bypassed) is 0; parameter values are cached in single-writer atomics and sent
    by title at the next block. The strip applies no dry and wet itself. */
class SNBrimvaleChannelStrip final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 30;
    static constexpr uint32_t kParamCount = 26;
    static constexpr int kFilterBypass = 0;
    static constexpr int kFilterLowCut = 1;
    static constexpr int kFilterHighCut = 2;
    static constexpr int kCompBypass = 3;
    static constexpr int kGateBypass = 11;
    static constexpr int kSatBypass = 20;
    static constexpr int kSatType = 21;
    static constexpr uint32_t kInitialMaxSamplesPerBlock = 1024;

    SNBrimvaleChannelStrip();
    /** Disables the strip, which removes every module. */
    ~SNBrimvaleChannelStrip() override;

    uint32_t getId() const override { return kTypeId; }

    /** Any thread. A changed switch adds or removes its module at once (main thread, the
        caller waits); other values reach their module at the next block. */
    void setParam(int index, float value);
    float getParam(int index) const;
    static float getParamDefault(int index);
    /** The module's parameter title of the index; nullptr for the switches and others. */
    static const char* getParamIdString(int index);
    /** "On"/"Off" for the switches; otherwise the module's text of the value. */
    std::string getStringForParam(int index, float value, bool withUnit);

    /** The module serving the index; nullptr for the switches, the choice and others. */
    SNBrimvaleModule* getFxObjectForParam(int index);
    /** Tape when parameter 21 is 0, else tube (either may not exist). */
    SNBrimvaleModule& getSelectedSaturator();
    /** Makes the modules the switches ask for and removes the others (main thread; a
        caller elsewhere waits). */
    void updateSubmodules();
    /** Not the audio thread (waits for the main thread). Replaces the modules in use by new
        ones that receive the cached values off their defaults: the next block starts from
        rest, whatever was played before. */
    void restartModules();
    /** The compressor's normalised gain reduction; 0 when bypassed or absent. */
    float getCompReduction();
    /** The noise gate's normalised state; 0 when bypassed or absent. */
    float getGateReduction();

    void setEnabled(bool enabled) override;
    void setSampleRate(float sampleRate) override;
    /** Main thread. */
    void setMaxSamplesPerBlock(uint32_t frames);
    /** The latencies of the modules in use, summed. */
    uint32_t getLatency();

    /** Audio thread. A module being swapped is passed by for the block; blocks longer than
        the prepared size go through in slices. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** dryWet, then the 26 parameters. */
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

    /** The modules of the strip. */
    enum class Module : uint8_t { InputFilter, Compressor, Gate, TapeSat, TubeSat };
    bool hasModule(Module module) const { return moduleOf(module).exists(); }

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNBrimvaleChannelStrip>();
    }

private:
    const SNBrimvaleModule& moduleOf(Module module) const;
    SNBrimvaleModule& moduleOf(Module module) {
        return const_cast<SNBrimvaleModule&>(std::as_const(*this).moduleOf(module));
    }
    /** The module switch at `index` (a valid switch index) is on. */
    bool switchOn(int index) const { return params_[size_t(index)].load(std::memory_order_relaxed) == 0.0f; }
    /** The chain bits (kChain...) of the values as they are now. */
    uint8_t chainOfValues() const;
    /** Any thread, after a switch was stored: chain_ from the values. */
    void publishChain();
    bool wanted(Module module) const;
    void planSubmodules();
    /** Raises the flags of the module's values that differ from their defaults. */
    void raiseChangedFlags(Module module);
    class ModuleScopes;
    /** Audio thread. Sends the changed values to their modules; a module being swapped gets
        its values at a later block. */
    void sendChangedParams(ModuleScopes& scopes);

    // The switches as a block reads them: which modules run.
    static constexpr uint8_t kChainFilter = 1;
    static constexpr uint8_t kChainGate = 2;
    static constexpr uint8_t kChainCompressor = 4;
    static constexpr uint8_t kChainSaturator = 8;
    static constexpr uint8_t kChainTape = 16; // else the tube

    // What every block reads first: the flags, the switches as chain bits, then the modules
    // (each with its render fields at its front), those that strips run most often first; the
    // values follow, read by a block only after a change.
    std::atomic<uint32_t> paramsChanged_{0};
    std::atomic<uint32_t> maxSamplesPerBlock_{kInitialMaxSamplesPerBlock};
    std::atomic<bool> firstRendering_{true};
    std::atomic<uint8_t> chain_{0}; // published by publishChain
    SNBrimvaleModule inputFilter_{"Input Filter"};
    SNBrimvaleModule compressor_{"Standard Compressor"};
    SNBrimvaleModule tapeSat_{"Tape Saturation"};
    SNBrimvaleModule gate_{"Noise Gate"};
    SNBrimvaleModule tubeSat_{"Tube Saturation"};
    std::array<std::atomic<float>, kParamCount> params_{};
};

} // namespace tonaro
