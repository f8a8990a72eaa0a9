#pragma once
// The processor base of every effect of the effect set.

#include <memory>

#include "brimvale/effects/dsp/AlgoUniversalAccessor.h"
#include "brimvale/effects/dsp/CrossFader.h"
#include "brimvale/effects/dsp/DelayMultiCh.h"
#include "brimvale/sdk/kmx/AudioEffect.h"
#include "brimvale/sdk/pluginset/MeterUpdateTimer.h"
#include "brimvale/sdk/pluginset/ParameterInfoAccessor.h"

namespace Brimvale {
class FStreamer;
}

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** An effect's processor: binds the parameter table to the effect's algorithm (behind its
    accessor), bypasses with a 100 ms cross-fade and a latency-compensated dry path, skips silent
    blocks, negotiates bus arrangements and stores the parameter values as state (the current
    format, or the older bank format for effects that declare an old-format identity).
    A derived effect supplies its table, createAlgorithm and its buses. Only 32-bit samples. */
class PluginKmx : public AudioEffect {
public:
    using Descriptor = Param::ParameterDescriptor;
    using Accessor = BRIMVALE_DSP_NAMESPACE::AlgoUniversalAccessor;
    using Fader = BRIMVALE_DSP_NAMESPACE::CrossFader<float>;
    using DryDelay = BRIMVALE_DSP_NAMESPACE::DelayMultiCh;

    /** The bypass id of an effect whose table has no "bypass" row. */
    static constexpr uint32_t kNoBypassId = 50000;
    static constexpr float kBypassFadeMs = 100.0f;
    static constexpr int32_t kBypassFadeMode = 1;
    static constexpr float kDryDelayMaxMs = 200.0f;
    /** The most channels a bus may carry through the framework. */
    static constexpr int32_t kMaxChannels = BRIMVALE_DSP_NAMESPACE::AlgoAccessor::kMaxChannels;
    /** The size unit of the current state format's byte count (an in-memory entry). */
    static constexpr int32_t kStateLengthUnit = BRIMVALE_DSP_NAMESPACE::AlgoAccessor::kStateLengthUnit;
    static constexpr int32_t kStateRecordBytes = BRIMVALE_DSP_NAMESPACE::AlgoAccessor::kStateRecordBytes;

    /** Owns the effect's accessor and keeps at hand the accessor that it forwards to, so that a
        block's calls reach that one without reading the forwarding object first. */
    class AccessorSlot final {
    public:
        AccessorSlot& operator=(std::unique_ptr<Accessor> made) {
            owned_ = std::move(made);
            held_ = nullptr;
            if (owned_) held_ = owned_->holdsFloat() ? owned_->algo32Accessor() : owned_->algo64Accessor();
            return *this;
        }
        void reset() { *this = nullptr; }
        Accessor* get() const { return owned_.get(); }
        Accessor* operator->() const { return owned_.get(); }
        explicit operator bool() const { return owned_ != nullptr; }
        /** The accessor that the owned one forwards to; only while one is owned. */
        BRIMVALE_DSP_NAMESPACE::AlgoAccessor& held() const { return *held_; }

    private:
        std::unique_ptr<Accessor> owned_;
        BRIMVALE_DSP_NAMESPACE::AlgoAccessor* held_ = nullptr;
    };

    /** `table` (not owned, constant) has `count` rows. */
    PluginKmx(const Descriptor* table, int32_t count);
    ~PluginKmx() override;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(AudioEffect)

