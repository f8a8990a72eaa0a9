/*
 * Implements the zone's edit controller and the factory that offers it together with the
 * processor. The controller takes its parameter list from the processor's layout, so both work
 * from one description. It adds its own handling for rate texts, send gains and values addressed
 * to rows, and leaves the rest to the base class. Creating the factory also registers the voice
 * size with the voice pool.
 */
#include "sonvar/voice/SynthZoneController.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "sonvar/voice/SynthZoneProcessor.h" // first: it chooses the synth side of the SDK

#include "brimvale/sdk/kmx/CPluginFactory.h"
#include "sonvar/core/VoiceDataPool.h"
#include "sonvar/voice/SendGains.h"
#include "sonvar/voice/SynthZoneVoiceProcessor.h"

namespace Sonvar {

namespace {

namespace Kmx = Brimvale::Kmx;

constexpr int32_t kRateX = 0x37001E;
constexpr int32_t kRateY = 0x37001F;
constexpr int32_t kFreeRateX = 0x370020;
constexpr int32_t kFreeRateY = 0x370021;
constexpr int32_t kFirstSendGain = 0x350001;
constexpr int32_t kLastSendGain = 0x350004;
// The 13 entries match the factor 12 in `valueToText`; a change in their number must be made in
// both places.
constexpr const char16_t* kNoteLengths[13] = {u"2/1", u"1/1", u"1/2", u"1/3", u"1/4", u"1/6", u"1/8",
                                              u"1/12", u"1/16", u"1/24", u"1/32", u"1/48", u"1/64"};

// The target must hold 128 units: at most 127 are copied, then the terminator.
void copyText(char16_t* to, const char16_t* from) {
    int32_t i = 0;
    for (; from[i] != 0 && i < 127; ++i) to[i] = from[i];
    to[i] = 0;
}

template <size_t N> void copyText(char (&to)[N], const char* from) {
    std::strncpy(to, from, N - 1);
    // `strncpy` writes no terminator when the text fills the space, so the last element is set
    // here.
    to[N - 1] = 0;
}

Kmx::ClassInfo2 classInfo(const Brimvale::FUID& id, const char* category, const char* name) {
    Kmx::ClassInfo2 info;
    id.copyBytesTo(info.cid);
    info.cardinality = Kmx::ClassInfo::kManyInstances;
    copyText(info.category, category);
    copyText(info.name, name);
    copyText(info.subCategories, "Zone|Orbin");
    copyText(info.vendor, "Brimvale");
    copyText(info.version, "1.0.0");
    copyText(info.sdkVersion, "KMX 3.6.10");
    return info;
}

Brimvale::FUnknown* createProcessor(void*) {
    return static_cast<Kmx::IAudioProcessor*>(new OrbinZoneProcessor);
}

Brimvale::FUnknown* createController(void*) {
    return static_cast<Kmx::IEditController*>(new OrbinZoneController);
}

} // namespace

OrbinZoneController::OrbinZoneController() {
    const ComponentLayout& layout = OrbinZoneProcessor::layout();
    setParameterTable(OrbinZoneProcessor::kControllerClassId, int32_t(layout.parameters().size()),
                      layout.parameters().data(), nullptr);
}

Brimvale::tresult OrbinZoneController::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == iid) return answerInterface(this, obj);
    // The cast matters because the interface's base may lie at a different address from the object
    // itself.
    if (asked == IZoneControllerEx::iid) return answerInterface(static_cast<IZoneControllerEx*>(this), obj);
    return ModuleController::findInterface(asked, obj);
}

