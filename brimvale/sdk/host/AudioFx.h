#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "brimvale/base/FObject.h"
#include "brimvale/base/String.h"
#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/host/AudioParameterChangesList.h"
#include "brimvale/sdk/host/IAudioFx.h"
#include "brimvale/sdk/host/IIdleHandler.h"
#include "brimvale/sdk/host/ParameterChangeTransfer.h"
#include "brimvale/sdk/host/ParameterChanges.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Brimvale::Kmx {
class IAudioProcessor;
class IComponent;
class IConnectionPoint;
class IEditController;
class IPluginFactory;
} // namespace Brimvale::Kmx

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

class AudioConnectionProxy;
class SimpleEventList;

/** Runs one class of a plug-in factory in-process: creates its component and controller,
    connects them through two proxies and drives them through IAudioFx.
    Synth side: changes queued with a negative offset reach the controller at once and the
    processor at offset 0 of the next block; the blocks' input and output changes return to the
    controller on idle once the host clock has passed them. App side: every change goes into the
    next block; the blocks' output changes, and the messages between processor and controller
    sent off the main thread, reach their receiver on idle.
    The destructor shuts an active effect down and releases whatever plug-in objects it holds. */
class AudioFx : public FObject, public IIdleHandler, public virtual IAudioFx {
    BRIMVALE_CLASS(AudioFx, FObject)
public:
    static constexpr int32_t kChangeQueues = 1024;
    static constexpr int32_t kChannels = 2;
    static constexpr int32_t kTransferSize = 1024;
    static constexpr double kDefaultTempo = 120.0;
    static constexpr double kDefaultSampleRate = 44100.0;
    static constexpr int32_t kDefaultBlockSize = 1024;

#if defined(BRIMVALE_SIDE_SYNTH)
    /** Loads `className` from the process-wide factory. */
    explicit AudioFx(const char* className);
#endif
    /** Loads `className` from `factory` (may be null; used only during the call). */
    AudioFx(const char* className, IPluginFactory* factory);
    ~AudioFx() override;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(FObject)

    // IAudioFx
    int32_t activate() override;
    int32_t shutdown() override;
    uint32_t latencySamples() override;
    /** Audio thread. Allocates nothing and takes no lock. */
    int32_t process(float** inputs, int32_t inputCount, float** outputs, int32_t outputCount,
                    int32_t frames) override;
    void setTempo(double bpm) override {
        tempo_.store(bpm, std::memory_order_relaxed);
        contextChanged();
    }
    void setSampleRate(double hz) override;
    int32_t setMaxSamplesPerBlock(int32_t frames) override;
    void setPlaying(int32_t playing) override {
        playing_.store(playing != 0, std::memory_order_relaxed);
        contextChanged();
    }
    void setTimeSignature(int32_t numerator, int32_t denominator) override;
    void setProjectTimeMusic(double quarters) override {
        projectTimeMusic_.store(quarters, std::memory_order_relaxed);
        contextChanged();
    }
    void setBarPositionMusic(double quarters) override {
        barPositionMusic_.store(quarters, std::memory_order_relaxed);
        contextChanged();
    }
    void setCycleActive(int32_t active) override {
        cycleActive_.store(active != 0, std::memory_order_relaxed);
        contextChanged();
    }
    void setCycleStartMusic(double quarters) override {
        cycleStartMusic_.store(quarters, std::memory_order_relaxed);
        contextChanged();
    }
    void setCycleEndMusic(double quarters) override {
        cycleEndMusic_.store(quarters, std::memory_order_relaxed);
        contextChanged();
    }
    int32_t parameterCount() override;
    uint32_t parameterIdAt(int32_t index) override;
    int32_t copyParameterTitle(uint32_t id, char* destination, size_t capacity) override;
    /** Audio thread. */
    int32_t queueParameterChange(uint32_t id, int32_t sampleOffset, double normalized) override;
    double normalizedValue(uint32_t id) override;
    int32_t stepCount(uint32_t id) override;
    const char* valueText(uint32_t id, double normalized) override;
    void noOperation1() override {}
    void noOperation2() override {}
    const char* parameterTitle(uint32_t id) override;
    int32_t setParameterByTitle(const char* title, double normalized) override;
    double defaultValue(uint32_t id) override;
    double defaultValueByTitle(const char* title) override;
#if defined(BRIMVALE_SIDE_SYNTH)
    int32_t isParameterReadOnly(uint32_t id) override;
    int32_t setParameterByText(uint32_t id, const char* text) override;
    int32_t isOutputSilent() override {
        return outputSilenceFlags_.load(std::memory_order_relaxed) != 0 ? 1 : 0;
    }
    void setSystemTime(double nanoseconds) override {
        systemTime_.store(nanoseconds, std::memory_order_relaxed);
    }
    int32_t queueNoteEvent(int32_t pitch, int32_t noteOn, int32_t velocity, int32_t sampleOffset) override;
    int32_t loadState(const void* data, int32_t size) override;
    int32_t saveState(void* buffer, int32_t capacity, const char* infoText, int32_t infoSize) override;
#endif

