/*
 * Builds the class factory of the process and fills its class list late. The first count of the
 * classes, or the attaching of a host context, walks the effect table, looks up each effect's
 * creators by name and registers a processor and a controller class per row. The same walk records
 * that the two compressors are compatible, and a last class for preset compatibility is registered
 * only when such records exist. A file-level pointer leads to the factory; the destructor clears
 * it, so a later request makes a new one.
 */
#include "brimvale/sdk/pluginset/PluginSetFactory.h"

#include <cstring>
#include <mutex>
#include <string>

#include "brimvale/effects/pluginset/ChannelGateTable.h"
#include "brimvale/effects/pluginset/ChannelInputTable.h"
#include "brimvale/effects/pluginset/CompressorTable.h"
#include "brimvale/sdk/pluginset/PlugPresetComp.h"
#include "brimvale/sdk/pluginset/PluginSetEntry.h"
#include "brimvale/sdk/pluginset/PluginPresetCompatibility.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

constexpr int32_t kClassFlags = 1;
constexpr int32_t kOneInstance = 1;
constexpr const char* kControllerSuffix = " Controller";
// Row numbers in kEffects, counted from 0. registerClasses pairs the two compressors through them,
// so they must follow when rows of the table move.
constexpr size_t kCompressor = 2;
constexpr size_t kStandardCompressor = 3;

// Set by pluginSetFactory and reset by the destructor without a lock, so both must stay on one
// thread.
PluginSetFactory* theSetFactory = nullptr;

// Cuts text that does not fit: a field of 8 bytes takes at most 7 and ends in 0. strncpy alone
// would leave a text that fills the field without its end mark.
template <size_t N> void copyText(char (&to)[N], const char* from) {
    std::strncpy(to, from, N - 1);
    to[N - 1] = 0;
}

/** An effect whose classes are not linked into the set: its creation answers null and the host
    finds nothing to load. */
FUnknown* createUnavailableEffect(void*) {
    return nullptr;
}

FUnknown* createPresetCompatibility(void*) {
    return static_cast<IPluginBase*>(new PluginPresetCompatibility());
}

ClassInfo2 classInfo(const FUID& id, int32_t cardinality, const char* category, const char* name,
                     const char* subCategories) {
    ClassInfo2 info;
    id.copyBytesTo(info.cid);
    info.cardinality = cardinality;
    copyText(info.category, category);
    copyText(info.name, name);
    info.classFlags = kClassFlags;
    copyText(info.subCategories, subCategories);
    copyText(info.version, PluginSetFactory::kVersion);
    copyText(info.sdkVersion, PluginSetFactory::kSdkVersion);
    return info;
}

// Widens byte by byte without decoding UTF-8, which is enough for the ASCII effect names. The cast
// to unsigned char keeps a byte such as 0xE9 at 0x00E9; a signed char would widen to 0xFFE9.
std::u16string widened(const char* text) {
    std::u16string wide;
    for (; *text != 0; ++text)
        wide.push_back(char16_t(static_cast<unsigned char>(*text)));
    return wide;
}

const FactoryInfo& factoryInfo() {
    static FactoryInfo info;
    static std::once_flag filled;
    // Filled once even when two threads ask together; the returned reference stays good because
    // the object is static.
    std::call_once(filled, [] {
        copyText(info.vendor, PluginSetFactory::kVendor);
        copyText(info.url, "https://www.brimvale.example");
        copyText(info.email, "mailto:info@brimvale.example");
        info.flags = PluginSetFactory::kFactoryFlags;
    });
    return info;
}

} // namespace

