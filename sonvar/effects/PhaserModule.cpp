/*
 * Connects the effect set's phaser to the engine and converts its rate between the plug-in's
 * linear scale and the engine's exponential one. The factory first changes the plug-in's shared
 * record table and then gives those records to the parameter list; buildList, passed on when a
 * controller is created, shapes the entries. Once the table is built, the controller publishes the
 * rate's index. Until then both conversions return their input unchanged.
 */
#include "sonvar/effects/PhaserModule.h"

#include <atomic>
#include <cstring>

#include "brimvale/effects/pluginset/phaser/PhaserAlgo.h"
#include "brimvale/effects/pluginset/phaser/PhaserTable.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeFloatExp.h"
#include "sonvar/effects/EffectModuleFactory.h"

namespace Sonvar {

namespace {

namespace Phaser = Brimvale::PluginSet::PhaserPlugin;

constexpr int32_t kSpatialId = 15;
constexpr int32_t kUnreadFlag = 0x40000000;
constexpr double kRateMax = 10.0;
constexpr float kEngineFadeSeconds = 0.1f;

// Written by the controller and read by the conversions of both processor and controller, hence
// atomic; -1 means that no index has been published.
std::atomic<int32_t> rateIndex{-1};

/** The synth side's records: tempo sync off, spatial 50, rate up to 10 Hz as "%.2f". */
void adjustPluginRecords() {
    // The loop changes the plug-in's table in place, so other readers of the table see the new
    // values too. The rate's maximum also sets the scale of both rate conversions.
    for (Phaser::ParameterDescriptor& record : Phaser::kPhaserTable) {
        if (int32_t(record.id) == Phaser::kTempoSyncId) record.defaultValue = 0.0;
        if (int32_t(record.id) == kSpatialId) record.defaultValue = 50.0;
        if (int32_t(record.id) == Phaser::kRateId) {
            record.maximum = kRateMax;
            std::strncpy(record.format, "%.2f", sizeof record.format);
        }
    }
}

const Phaser::ParameterDescriptor& rateRecord() {
    for (const Phaser::ParameterDescriptor& record : Phaser::kPhaserTable)
        if (int32_t(record.id) == Phaser::kRateId) return record;
    // Falls back to the second row, so that the function has a record to refer to even if no id
    // matches.
    return Phaser::kPhaserTable[1];
}

void buildList(WrappedModuleParameters& list) {
    list.setRecords(Phaser::kPhaserTable, Phaser::kPhaserRows);
    list.buildParameterList();
    list.replaceParameterTypeKeepingValue(Phaser::kRateId,
                                          new ParameterTypeFloatExp(u"Hz", u"%.2f", 2, 0.01, 1.0, 10.0, 0.0f));
    list.replaceParameterTypeWithDefault(kSpatialId, new ParameterTypeFloat(u"°", u"%.0f", 0, 0.0, 180.0, 0.0f), 90.0);
    list.setParameterTitle(kSpatialId, u"Phase");
    list.setParameterTitle(2, u"Depth");
    list.setParameterTitle(3, u"Low Cut");
    list.setParameterTitle(4, u"High Cut");
    list.setParameterTitle(Phaser::kTempoSyncId, u"Tempo Sync");
    list.setParameterTitle(Phaser::kSyncNoteId, u"Sync Note");
    list.addParameterFlags(Phaser::kModModeId, kUnreadFlag);
    list.addParameterFlags(7, kUnreadFlag);
}

/** The rate entry's type while the index is set, else null. */
const ParameterType* rateType() {
    const int32_t index = rateIndex.load(std::memory_order_acquire);
    WrappedModuleParameters& list = phaserModuleParameters();
    // The index is checked against the current count before it is used, so an entry outside the
    // list gives null and the conversions pass their value through.
    return index >= 0 && index < list.count() ? list.entries()[index].type : nullptr;
}

} // namespace

WrappedModuleParameters& phaserModuleParameters() {
    static WrappedModuleParameters* list = new WrappedModuleParameters;
    return *list;
}

int32_t phaserRateIndex() {
    return rateIndex.load(std::memory_order_acquire);
}

double phaserRateToEngine(int32_t id, double value) {
    const ParameterType* type = id == Phaser::kRateId ? rateType() : nullptr;
    if (type == nullptr) return value;
    const Phaser::ParameterDescriptor& record = rateRecord();
    // Goes through hertz: with a range of 0.01 to 10, a plug-in value of 0.5 is 0.01 + 9.99 * 0.5
    // = 5.005 Hz, which the engine's type then normalises on its own curve.
    return type->toNormalized(record.minimum + (record.maximum - record.minimum) * value);
}

double phaserRateToPlugin(int32_t id, double value) {
    const ParameterType* type = id == Phaser::kRateId ? rateType() : nullptr;
    if (type == nullptr) return value;
    const Phaser::ParameterDescriptor& record = rateRecord();
    // The reverse path: if the engine's type gives 1 Hz, the plug-in receives 0.99 / 9.99, about
    // 0.099.
    return (type->toPlain(value) - record.minimum) / (record.maximum - record.minimum);
}

Brimvale::FUnknown* HPhaserKmx::createInstance(void*) {
    return static_cast<Brimvale::Kmx::IAudioProcessor*>(new HPhaserKmx);
}

Brimvale::FUnknown* HPhaserController::createInstance(void*) {
    return create<HPhaserController>(phaserModuleParameters(), buildList);
}

HPhaserController::HPhaserController() : InternalKMX3EditWrapper(phaserModuleParameters()) {}

void HPhaserController::onParameterTableBuilt() {
    // The release store pairs with the acquire loads, so a thread that sees the index also sees
    // the list entries written before it.
    rateIndex.store(parameters().indexOf(Phaser::kRateId), std::memory_order_release);
}

Brimvale::Kmx::IPluginFactory* createPhaserModuleFactory() {
    static const EffectModuleClassRecords records({"Phaser", "Fx|Modulation", "1.0.0.82", kPhaserProcessorClassId,
                                                   kPhaserControllerClassId, HPhaserKmx::createInstance,
                                                   HPhaserController::createInstance});
    Brimvale::Kmx::IPluginFactory* factory = newEffectModuleFactory(records);
    // Comes before setRecords and before any controller made through this factory, so the list is
    // built from the adjusted defaults and range.
    adjustPluginRecords();
    WrappedModuleParameters& list = phaserModuleParameters();
    list.lock().lock();
    // Only the records are set here; unlike the multi delay's factory, this one leaves building
    // the entries to the creation of a controller.
    if (list.empty()) list.setRecords(Phaser::kPhaserTable, Phaser::kPhaserRows);
    list.lock().unlock();
    Phaser::Algo32::phaserMixRampTime = kEngineFadeSeconds;
    return factory;
}

} // namespace Sonvar
