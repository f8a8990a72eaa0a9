/*
 * Runs one plug-in of the shell as an audio unit, from finding its library to rendering and
 * shutting down. hostrelInit brings it up in a fixed order: managers, shell container,
 * description, library scan, plug-in start, busses. allocateResources then fits buffers and sample
 * rate and opens renderGate_, without which internalRender does nothing but return an error.
 * Whatever frees or resets state used by the render thread closes that gate first and waits for
 * running passes. Parameter changes leave the render thread through parameterQueue_, which is
 * drained before the plug-in is unloaded.
 */
#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/audiounit/ShellAudioTypes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "hostrel/host/PluginStartMarks.h"
#include "hostrel/host/ZCCallBackNativeAUv3.h"
#include "hostrel/host/ZCShellRedisReporter.h"
#include "platform/Bundle.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/xml/ZCXMLFile.h"
#include "quarvilib/runtime/ComponentTypes.h"
#include "quarvilib/runtime/ZCManagersInitializer.h"
#include "quarvilib/scan/ZCQuarviPluginFolderScanner.h"
#include "quarvilib/scan/ZCScannedFile.h"

namespace tonaro {

using namespace shellaudio;

using namespace qrQuarviV12_6_0_140;

namespace {

constexpr uint64_t kShellManagerFlags = 0x1D02;

// One lock for both overrides below. Readers take a copy under it and work with the copy
// afterwards, so a setter on another thread cannot change a value in use.
std::mutex& EnvironmentLock() {
    static std::mutex lock;
    return lock;
}
std::filesystem::path& ShellBundleOverride() {
    static std::filesystem::path path;
    return path;
}
QuarviAudioUnit::ComponentScanner& ScannerOverride() {
    static QuarviAudioUnit::ComponentScanner scanner;
    return scanner;
}

/** The plug-in file's components, accepted by the shell container's scan filter. */
int32_t ScanPluginFile(ZTResContainerType* shell, const FM::ZCStPath& pluginFile, ZCQuarviComponentInfoList& out) {
    ZSC::ZCQuarviPluginFolderScanner scanner("Hostrel_AUv3");
    ZSC::ZCScanFilter filter;
    // The filter comes out of the shell's container, which must therefore be open already. On any
    // failure the caller's list stays as it was.
    if (const int32_t read = filter.ReadFromResource(shell, QuarviAudioUnit::kScanFilterID); read != 0) return read;
    scanner.SetPluginScanFilterForFolder(filter);
    ZSC::ZCScannedFile file(pluginFile);
    if (const int32_t result = scanner.GetAvailableComponentsFromFilePath(file); result != 0) return result;
    out = file.fComponents;
    return 0;
}

int32_t GetSubCompXMLFilePath(ZTResContainerType* container, uint32_t subType, FM::ZCStPath& path) {
    FM::ZCStPath folder;
    if (const int32_t result = RM::GetResourcesFolderPath(container, folder); result != 0) return result;
    folder.Append("SubComps");
    if (folder.GetErrorCode() != 0) return folder.GetErrorCode();
    // The sub-type's four bytes, highest first, become the folder name: 0x41424344 gives "ABCD",
    // so the path ends in SubComps/ABCD. The caller's path is set only after every append has
    // succeeded.
    const char code[5] = {char(subType >> 24), char(subType >> 16), char(subType >> 8), char(subType), 0};
    folder.Append(code);
    if (folder.GetErrorCode() != 0) return folder.GetErrorCode();
    path = folder;
    return 0;
}

/** The app's private frameworks folder: the one beside the executable when it holds the shell
    (a built app), otherwise the main bundle's. */
std::filesystem::path PrivateFrameworksPath() {
    std::error_code error;
    // The link names the running executable wherever the app was started from. If it cannot be
    // read, or no shell lies beside the executable, the main bundle decides.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = executable.parent_path() / "Frameworks";
        if (std::filesystem::is_directory(beside / QuarviAudioUnit::kShellBundleName, error)) return beside;
    }
    return platform::Bundle::main().path() / "Frameworks";
}

} // namespace

// Environment

void QuarviAudioUnit::SetShellBundlePath(const std::filesystem::path& path) {
    std::lock_guard guard(EnvironmentLock());
    ShellBundleOverride() = path;
}

