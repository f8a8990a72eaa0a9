#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/AudioTypes.h"
#include "platform/AudioUnit.h"
#include "platform/Sync.h"

namespace tonaro {

/** One hosted Audio Unit. A blueprint describes an installed component (identity only);
    a connected node instantiates the unit, renders it on the audio thread, feeds it MIDI,
    and exposes its parameters, presets and full state. */
class SNAudioUnitExtNode : public std::enable_shared_from_this<SNAudioUnitExtNode> {
public:
    /** Node kinds. */
    enum Type : int { kInstrument = 0, kEffect = 1, kMusicEffect = 2, kMidiProcessor = 3 };

    using EmbeddedInstantiationBlock = std::function<void(SNAudioUnitExtNode&, std::shared_ptr<platform::AUAudioUnit>&)>;
    using EmbeddedViewControllerBlock =
        std::function<void(SNAudioUnitExtNode&, std::shared_ptr<platform::AUViewController>&)>;
    using EmbeddedNodeBlock = std::function<void(SNAudioUnitExtNode&)>;
    /** Called (on any thread) for each user change inside the unit: parameter id, value,
        age of the change in seconds (a negative number). */
    using ParamChangedBlock = std::function<void(uint32_t parameterId, float value, double offsetSeconds)>;
    using MidiOutputEventBlock = platform::AUMIDIOutputEventBlock;
    /** Called (on the unit's notification thread) when the user has finished one gesture
        inside the unit that changed a parameter: a knob let go, a button released. */
    using EditEndedBlock = std::function<void()>;

    SNAudioUnitExtNode();
    explicit SNAudioUnitExtNode(uint32_t blueprintId);
    virtual ~SNAudioUnitExtNode();
    SNAudioUnitExtNode(const SNAudioUnitExtNode&) = delete;
    SNAudioUnitExtNode& operator=(const SNAudioUnitExtNode&) = delete;

    // Identity

