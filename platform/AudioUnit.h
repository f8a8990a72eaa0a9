#pragma once
// Audio Unit hosting and subclassing, in-process: component descriptions, a process-wide
// component registry, asynchronous instantiation and the unit base class that hosts
// render and units derive from (render block with input pull, scheduled MIDI and
// parameter events, musical-context, transport and MIDI-output host blocks, a parameter
// tree with observers, factory presets, full state and a view-controller handle).

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/AudioTypes.h"
#include "platform/AudioUnitTypes.h"
#include "platform/PropertyList.h"
#include "platform/RenderGate.h"
#include "platform/Sync.h"

namespace platform {

// Render action flags (kAudioUnitRenderAction_OutputIsSilence = 16 is in AudioTypes.h)

constexpr uint32_t kAudioOfflineUnitRenderAction_Render = 64;

// Components

constexpr uint32_t kAudioUnitType_Effect = fourCharCode("aufx");
constexpr uint32_t kAudioUnitType_MusicEffect = fourCharCode("aumf");
constexpr uint32_t kAudioUnitType_MIDIProcessor = fourCharCode("aumi");
constexpr uint32_t kAudioUnitType_MusicDevice = fourCharCode("aumu");
constexpr uint32_t kAudioComponentFlag_IsV3AudioUnit = 4;
/** Instantiation option: out of process (accepted; every unit here runs in-process). */
constexpr uint32_t kAudioComponentInstantiation_LoadOutOfProcess = 1;

/** Identity of a component; a zero field of a search pattern matches anything. */
struct AudioComponentDescription {
    uint32_t componentType = 0;
    uint32_t componentSubType = 0;
    uint32_t componentManufacturer = 0;
    uint32_t componentFlags = 0;
    uint32_t componentFlagsMask = 0;
    bool operator==(const AudioComponentDescription&) const = default;
};

/** An opaque icon image of a component (the host only hands it on). */
using ComponentIcon = std::shared_ptr<const void>;

class AUAudioUnit;
using AUAudioUnitFactory = std::function<std::shared_ptr<AUAudioUnit>(const AudioComponentDescription&)>;

/** A registered component as the registry lists it. */
struct AudioComponentInfo {
    AudioComponentDescription description;
    /** Full name, maker first ("Maker: Unit"). */
    std::string name;
    /** The unit's own name without the maker. */
    std::string shortName;
    uint32_t version = 0;
    std::vector<std::string> tagNames;
    ComponentIcon icon;
};

/** The process's components: what registered in-process. Thread-safe. */
class AudioComponentRegistry final {
public:
    static AudioComponentRegistry& shared();

    /** Registers a unit class; a later registration of the same description replaces it.
        `name` is the full name ("Maker: Unit"); the short name is the part after ": ". */
    void registerSubclass(const AudioComponentDescription& description, const std::string& name, uint32_t version,
                          AUAudioUnitFactory factory, std::vector<std::string> tagNames = {},
                          ComponentIcon icon = nullptr);
    void unregister(const AudioComponentDescription& description);
    /** Components whose non-zero pattern fields equal theirs, in registration order. */
    std::vector<AudioComponentInfo> components(const AudioComponentDescription& pattern) const;

    using Completion = std::function<void(std::shared_ptr<AUAudioUnit> unit, OSStatus error)>;
    /** Creates a unit of the first matching component on a global queue and calls the
        completion there: a unit and 0, or nullptr and kAudioComponentErr_NotFound /
        kAudioUnitErr_FailedInitialization. */
    void instantiate(const AudioComponentDescription& description, uint32_t options, Completion completion) const;
    /** The same, synchronously on the calling thread. */
    std::shared_ptr<AUAudioUnit> instantiateNow(const AudioComponentDescription& description,
                                                OSStatus* error = nullptr) const;