Brimvale::tresult OrbinZoneController::valueToText(Kmx::ParamId id, double value, char16_t text[128]) {
    if (id == kRateX || id == kRateY) {
        const int32_t freeSwitch = id == kRateX ? kFreeRateX : kFreeRateY;
        // With its free switch below 0.5 a rate shows as a note length, otherwise as the base's
        // text plus a percent sign.
        if (normalizedValueAt(freeSwitch, 0) < 0.5) {
            // Rounds to the nearest of 13 positions: 0.5 gives 6, shown as "1/8". The clamp keeps
            // the index inside the table for values outside 0..1.
            const auto step = int32_t(std::clamp(value, 0.0, 1.0) * 12.0 + 0.5);
            copyText(text, kNoteLengths[step]);
            return Brimvale::kResultOk;
        }
        const Brimvale::tresult result = ModuleController::valueToText(id, value, text);
        if (result != Brimvale::kResultOk) return result;
        // The suffix is added in a separate string, so a text that already fills the buffer is cut
        // at 127 units instead of running past it.
        std::u16string shown(text);
        shown += u" %";
        copyText(text, shown.c_str());
        return result;
    }
    return ModuleController::valueToText(id, value, text);
}

Brimvale::tresult OrbinZoneController::setNormalizedValueAt(int32_t id, uint32_t flags, double value) {
    // The flag must be worked out before the base call, while the old value can still be read for
    // comparison.
    if (id >= kFirstSendGain && id <= kLastSendGain) flags |= sendSwitchFlag(id, normalizedValueAt(id, 0), value);
    return ModuleController::setNormalizedValueAt(id, flags, value);
}

uint32_t OrbinZoneController::sendSwitchFlag(int32_t id, double current, double value) {
    const bool send = id >= kFirstSendGain && id <= kLastSendGain;
    // Only a change between exactly zero and non-zero counts: 0 to 0.3 and 0.3 to 0 set the flag,
    // 0.3 to 0.6 doesn't.
    return send && (current == 0.0) != (value == 0.0) ? kSendSwitched : 0u;
}

Brimvale::tresult OrbinZoneController::takeProcessorValue(ModuleProcessor* processor, int32_t id,
                                                          Brimvale::IBStream* stream, double value) {
    // A top four bits value of 1 marks a row's parameter; the next six bits pick the row and the
    // low 22 are the id within it. So 0x10C00005 goes to row 3 as id 5. Without a controller for
    // that row, the base gets the full id.
    if ((uint32_t(id) >> 28) == 1u) {
        ModuleController* row = rows_ != nullptr ? rows_->rowController((id >> 22) & 0x3F) : nullptr;
        if (row != nullptr) return row->takeProcessorValue(processor, id & 0x3FFFFF, stream, value);
    }
    return ModuleController::takeProcessorValue(processor, id, stream, value);
}

const ComponentLayout* OrbinZoneController::getComponentLayout() const { return &OrbinZoneProcessor::layout(); }

uint64_t OrbinZoneController::parameterHints(int32_t id) {
    // This value needs more than 32 bits, so the hints must stay in a 64-bit type on their way to
    // the caller.
    if (id == 102 || id == 103) return 0x800000100ull;
    if (id == 1) return 0x10000100ull;
    return 0x100;
}

void registerSynthZoneVoiceSize() {
    // Taking `sizeof` of the concrete voice class keeps the registered size in step when members
    // are added to it.
    VoiceDataPool::registerVoiceProcessorSize("Zone", int32_t(sizeof(OrbinZoneVoiceProcessor)));
}

Kmx::IPluginFactory* createZoneFactory() {
    Kmx::FactoryInfo info;
    copyText(info.vendor, "Brimvale");
    copyText(info.url, "https://www.brimvale.example");
    copyText(info.email, "mailto:info@brimvale.example");
    auto* factory = new Kmx::CPluginFactory(info);
    const Kmx::ClassInfo2 processor = classInfo(OrbinZoneProcessor::kClassId, "Audio Module Class", "Zone");
    const Kmx::ClassInfo2 controller =
        classInfo(OrbinZoneProcessor::kControllerClassId, "Component Controller Class", "Zone Controller");
    // Each class id must be paired with the function that creates its own kind of object, since
    // the create functions receive no id to tell them apart.
    factory->registerClass(&processor, createProcessor);
    factory->registerClass(&controller, createController);
    registerSynthZoneVoiceSize();
    return factory;
}

} // namespace Sonvar