    uint32_t blueprintId() const { return blueprintId_; }
    void setBlueprintId(uint32_t id) { blueprintId_ = id; }
    /** getHash of name followed by the component type in decimal. */
    void autoSetBlueprintId();
    /** Unique among the nodes of the run (a counter from 1). */
    uint32_t uniqueId() const { return uniqueId_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& shortName() const { return shortName_; }
    void setShortName(std::string name) { shortName_ = std::move(name); }
    const platform::ComponentIcon& image() const { return image_; }
    void setImage(platform::ComponentIcon image) { image_ = std::move(image); }
    int type() const { return type_.load(std::memory_order_relaxed); }
    void setType(int type) { type_.store(type, std::memory_order_relaxed); }
    const platform::AudioComponentDescription& compDesc() const { return compDesc_; }
    void setCompDesc(const platform::AudioComponentDescription& d) { compDesc_ = d; }
    /** "<SNAudioUnitExtNode | name=… | type=… | nodeID=… | uniqueId=…>". */
    std::string description() const;
    /** "AU<blueprintId>": the name of the node's icon texture. */
    std::string getTextureFileName() const;

    // Embedded plug-ins of the app's own shell

    bool embedded() const { return embedded_; }
    void setEmbedded(bool v) { embedded_ = v; }
    int32_t embeddedPluginId() const { return embeddedPluginId_.load(std::memory_order_relaxed); }
    void setEmbeddedPluginId(int32_t id) { embeddedPluginId_.store(id, std::memory_order_relaxed); }
    const EmbeddedInstantiationBlock& embeddedInstantiationBlock() const { return embeddedInstantiationBlock_; }
    void setEmbeddedInstantiationBlock(EmbeddedInstantiationBlock b) { embeddedInstantiationBlock_ = std::move(b); }
    const EmbeddedViewControllerBlock& embeddedViewControllerBlock() const { return embeddedViewControllerBlock_; }
    void setEmbeddedViewControllerBlock(EmbeddedViewControllerBlock b) { embeddedViewControllerBlock_ = std::move(b); }
    const EmbeddedNodeBlock& embeddedViewControllerUnloadBlock() const { return embeddedViewControllerUnloadBlock_; }
    void setEmbeddedViewControllerUnloadBlock(EmbeddedNodeBlock b) { embeddedViewControllerUnloadBlock_ = std::move(b); }
    const EmbeddedNodeBlock& embeddedReleaseBlock() const { return embeddedReleaseBlock_; }
    void setEmbeddedReleaseBlock(EmbeddedNodeBlock b) { embeddedReleaseBlock_ = std::move(b); }

    // Unit and flags

    /** The instantiated unit; nullptr for blueprints, before creation and after release. */
    std::shared_ptr<platform::AUAudioUnit> auAudioUnit() const;
    /** A unit is set. */
    bool isInitialized() const { return auAudioUnit() != nullptr; }
    /** Instantiation succeeded; guards render, MIDI, parameter and preset access. */
    bool initialized() const { return initialized_.load(std::memory_order_acquire); }
    bool enabled() const { return enabled_.load(std::memory_order_relaxed); }
    void setEnabled(bool v) { enabled_.store(v, std::memory_order_relaxed); }
    bool errorOccurred() const { return errorOccurred_.load(std::memory_order_relaxed); }
    float sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
    /** Reinitialises a live unit at the new rate. */
    void setSampleRate(float rate);
    /** Frames of the engine's block; a live unit gets a maximum frame count to match. */
    void setBufferLength(uint32_t frames);
    bool renderingOffline() const { return renderingOffline_.load(std::memory_order_relaxed); }
    void setRenderingOffline(bool offline);
    /** The unit declares a MIDI output. */
    bool supportsMidiOutput() const;
    uint32_t renderErrorCount() const { return renderErrorCount_; }
    uint32_t renderTimeoutCount() const { return renderTimeoutCount_; }

    // Lifecycle

    /** Instantiates the unit (asynchronously for system units, at once for embedded
        ones); posts "SNAudioUnitExtConnected" or "SNAudioUnitExtConnectionFailed". */
    void createAudioUnitAsync();
    /** Configures the instantiated unit for rendering. */
    void initialize();
    /** Resets the unit if it can be locked at once. */
    void start();
    /** Resets the unit and clears the whole automation history. */
    void stop();
    /** Frees the unit's render resources (not touched when brutal: the unit may hang). */
    void uninitializeBrutally(bool brutal);
    /** Detaches the unit; posts "SNAudioUnitExtDisconnected" when there was one. */
    void releaseAudioUnitBrutally(bool brutal);

    // Audio thread

    /** Audio thread. Renders output bus 0 into two buffers of `frames`; with `pullInput`
        the unit takes the buffered effect input. `silent` gets the silence flag. */
    platform::OSStatus renderToBuffer(platform::AudioBufferList* list, uint32_t frames,
                                      const platform::AudioTimeStamp* timeStamp, bool pullInput, bool* silent);
    /** Audio thread. The last render with pulled input told the unit its input was silent
        (silent input while the engine may idle). */
    bool inputMarkedSilent() const { return pullMarkedSilent_; }
    /** Audio thread. Buffers two channels of effect input for the next render. */
    void receiveBuffer(float* const* buffers, uint32_t frames);
    /** Audio thread. Hands the buffered input to the unit (zeros once consumed). */
    void copyBufferToABL(platform::AudioBufferList* list, uint32_t frames);
    /** Seconds from the estimated current render position to the sample time. */
    virtual double getSecondsBetweenLastRenderCallAndSampleTime(uint64_t sampleTime) const;

    // MIDI input (channel 1..16; anything else is channel 1)

    /** Sends to the unit at the start of the next cycle; dropped without a live enabled
        unit that takes MIDI. */
    void sendMidiBytes(const uint8_t* bytes, uint32_t length);
    /** The unit takes MIDI events: instruments, music effects and MIDI processors, and the
        app's own embedded plug-ins of any type (their controls learn MIDI controllers). */
    bool takesMidi(const platform::AUAudioUnit& unit) const;
    /** Velocity 0..1 (clamped). */
    virtual void setKey(uint8_t key, bool down, float velocity, uint8_t channel);
    /** 14-bit bend (clamped to 16383), 8192 = centre. */
    virtual void setPitchbend(uint16_t value, uint8_t channel);
    virtual void setAftertouch(uint8_t value, uint8_t channel);
    virtual void setPolyAftertouch(uint8_t value, uint8_t key, uint8_t channel);
    virtual void setProgramChange(uint8_t program, uint8_t channel);
    virtual void setCC(uint8_t controller, uint8_t value, uint8_t channel);
    /** All notes off, then a note-off for every key, on channel 1. */
    virtual void releaseAllKeys();

    /** Receiver of the unit's MIDI output; a live unit is reinitialised to install it. */
    const MidiOutputEventBlock& midiOutputEventBlock() const { return midiOutputEventBlock_; }
    void setMidiOutputEventBlock(MidiOutputEventBlock block);

    // Parameters (by id: getHash of the parameter's identifier)

    /** A copy: the block is set on the main thread while an instantiation or the unit's
        automation observer reads it on another. */
    ParamChangedBlock paramChangedBlock() const;
    /** Stores the block and (re)installs the unit's parameter observers. */
    void setParamChangedBlock(ParamChangedBlock block);
    void removeParameterObservers();
    /** A copy, for the same reason as the parameter block's. */
    EditEndedBlock editEndedBlock() const;
    void setEditEndedBlock(EditEndedBlock block);
    void buildParamHashTable();
    platform::AUParameter* getParameterWithId(uint32_t id) const;
    uint32_t getIdOfParameterWithAddress(uint64_t address) const;
    std::string getNameOfParameter(uint32_t id) const;
    float getValueOfParameter(uint32_t id) const;
    std::string getStringForValue(float value, uint32_t id) const;
    float normalizeValue(float value, uint32_t id) const;
    float denormalizeValue(float value, uint32_t id) const;
    /** Automation: remembers the value for echo suppression and schedules it, waking a resting
        engine to render it. Not on the audio thread while the engine rests. */
    void setParameter(uint32_t id, float value, bool onlyIfChanged);
    /** A scheduled value the unit has not rendered yet: an insert holding one renders even on
        silence. Audio thread. */
    bool valueWaiting() const { return valueWaiting_.load(std::memory_order_acquire); }
    void setAutomationRead(uint64_t address, float value);
    bool wasAutomationRead(uint64_t address, float value);
    void clearAutomationHistory(bool all);
    /** Values of an address still awaiting their echo (tests, diagnostics). */
    std::size_t automationHistorySize(uint64_t address) const;
    bool paramChangeFlag() const { return paramChangeFlag_.load(std::memory_order_relaxed); }
    void setParamChangeFlag(bool v) { paramChangeFlag_.store(v, std::memory_order_relaxed); }
    /** Clears the flag and says whether it was set: of the editor's gesture end and the panel's
        closing, which may run at once on two threads, only one keeps a change as an undo step. */
    bool takeParamChangeFlag() { return paramChangeFlag_.exchange(false, std::memory_order_relaxed); }

    // Presets

    std::string presetName() const;
    void setPresetName(std::string name);
    bool isFactoryPreset() const { return isFactoryPreset_.load(std::memory_order_relaxed); }
    void setIsFactoryPreset(bool v) { isFactoryPreset_.store(v, std::memory_order_relaxed); }
    bool isPresetModified() const { return isPresetModified_.load(std::memory_order_relaxed); }
    void setIsPresetModified(bool v) { isPresetModified_.store(v, std::memory_order_relaxed); }
    /** Non-empty factory preset names; empty unless initialised. */
    std::vector<std::string> getFactoryPresetNames() const;
    bool loadFactoryPreset(const std::string& name);

    // Full state (an opaque block: the unit's full state as a binary property list)

    /** The state block; with the fall-back (the project's saves), a kept unreadable block
        first, then the previous or pending state when the unit gives none. Empty when there
        is nothing. */
    std::vector<uint8_t> saveState(bool fallbackToOldState);
    /** Saves with fall-back into the pending state (before a unit is released). */
    void saveStateAsStateToLoad();
    /** Applies the block to the unit; the next save returns it unchanged. A block that
        cannot be decoded leaves the unit as it is and is kept (keepsUnreadableState). */
    void loadState(const uint8_t* bytes, std::size_t size);
    /** A loaded block could not be decoded: the unit runs without it, and the saves with
        the fall-back keep giving its bytes until the user changes the unit (a parameter
        change reported by the unit, a factory preset) or another block is loaded. */
    bool keepsUnreadableState() const;
    /** The last loaded block held values the unit replaced or held to their range. */
    bool loadedDamagedValues() const { return loadedDamagedValues_.load(); }
    /** Keeps the block as pending state and applies it when the unit exists. */
    void loadStateOnConnection(const uint8_t* bytes, std::size_t size);
    void loadStateToLoad();
    /** A copy of the pending state: it is set on connection while an instantiation's
        completion, on another thread, applies it. */
    std::vector<uint8_t> stateToLoad() const;
    void copyStateToNode(SNAudioUnitExtNode& node);
    void copyStateToLoadToNode(SNAudioUnitExtNode& node);
    void clearPreviousState();

    // View

    /** The unit's view controller (the completion may run later, on another thread). */
    void getViewControllerWithCompletionHandler(std::function<void(std::shared_ptr<platform::AUViewController>)> handler);
    void unloadViewController();

    /** Tests: bounded waits (instantiation wait, state fetch and load, resource release). */
    struct Waits {
        double createWaitStep = 0.1;
        int createWaitSteps = 20;
        double stateSaveStep = 0.001;
        int stateSaveSteps = 2000;
        double stateLoadStep = 0.001;
        int stateLoadSteps = 500;
        double deallocStep = 0.01;
        int deallocSteps = 30;
    };
    static Waits& waits();

private:
    static constexpr uint32_t kMaxRenderErrors = 50;
    static constexpr uint32_t kReleaseAfterTimeouts = 101;
    static constexpr double kRenderBudget = 0.35;
    static constexpr float kSilenceEnergy = 1e-10f;
    static constexpr std::size_t kMaxAutomationHistory = 64;
    static constexpr std::size_t kTrimmedAutomationHistory = 8;

    void finishInstantiation(std::shared_ptr<platform::AUAudioUnit> unit, platform::OSStatus error);
    void installHostBlocks(platform::AUAudioUnit& unit);
    void reserveInput(uint32_t frames);
    void postNotice(const char* name) const;
    void reinitialize();
    void observeAutomation(std::span<const platform::AURecordedParameterEvent> events);
    /** Follows touch and release; true when a release ends a gesture that moved the value. */
    bool gestureEnded(const platform::AURecordedParameterEvent& event);
    std::vector<uint8_t> fallbackState();
    /** The user changed the unit: its own state is saved from now on. */
    void releaseUnreadableState();
    static platform::OSStatus pullInput(void* context, uint32_t* flags, const platform::AudioTimeStamp* ts,
                                        uint32_t frames, int64_t bus, platform::AudioBufferList* list);

    uint32_t blueprintId_ = 0;
    const uint32_t uniqueId_;
    std::string name_;
    std::string shortName_;
    platform::ComponentIcon image_;
    std::atomic<int> type_{kInstrument};
    platform::AudioComponentDescription compDesc_;
    bool embedded_ = false;
    std::atomic<int32_t> embeddedPluginId_{-1};
    EmbeddedInstantiationBlock embeddedInstantiationBlock_;
    EmbeddedViewControllerBlock embeddedViewControllerBlock_;
    EmbeddedNodeBlock embeddedViewControllerUnloadBlock_;
    EmbeddedNodeBlock embeddedReleaseBlock_;

    mutable std::mutex unitPointerLock_;            // guards unit_ for readers outside both locks
    std::shared_ptr<platform::AUAudioUnit> unit_;  // written under audioUnitLock_, initLock_ and unitPointerLock_
    platform::Semaphore audioUnitLock_{1};         // render against (re)configuration
    platform::Semaphore initLock_{1};              // set-up against presets, embedded state and view
    platform::Semaphore eventBlocksLock_{1};       // guards midiEventBlock_ and scheduleParamBlock_
    platform::AURenderBlock renderBlock_;          // guarded by audioUnitLock_
    platform::AUScheduleMIDIEventBlock midiEventBlock_;
    platform::AUScheduleParameterBlock scheduleParamBlock_;
    std::atomic<bool> valueWaiting_{false}; // set after a scheduled value, cleared before a render takes it
    MidiOutputEventBlock midiOutputEventBlock_;
    mutable std::mutex paramChangedLock_;
    ParamChangedBlock paramChangedBlock_; // guarded by paramChangedLock_
    EditEndedBlock editEndedBlock_;       // guarded by paramChangedLock_
    std::mutex gestureLock_;
    std::map<uint64_t, float> gestureStarts_; // value at each open touch, by address; guarded by gestureLock_

    std::atomic<bool> enabled_{true};
    std::atomic<bool> initialized_{false};
    std::atomic<bool> errorOccurred_{false};
    std::atomic<bool> renderingOffline_{false};
    std::atomic<bool> releasingAU_{false};
    std::atomic<float> sampleRate_{44100.0f};
    std::atomic<uint32_t> renderErrorCount_{0};   // render; reset by start() on another thread
    std::atomic<uint32_t> renderTimeoutCount_{0}; // render; reset by start() on another thread
    std::atomic<uint64_t> lastRenderSampleTime_{0};
    std::atomic<uint64_t> lastRenderMachTime_{0};
    bool lastPlaying_ = false; // transport block only
    bool lastRec_ = false;

    // Buffered effect input, guarded by bufferLock_
    platform::Semaphore bufferLock_{1};
    std::array<std::vector<float>, 2> buffer_;
    uint32_t bufferLength_ = 0;
    uint32_t bufferAllocated_ = 0;
    bool bufferSilent_ = false;
    bool pullMarkedSilent_ = false; // render only

    // Parameters
    mutable std::mutex paramHashLock_;
    std::map<uint32_t, uint64_t> paramHashTable_; // guarded by paramHashLock_
    std::mutex paramTokensLock_;
    std::map<uint64_t, platform::AUParameterObserverToken> paramTokens_; // guarded by paramTokensLock_
    mutable std::mutex historyLock_;
    std::map<uint64_t, std::deque<float>> paramAutomationHistory_; // guarded by historyLock_
    std::atomic<bool> paramChangeFlag_{false};

    // Presets and state
    mutable std::mutex presetNameLock_;
    std::string presetName_; // guarded by presetNameLock_
    std::atomic<bool> isFactoryPreset_{false};
    std::atomic<bool> isPresetModified_{false};
    mutable std::mutex stateToLoadLock_;
    std::vector<uint8_t> stateToLoad_; // guarded by stateToLoadLock_
    platform::Semaphore previousStateLock_{1};
    std::vector<uint8_t> previousState_; // guarded by previousStateLock_
    /** Counts the changes that end previousState_: a save that read the unit before one keeps
        nothing of what it read. Guarded by previousStateLock_. */
    uint64_t previousStateEnds_ = 0;
    std::vector<uint8_t> unreadableState_; // guarded by previousStateLock_
    std::atomic<bool> loadStateRunning_{false};
    std::atomic<bool> loadedDamagedValues_{false};
};

} // namespace tonaro