    // Component and processor interface.
    /** Releases the algorithm first. */
    tresult terminate() override;
    tresult activateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) override;
    tresult setActive(bool state) override;
    tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                               int32_t numOuts) override;
    /** 0 for 32-bit samples only. */
    tresult canProcessSampleSize(int32_t symbolicSampleSize) override;
    /** The accessor's latency, which also becomes the silence interval of the bypass. */
    uint32_t getLatencySamples() override;
    /** Infinite without an accessor. */
    uint32_t getTailSamples() override;
    /** Rebuilds the algorithm for a new block size or rate, keeping the parameter values; refuses
        sizes of 0 or less, rates below 1 and 64-bit samples. */
    tresult setupProcessing(ProcessSetup& setup) override;
    /** Stopping resets the dry delay line. */
    tresult setProcessing(bool state) override;
    /** Audio thread. Runs the selected variant and answers its code; on failure the outputs are
        cleared so that no stale samples go out. */
    tresult process(ProcessData& data) override;
    tresult setState(IBStream* stream) override;
    tresult getState(IBStream* stream) override;

    // What a derived effect supplies or changes.
    /** Builds the accessor for the present set-up; re-applies arrangements and defaults. */
    virtual void createAlgorithm() {}
    virtual void releaseAlgorithm() { accessor.reset(); }
    /** Every table row's default to the accessor, in table order. */
    virtual void applyDefaultValues();
    /** 1 when the accessor refuses (or there is none); else sizes faders and dry line, 0. */
    virtual tresult configureArrangement(SpeakerArrangement input, SpeakerArrangement output,
                                         SpeakerArrangement sideChain);
    /** Audio thread. Arms the cross-fade when the on/off state (value >= 0.5) changes. */
    virtual void setBypass(double value);
    /** Audio thread. The last point of each queue, denormalized, to the accessor. */
    virtual void applyInputParameterChanges(ProcessData& data);
    /** Audio thread. */
    virtual void afterProcess(ProcessData&) {}
    virtual void setSideChainSupported(bool supported) { sideChainSupported = supported; }
    /** Without a fade. */
    virtual void setBypassState(int32_t state) { bypassState = state; }
    /** Audio thread. */
    virtual void writeOutputParameterChanges(IParameterChanges*) {}
    /** Audio thread. Zeroes every channel of output bus 0. */
    virtual void clearOutputs(ProcessData& data);
    /** Audio thread. The variant for effects without an audio input bus. */
    virtual tresult processWithoutInput(ProcessData& data);
    /** Audio thread. */
    virtual tresult processMain(ProcessData& data);
    /** Audio thread. processMain with the side chain handed to the algorithm. */
    virtual tresult processWithSideChain(ProcessData& data);
    /** Audio thread. */
    virtual tresult processBypassed(ProcessData& data) { return (this->*bypassVariant)(data); }
    /** Audio thread. */
    virtual tresult processBypassedLatencyCompensated(ProcessData& data);
    /** Audio thread. */
    virtual tresult processBypassedPlain(ProcessData& data);
    virtual tresult sendTextMessage(const char* id, const char* text);
    /** 0 with the id and version of the older format's effect; 1 (none) here. */
    virtual tresult oldFormatIdentity(int32_t&, int32_t&) { return kResultFalse; }
    virtual int32_t oldFormatParameterCount() { return 0; }
    /** 0 when applied; 1 (stream position kept) when the stream holds no old-format state; 4 for
        a malformed or foreign one. */
    virtual tresult readOldFormatState(int32_t id, int32_t version, IBStream* stream);
    virtual tresult readOldFormatProgram(int32_t id, int32_t version, FStreamer& streamer);
    virtual tresult writeOldFormatState(int32_t id, int32_t version, IBStream* stream);
    virtual void reapplyArrangement();
    /** Every arrangement becomes the requested input; 0. */
    virtual tresult fallbackArrangement(SpeakerArrangement input, SpeakerArrangement& in,
                                        SpeakerArrangement& out, SpeakerArrangement& sideChain);
    /** 1 when inputs were given but there is no audio input bus. */
    virtual tresult applyArrangementToBuses(const SpeakerArrangement* inputs, int32_t numIns,
                                            const SpeakerArrangement* outputs, int32_t numOuts);

    // Helpers.
    /** Selects the latency-compensated (true) or the plain bypass. */
    void setLatencyCompensatedBypass(bool on);
    /** The set-up's rate and block size to the fader. */
    void prepareFaders(const ProcessSetup& setup);
    /** Whether the stream's attributes say "StateType" "Project...". */
    static bool isProjectStateStream(IBStream* stream);
    /** The stored byte count of the current format, rounded up to whole in-memory entries when
        more than 5 % of one is left over. */
    static int32_t alignStateSizeTo144(int32_t count);
    tresult sendIntMessage(const char* id, int64_t value);
    tresult sendValueMessage(const char* id, double value);
    tresult sendBinaryMessage(const char* id, const void* data, uint32_t size);

    Accessor* algorithmAccessor() const { return accessor.get(); }
    Param::ParameterInfoAccessor& parameterTable() { return parameterInfo; }
    uint32_t bypassParameterId() const { return bypassId; }
    bool isBypassed() const { return bypassState == 1; }
    const Fader& bypassFader() const { return *fader32; }
    DryDelay* dryDelay() const { return dryDelay32.get(); }

protected:
    using Variant = tresult (PluginKmx::*)(ProcessData&);

    /** Audio thread. Step 4 of the main variants: 0 when the block is silent and handled. */
    bool handleSilentInput(ProcessData& data);
    /** Audio thread. The algorithm (or the side chain variant) with the dry path and fade. */
    tresult processActive(ProcessData& data, bool withSideChain);
    tresult processMainVariant(ProcessData& data, bool withSideChain);
    /** Audio thread. The fader's channel buffers as an array. */
    float** faderChannels();
    void selectProcessVariant();
    tresult busArrangementOf(int32_t direction, int32_t index, SpeakerArrangement& arrangement);
    /** One above the largest id of the table: old-format values beyond it name no parameter. */
    int32_t oldFormatParameterBound() const;
    /** Reads the current format; 1 when the stream holds no such state. */
    tresult readCurrentState(IBStream* stream);

    // What a block reads lies together at the front; the parameter table and timer follow.
    Variant processVariant = &PluginKmx::processMain;
    AccessorSlot accessor;
    std::unique_ptr<DryDelay> dryDelay32;
    std::unique_ptr<Fader> fader32;
    uint32_t bypassId = kNoBypassId;
    int32_t bypassState = 0;
    bool sideChainSupported = false;
    bool latencyCompensatedBypass = true;
    bool dryDelayUsed = false;
    bool active = false;
    bool mainInputActive = false;
    bool mainOutputActive = false;
    bool sideChainActive = false;
    /** Set when setBypass starts a fade, cleared by the first active block that finds the fade
        over; a fade runs only while it is set. */
    bool fadeStarted = false;
    Variant bypassVariant = &PluginKmx::processBypassedLatencyCompensated;
    Param::ParameterInfoAccessor parameterInfo;
    int32_t parameterCount;
    MeterUpdateTimer silenceTimer;

private:
    float* faderChannelTable[kMaxChannels] = {};
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