    /** Tests: forgets every registration. */
    void resetForTesting();

private:
    struct Entry {
        AudioComponentInfo info;
        AUAudioUnitFactory factory;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_; // guarded by mutex_
};

// Parameters

/** What a recorded parameter change is. */
enum class AUParameterAutomationEventType : uint32_t { Value = 0, Touch = 1, Release = 2 };

/** One change reported to automation observers. */
struct AURecordedParameterEvent {
    uint64_t hostTime = 0;
    uint64_t address = 0;
    float value = 0;
    AUParameterAutomationEventType eventType = AUParameterAutomationEventType::Value;
};

using AUParameterAddress = uint64_t;
using AUParameterAutomationObserver = std::function<void(std::span<const AURecordedParameterEvent> events)>;
using AUParameterObserverToken = uint64_t;

class AUParameterTree;

/** One parameter of a unit. Its value is read and written from any thread. */
class AUParameter final {
public:
    AUParameter(AUParameterAddress address, std::string identifier, std::string displayName, float minValue,
                float maxValue, std::string unitName, float value);

    AUParameterAddress address() const { return address_; }
    const std::string& identifier() const { return identifier_; }
    const std::string& displayName() const { return displayName_; }
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    /** Unit text shown after the value ("dB"); empty for none. */
    const std::string& unitName() const { return unitName_; }

    float value() const { return value_.load(std::memory_order_relaxed); }
    /** Stores the value, tells the unit's own observer and then every automation observer
        except `originator` (one event with the host time and type). */
    void setValue(float value, AUParameterObserverToken originator = 0, uint64_t hostTime = 0,
                  AUParameterAutomationEventType type = AUParameterAutomationEventType::Value);
    /** Stores a value the unit applied itself, without telling anyone. */
    void setValueQuietly(float value) { value_.store(value, std::memory_order_relaxed); }
    /** The unit's text for a value ("%.2f" unless the tree has a formatter). */
    std::string stringFromValue(float value) const;

private:
    friend class AUParameterTree;
    AUParameterAddress address_;
    std::string identifier_;
    std::string displayName_;
    float minValue_;
    float maxValue_;
    std::string unitName_;
    std::atomic<float> value_;
    AUParameterTree* tree_ = nullptr;
};

/** A unit's parameters with their observers. */
class AUParameterTree final {
public:
    explicit AUParameterTree(std::vector<std::shared_ptr<AUParameter>> parameters);
    AUParameterTree(const AUParameterTree&) = delete;
    AUParameterTree& operator=(const AUParameterTree&) = delete;

    const std::vector<std::shared_ptr<AUParameter>>& allParameters() const { return parameters_; }
    /** nullptr when no parameter has the address. */
    AUParameter* parameterWithAddress(AUParameterAddress address) const;

    /** Host side: observer of user changes of every parameter; the token removes it. */
    AUParameterObserverToken tokenByAddingParameterAutomationObserver(AUParameterAutomationObserver observer);
    /** The same for the changes of one parameter. */
    AUParameterObserverToken tokenByAddingParameterAutomationObserver(AUParameterAddress address,
                                                                      AUParameterAutomationObserver observer);
    /** On return the observer is not running elsewhere and never runs again. */
    void removeParameterObserver(AUParameterObserverToken token);
    std::size_t observerCount() const;

    /** Unit side: told of every setValue (the unit applies the value). */
    std::function<void(AUParameter&, float)> implementorValueObserver;
    /** Unit side: the text of a value; nullptr gives "%.2f". */
    std::function<std::string(const AUParameter&, float)> implementorStringFromValueCallback;

private:
    friend class AUParameter;
    void notify(const AUParameter& parameter, float value, AUParameterObserverToken originator, uint64_t hostTime,
                AUParameterAutomationEventType type);