void QuarviAudioUnit::StartShellManagers() {
    // Static, so the initializer lives until the process ends and not just as long as the first
    // unit. With call_once, units that start at the same time wait for one initialisation instead
    // of each running their own.
    static ZCManagersInitializer initializer("Hostrel-AUv3");
    static std::once_flag started;
    std::call_once(started, [] { initializer.InitializeManagers(nullptr, kShellManagerFlags); });
    // Tests may dispose the resource manager between units.
    if (RM::GetRuntimeEnviron() == 0) RM::Init(0, "Hostrel-AUv3");
}

std::filesystem::path QuarviAudioUnit::ShellBundlePath() {
    std::lock_guard guard(EnvironmentLock());
    if (!ShellBundleOverride().empty()) return ShellBundleOverride();
    return PrivateFrameworksPath() / kShellBundleName;
}

void QuarviAudioUnit::SetComponentScanner(ComponentScanner scanner) {
    std::lock_guard guard(EnvironmentLock());
    ScannerOverride() = std::move(scanner);
}

// Creation

QuarviAudioUnit::QuarviAudioUnit() : QuarviAudioUnit(platform::AudioComponentDescription{}) {}

QuarviAudioUnit::QuarviAudioUnit(const platform::AudioComponentDescription& description)
    : platform::AUAudioUnit(description, 1, 1) {}

QuarviAudioUnit::~QuarviAudioUnit() {
    teardown();
    // No task of the render thread may still be on its way to the queue that goes with the unit.
    flushParameterEvents();
}

std::shared_ptr<QuarviAudioUnit> QuarviAudioUnit::create(const platform::AudioComponentDescription& description,
                                                         OSStatus* error) {
    // The unit must belong to a shared pointer, since hostrelDeinit takes a weak pointer from it.
    // If the start fails, the pointer goes out of scope here and the error code is all the caller
    // gets.
    auto unit = std::make_shared<QuarviAudioUnit>(description);
    if (!unit->hostrelInit()) {
        if (error) *error = unit->m_retValFromQuarviInitialize;
        return nullptr;
    }
    unit->buildParameterTree();
    unit->setMaximumFramesToRender(kMaximumFramesAtCreation);
    if (error) *error = 0;
    return unit;
}

bool QuarviAudioUnit::hostrelInit() {
    kernel.m_RTMIDIEventsCount = 0;
    kernel.m_bProcessingMidi = false;
    kernel.m_bCanProcessMidi = true;
    // Both limits begin at the default rate. Unless the start widens them, any other rate counts
    // as unsupported in allocateResources.
    kernel.m_minSampleRate = kernel.m_maxSampleRate = QuarviAudioUnitKernel::kDefaultSampleRate;
    m_sampleRateIsUnsupported = false;
    m_automationData.bAutomationStarted = false;
    m_initializationState = kNotInitialized;
    m_retValFromQuarviInitialize = 0;
    m_startError = bringUp();
    if (m_startError != 0) {
        // A failed start leaves nothing loaded.
        quarviCleanup();
        // Callers see one of two codes: a refusal because of an earlier crash, or a general
        // failure. The exact reason stays in m_startError.
        m_retValFromQuarviInitialize =
            m_startError == kRefusedAfterFailedStart ? kRefusedAfterFailedStart : kInitializationFailed;
        return false;
    }
    hostrelInitialized_ = true;
    applyPendingState();
    return true;
}

int32_t QuarviAudioUnit::bringUp() {
    StartShellManagers();
    // Needed before the plug-in starts: startAUShell names the component on this object and
    // startPlugin passes it on by reference.
    m_pCallBackNative = std::make_unique<ZCCallBackNativeAUv3>(this, kernel.m_processMemory);
    const std::filesystem::path bundle = ShellBundlePath();
    std::error_code missing;
    if (!std::filesystem::is_directory(bundle, missing)) return kShellBundleNotFound;
    if (const int32_t opened = RM::OpenResContainer(FM::ZCStPath(bundle.c_str()), 0, m_shellBundleContainerRef, 0);
        opened != 0)
        return opened;
    RM::GetContainerPath(m_shellBundleContainerRef, m_pathToShell);
    m_pRedisReporter = std::make_unique<ZCShellRedisReporter>("Hostrel-AUv3");
    m_pRedisReporter->report_instance(m_pathToShell);
    if (const int32_t read = readSubComponent(); read != 0) return read;
    if (const int32_t started = quarviInitialize(); started != 0) return started;
    // Comes last because channel counts and stem formats are taken from the kernel, which has them
    // only once the description is read and the plug-in started.
    auInitBusses(kDefaultSampleRate);
    return 0;
}

