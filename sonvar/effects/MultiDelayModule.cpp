/*
 * Makes the effect set's multi delay available to the engine as an insert with one parameter list
 * shared by all its controllers. The list takes its rows from the plug-in's record table, after
 * which buildList swaps some types and titles for the engine's own. It can be filled from two
 * places: the factory does so at once if the list is empty, and the controller's createInstance
 * hands the same buildList to create.
 */
#include "sonvar/effects/MultiDelayModule.h"

#include "brimvale/effects/pluginset/delays/MultiDelayTable.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeLR.h"
#include "sonvar/effects/EffectModuleFactory.h"

namespace Sonvar {

namespace {

namespace Delays = Brimvale::PluginSet::DelaysPlugin;

ParameterType* newBalanceType() {
    return new ParameterTypeLR(u"LCR", u"", u"%.2f", 2, -1.0, 1.0, 0.0f);
}

ParameterType* newPercentType() {
    return new ParameterTypeFloat(u"%", u"%.0f", 0, 0.0, 100.0, 1.0f);
}

// The order counts: the records come first, the list is built from them, and the later calls then
// change single entries by id.
void buildList(WrappedModuleParameters& list) {
    list.setRecords(Delays::kMultiDelayTable, Delays::kMultiDelayRows);
    list.buildParameterList();
    list.replaceParameterType(Delays::kFeedbackBalanceId, newBalanceType());
    list.replaceParameterType(Delays::kDelayBalanceId, newBalanceType());
    list.setNames(Delays::kMixId, u"Mix", "Mix");
    list.replaceParameterType(Delays::kMixId, newPercentType());
    list.replaceParameterType(Delays::kFeedbackId, newPercentType());
    list.setParameterTitle(Delays::kLowFilterId, u"Low Freq");
    list.setParameterTitle(Delays::kHighFilterId, u"High Freq");
    list.setParameterTitle(Delays::kDelayTimeId, u"Time");
    list.setParameterTitle(Delays::kDelayBalanceId, u"Time L/R");
    list.setParameterTitle(Delays::kDelayModeId, u"Mode");
}

} // namespace

WrappedModuleParameters& multiDelayModuleParameters() {
    // Allocated once and not deleted, so references and pointers into the list stay valid even
    // while other statics are destroyed at exit.
    static WrappedModuleParameters* list = new WrappedModuleParameters;
    return *list;
}

const ParameterDef* findMultiDelayParameterDef(int32_t id) {
    return multiDelayModuleParameters().findParameterDef(id);
}

Brimvale::FUnknown* HMultiDelay::createInstance(void*) {
    // The cast through IAudioProcessor fixes which FUnknown base the caller receives.
    return static_cast<Brimvale::Kmx::IAudioProcessor*>(new HMultiDelay);
}

Brimvale::FUnknown* HMultiDelayController::createInstance(void*) {
    return create<HMultiDelayController>(multiDelayModuleParameters(), buildList);
}

HMultiDelayController::HMultiDelayController() : InternalKMX3EditWrapper(multiDelayModuleParameters()) {}

Brimvale::Kmx::IPluginFactory* createMultiDelayModuleFactory() {
    static const EffectModuleClassRecords records({"Multi Delay", "Fx|Delay", "1.0.0.0", kMultiDelayProcessorClassId,
                                                   kMultiDelayControllerClassId, HMultiDelay::createInstance,
                                                   HMultiDelayController::createInstance});
    Brimvale::Kmx::IPluginFactory* factory = newEffectModuleFactory(records);
    WrappedModuleParameters& list = multiDelayModuleParameters();
    // The emptiness test and the build share one lock, so a second call, or one on another thread,
    // finds the entries and leaves them alone.
    list.lock().lock();
    if (list.empty()) buildList(list); // controllers made from the list keep pointers into it
    list.lock().unlock();
    return factory;
}

} // namespace Sonvar