    std::vector<std::shared_ptr<AUParameter>> parameters_;
    struct Observer {
        AUParameterObserverToken token;
        bool allParameters;
        AUParameterAddress address;
        std::shared_ptr<AUParameterAutomationObserver> observer;
    };
    mutable std::recursive_mutex observersLock_; // guards observers_ and nextToken_; held while notifying
    std::vector<Observer> observers_;
    AUParameterObserverToken nextToken_ = 1;
};

// Buses, events, host blocks

/** One input or output bus: a non-interleaved float format and an enable flag. */
struct AUAudioUnitBus {
    double sampleRate = 44100;
    uint32_t channelCount = 2;
    bool enabled = true;
    std::string name;
};

constexpr int64_t AUEventSampleTimeImmediate = int64_t(0xffffffff00000000LL);

enum class AURenderEventType : uint8_t { Parameter = 1, ParameterRamp = 2, MIDI = 8 };

/** One event of a render cycle, `eventSampleTime` relative to the cycle's first frame. */
struct AURenderEvent {
    int64_t eventSampleTime = 0;
    AURenderEventType eventType = AURenderEventType::MIDI;
    // parameter events
    AUParameterAddress parameterAddress = 0;
    float value = 0;
    uint32_t rampDurationSampleFrames = 0;
    // MIDI events
    uint8_t cable = 0;
    uint16_t length = 0;
    uint8_t data[3] = {0, 0, 0};
};

/** Audio thread. A unit asks its host for input: fills `list` with `frames` of bus `bus`. */
struct AURenderPullInputBlock {
    void* context = nullptr;
    OSStatus (*pull)(void* context, uint32_t* actionFlags, const AudioTimeStamp* timeStamp, uint32_t frames,
                     int64_t bus, AudioBufferList* list) = nullptr;
    OSStatus operator()(uint32_t* flags, const AudioTimeStamp* ts, uint32_t frames, int64_t bus,
                        AudioBufferList* list) const {
        return pull ? pull(context, flags, ts, frames, bus, list) : kAudioUnitErr_NoConnection;
    }
};

/** Audio thread. Renders `frames` of output bus `outBus` into `list` (its buffers given);
    `pullInput` may be null for units without input. */
using AURenderBlock = std::function<OSStatus(uint32_t* actionFlags, const AudioTimeStamp* timeStamp, uint32_t frames,
                                             int64_t outBus, AudioBufferList* list,
                                             const AURenderPullInputBlock* pullInput)>;
/** Schedules a MIDI message at a sample time (AUEventSampleTimeImmediate: the next cycle). */
using AUScheduleMIDIEventBlock =
    std::function<void(int64_t sampleTime, uint8_t cable, int64_t length, const uint8_t* bytes)>;
/** Schedules a parameter change at a sample time, ramped over `rampFrames`. */
using AUScheduleParameterBlock =
    std::function<void(int64_t sampleTime, uint32_t rampFrames, AUParameterAddress address, float value)>;
/** Host: MIDI the unit emits (sample time, cable, bytes). */
using AUMIDIOutputEventBlock =
    std::function<OSStatus(int64_t sampleTime, uint8_t cable, int64_t length, const uint8_t* bytes)>;
/** Host: tempo, signature numerator and denominator, beat position, frames to the next
    beat, downbeat position; each place may be null. */
using AUHostMusicalContextBlock = std::function<bool(double* tempo, double* timeSignatureNumerator,
                                                     int64_t* timeSignatureDenominator, double* beatPosition,
                                                     int64_t* sampleOffsetToNextBeat, double* downbeatPosition)>;
constexpr uint32_t AUHostTransportStateChanged = 1;
constexpr uint32_t AUHostTransportStateMoving = 2;
constexpr uint32_t AUHostTransportStateRecording = 4;
constexpr uint32_t AUHostTransportStateCycling = 8;
/** Host: transport flags, current sample position, cycle start and end in beats. */
using AUHostTransportStateBlock =
    std::function<bool(uint32_t* flags, double* samplePosition, double* cycleStart, double* cycleEnd)>;

/** A factory or user preset. */
struct AUAudioUnitPreset {
    int64_t number = 0;
    std::string name;
    bool operator==(const AUAudioUnitPreset&) const = default;
};

class OverlayView;

/** The view of a unit (opaque here; the unit's own view controller class fills it). */
class AUViewController {
public:
    virtual ~AUViewController();
    /** Preferred size in points. */
    virtual std::pair<double, double> preferredContentSize() const { return {0, 0}; }
    /** The controller's view, laid over the scene graph by its host; made on first use. */
    std::shared_ptr<OverlayView> view();