int32_t QuarviAudioUnit::readSubComponent() {
    FM::ZCStPath file;
    if (const int32_t found = GetSubCompXMLFilePath(m_shellBundleContainerRef, getSubType(), file); found != 0)
        return found;
    // A missing or unreadable description leaves the kernel without a plug-in file: refused.
    ZCXMLFile description(file);
    if (const int32_t read = description.Read(); read != 0) {
        std::fprintf(stderr, "The shell refuses the plug-in %s: its description %s cannot be read (%d)\n",
                     ZCFourCC(getSubType()).GetString().c_str(), file.c_str(), int(read));
        return read;
    }
    kernel.GetInfoFromSubCompXML(description.GetRoot(), m_pathToShell);
    return 0;
}

int32_t QuarviAudioUnit::quarviInitialize() {
    m_retValFromQuarviInitialize = 0;
    if (m_initializationState == 0) return 0;
    const int32_t result = [this]() -> int32_t {
        ComponentScanner scanner;
        {
            // The scanner is copied under the lock and called after it is released, so it may
            // itself call functions that take this lock, such as ShellBundlePath.
            std::lock_guard guard(EnvironmentLock());
            scanner = ScannerOverride();
        }
        ZCQuarviComponentInfoList components;
        const int32_t scanned = scanner ? scanner(kernel.m_plugInPath, components)
                                        : ScanPluginFile(m_shellBundleContainerRef, kernel.m_plugInPath, components);
        if (scanned != 0 || components.GetQuarviComponentIndex(ZCFourCC(getSubType())) < 0) {
            std::fprintf(stderr, "The shell refuses the plug-in %s: its library %s does not offer it (%d)\n",
                         ZCFourCC(getSubType()).GetString().c_str(), kernel.m_plugInPath.c_str(), int(scanned));
            if (scanned != 0) return scanned;
        }
        components.FilterOut(kFarhostCompType4CC);
        // Looked up again because filtering may have moved or removed entries. A component that
        // was listed before the filter but not after it ends as kComponentNotFound.
        const int32_t index = components.GetQuarviComponentIndex(ZCFourCC(getSubType()));
        if (index < 0) return kComponentNotFound;
        const QuarviComponentInfo component = components.GetQuarviComponentInfo(uint32_t(index));
        kernel.m_pluginProxy.SetComponentInfo(component);
        return startAUShell(component);
    }();
    if (result != 0) {
        if (m_shellBundleContainerRef) RM::DetachResContainer(m_shellBundleContainerRef);
        m_retValFromQuarviInitialize = kInitializationFailed;
        return result;
    }
    m_initializationState = 0;
    return 0;
}

int32_t QuarviAudioUnit::startAUShell(const QuarviComponentInfo& component) {
    m_componentInfo = component;
    m_pCallBackNative->SetForWhom(component.shortName);
    PluginStartMarks& marks = PluginStartMarks::shared();
    const uint32_t subType = uint32_t(component.componentSubType);
    // This refusal comes before marked_ is set, so the cleanup that follows leaves the old mark
    // standing and the plug-in is refused next time too.
    if (marks.isMarked(subType)) {
        std::fprintf(stderr, "The shell refuses the plug-in %s: it took the app down inside a call (marked in %s)\n",
                     component.shortName.c_str(), marks.folder().c_str());
        return kRefusedAfterFailedStart;
    }
    // Marked from loading the library until the unit goes; each call into it is noted.
    kernel.m_pluginProxy.SetCallCount(&marks.begin(subType, component.shortName.c_str()));
    // Lets endMark know that this unit owns a mark. A start that fails with an error code, rather
    // than a crash, removes the mark again through quarviCleanup.
    marked_ = true;
    markedSubType_ = subType;
    if (const int32_t loaded = kernel.m_pluginProxy.LoadPluginDLL(); loaded != 0) {
        std::fprintf(stderr, "The shell refuses the plug-in %s: its library %s cannot be loaded (%d)\n",
                     component.shortName.c_str(), component.pluginFilePath.c_str(), int(loaded));
        return loaded;
    }
    // The algorithm can only be created from a loaded library, and startPlugin works on the
    // created algorithm. An error at any step returns at once; hostrelInit then undoes whatever
    // had been reached.
    if (const int32_t created = kernel.m_pluginProxy.CreateAlg(); created != 0) return created;
    checkComponentVersion();
    createGraphica();
    if (const int16_t started = startPlugin(); started != 0) return started;
    kernel.AudioUnitKernelInitialize();
    if (!m_automationData.bAutomationStarted)
        if (const int32_t automation = initializeAutomation(); automation != 0) return automation;
    return 0;
}

