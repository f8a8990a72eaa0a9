/*
 * Lets a processor work with one object whatever precision the algorithm computes in. Calls go
 * through held(), which uses a flag fixed at construction to choose between two owning pointers,
 * one of them filled; the virtual functions of the held accessor then do the work, so the
 * overrides of a metering accessor still run. The wrapper keeps no parameter values, meters or
 * channel counts of its own. The type of the sample buffers is a separate matter from the held
 * precision: float buffers go to process, double buffers to process64.
 */
#pragma once
// One pointer for an accessor that computes in single or in double precision.

#include <memory>

#include "brimvale/effects/dsp/AlgoAccessor.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Holds and forwards to exactly one accessor: one whose algorithm computes in single precision
    (the float accessor) or in double precision (the double accessor). Processors reach the
    metering operations through the held accessor's getter. */
class AlgoUniversalAccessor final : public IAlgoAccessor<double> {
public:
    // Both factories take ownership and answer null for a null accessor, so callers have to check
    // the result before using it.
    static std::unique_ptr<AlgoUniversalAccessor> forFloat(std::unique_ptr<AlgoAccessor> accessor);
    static std::unique_ptr<AlgoUniversalAccessor> forDouble(std::unique_ptr<AlgoAccessor> accessor);

    void setParameter(int32_t id, double value) override { held().setParameter(id, value); }
    void setProcessing(bool on) override { held().setProcessing(on); }
    void setBlockSize(int32_t frames) override { held().setBlockSize(frames); }
    int32_t setSampleRate(double rate) override { return held().setSampleRate(rate); }
    int32_t setBusArrangements(uint64_t inputs, uint64_t outputs, uint64_t sideChain) override {
        return held().setBusArrangements(inputs, outputs, sideChain);
    }
    int32_t setChannelLayout(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override {
        return held().setChannelLayout(inputs, outputs, sideChainInputs);
    }
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override {
        return held().setChannelCounts(inputs, outputs, sideChainInputs);
    }
    bool isProcessing() override { return held().isProcessing(); }
    /** Audio thread. */
    void process(float** inputs, float** outputs, int32_t frames) override {
        held().process(inputs, outputs, frames);
    }
    /** Audio thread. */
    void processWithSideChain(float** inputs, float** outputs, float** sideChainInputs,
                              int32_t frames) override {
        held().processWithSideChain(inputs, outputs, sideChainInputs, frames);
    }
    /** Audio thread. */
    void processSilence(int32_t frames) override { held().processSilence(frames); }
    int32_t getLatencySamples() override { return held().getLatencySamples(); }
    double getParameter(int32_t id) override { return held().getParameter(id); }
    int32_t getData(int32_t key, void* out, int32_t extra) override {
        return held().getData(key, out, extra);
    }
    void restoreParameters(const ParameterEntry* entries, int32_t byteLength) override {
        held().restoreParameters(entries, byteLength);
    }
    // The length is measured in kStateLengthUnit, so ten records are passed as 1440.
    void readState(Brimvale::IBStream* stream, int32_t byteLength) override {
        held().readState(stream, byteLength);
    }
    // The array belongs to the held accessor and must not be freed by the caller. setupParameters
    // builds the entries, so fetch the pointer after it.
    ParameterEntry* getParameterEntries() override { return held().getParameterEntries(); }
    void writeState(Brimvale::IBStream* stream) override { held().writeState(stream); }
    int32_t getParameterCount() override { return held().getParameterCount(); }
    /** Audio thread. */
    void setProcessContext(Brimvale::Kmx::ProcessContext* context) override {
        // AlgoAccessor gives this function, setMode and setPresentationLatency empty bodies, so
        // these calls have an effect just where the held accessor's class overrides them.
        held().setProcessContext(context);
    }
    void setMode(int32_t selector, float value) override { held().setMode(selector, value); }
    void setPresentationLatency(int32_t samples) override { held().setPresentationLatency(samples); }

    // From here on come operations of AlgoAccessor rather than of the interface, so callers need
    // this class and not just an IAlgoAccessor pointer.
    void applyProgramData(const char* data) { held().applyProgramData(data); }
    void applyBankData(void* bank) { held().applyBankData(bank); }
    // Initializes and resets the algorithm again if the accessor's constructor has already done
    // its set-up.
    void setupParameters(const AlgoAccessor::Descriptor* table) { held().setupParameters(table); }
    bool isSilent() { return held().isSilent(); }
    int32_t getTailSamples() { return held().getTailSamples(); }

    /** Audio thread. The double-buffer processing of the held accessor. */
    void process(double** inputs, double** outputs, int32_t frames) {
        // The double** overload is chosen by the buffer type, not by isFloat: a held float
        // accessor is also sent to process64 here.
        held().process64(inputs, outputs, frames);
    }
    /** Audio thread. */
    void processWithSideChain(double** inputs, double** outputs, double** sideChainInputs, int32_t frames) {
        held().process64WithSideChain(inputs, outputs, sideChainInputs, frames);
    }
    int32_t getBypassLatency() { return held().getBypassLatency(); }
    // One of this getter and algo64Accessor answers null, depending on the held precision. The
    // pointer is borrowed and ends with this object.
    AlgoAccessor* algo32Accessor() const { return floatAccessor.get(); }
    AlgoAccessor* algo64Accessor() const { return doubleAccessor.get(); }
    bool holdsFloat() const { return isFloat; }

private:
    AlgoUniversalAccessor(std::unique_ptr<AlgoAccessor> accessor, bool single);
    // Dereferences without a check, relying on the factories having refused null.
    AlgoAccessor& held() { return isFloat ? *floatAccessor : *doubleAccessor; }

    // Must agree with the filled pointer below; changing it alone would make held() dereference
    // null.
    bool isFloat;
    std::unique_ptr<AlgoAccessor> floatAccessor;
    std::unique_ptr<AlgoAccessor> doubleAccessor;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
