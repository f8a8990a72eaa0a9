#pragma once
// The shell's audio unit: one per hosted plug-in instance. It finds its component among the shell's
// resources, starts the plug-in through the kernel's instance proxy, publishes the busses and the
// parameter tree, renders through the plug-in's process function and tears everything down again.
// Main thread for the life cycle, the parameter tree, presets and state; internalRender on the
// audio render thread, which hands parameter events to the unit's parameter queue and notes its
// calls into the plug-in in the thread alone (PluginCallScope); the plug-in's value changes and
// gestures reach the tree on one serial updates queue.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "hostrel/audiounit/QuarviAudioUnitKernel.h"
#include "hostrel/audiounit/QuarviBufferedAudioBus.h"
#include "hostrel/graphics/ZCPluginGraphicaGS.h"
#include "hostrel/graphics/qrQuarviV12_6_0_140_ZCPluginGraphicaObjC.h"
#include "hostrel/host/HostrelExport.h"
#include "platform/AudioUnit.h"
#include "platform/Dispatch.h"
#include "platform/RenderGate.h"
#include "quarvilib/controls/ControllerAutomationInfoVer11.h"
#include "quarvilib/foundation/utils/ZURect.h"
#include "quarvilib/scan/QuarviComponentInfo.h"
#include "quarvilib/scan/ZCQuarviComponentInfoList.h"

namespace qrQuarviV12_6_0_140 {
class ZCCallBackNativeAUv3;
class ZCShellRedisReporter;
struct ZTResContainerType;
} // namespace qrQuarviV12_6_0_140

namespace tonaro {

/** The plug-in's automatable controls as parameters: per control its address, per address its
    control and last known value. */
struct HOSTREL_API AutomationData {
    static constexpr uint32_t kNoAUParamID = 0xFFFFFFFFu;

    void clear();
    /** Sizes the values and touch counts for `count` parameters, all 0. */
    void resizeValues(std::size_t count);
    std::size_t parameterCount() const { return valueCount; }

    std::vector<qr::ControllerAutomationInfoVer11> vQuarviContAutoInfo;
    std::vector<std::shared_ptr<platform::AUParameter>> vAUParam;
    /** Written by the host's, the plug-in's and the parameter worker's threads. */
    std::unique_ptr<std::atomic<float>[]> vControlValue;
    std::size_t valueCount = 0;
    std::vector<uint32_t> vQuarviToAUParamID;
    std::vector<int32_t> vAUToQuarviParamID;
    std::vector<bool> m_vbIsFromAutomation;
    std::vector<int32_t> vTouchCount;
    bool bAutomationStarted = false;
};

using RenderGate = platform::RenderGate;

class HOSTREL_API QuarviAudioUnit : public platform::AUAudioUnit {
public:
    static constexpr platform::OSStatus kNotInitialized = -10867;
    static constexpr platform::OSStatus kInitializationFailed = -10875;
    static constexpr platform::OSStatus kInvalidParameter = -10878;
    static constexpr int32_t kComponentNotFound = -8006;
    static constexpr int32_t kShellBundleNotFound = -4003;
    /** The plug-in took the app down inside a call into it: refused until chosen again. */
    static constexpr int32_t kRefusedAfterFailedStart = -8030;
    static constexpr double kDefaultSampleRate = 44100;
    static constexpr uint32_t kMaximumFramesAtCreation = 512;
    static constexpr int16_t kScanFilterID = 1001;
    static constexpr const char* kShellBundleName = "Hostrel-AUv3-AUX.framework";

    /** Lists the components a plug-in library declares. */
    using ComponentScanner = std::function<int32_t(const qr::FM::ZCStPath& pluginFile, qr::ZCQuarviComponentInfoList& out)>;

    /** The shell's managers (the resource manager among them), started once for the process. */
    static void StartShellManagers();
    /** The shell bundle: by default in the private frameworks folder of the built app, else in
        that of the app's resources. */
    static void SetShellBundlePath(const std::filesystem::path& path);
    static std::filesystem::path ShellBundlePath();
    /** Replaces the scan of the plug-in library (null: the maker's folder scanner). */
    static void SetComponentScanner(ComponentScanner scanner);

    /** A unit that is never brought up: it only receives the host callbacks. */
    QuarviAudioUnit();
    explicit QuarviAudioUnit(const platform::AudioComponentDescription& description);
    ~QuarviAudioUnit() override;