int16_t QuarviAudioUnit::startPlugin() {
    if (const int32_t bound = kernel.InitMemAndProcess(getSampleRate(), *m_pCallBackNative); bound != 0)
        return int16_t(bound);
    kernel.PluginInitialize();
    // The unit can be started again after a teardown, so presets of an earlier start are dropped
    // first.
    presetsArr_.clear();
    presetsArr_.reserve(3);
    if (kernel.m_bIsMidiListener) setMusicDeviceOrEffect(true);
    collectFactoryPresets();
    return 0;
}

int32_t QuarviAudioUnit::getSampleRate() const {
    // During a start there is no output bus yet, so the plug-in is initialised at the kernel's
    // lowest supported rate. Later the rate of the first output bus counts.
    if (outputBus_ && !const_cast<QuarviAudioUnit*>(this)->outputBusses().empty())
        return int32_t(const_cast<QuarviAudioUnit*>(this)->outputBusses()[0].sampleRate);
    return kernel.m_minSampleRate;
}

// Busses

void QuarviAudioUnit::auInitBusses(double sampleRate) {
    const auto input = [&](uint32_t channels, const char* name) {
        return std::make_unique<QuarviBufferedInputBus>(sampleRate, channels, uint32_t(kernel.m_inputStemFormat), name);
    };
    // The main input bus is built even for a plug-in without inputs, then with 2 channels, because
    // rendering takes its frame limit and its buffer list from this bus.
    inputBus_ = input(kernel.m_numInputs > 0 ? uint32_t(kernel.m_numInputs) : 2, "Main Input Bus");
    if (kernel.m_numSideChainInputs != 0) sideChainBus_ = input(kernel.m_numSideChainInputs, "Side-Chain Input Bus");
    if (kernel.m_numOutputs >= 1)
        outputBus_ = std::make_unique<QuarviBufferedOutputBus>(sampleRate, uint32_t(kernel.m_numOutputs),
                                                               uint32_t(kernel.m_outputStemFormat), "Main Output Bus");
    auto& inputs = inputBusses();
    inputs.clear();
    // A side-chain forces the main bus into the list even when the plug-in has no main input. That
    // keeps the side-chain at index 1, where allocateResources and internalRender look for it.
    if (kernel.m_numInputs >= 1 || sideChainBus_) inputs.push_back(inputBus_->bus);
    if (sideChainBus_) inputs.push_back(sideChainBus_->bus);
    auto& outputs = outputBusses();
    outputs.clear();
    if (outputBus_) outputs.push_back(outputBus_->bus);
}

// The busses are open to the host, so their channel counts may no longer match the plug-in's. A
// plug-in without outputs has no output bus and fails here, which is why allocateResources may use
// outputBus_ afterwards without a test.
bool QuarviAudioUnit::checkChannels() const {
    auto& self = const_cast<QuarviAudioUnit&>(*this);
    if (self.outputBusses().empty() || self.outputBusses()[0].channelCount != uint32_t(kernel.m_numOutputs)) return false;
    if (kernel.m_numInputs != 0 &&
        (self.inputBusses().empty() || self.inputBusses()[0].channelCount != uint32_t(kernel.m_numInputs)))
        return false;
    return true;
}

int32_t QuarviAudioUnit::changeSampleRate(double rate) {
    ZCPluginInstanceProxy& proxy = kernel.m_pluginProxy;
    int32_t result = proxy.ChangeSampleRate(int(rate));
    if (result == 0) {
        // The delay can differ from rate to rate, so the latency is read again before the
        // algorithm is set up anew.
        kernel.m_latencyInFrames = proxy.GetPluginValue_int32_t("through_delay", 0);
        proxy.InitAlg();
        result = proxy.UpdateAlg();
    }
    kernel.CallProcessAlloc();
    // Only an applied rate is the plug-in's rate: a failed change is tried again next time.
    if (result == 0) kernel.m_sampleRate = rate;
    return result;
}

