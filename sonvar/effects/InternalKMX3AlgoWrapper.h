#pragma once
// The engine-side processor of a wrapped effect-set plug-in: an effect module that owns one
// plug-in processor and drives it from the engine's blocks.

#include <cstdint>
#include <span>

#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "brimvale/sdk/pluginset/PluginKmx.h"
#include "sonvar/effects/InternalKMX3Wrapper.h"

namespace Sonvar {

/** The plug-in sees active and processing only while "Enable" is on; after its tail has passed
    in silence it sleeps and is flushed with one empty block when signal or changes return.
    Set-up, state and connections on the control side; `processBlock`, `setParameterValue` and
    the parameter entry on the audio thread, where nothing allocates: the bus descriptors are
    copied on the stack. Without a plug-in object every forwarding operation answers -1. */
class InternalKMX3AlgoWrapperBase : public EffectModuleProcessor, public IInternalKMX3Wrapper {
    BRIMVALE_CLASS(InternalKMX3AlgoWrapperBase, EffectModuleProcessor)
public:
    static constexpr int32_t kEnableId = 0x7F02;
    static constexpr int32_t kRefused = -1;
    /** Channels and busses the wrapper hands to the plug-in at most. */
    static constexpr int32_t kMaxChannels = 8;
    static constexpr int32_t kMaxBusses = 4;

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    uint32_t retain() override { return EffectModuleProcessor::retain(); }
    uint32_t release() override { return EffectModuleProcessor::release(); }

    // The wrapper interface.
    Brimvale::FUnknown* pluginPeerInterface() override;
    int32_t pluginQuery() override { return kRefused; }
    Brimvale::tresult loadPluginState(Brimvale::IBStream* stream) override;

    // Control side.
    Brimvale::tresult initialize(Brimvale::FUnknown* context) override;
    Brimvale::tresult terminate() override;
    Brimvale::tresult connect(Brimvale::Kmx::IConnectionPoint* other) override;
    Brimvale::tresult disconnect(Brimvale::Kmx::IConnectionPoint* other) override;
    Brimvale::tresult notify(Brimvale::Kmx::IMessage* message) override;
    Brimvale::tresult setActive(bool state) override;
    /** The settings live in the controller's values: refused. */
    Brimvale::tresult setState(Brimvale::IBStream* stream) override;
    Brimvale::tresult setupProcessing(Brimvale::Kmx::ProcessSetup& setup) override;
    Brimvale::tresult setProcessing(bool state) override;
    /** Renegotiates with the plug-in only when an arrangement changed. */
    void setChannelMask(uint64_t inputArrangement, uint64_t outputArrangement) override;

    // Audio thread.
    int32_t processBlock(BlockContext& context) override;
    /** Parameters-only pass: the changes wait for the plug-in's next block. */
    int32_t processIfDue(BlockContext& context) override;
    /** "Enable" here; every id then to the base. */
    void setParameterValue(int32_t parameterId, double value) override;
    /** The plug-in algorithm's current value. */
    double getParameterValue(int32_t parameterId) override;
    /** Per change: "Enable" at once, others scheduled in the plug-in's normalisation. */
    void scheduleParameterChanges(Engine& engine, std::span<const ScheduledChange> changes, int32_t origin) override;
    static bool isLocalParameter(int32_t parameterId) { return parameterId == kEnableId; }

    /** Between the plug-in's normalisation and the engine's; identity here. */
    virtual double toEngineValue(int32_t /*parameterId*/, double value) { return value; }
    virtual double toPluginValue(int32_t /*parameterId*/, double value) { return value; }

    Brimvale::Kmx::PluginKmx* plugin() const { return plugin_; }
    bool isEnabled() const { return enabled_; }
    bool isSleeping() const { return sleeping_; }
    bool isInitialised() const { return initialised_; }
    int32_t inputChannels() const { return inputChannels_; }
    int32_t outputChannels() const { return outputChannels_; }
    uint64_t outputMask() const { return outputMask_; }
    uint32_t silentSamples() const { return silentSamples_; }

protected:
    /** Takes over the reference of `plugin`, which may be null. */
    explicit InternalKMX3AlgoWrapperBase(Brimvale::Kmx::PluginKmx* plugin);
    ~InternalKMX3AlgoWrapperBase() override;

    /** Audio thread. The silence rule before the plug-in runs: false to skip it this block. */
    virtual bool preparePluginBlock(Brimvale::Kmx::ProcessData& data);
    /** Audio thread. Counts the plug-in's silent output and sets the output's silence flags. */
    virtual void finishPluginBlock(Brimvale::Kmx::ProcessData& data);

private:
    bool activateMainBuses();
    bool negotiateArrangements();
    void switchMainBuses(bool state);
    /** The plug-in object's connection point behind another wrapper, retained; or null. */
    static Brimvale::Kmx::IConnectionPoint* peerPluginConnection(Brimvale::Kmx::IConnectionPoint* other);
    /** The finish of a block whose base step did not run. */
    void finishSkippedBlock(BlockContext& context);

    Brimvale::Kmx::PluginKmx* plugin_;
    bool hasInput_ = false;
    bool initialised_ = false;
    bool active_ = false;
    bool processing_ = false;
    bool enabled_ = true;
    bool sleeping_ = false;
    uint32_t silentSamples_ = 0;
    uint64_t outputMask_ = 0;
    uint64_t savedInputSilence_ = 0;
    int32_t inputChannels_ = 2;
    int32_t outputChannels_ = 2;
};

/** The processor around a new `P`; no plug-in when the new object answers no connection point. */
template <class P> class InternalKMX3AlgoWrapper : public InternalKMX3AlgoWrapperBase {
public:
    InternalKMX3AlgoWrapper() : InternalKMX3AlgoWrapperBase(adopt(new P)) {}

protected:
    explicit InternalKMX3AlgoWrapper(Brimvale::Kmx::PluginKmx* plugin) : InternalKMX3AlgoWrapperBase(plugin) {}

    static P* adopt(P* made) {
        void* point = nullptr;
        if (made->findInterface(Brimvale::Kmx::IConnectionPoint::iid, &point) != Brimvale::kResultOk || point == nullptr) {
            made->release();
            return nullptr;
        }
        static_cast<Brimvale::Kmx::IConnectionPoint*>(point)->release();
        return made;
    }
};

} // namespace Sonvar