    // Containment: changed on the main thread, read on any.

    /** Adopts `child` as a child controller; it leaves a former parent first. */
    void addChildViewController(const std::shared_ptr<AUViewController>& child);
    /** Leaves the parent controller; nothing without one. */
    void removeFromParentViewController();
    /** The controller that adopted this one; nullptr for none. */
    AUViewController* parentViewController() const;
    std::vector<std::shared_ptr<AUViewController>> childViewControllers() const;

private:
    std::mutex viewLock_;
    std::shared_ptr<OverlayView> view_; // guarded by viewLock_
    mutable std::mutex familyLock_;
    AUViewController* parent_ = nullptr;                     // guarded by familyLock_
    std::vector<std::shared_ptr<AUViewController>> children_; // guarded by familyLock_
};

/** A size the host offers a unit's view, in points. */
struct AUAudioUnitViewConfiguration {
    double width = 0;
    double height = 0;
    bool hostHasController = false;
    bool operator==(const AUAudioUnitViewConfiguration&) const = default;
};

// The unit

/** Base class of every unit. The host calls the public blocks; a unit overrides
    internalRender and what it offers (parameters, presets, state). */
class AUAudioUnit : public std::enable_shared_from_this<AUAudioUnit> {
public:
    explicit AUAudioUnit(const AudioComponentDescription& description, uint32_t inputBusses = 0,
                         uint32_t outputBusses = 1);
    virtual ~AUAudioUnit();
    AUAudioUnit(const AUAudioUnit&) = delete;
    AUAudioUnit& operator=(const AUAudioUnit&) = delete;

    const AudioComponentDescription& componentDescription() const { return description_; }
    /** Instruments, music effects and MIDI processors take MIDI. */
    virtual bool isMusicDeviceOrEffect() const;
    /** Names of the unit's MIDI outputs; empty when it emits none. */
    virtual std::vector<std::string> MIDIOutputNames() const { return {}; }

    // Buses and render resources (not audio thread)

    std::vector<AUAudioUnitBus>& inputBusses() { return inputBusses_; }
    std::vector<AUAudioUnitBus>& outputBusses() { return outputBusses_; }
    /** Sets a bus's rate and channel count; false (unchanged) while resources are allocated
        or for a channel count the unit does not take (1 or 2 here). */
    bool setBusFormat(bool input, uint32_t bus, double sampleRate, uint32_t channels);
    uint32_t maximumFramesToRender() const { return maximumFramesToRender_; }
    void setMaximumFramesToRender(uint32_t frames);
    /** Prepares rendering at the output bus's rate; false when a bus is unusable. */
    bool allocateRenderResources();
    /** Returns once no render call is inside: what the resources held may then be freed. */
    void deallocateRenderResources();
    bool renderResourcesAllocated() const { return resources_.isOpen(); }
    /** Clears the unit's DSP state and pending events. */
    virtual void reset();
    bool renderingOffline() const { return renderingOffline_.load(std::memory_order_relaxed); }
    void setRenderingOffline(bool offline) { renderingOffline_.store(offline, std::memory_order_relaxed); }
    bool shouldBypassEffect() const { return bypass_.load(std::memory_order_relaxed); }
    void setShouldBypassEffect(bool bypass) { bypass_.store(bypass, std::memory_order_relaxed); }

    // Host side

    /** Audio thread when called. Checks resources and the frame count, gathers the
        scheduled events of the cycle and runs internalRender. */
    AURenderBlock renderBlock();
    /** Audio thread when called. Queues an event for the next render (a full queue drops). */
    AUScheduleMIDIEventBlock scheduleMIDIEventBlock();
    AUScheduleParameterBlock scheduleParameterBlock();
    /** Events dropped because the queue was full. */
    uint64_t droppedEvents() const { return droppedEvents_.load(std::memory_order_relaxed); }

    /** Host blocks; set them while render resources are not allocated. */
    AUHostMusicalContextBlock musicalContextBlock;
    AUHostTransportStateBlock transportStateBlock;
    AUMIDIOutputEventBlock MIDIOutputEventBlock;

    // Parameters, presets, state