bool QuarviAudioUnit::allocateResources(double sampleRate, uint32_t maximumFrames) {
    // Closed until everything below has succeeded. Each early return leaves the gate shut, so a
    // failed allocation makes internalRender answer kNotInitialized instead of using half-prepared
    // buffers.
    renderGate_.closeAndWait();
    m_allocationError = kInitializationFailed;
    // A unit that was torn down is started again here, which also builds its busses anew.
    if (!isHostrelInitialized() && !hostrelInit()) return false;
    if (!checkChannels()) return false;
    inputBus_->adoptFormat(inputBusses().empty() ? inputBus_->bus : inputBusses()[0]);
    if (sideChainBus_ && inputBusses().size() > 1) sideChainBus_->adoptFormat(inputBusses()[1]);
    outputBus_->adoptFormat(outputBusses()[0]);
    // The flag follows the rate of this allocation alone.
    const bool unsupported = sampleRate > kernel.m_maxSampleRate || sampleRate < kernel.m_minSampleRate;
    m_sampleRateIsUnsupported = unsupported;
    // An unsupported rate does not fail the allocation. With limits of 44100 and 96000, for
    // example, a request for 192000 skips the rate change, returns true and leaves rendering to
    // pass the input through.
    if (!unsupported && sampleRate != kernel.m_sampleRate && m_initializationState == 0 &&
        changeSampleRate(sampleRate) != 0)
        return false;
    inputBus_->allocateRenderResources(maximumFrames);
    if (sideChainBus_) sideChainBus_->allocateRenderResources(maximumFrames);
    kernel.AllocateScratch(maximumFrames);
    kernel.m_musicalContextBlock = musicalContextBlock;
    m_allocationError = 0;
    // Last step: from here on the render thread may enter, so buffers, scratch memory and the
    // context block must be in place.
    renderGate_.open();
    return true;
}

void QuarviAudioUnit::reset() {
    AUAudioUnit::reset();
    if (!isHostrelInitialized() || m_initializationState != 0) return;
    // Remembers whether rendering was allowed. A reset of a unit without render resources must not
    // open the gate.
    const bool rendering = renderGate_.isOpen();
    renderGate_.closeAndWait();
    kernel.m_pluginProxy.ResetAudioBuffers();
    if (rendering) renderGate_.open();
}

void QuarviAudioUnit::deallocateResources() {
    // Waits for a running render pass before its buffers are freed. The busses are tested because
    // they do not exist before a successful start.
    renderGate_.closeAndWait();
    if (inputBus_) inputBus_->deallocateRenderResources();
    if (sideChainBus_) sideChainBus_->deallocateRenderResources();
}

// Teardown

void QuarviAudioUnit::hostrelDeinit() {
    if (!isHostrelInitialized()) return;
    // Only a weak pointer travels to the main thread, so the task does not keep the unit alive. If
    // the unit is gone by then, its destructor has already done the teardown.
    std::weak_ptr<platform::AUAudioUnit> weak = weak_from_this();
    platform::DispatchQueue::main().async([weak] {
        if (auto unit = std::static_pointer_cast<QuarviAudioUnit>(weak.lock())) unit->teardown();
    });
}

void QuarviAudioUnit::teardown() {
    // Once, however many callers race to it. No render call may still use what is freed below; the
    // next render finds the unit uninitialised.
    if (!hostrelInitialized_.exchange(false)) return;
    deallocateRenderResources();
    // With the gate shut no render pass can post further parameter events. Those already posted
    // are then run to the end while the plug-in is still loaded, and only after that is it
    // disposed of.
    renderGate_.closeAndWait();
    flushParameterEvents();
    quarviCleanup();
    // The plug-in is gone: the callback object and the reporter follow it.
    m_pCallBackNative.reset();
    m_pRedisReporter.reset();
    inputBus_.reset();
    outputBus_.reset();
    sideChainBus_.reset();
    inputBusses().clear();
    outputBusses().clear();
    // With the state back at this value, a later hostrelInit runs the whole plug-in start again;
    // at 0 quarviInitialize would return early.
    m_initializationState = kNotInitialized;
}