    /** A brought-up unit with its parameter tree, or null with -10875 in `error`. */
    static std::shared_ptr<QuarviAudioUnit> create(const platform::AudioComponentDescription& description,
                                                   platform::OSStatus* error = nullptr);

    // Life cycle (main thread).
    /** Brings the shell and the plug-in up; false with -10875 kept in the unit on failure. */
    bool hostrelInit();
    int32_t quarviInitialize();
    int32_t startAUShell(const qr::QuarviComponentInfo& component);
    int16_t startPlugin();
    void auInitBusses(double sampleRate);
    /** Queues the teardown on the main queue; nothing when the shell is not up. */
    void hostrelDeinit();
    /** Any thread. The teardown itself: stops the render path first, then frees the plug-in and the
        busses; the graphics view goes on the main thread, waited for. Nothing when the shell is not
        up or another caller already tears it down. */
    void teardown();
    void quarviCleanup();

    bool isHostrelInitialized() const { return hostrelInitialized_.load(); }
    int32_t initializationState() const { return m_initializationState; }
    int32_t retValFromQuarviInitialize() const { return m_retValFromQuarviInitialize; }
    /** Why the last start failed: the first failing step's code (0 after a start that went well). */
    int32_t startError() const { return m_startError; }
    /** The code of the last failed allocation of render resources, 0 after a successful one. */
    platform::OSStatus lastAllocationError() const { return m_allocationError; }
    bool sampleRateIsUnsupported() const { return m_sampleRateIsUnsupported; }

    // Queries.
    qr::ZPAPI_PROCESS_MEMORY::sNativeShellInfo* getShellInfo() { return &kernel.m_shellInfo; }
    uint32_t getSubType() const { return componentDescription().componentSubType; }
    int32_t checkComponentVersion() const { return 0; }
    int32_t getSampleRate() const;
    const qr::ZCFixedString<255>& getPluginName() const { return kernel.m_pluginName; }
    /** One configuration: the plug-in's input and output channel counts. */
    std::vector<int32_t> channelCapabilities() const { return {kernel.m_numInputs, kernel.m_numOutputs}; }
    bool isMusicDeviceOrEffect() const override { return musicDeviceOrEffect_; }
    void setMusicDeviceOrEffect(bool value) { musicDeviceOrEffect_ = value; }
    QuarviBufferedInputBus* inputBus() const { return inputBus_.get(); }
    QuarviBufferedInputBus* sideChainBus() const { return sideChainBus_.get(); }
    QuarviBufferedOutputBus* outputBus() const { return outputBus_.get(); }
    const AutomationData& automationData() const { return m_automationData; }

    /** Not on the render thread. Drops the queued events and starts the plug-in's running state
        afresh, as a new unit starts: histories cleared, every coefficient at its target. A render
        call in flight is waited for. */
    void reset() override;

    // Messages of the host-callback object.
    virtual void setParameterFromPlugin(int control, double value);
    virtual void touchControl(int control);
    virtual void releaseControl(int control);
    virtual void startDrawingIdle();
    virtual void stopDrawingIdle();
    virtual void forceDoIdle();
    virtual void optimalViewSizeChanged(const qr::ZURect<short>& rectangle);
    virtual void latencyChanged(int /*latency*/) {}
    virtual void newPresetLoading(bool /*loading*/) {}
    virtual void refreshAutomation() {}

    /** Main thread. The wrapper of the unit's plug-in graphics view; null while it has none. */
    virtual qrQuarviV12_6_0_140_ZCPluginGraphicaObjC* pluginGraphicaObjC() const { return m_pluginGraphicaObjC.get(); }

    // Parameters, presets and state.
    int32_t initializeAutomation();
    int32_t getControlAutomationInfo(int32_t control, qr::ControllerAutomationInfoVer11& info);
    int32_t getPlugInNumControls(int32_t& count);
    /** Host to plug-in: -10867 before the start, -10878 for an unknown address, 0 for a repeated value. */
    int32_t setParameterInternal(uint32_t address, float value);
    bool isTouchedControl(uint32_t address) const;
    int32_t setBypassInternal(bool bypass);
    std::vector<platform::AUAudioUnitPreset> factoryPresets() const override { return presetsArr_; }
    platform::PropertyList::Dictionary fullState() const override;
    void setFullState(const platform::PropertyList::Dictionary& state) override;
    bool lastStateHadDamagedValues() const override { return lastStateDamaged_.load(); }

