#pragma once
// The accessor of an effect: owns its algorithm and the current value of every parameter.

#include <memory>
#include <optional>

#include "brimvale/base/TDictionary.h"
#include "brimvale/base/TLinkedList.h"
#include "brimvale/effects/dsp/Algo.h"
#include "brimvale/effects/dsp/IAlgoAccessor.h"

namespace Brimvale::Param {
struct ParameterDescriptor;
}

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Keeps one entry per descriptor of the effect's table, forwards configuration and processing to
    the algorithm, writes and reads the values as state and tells whether the output is silent.
    A derived accessor's constructor creates the algorithm and calls setupParameters. */
class AlgoAccessor : public IAlgoAccessor<double> {
public:
    using Descriptor = Brimvale::Param::ParameterDescriptor;

    /** The most channels per bus (the size of the metering accessor's level arrays). */
    static constexpr int32_t kMaxChannels = 24;
    /** Bytes per state record: name, id and value. */
    static constexpr int32_t kStateRecordBytes = ParameterEntry::kNameBytes + 4 + 8;
    /** Bytes per record in the length that readState is given (the processor's size field). */
    static constexpr int32_t kStateLengthUnit = 144;
    static constexpr float kSilenceThreshold = 1e-6f;
    /** Silence detection looks at every 32nd sample. */
    static constexpr int32_t kSilenceStride = 32;

    /** `descriptors` (not owned) has parameterCount rows. */
    AlgoAccessor(int32_t parameterCount, const Descriptor* descriptors);
    ~AlgoAccessor() override;
    AlgoAccessor(const AlgoAccessor&) = delete;
    AlgoAccessor& operator=(const AlgoAccessor&) = delete;

    // Algorithm interface.
    /** Audio thread. Forwards (also unknown ids) and records the value in the id's entry. */
    void setParameter(int32_t id, double value) override;
    void setProcessing(bool on) override;
    /** Forwards, then resends all values. */
    void setBlockSize(int32_t frames) override;
    int32_t setSampleRate(double rate) override;
    /** The algorithm's answer unless it is 3; else the channel counts of the masks. */
    int32_t setBusArrangements(uint64_t inputs, uint64_t outputs, uint64_t sideChain) override;
    int32_t setChannelLayout(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    /** Refuses (1) unequal or zero counts, more than kMaxChannels and no algorithm. */
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    bool isProcessing() override;
    /** Audio thread. */
    void process(float** inputs, float** outputs, int32_t frames) override;
    /** Audio thread. */
    void processWithSideChain(float** inputs, float** outputs, float** sideChainInputs,
                              int32_t frames) override;
    /** Audio thread. */
    void processSilence(int32_t frames) override;
    int32_t getLatencySamples() override;
    /** The stored value for the bypass id; the algorithm's answer for any other id. */
    double getParameter(int32_t id) override;
    int32_t getData(int32_t key, void* out, int32_t extra) override;

    // Accessor interface.
    void restoreParameters(const ParameterEntry* entries, int32_t byteLength) override;
    void readState(Brimvale::IBStream* stream, int32_t byteLength) override;
    ParameterEntry* getParameterEntries() override { return entries.get(); }
    void writeState(Brimvale::IBStream* stream) override;
    int32_t getParameterCount() override { return parameterCount; }
    void setProcessContext(Brimvale::Kmx::ProcessContext*) override {}
    void setMode(int32_t, float) override {}
    void setPresentationLatency(int32_t) override {}

    // Own operations.
    virtual int32_t getBypassLatency();
    /** Hooks for programs and banks of an older preset format. */
    virtual void applyProgramData(const char*) {}
    virtual void applyBankData(void*) {}
    /** Initializes and resets the algorithm, then builds the entries from the table. */
    virtual void setupParameters(const Descriptor* table);
    virtual bool isSilent() { return silent; }
    virtual int32_t getTailSamples() { return tailSamples; }
    /** Audio thread. The processing step behind process. */
    virtual void processAlgo(float** inputs, float** outputs, int32_t frames);
    /** Audio thread. The processing step behind processWithSideChain. */
    virtual void processAlgoWithSideChain(float** inputs, float** outputs, float** sideChainInputs,
                                          int32_t frames);
    /** Audio thread. */
    virtual void process64(double** inputs, double** outputs, int32_t frames);
    /** Audio thread. */
    virtual void process64WithSideChain(double** inputs, double** outputs, double** sideChainInputs,
                                        int32_t frames);
    /** Hands every entry's value to the virtual setParameter. */
    virtual void sendAllParameters();
    /** Sets `index` to the id's entry index (-1 when absent); answers true when absent. */
    virtual bool findParameterIndex(int32_t id, int32_t& index);
    /** Audio thread. `silent` = the mean magnitude of every 32nd sample is not above the threshold. */
    virtual void detectSilence(float** buffers, int32_t frames, int32_t channels);
    /** Audio thread. detectSilence on double buffers. */
    virtual void detectSilence64(double** buffers, int32_t frames, int32_t channels);

    int32_t inputChannelCount() const { return inputChannels; }
    int32_t outputChannelCount() const { return outputChannels; }
    int32_t sideChainChannelCount() const { return sideChainChannels; }
    /** The id of the first bypass-flagged descriptor; hasBypassParameter tells whether one exists. */
    int32_t bypassParameter() const { return bypassParameterId; }
    bool hasBypassParameter() const { return hasBypass; }

protected:
    /** Whether every channel set-up stays within the metering arrays. */
    static bool fitsChannelLimit(int32_t inputs, int32_t outputs);
    /** The working list of entry indices, in table order. */
    void copyIndexList(Brimvale::TLinkedList<int>& into) const;
    /** Removes from `indices` the first index whose entry has `id`; answers it, or -1. */
    int32_t takeIndexOfId(Brimvale::TLinkedList<int>& indices, int32_t id) const;
    /** A stored value for the entry at `index`, checked as the whole effect set checks one:
        nothing when not finite, else clamped to the entry's descriptor range (when there is one). */
    std::optional<double> storedValueAt(int32_t index, double value) const;
    int32_t applyChannelSetup(int32_t (Algo<double>::*setup)(int32_t, int32_t, int32_t), int32_t inputs,
                              int32_t outputs, int32_t sideChainInputs);

    // What a block reads comes first, so that it spans few cache lines.
    std::unique_ptr<Algo<double>> algo;
    bool silent = true;
    int32_t bypassParameterId = 0;
    bool hasBypass = false;
    int32_t parameterCount;
    int32_t inputChannels = 0;
    int32_t outputChannels = 0;
    int32_t sideChainChannels = 0;
    int32_t tailSamples = -1; // all bits set: an infinite tail
    float silenceThreshold = kSilenceThreshold;
    std::unique_ptr<ParameterEntry[]> entries;
    Brimvale::TLinkedList<int> indexList;
    Brimvale::TDictionary<int, int> idToIndex;
    const Descriptor* descriptors;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