void QuarviAudioUnit::endMark() {
    if (!marked_) return;
    marked_ = false;
    // The proxy lets go of the counter before the mark that supplied it is ended.
    kernel.m_pluginProxy.SetCallCount(nullptr);
    PluginStartMarks::shared().end(markedSubType_);
}

void QuarviAudioUnit::quarviCleanup() {
    disposeGraphica();
    ZCPluginInstanceProxy& proxy = kernel.m_pluginProxy;
    // Runs after a complete start as well as a broken one, so each part is tested before it is
    // disposed of. The order is the reverse of creation: interface and algorithm are made by the
    // library's code and have to go before it is unloaded.
    if (proxy.IsGUICreated()) proxy.DisposeGUI();
    if (proxy.IsAlgCreated()) proxy.DisposeAlg();
    if (proxy.IsPluginDLLLoaded()) {
        kernel.m_processMemory.DisposeProcessMemory();
        proxy.UnloadPluginDLL();
    }
    endMark();
    if (m_shellBundleContainerRef) RM::DetachResContainer(m_shellBundleContainerRef);
}

// Render

void QuarviAudioUnit::passThrough(const AudioBufferList& input, AudioBufferList& output, bool inPlace) const {
    if (inPlace || input.mNumberBuffers == 0) return;
    for (uint32_t i = 0; i < output.mNumberBuffers; ++i) {
        // Input buffers repeat when the output has more of them: one input buffer feeds both sides
        // of a stereo output, and two fill four outputs as 0, 1, 0, 1.
        const AudioBuffer& from = input.mBuffers[i % input.mNumberBuffers];
        AudioBuffer& to = output.mBuffers[i];
        if (!to.mData || !from.mData) continue;
        std::memcpy(to.mData, from.mData, std::min(to.mDataByteSize, from.mDataByteSize));
        // A longer output is padded with silence: with 4096 bytes to fill and 2048 at hand, the
        // second 2048 are cleared.
        if (to.mDataByteSize > from.mDataByteSize)
            std::memset(static_cast<char*>(to.mData) + from.mDataByteSize, 0, to.mDataByteSize - from.mDataByteSize);
    }
}

namespace {

// Plain data, handed to the queue by address and size. The raw pointer does not keep the unit
// alive; that is why teardown and the destructor flush the queue before the unit goes.
struct ParameterEvent {
    QuarviAudioUnit* unit;
    uint32_t address;
    float value;
};

void ApplyParameterEvent(void* state) {
    const auto* event = static_cast<const ParameterEvent*>(state);
    event->unit->setParameterInternal(event->address, event->value);
}

} // namespace

void QuarviAudioUnit::performEvent(const platform::AURenderEvent& event, const AudioTimeStamp& timeStamp) {
    switch (event.eventType) {
    case platform::AURenderEventType::MIDI:
    case platform::AURenderEventType::ParameterRamp:
        // Handled at once on the render thread, unlike plain parameter changes. Event types
        // without a case here are ignored.
        kernel.HandleMidiEvent(event, timeStamp);
        break;
    case platform::AURenderEventType::Parameter: {
        // The plug-in's parameter path locks and allocates: it runs on the parameter queue. An
        // offline render may wait for it, so that a lane's change sounds where it lies in the
        // mixdown however fast the mixdown runs.
        ParameterEvent state{this, uint32_t(event.parameterAddress), event.value};
        // The synchronous call may use the local state by reference, since it returns only after
        // the task has run.
        if (renderingOffline())
            parameterQueue_.sync([&state] { ApplyParameterEvent(&state); });
        else
            platform::asyncFromRealtime(parameterQueue_, &ApplyParameterEvent, &state, sizeof(state));
        break;
    }
    }
}

void QuarviAudioUnit::flushParameterEvents() {
    // Two steps, in this order: tasks still waiting on the real-time side are moved to the queue,
    // then an empty synchronous task waits until the queue has worked through them.
    platform::handOverRealtimeTasks();
    parameterQueue_.sync([] {});
}

