/*
 * Publishes the four-band EQ as an engine module and prepares the one parameter list its
 * controllers share. The factory function first changes the plug-in's global records, then builds
 * the list from them under the list's lock, so the build sees the changed ranges and defaults. The
 * processor class runs the wrapped plug-in with its meters off, and the controller class is handed
 * the shared list together with the same builder.
 */
#include "sonvar/effects/EQModule.h"

#include "brimvale/effects/pluginset/eq/HighEndEQTable.h"
#include "sonvar/effects/EffectModuleFactory.h"
#include "sonvar/effects/ParameterTypeHighEndEqFreq.h"

namespace Sonvar {

namespace {

namespace EQ = Brimvale::PluginSet::HighendEQPlugin;

constexpr int32_t kGainIds[] = {2, 6, 10, 14};
constexpr int32_t kBandSwitchIds[] = {0, 4, 8, 12};
constexpr double kGainRange = 12.0;
constexpr int32_t kMeterFlags = 0xA00000;
constexpr int32_t kUnreadFlag = 0x40000000;
constexpr int32_t kMaxMeterId = 57;
constexpr int32_t kUnreadIds[] = {16, 17, 18, 38, 58, 59, 60, 61, 68, 63, 48, 49, 50, 51, 52, 53};
// Indexed by parameter id, four ids to a band in the order switch, frequency, gain, Q. Id 6 is
// band 1 (counting from 0), offset 2: "Low Mid Gain".
constexpr const char16_t* kBandTitles[16] = {
    u"Low On",       u"Low Freq",      u"Low Gain",      u"Low Q",       u"Low Mid On",   u"Low Mid Freq",
    u"Low Mid Gain", u"Low Mid Q",     u"High Mid On",   u"High Mid Freq", u"High Mid Gain", u"High Mid Q",
    u"High On",      u"High Freq",     u"High Gain",     u"High Q"};

/** The synth side's records: gains ±12 dB, every band on. */
void adjustPluginRecords() {
    // Writes to the plug-in's own table, so other readers of that table see the change too. The
    // values are constants, so a second run alters nothing further.
    for (EQ::ParameterDescriptor& record : EQ::kEQTable) {
        for (int32_t id : kGainIds)
            if (int32_t(record.id) == id) {
                record.minimum = -kGainRange;
                record.maximum = kGainRange;
            }
        for (int32_t id : kBandSwitchIds)
            if (int32_t(record.id) == id) record.defaultValue = 1.0;
    }
}

const EQ::ParameterDescriptor* recordOf(int32_t id) {
    for (const EQ::ParameterDescriptor& record : EQ::kEQTable)
        if (int32_t(record.id) == id) return &record;
    return nullptr;
}

// The order matters: the later calls address entries by id, so the records, meters included, go in
// first.
void buildList(WrappedModuleParameters& list) {
    list.setRecords(EQ::kEQTable, EQ::kEQRows);
    list.buildParameterList();
    list.appendPluginRecords(EQ::kEQMeterTable, EQ::kEQMeterRows, kMeterFlags);
    list.setParameterFormat(kMaxMeterId, u"%.1f");
    for (int32_t id : EQ::kFrequencyIds) {
        const EQ::ParameterDescriptor* record = recordOf(id);
        // A frequency keeps the default of its own record; 1000.0 is used only when the table has
        // no row with that id.
        list.replaceParameterTypeWithDefault(id, new ParameterTypeHighEndEqFreq, record != nullptr ? record->defaultValue : 1000.0);
    }
    for (int32_t id = 0; id < 16; ++id) list.setParameterTitle(id, kBandTitles[id]);
    for (int32_t id : kUnreadIds) list.addParameterFlags(id, kUnreadFlag);
}

} // namespace

WrappedModuleParameters& eqModuleParameters() {
    // Never deleted, so references and pointers into the list stay valid while other statics are
    // destroyed at exit.
    static WrappedModuleParameters* list = new WrappedModuleParameters;
    return *list;
}

const ParameterDef* findEQParameterDef(int32_t id) {
    return eqModuleParameters().findParameterDef(id);
}

Brimvale::FUnknown* HHighEndEQKmx::createInstance(void*) {
    return static_cast<Brimvale::Kmx::IAudioProcessor*>(new HHighEndEQKmx);
}

Brimvale::tresult HHighEndEQKmx::initialize(Brimvale::FUnknown* context) {
    const Brimvale::tresult result = InternalKMX3AlgoWrapperBase::initialize(context);
    // The cast is unchecked and relies on plugin() being the type named in the wrapper's template
    // argument. A null plugin is passed over.
    if (auto* eq = static_cast<EQ::HighEndEQKmx*>(plugin())) eq->switchMetersOff();
    return result;
}

Brimvale::FUnknown* HHighEndEQController::createInstance(void*) {
    return create<HHighEndEQController>(eqModuleParameters(), buildList);
}

HHighEndEQController::HHighEndEQController() : InternalKMX3EditWrapper(eqModuleParameters()) {}

Brimvale::Kmx::IPluginFactory* createEQModuleFactory() {
    static const EffectModuleClassRecords records({"Veritone", "Fx|EQ", "1.0.0.0", kEQProcessorClassId,
                                                   kEQControllerClassId, HHighEndEQKmx::createInstance,
                                                   HHighEndEQController::createInstance});
    Brimvale::Kmx::IPluginFactory* factory = newEffectModuleFactory(records);
    WrappedModuleParameters& list = eqModuleParameters();
    // Held over both the table changes and the emptiness test, so two threads calling at once
    // cannot both build the list.
    list.lock().lock();
    adjustPluginRecords();
    if (list.empty()) buildList(list); // controllers made from the list keep pointers into it
    list.lock().unlock();
    return factory;
}

} // namespace Sonvar