    /** The idle thread (the main thread on the app side): brings the processor's output to the
        controller. */
    void onIdle() override;

    /** Audio thread. Prefetches what a block reads first: the render fields, both change
        lists and the processor's head. */
    void prefetchBlockState() const;

    // Queries of the host's own state.
    /** Whether a component and a controller were loaded and are still held. */
    bool isLoaded() const {
        return processor_ != nullptr && controller_ != nullptr;
    }
    const std::string& loadedClassName() const {
        return className_;
    }
    bool isActive() const {
        return active_;
    }
    IEditController* controller() const {
        return controller_;
    }
    /** The loaded processor, or null. */
    IAudioProcessor* processor() const {
        return processor_;
    }
    /** The input changes of the next block (audio thread). */
    ParameterChanges& inputChanges() {
        return inputChanges_;
    }
    /** Live hosts of the app side. */
    static int32_t liveHostCount();

private:
    /** A parameter's UTF-8 title (at `offset` in titleText_), kept so that lookups by title
        allocate nothing. */
    struct TitleEntry {
        size_t offset;
        ParamId id;
        double defaultValue;
    };

    void load(const char* className, IPluginFactory* factory);
    bool takeClass(IPluginFactory& factory, const FUID& classId);
    void connectProxies();
    void buildTitleIndex();
    void sizeRings();
    bool prepare();
    bool describeById(ParamId id, ParameterInfo& info);
    const TitleEntry* findTitle(const char* title) const;
    /** After a transport value changed: the next block fills the context again. */
    void contextChanged() { contextChanges_.fetch_add(1, std::memory_order_release); }
    /** Audio thread. The transport values into the context, on the app side only after a change. */
    void updateContext();
    void fillContext();
    /** Disconnects, terminates and releases the plug-in objects held; false when a terminate
        was refused. */
    bool releasePlugin();
    void forgetPlugin();
    void removeIdleHandler();
#if defined(BRIMVALE_SIDE_SYNTH)
    void recordInto(AudioParameterChangesList& ring, ParameterChanges& changes);
    void movePendingChanges();
#endif

    // What a block reads comes first and lies together (its bus buffers are on the stack), up to
    // the heads of the two change lists; the rest is for set-up and idle.
    IAudioProcessor* processor_ = nullptr;
    SimpleEventList* eventList_ = nullptr;
    int32_t inputChannels_ = kChannels;
    int32_t outputChannels_ = kChannels;
    bool readyToProcess_ = true; // false once shut down, until prepared again
    uint32_t contextFilledAt_ = 0; // the count of changes the context holds; audio thread
    std::atomic<uint32_t> contextChanges_{1};
#if defined(BRIMVALE_SIDE_SYNTH)
    std::atomic<uint64_t> outputSilenceFlags_{0}; // of the last block, read by the output's silence check
#endif
    ParameterChanges inputChanges_{kChangeQueues};
    ParameterChanges outputChanges_{kChangeQueues};
    // The transport: written by the caller, read by the block that fills the context.
    std::atomic<bool> playing_{false};
    std::atomic<bool> cycleActive_{false};
    std::atomic<int32_t> timeSigNumerator_{4};
    std::atomic<int32_t> timeSigDenominator_{4};
    std::atomic<double> tempo_{kDefaultTempo};
    double sampleRate_ = kDefaultSampleRate;
    std::atomic<double> projectTimeMusic_{0};
    std::atomic<double> barPositionMusic_{0};
    std::atomic<double> cycleStartMusic_{0};
    std::atomic<double> cycleEndMusic_{0};
    ProcessContext context_;
    ParameterChangeTransfer transfer_;
    String textBuffer_;
    std::string className_;
    std::atomic<double> systemTime_{0}; // written by the caller, read by idle
    AudioParameterChangesList pendingChanges_;
    AudioParameterChangesList inputEcho_;
    AudioParameterChangesList outputEcho_;
    IEditController* controller_ = nullptr;
    IComponent* component_ = nullptr;
    AudioConnectionProxy* componentProxy_ = nullptr;
    AudioConnectionProxy* controllerProxy_ = nullptr;
    IConnectionPoint* componentPoint_ = nullptr;
    IConnectionPoint* controllerPoint_ = nullptr;
    std::vector<TitleEntry> titles_;
    std::string titleText_; // the titles, each ended by a zero byte
    int32_t maxSamplesPerBlock_ = kDefaultBlockSize;
    int32_t eventInputBuses_ = 0;
    int32_t eventOutputBuses_ = 0;
    int32_t audioInputBuses_ = 0;
    int32_t audioOutputBuses_ = 0;
    FUID classId_;
    bool active_ = false;
    bool idleRegistered_ = false;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