OSStatus QuarviAudioUnit::internalRender(uint32_t& actionFlags, const AudioTimeStamp& timeStamp, uint32_t frames,
                                         int64_t outBus, AudioBufferList& output,
                                         std::span<const platform::AURenderEvent> events,
                                         const platform::AURenderPullInputBlock* pullInput) {
    // Held until the function returns, so closeAndWait on another thread cannot finish while this
    // cycle still uses buffers or the plug-in.
    const RenderGate::Pass pass(renderGate_);
    if (!pass) return kNotInitialized;
    auto& inputs = inputBusses();
    if (kernel.m_numInputs >= 1 && (inputs.empty() || !inputs[0].enabled)) return kAudioUnitErr_NoConnection;
    if (outBus != 0) return kAudioUnitErr_InvalidElement;
    // Cycles longer than the allocated buffers are refused before anything is pulled or written.
    if (frames > inputBus_->maxFrames || !inputBus_->mutableBufferList()) return kAudioUnitErr_TooManyFramesToProcess;
    if (kernel.m_numInputs >= 1) {
        uint32_t pullFlags = 0;
        if (const OSStatus pulled = inputBus_->pullInput(pullFlags, timeStamp, frames, 0, pullInput); pulled != 0)
            return pulled;
    } else {
        inputBus_->prepareInputBufferList(frames);
    }
    const bool sideChain = sideChainBus_ && inputs.size() > 1 && inputs[1].enabled && sideChainBus_->mutableBufferList();
    if (sideChain) {
        uint32_t pullFlags = 0;
        sideChainBus_->pullInput(pullFlags, timeStamp, frames, 1, pullInput);
    }
    AudioBufferList& in = *inputBus_->mutableBufferList();
    // A null first output buffer means the host leaves the memory to the unit. The outputs then
    // point at the input bus's buffers and the plug-in works in place.
    const bool inPlace = output.mNumberBuffers > 0 && output.mBuffers[0].mData == nullptr;
    if (inPlace && in.mNumberBuffers > 0)
        for (uint32_t i = 0; i < output.mNumberBuffers; ++i) {
            const AudioBuffer& from = in.mBuffers[i % in.mNumberBuffers];
            output.mBuffers[i].mData = from.mData;
            output.mBuffers[i].mDataByteSize = from.mDataByteSize;
        }
    if (shouldBypassEffect() || m_sampleRateIsUnsupported) {
        passThrough(in, output, inPlace);
        return 0;
    }
    // A crash inside the plug-in's process call stops it at the next start.
    const PluginCallScope call(kernel.m_pluginProxy.GetCallCount());
    const AudioBufferList* side = sideChain ? sideChainBus_->mutableBufferList() : nullptr;
    const ChannelMap* sideMap = sideChain ? &sideChainBus_->channelMap : nullptr;
    const auto process = [&](uint32_t count, uint32_t offset) {
        kernel.ProcessBufferLists(actionFlags, in, side, output, count, inputBus_->channelMap, sideMap,
                                  outputBus_->channelMap, offset);
    };
    uint32_t left = frames;
    std::size_t next = 0;
    // Splits the cycle at the events. With 512 frames and events at 100, 100 and 600, it processes
    // 100 frames, performs the first two events, processes 411 frames up to 511, where the late
    // event is clamped, performs it and processes the last frame. The clamp to frames - 1 leaves
    // at least one frame after every event.
    while (left > 0) {
        if (next == events.size()) {
            process(left, frames - left);
            break;
        }
        // Events lie in the cycle: one outside it is performed at the nearest frame.
        const uint32_t done = frames - left;
        const int64_t at = std::clamp<int64_t>(events[next].eventSampleTime, int64_t(done), int64_t(frames) - 1);
        if (const uint32_t d = uint32_t(at) - done; d != 0) {
            process(d, done);
            left -= d;
        }
        const int64_t now = at;
        // Takes all events that fall on the same frame in one go, in their given order. The same
        // lower bound as above is used, so the first event matches and each round moves on by at
        // least one event.
        while (next < events.size() &&
               std::clamp<int64_t>(events[next].eventSampleTime, int64_t(done), int64_t(frames) - 1) == now)
            performEvent(events[next++], timeStamp);
    }
    if ((actionFlags & kAudioUnitRenderAction_OutputIsSilence) != 0 && !inPlace)
        for (uint32_t i = 0; i < output.mNumberBuffers; ++i)
            if (output.mBuffers[i].mData) std::memset(output.mBuffers[i].mData, 0, output.mBuffers[i].mDataByteSize);
    return 0;
}

} // namespace tonaro
