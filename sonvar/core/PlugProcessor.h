#pragma once
// The instrument's audio processor: every host call reaches the engine through it.

#undef BRIMVALE_SIDE_APP
#ifndef BRIMVALE_SIDE_SYNTH
#define BRIMVALE_SIDE_SYNTH 1
#endif

#include <atomic>
#include <cstdint>

#include "brimvale/sdk/kmx/AudioEffect.h"
#include "brimvale/sdk/kmx/IProgramListData.h"
#include "sonvar/core/PlugDescription.h"

namespace Sonvar {

class Engine;
class IPlugComponentState;
class ModuleProcessor;

/** Owns one engine and forwards life cycle, set-up, processing and idle to it, and state calls
    to the plug controller that connected. Every host call is traced under kTraceCategory.
    `process` is the audio thread's; everything else the control side's. */
class PlugProcessor : public Brimvale::Kmx::AudioEffect, public Brimvale::Kmx::IProgramListData {
    BRIMVALE_CLASS(PlugProcessor, AudioEffect)
public:
    static constexpr Brimvale::FUID kClassId{0x9647AD13, 0x704146EC, 0xA46D2AA5, 0xEAFA9F30};
    static constexpr uint32_t kTraceCategory = 0x200;
    static constexpr const char* kConnectMessage = "plugconnect";
    static constexpr const char* kIdleMessage = "idle";
    /** The "plugconnect" attribute: the sender's token in the component token registry. */
    static constexpr const char* kControllerAttribute = "Controller";

    /** Null: the synth's own description. */
    explicit PlugProcessor(const PlugDescription* description);
    /** The factory's create function: a new processor's audio-processor interface (count 1). */
    static Brimvale::Kmx::IAudioProcessor* createInstance(const PlugDescription* description);

    /** Its own class id (the object itself), then the SDK interfaces. */
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(AudioEffect)

    /** Adds the MIDI and audio buses the description asks for (inputs and audio only once),
        initialises the engine, then the base. */
    Brimvale::tresult initialize(Brimvale::FUnknown* context) override;
    Brimvale::tresult terminate() override;
    /** Sends the peer a "plugconnect" carrying this processor's token, then connects. */
    Brimvale::tresult connect(Brimvale::Kmx::IConnectionPoint* other) override;
    Brimvale::tresult disconnect(Brimvale::Kmx::IConnectionPoint* other) override;
    /** "plugconnect" with the token of a live plug controller takes its state handler;
        "idle" runs the engine's idle work. */
    Brimvale::tresult notify(Brimvale::Kmx::IMessage* message) override;
    Brimvale::tresult getControllerClassId(uint8_t classId[16]) override;
    /** Stores the mode, then answers the base's 3. */
    Brimvale::tresult setIoMode(int32_t mode) override;
    int32_t getBusCount(int32_t mediaType, int32_t direction) override;
    Brimvale::tresult getBusInfo(int32_t mediaType, int32_t direction, int32_t index,
                                 Brimvale::Kmx::BusInfo& info) override;
    Brimvale::tresult getRoutingInfo(void* inInfo, void* outInfo) override;
    /** An audio output's state also sets or clears its bit of the engine's active outputs. */
    Brimvale::tresult activateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) override;
    Brimvale::tresult setActive(bool state) override;
    /** The handler's answer; 0 (nothing read) without one. */
    Brimvale::tresult setState(Brimvale::IBStream* state) override;
    /** The handler's answer; -1 without one. */
    Brimvale::tresult getState(Brimvale::IBStream* state) override;
    Brimvale::tresult setBusArrangements(Brimvale::Kmx::SpeakerArrangement* inputs, int32_t numIns,
                                         Brimvale::Kmx::SpeakerArrangement* outputs, int32_t numOuts) override;
    Brimvale::tresult getBusArrangement(int32_t direction, int32_t index,
                                        Brimvale::Kmx::SpeakerArrangement& arrangement) override;
    Brimvale::tresult canProcessSampleSize(int32_t symbolicSampleSize) override;
    uint32_t getLatencySamples() override;
    /** Re-arms the "process" trace; the engine is set up only when the base accepts. */
    Brimvale::tresult setupProcessing(Brimvale::Kmx::ProcessSetup& setup) override;
    Brimvale::tresult setProcessing(bool state) override;
    /** The engine's block; traced once until re-armed. */
    Brimvale::tresult process(Brimvale::Kmx::ProcessData& data) override;
    uint32_t getTailSamples() override;

    /** 0 for list 0, -1 for any other. */
    Brimvale::tresult supportsProgramData(int32_t listId) override;
    Brimvale::tresult writeProgramData(int32_t listId, int32_t programIndex, Brimvale::IBStream* stream) override;
    Brimvale::tresult readProgramData(int32_t listId, int32_t programIndex, Brimvale::IBStream* stream) override;

    // For the plug controller (not traced).
    Engine* getEngine() const { return engine_; }
    /** Marks the processor simple exactly when the stored mode is 0, then makes it the engine's
        root. */
    void setInstanceProcessor(ModuleProcessor* processor);
    int32_t ioMode() const { return ioMode_; }
    bool hasStateHandler() const { return stateHandler_ != nullptr; }
    bool isLoadingState() const { return loadingState_; }
    /** The token "plugconnect" carries. */
    uint64_t connectionToken() const { return token_; }

protected:
    ~PlugProcessor() override;

private:
    void replaceStateHandler(IPlugComponentState* handler);
    void addMidiBuses();

    const PlugDescription* description_;
    Engine* engine_;
    int32_t ioMode_ = 1;
    IPlugComponentState* stateHandler_ = nullptr;
    bool loadingState_ = false;
    uint64_t token_;

    static std::atomic<bool> processTraced_;
};

} // namespace Sonvar