// The row order is the order of registration. The name is also the key given to
// findEffectClassCreators, so a renamed row that no longer matches there falls back to
// createUnavailableEffect.
const PluginSetFactory::Effect PluginSetFactory::kEffects[7] = {
    {"Tape Saturation", "Channel Saturator", FUID(0x5A3C0101, 0x7B2E4F10, 0x9D61A2B3, 0xC4D5E601),
     FUID(0x44DA0334, 0x6417478F, 0x968A2C6D, 0x4072ABE2)},
    {"Tube Saturation", "Channel Saturator", FUID(0x5A3C0201, 0x7B2E4F10, 0x9D61A2B3, 0xC4D5E602),
     FUID(0xBAC8AA83, 0x757D48C3, 0xAF0B129A, 0x541F68E8)},
    {"Compressor", "Fx|Dynamics", PluginSet::DynamicsPlugin::kCompressorProcessorId,
     PluginSet::DynamicsPlugin::kCompressorControllerId},
    {"Standard Compressor", "Channel Compressor", PluginSet::DynamicsPlugin::kChCompressorProcessorId,
     PluginSet::DynamicsPlugin::kChCompressorControllerId},
    {"Noise Gate", "Channel Gate", PluginSet::DynamicsPlugin::kChannelGateProcessorId,
     PluginSet::DynamicsPlugin::kChannelGateControllerId},
    {"Input Filter", "Fx|EQ", PluginSet::ChannelInputPlugin::kChannelInputProcessorId,
     PluginSet::ChannelInputPlugin::kChannelInputControllerId},
    {"Chambra SE", "Fx|Reverb", FUID(0x5A3C0701, 0x7B2E4F10, 0x9D61A2B3, 0xC4D5E607),
     FUID(0xA72CD71D, 0x163B4EE3, 0x85430E6A, 0x97CD0AFB)},
};

const FUID PluginSetFactory::kCompatibilityId{0x5A3C0801, 0x7B2E4F10, 0x9D61A2B3, 0xC4D5E608};

PluginSetFactory* PluginSetFactory::pluginSetFactory() {
    if (theSetFactory == nullptr) theSetFactory = new PluginSetFactory(factoryInfo());
    return theSetFactory;
}

PluginSetFactory* PluginSetFactory::instance() {
    return theSetFactory;
}

PluginSetFactory::PluginSetFactory(const FactoryInfo& info) : CPluginFactory(info) {}

PluginSetFactory::~PluginSetFactory() {
    if (theSetFactory == this) theSetFactory = nullptr;
}

int32_t PluginSetFactory::classCount() {
    // An empty list is the sign that nothing is registered yet. registeredCount asks the base
    // class by name; calling this override there instead would recurse without end.
    if (registeredCount() == 0) registerClasses();
    return registeredCount();
}

tresult PluginSetFactory::attachHostContext(FUnknown*) {
    if (registeredCount() == 0) registerClasses();
    return kResultOk;
}

// Does not test whether the list is already filled; both callers here do that first. Seven rows
// make 14 registrations, and the compatibility class is the fifteenth.
void PluginSetFactory::registerClasses() {
    for (size_t row = 0; row < std::size(kEffects); ++row) {
        // A row without creators is still registered, so the order of the classes does not depend
        // on which effects are linked in.
        const EffectClassCreators* built = findEffectClassCreators(kEffects[row].name);
        registerEffectClassPair(kEffects[row], built != nullptr ? built->processor : createUnavailableEffect,
                                built != nullptr ? built->controller : createUnavailableEffect);
        // The two compressors accept each other's presets; the records are kept once per process.
        if (row == kCompressor || row == kStandardCompressor) {
            // Row 2 records the name and processor id of row 3, and row 3 those of row 2, so the
            // relation holds both ways.
            const Effect& other = kEffects[row == kCompressor ? kStandardCompressor : kCompressor];
            addPresetCompatibility({kEffects[row].processorId, widened(other.name), other.processorId, -1});
        }
    }
    // Must come after the loop, which adds the records this test looks for.
    if (presetCompatibilityList().empty()) return;
    const ClassInfo2 info =
        classInfo(kCompatibilityId, kOneInstance, kCompatibilityCategory, kCompatibilityName, "");
    registerClass(&info, createPresetCompatibility);
}

void PluginSetFactory::registerEffectClassPair(const Effect& effect, CreateFunction createProcessor,
                                               CreateFunction createController) {
    const ClassInfo2 processor = classInfo(effect.processorId, ClassInfo::kManyInstances, kProcessorCategory,
                                           effect.name, effect.subCategories);
    registerClass(&processor, createProcessor);
    // Kept in a named string because classInfo copies from its c_str(). "Compressor" becomes
    // "Compressor Controller"; a name too long for the field is cut by copyText.
    const std::string controllerName = std::string(effect.name) + kControllerSuffix;
    const ClassInfo2 controller =
        classInfo(effect.controllerId, ClassInfo::kManyInstances, kControllerCategory, controllerName.c_str(),
                  effect.subCategories);
    registerClass(&controller, createController);
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