    /** Not the render thread. Waits until every task the render thread handed to the parameter
        queue before the call has run: its parameter events have reached the plug-in, including
        those still on their way from the render thread to the queue. */
    void flushParameterEvents();

    QuarviAudioUnitKernel kernel;

protected:
    platform::OSStatus internalRender(uint32_t& actionFlags, const platform::AudioTimeStamp& timeStamp, uint32_t frames, int64_t outBus,
                            platform::AudioBufferList& output, std::span<const platform::AURenderEvent> events,
                            const platform::AURenderPullInputBlock* pullInput) override;
    bool allocateResources(double sampleRate, uint32_t maximumFrames) override;
    void deallocateResources() override;
    void applyFactoryPreset(const platform::AUAudioUnitPreset& preset) override;

private:
    int32_t bringUp();
    int32_t readSubComponent();
    void buildParameterTree();
    void collectFactoryPresets();
    bool checkChannels() const;
    int32_t changeSampleRate(double rate);
    void performEvent(const platform::AURenderEvent& event, const platform::AudioTimeStamp& timeStamp);
    void passThrough(const platform::AudioBufferList& input, platform::AudioBufferList& output, bool inPlace) const;
    /** The tree's parameter of an address, updated on a background queue. */
    void updateParameterLater(uint32_t address, float value, platform::AUParameterAutomationEventType type);
    std::optional<uint32_t> addressOfControl(int control) const;
    void applyPendingState();
    /** The unit lets go of its plug-in's mark (no call into it is under way). */
    void endMark();
    int32_t chunkCode(int index, qr::ZCFixedString<31>& text) const;

    qr::QuarviComponentInfo m_componentInfo;
    qr::FM::ZCStPath m_pathToShell;
    int32_t m_initializationState = kNotInitialized;
    int32_t m_retValFromQuarviInitialize = 0;
    int32_t m_startError = 0;
    /** The plug-in's mark, held from its start until the unit goes (the life cycle's thread). */
    bool marked_ = false;
    uint32_t markedSubType_ = 0;
    platform::OSStatus m_allocationError = 0;
    std::unique_ptr<qr::ZCCallBackNativeAUv3> m_pCallBackNative;
    std::unique_ptr<qr::ZCShellRedisReporter> m_pRedisReporter;
    qr::ZTResContainerType* m_shellBundleContainerRef = nullptr;
    std::atomic<bool> m_sampleRateIsUnsupported{false};
    AutomationData m_automationData;
    std::atomic<bool> hostrelInitialized_{false};
    std::unique_ptr<QuarviBufferedInputBus> inputBus_;
    std::unique_ptr<QuarviBufferedInputBus> sideChainBus_;
    std::unique_ptr<QuarviBufferedOutputBus> outputBus_;
    std::vector<platform::AUAudioUnitPreset> presetsArr_;
    bool musicDeviceOrEffect_ = false;
    mutable std::optional<platform::PropertyList::Dictionary> lastFullState_;
    std::optional<platform::PropertyList::Dictionary> pendingFullState_;
    std::atomic<bool> lastStateDamaged_{false};
    RenderGate renderGate_;
    /** Parameter events of the render thread reach the plug-in here, off the render thread. */
    platform::DispatchQueue parameterQueue_{"shell parameter events"};

    // Plug-in graphics view
public:
    /** Main thread. The unit's graphics view; null before the start and after the teardown. */
    qr::ZCPluginGraphicaGS* pluginGraphica() const { return m_pPluginGraphica.get(); }
    /** The zero rectangle without a graphics view. */
    qr::ZURect<short> getScaledOptimalViewSize() const;

private:
    /** The "Primary" GUI's view over the window's plug-in views, bound to the proxy and the host
        callback; made on the main thread, waited for. */
    void createGraphica();
    /** Deactivates and disposes the plug-in view, then frees the graphics view, on the main thread,
        waited for. */
    void disposeGraphica();
    std::unique_ptr<qr::ZCPluginGraphicaGS> m_pPluginGraphica;
    std::unique_ptr<qrQuarviV12_6_0_140_ZCPluginGraphicaObjC> m_pluginGraphicaObjC;
};

} // namespace tonaro