    /** nullptr when the unit has no parameters. */
    AUParameterTree* parameterTree() const { return parameterTree_.get(); }
    virtual std::vector<AUAudioUnitPreset> factoryPresets() const { return {}; }
    AUAudioUnitPreset currentPreset() const;
    /** Applies a factory preset (by number) and makes it current. */
    void setCurrentPreset(const AUAudioUnitPreset& preset);
    /** The base keeps "type", "subtype", "manufacturer", "version" and "data" (the parameter
        values by identifier); units add their own keys. */
    virtual PropertyList::Dictionary fullState() const;
    /** Restores what fullState gave; unknown keys and values that are no finite number are
        ignored, the others held to their parameter's range. */
    virtual void setFullState(const PropertyList::Dictionary& state);
    /** The last setFullState met values it could not take as saved and loaded them replaced
        or held to their range. */
    virtual bool lastStateHadDamagedValues() const { return false; }

    /** Calls the completion with the unit's view controller (nullptr: none). */
    virtual void requestViewController(std::function<void(std::shared_ptr<AUViewController>)> completion);

    // View sizes (main thread)

    /** The indexes of the offered sizes the unit's view can take; by default all. */
    virtual std::vector<size_t> supportedViewConfigurations(const std::vector<AUAudioUnitViewConfiguration>& offered);
    /** The host's choice among the supported sizes. */
    virtual void selectViewConfiguration(const AUAudioUnitViewConfiguration& configuration);
    AUAudioUnitViewConfiguration selectedViewConfiguration() const;

protected:
    /** Audio thread. The cycle's work; `events` are sorted by sample time within the cycle. */
    virtual OSStatus internalRender(uint32_t& actionFlags, const AudioTimeStamp& timeStamp, uint32_t frames,
                                    int64_t outBus, AudioBufferList& output, std::span<const AURenderEvent> events,
                                    const AURenderPullInputBlock* pullInput) = 0;
    /** Not audio thread. Resources for rendering at the rate and maximum frame count. */
    virtual bool allocateResources(double /*sampleRate*/, uint32_t /*maximumFrames*/) { return true; }
    virtual void deallocateResources() {}
    /** Applies a factory preset; the base does nothing. */
    virtual void applyFactoryPreset(const AUAudioUnitPreset& /*preset*/) {}
    /** Install once from the subclass constructor. */
    void setParameterTree(std::unique_ptr<AUParameterTree> tree) { parameterTree_ = std::move(tree); }
    /** Version stored in the full state. */
    virtual uint32_t version() const { return 1; }

private:
    static constexpr std::size_t kEventQueueCapacity = 512;

    OSStatus render(uint32_t* actionFlags, const AudioTimeStamp* timeStamp, uint32_t frames, int64_t outBus,
                    AudioBufferList* list, const AURenderPullInputBlock* pullInput);
    void enqueue(const AURenderEvent& event);
    std::size_t takeEvents(const AudioTimeStamp& timeStamp, uint32_t frames);

    AudioComponentDescription description_;
    std::vector<AUAudioUnitBus> inputBusses_;
    std::vector<AUAudioUnitBus> outputBusses_;
    uint32_t maximumFramesToRender_ = 512;
    RenderGate resources_; // open while the resources are allocated; render calls pass it
    std::atomic<bool> renderingOffline_{false};
    std::atomic<bool> bypass_{false};
    std::unique_ptr<AUParameterTree> parameterTree_;
    mutable std::mutex presetLock_;
    AUAudioUnitPreset currentPreset_; // guarded by presetLock_
    AUAudioUnitViewConfiguration viewConfiguration_; // guarded by presetLock_

    // Scheduled events: written by any thread under queueLock_, taken by the render.
    Semaphore queueLock_{1};
    std::array<AURenderEvent, kEventQueueCapacity> queue_{};
    std::size_t queueCount_ = 0; // guarded by queueLock_
    std::array<AURenderEvent, kEventQueueCapacity> cycleEvents_{}; // render only
    std::atomic<uint64_t> droppedEvents_{0};
};

} // namespace platform
