// The shell unit's parameter tree, the value flow in both directions, factory presets and the
// plug-in chunks inside the unit's full state.
#include <bit>
#include <cstring>
#include <string>

#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/audiounit/ShellAudioTypes.h"
#include "quarvilib/runtime/selectors/PluginInfoSelectors.h"

namespace tonaro {

using namespace shellaudio;

using namespace qrQuarviV12_6_0_140;
using platform::AUParameterAutomationEventType;
using platform::PropertyList;

namespace {

constexpr float kContinuousSteps = 1001;
constexpr uint32_t kUnknownChunkCode = 0x3F3F3F3Fu; // '????'
constexpr const char* kChunkKeyPrefix = "Quarvi_";

std::string IdentifierOf(const char* name) {
    std::string identifier(name);
    for (char& c : identifier)
        if (c == '.') c = ' ';
    return identifier;
}

std::string TextOf(const char* field, std::size_t capacity) { return std::string(field, strnlen(field, capacity)); }

/** The payload size of a container's header, in either byte order; -1 when neither fits. */
int64_t PayloadSize(const PropertyList::Data& bytes) {
    constexpr std::size_t kHeader = ZCPluginInstanceProxy::kContainerHeaderBytes;
    constexpr std::size_t kPayloadField = 20;
    if (bytes.size() < kHeader) return -1;
    uint32_t raw = 0;
    std::memcpy(&raw, bytes.data() + kPayloadField, sizeof(raw));
    const uint32_t swapped = __builtin_bswap32(raw);
    const uint32_t bigEndian = std::endian::native == std::endian::big ? raw : swapped;
    const uint32_t littleEndian = std::endian::native == std::endian::big ? swapped : raw;
    for (const uint32_t candidate : {bigEndian, littleEndian})
        if (int32_t(candidate) >= 0 && kHeader + candidate <= bytes.size()) return candidate;
    return -1;
}

/** The base unit's entry of parameter-tree values in a full state. */
constexpr const char* kTreeValuesKey = "data";

/** The plug-in's value changes and gestures on their way to the tree: one serial queue, so that a
    touch, its values and its release reach the host in the order the plug-in sent them. */
platform::DispatchQueue& TreeUpdates() {
    static auto* queue = new platform::DispatchQueue("shell parameter tree updates");
    return *queue;
}

} // namespace

// AutomationData

void AutomationData::clear() {
    vQuarviContAutoInfo.clear();
    vAUParam.clear();
    vQuarviToAUParamID.clear();
    vAUToQuarviParamID.clear();
    m_vbIsFromAutomation.clear();
    vTouchCount.clear();
    resizeValues(0);
    bAutomationStarted = false;
}

void AutomationData::resizeValues(std::size_t count) {
    vControlValue = count ? std::make_unique<std::atomic<float>[]>(count) : nullptr;
    for (std::size_t i = 0; i < count; ++i) vControlValue[i].store(0.0f);
    valueCount = count;
    vTouchCount.assign(count, 0);
}

// Automation

int32_t QuarviAudioUnit::getPlugInNumControls(int32_t& count) {
    unsigned int value = 0;
    count = kernel.m_pluginProxy.GetPluginInfo(kGetPluginInfoType_GetNumControls, value) == 0 ? int32_t(value) : 0;
    return 0;
}

int32_t QuarviAudioUnit::getControlAutomationInfo(int32_t control, ControllerAutomationInfoVer11& info) {
    info.controlIndex = uint32_t(control);
    return kernel.m_pluginProxy.GetPluginInfo_struct(kGetPluginInfoType_ControlAutomationInfo, &info);
}

int32_t QuarviAudioUnit::initializeAutomation() {
    if (m_automationData.bAutomationStarted) return 0;
    int32_t count = 0;
    if (const int32_t counted = getPlugInNumControls(count); counted != 0) return counted;
    // A second start builds the tables afresh; the tree keeps its parameters.
    const std::vector<std::shared_ptr<platform::AUParameter>> previous = std::move(m_automationData.vAUParam);
    m_automationData.clear();
    AutomationData& data = m_automationData;
    data.vQuarviContAutoInfo.reserve(std::size_t(count));
    std::vector<float> values;
    int32_t last = 0;
    for (int32_t i = 0; i < count; ++i) {
        ControllerAutomationInfoVer11 info;
        info.reserved = 1;
        info.initialState = -1.0;
        info.currentState = -1.0;
        info.paramIndex = -1;
        info.hostByte = 1;
        last = getControlAutomationInfo(i, info);
        data.vQuarviContAutoInfo.push_back(info);
        data.m_vbIsFromAutomation.push_back(true);
        if (!info.automatable) {
            data.vQuarviToAUParamID.push_back(AutomationData::kNoAUParamID);
            continue;
        }
        const auto address = uint32_t(values.size());
        values.push_back(float(info.currentState));
        last = kernel.m_pluginProxy.SetAutomationRefCons(i, long(reinterpret_cast<intptr_t>(this)), i);
        data.vQuarviToAUParamID.push_back(address);
        data.vAUToQuarviParamID.push_back(i);
        const char* name = info.name;
        const float steps = info.numStates > 0 ? float(info.numStates) : (info.numSteps > 0 ? float(info.numSteps) : kContinuousSteps);
        std::shared_ptr<platform::AUParameter> parameter =
            address < previous.size() ? previous[address]
                                      : std::make_shared<platform::AUParameter>(
                                            address, IdentifierOf(TextOf(name, sizeof(info.name)).c_str()),
                                            TextOf(name, sizeof(info.name)), 0.0f, steps - 1.0f,
                                            TextOf(info.units, sizeof(info.units)), float(info.currentState));
        parameter->setValueQuietly(float(info.currentState));
        data.vAUParam.push_back(std::move(parameter));
    }
    data.resizeValues(values.size());
    for (std::size_t a = 0; a < values.size(); ++a) data.vControlValue[a].store(values[a]);
    if (last != 0) return last;
    data.bAutomationStarted = true;
    return 0;
}

void QuarviAudioUnit::buildParameterTree() {
    if (parameterTree()) return;
    auto tree = std::make_unique<platform::AUParameterTree>(m_automationData.vAUParam);
    tree->implementorValueObserver = [this](platform::AUParameter& parameter, float value) {
        // The plug-in's own changes reach the tree on the updates queue; sent back, a late one
        // would undo a newer value (a state applied meanwhile).
        if (TreeUpdates().isCurrent()) return;
        setParameterInternal(uint32_t(parameter.address()), value);
    };
    tree->implementorStringFromValueCallback = [this](const platform::AUParameter& parameter, float value) {
        const auto address = std::size_t(parameter.address());
        if (address >= m_automationData.vAUToQuarviParamID.size()) return std::string();
        ZCFixedString<63> text;
        kernel.m_pluginProxy.TranslateController(m_automationData.vAUToQuarviParamID[address], value, text);
        return std::string(text.c_str());
    };
    setParameterTree(std::move(tree));
}

int32_t QuarviAudioUnit::setParameterInternal(uint32_t address, float value) {
    if (m_initializationState != 0) return m_initializationState;
    AutomationData& data = m_automationData;
    if (!data.bAutomationStarted) return 0;
    if (address >= data.parameterCount() || address >= data.vAUToQuarviParamID.size()) return kInvalidParameter;
    if (data.vControlValue[address].load() == value) return 0;
    const int32_t result = kernel.m_pluginProxy.SetControllerValue(data.vAUToQuarviParamID[address], double(value));
    if (result == 0) data.vControlValue[address].store(value);
    return result;
}

std::optional<uint32_t> QuarviAudioUnit::addressOfControl(int control) const {
    const AutomationData& data = m_automationData;
    if (control < 0 || std::size_t(control) >= data.vQuarviToAUParamID.size()) return std::nullopt;
    const uint32_t address = data.vQuarviToAUParamID[std::size_t(control)];
    if (address == AutomationData::kNoAUParamID || address >= data.parameterCount()) return std::nullopt;
    return address;
}

void QuarviAudioUnit::updateParameterLater(uint32_t address, float value, AUParameterAutomationEventType type) {
    std::weak_ptr<platform::AUAudioUnit> weak = weak_from_this();
    if (weak.expired()) return;
    TreeUpdates().async([weak, address, value, type] {
        const auto unit = weak.lock();
        if (!unit || !unit->parameterTree()) return;
        if (platform::AUParameter* parameter = unit->parameterTree()->parameterWithAddress(address))
            parameter->setValue(value, 0, 0, type);
    });
}

void QuarviAudioUnit::setParameterFromPlugin(int control, double value) {
    const std::optional<uint32_t> address = addressOfControl(control);
    if (!address) return;
    m_automationData.vControlValue[*address].store(float(value));
    updateParameterLater(*address, float(value), AUParameterAutomationEventType::Value);
}

void QuarviAudioUnit::touchControl(int control) {
    if (const std::optional<uint32_t> address = addressOfControl(control))
        updateParameterLater(*address, m_automationData.vControlValue[*address].load(), AUParameterAutomationEventType::Touch);
}

void QuarviAudioUnit::releaseControl(int control) {
    if (const std::optional<uint32_t> address = addressOfControl(control))
        updateParameterLater(*address, m_automationData.vControlValue[*address].load(),
                             AUParameterAutomationEventType::Release);
}

bool QuarviAudioUnit::isTouchedControl(uint32_t address) const {
    return address < m_automationData.vTouchCount.size() && m_automationData.vTouchCount[address] > 0;
}

int32_t QuarviAudioUnit::setBypassInternal(bool bypass) {
    if (m_initializationState != 0) return m_initializationState;
    if (shouldBypassEffect() == bypass) return 0;
    int32_t result = kernel.m_pluginProxy.SetBypass(bypass);
    if (result == 0) result = kernel.m_pluginProxy.UpdateAlg();
    setShouldBypassEffect(bypass);
    return result;
}

// Presets

void QuarviAudioUnit::collectFactoryPresets() {
    ZCPluginInstanceProxy& proxy = kernel.m_pluginProxy;
    bool none = false;
    if (proxy.GetPluginInfo(kGetPluginInfoType_DoesntExportFactoryPresets, none) == 0 && none) return;
    int count = 0;
    if (proxy.GetPluginInfo(kGetPluginInfoType_FactoryPresetsCount, count) != 0) count = 0;
    for (int index = 0; index < count; ++index) {
        ZCFixedString<127> name;
        if (proxy.GetPluginInfo(kGetPluginInfoType_FactoryPresetName, name, index) != 0) continue;
        presetsArr_.push_back({index, name.c_str()});
    }
}

void QuarviAudioUnit::applyFactoryPreset(const platform::AUAudioUnitPreset& preset) {
    if (preset.number >= 0 && m_initializationState == 0)
        kernel.m_pluginProxy.SetPluginInfo(kSetPluginInfoType_LoadFactoryPresetByIndex, int(preset.number));
}

// State

int32_t QuarviAudioUnit::chunkCode(int index, ZCFixedString<31>& text) const {
    auto& proxy = const_cast<ZCPluginInstanceProxy&>(kernel.m_pluginProxy);
    if (proxy.GetPluginInfo(kGetPluginInfoType_chunkOSType, text, index) != 0) return -1;
    const char* c = text.c_str();
    if (std::strlen(c) != 4) return int32_t(kUnknownChunkCode);
    return int32_t(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 | uint8_t(c[3]));
}

PropertyList::Dictionary QuarviAudioUnit::fullState() const {
    PropertyList::Dictionary state = platform::AUAudioUnit::fullState();
    auto& proxy = const_cast<ZCPluginInstanceProxy&>(kernel.m_pluginProxy);
    // While the plug-in does not run, its last state stands.
    if (m_initializationState != 0 || !isHostrelInitialized() || !proxy.IsUsable())
        return lastFullState_ ? *lastFullState_ : state;
    int chunks = 0;
    proxy.GetNumChunks(chunks);
    for (int i = 0; i < chunks; ++i) {
        ZCFixedString<31> text;
        const int32_t code = chunkCode(i, text);
        if (code == -1) continue;
        void* block = nullptr;
        const int32_t size = proxy.GetQuarviChunk(&block, true, uint32_t(code));
        if (size > 0 && block) {
            const auto* bytes = static_cast<const uint8_t*>(block);
            state[std::string(kChunkKeyPrefix) + text.c_str()] = PropertyList(PropertyList::Data(bytes, bytes + size));
        }
        ZCPluginInstanceProxy::ReleaseQuarviChunk(block);
    }
    lastFullState_ = state;
    return state;
}

void QuarviAudioUnit::setFullState(const PropertyList::Dictionary& state) {
    if (m_initializationState != 0 || !isHostrelInitialized()) {
        // Applied when the plug-in next starts.
        pendingFullState_ = state;
        lastFullState_ = state;
        platform::AUAudioUnit::setFullState(state);
        return;
    }
    ZCPluginInstanceProxy& proxy = kernel.m_pluginProxy;
    int chunks = 0;
    proxy.GetNumChunks(chunks);
    bool handed = false;
    for (int i = 0; i < chunks; ++i) {
        ZCFixedString<31> text;
        const int32_t code = chunkCode(i, text);
        if (code == -1) continue;
        const auto entry = state.find(std::string(kChunkKeyPrefix) + text.c_str());
        if (entry == state.end() || entry->second.type() != PropertyList::Type::Data) continue;
        PropertyList::Data copy = entry->second.asData();
        if (PayloadSize(copy) < 0) continue;
        proxy.SetQuarviChunk(copy.data(), uint32_t(code), copy.size());
        handed = true;
    }
    lastStateDamaged_.store(false);
    if (!handed) {
        platform::AUAudioUnit::setFullState(state);
        return;
    }
    proxy.UpdateAlg();
    bool damaged = false;
    proxy.GetPluginInfo(kGetPluginInfoType_LastLoadHadDamagedValues, damaged);
    lastStateDamaged_.store(damaged);
    // The plug-in has told the new values; the tree's observers hear them before this returns,
    // so a host can tell them from the user's later changes.
    TreeUpdates().sync([] {});
    // The chunks hold every parameter: the tree's values saved beside them may lag behind a
    // change the tree had not heard yet, and would move the plug-in back.
    PropertyList::Dictionary rest = state;
    rest.erase(kTreeValuesKey);
    platform::AUAudioUnit::setFullState(rest);
}

void QuarviAudioUnit::applyPendingState() {
    if (!pendingFullState_) return;
    const PropertyList::Dictionary state = std::move(*pendingFullState_);
    pendingFullState_.reset();
    setFullState(state);
}

} // namespace tonaro
