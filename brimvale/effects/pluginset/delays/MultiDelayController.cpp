#include "brimvale/effects/pluginset/delays/MultiDelayController.h"

#include "brimvale/effects/pluginset/ListValues.h"
#include "brimvale/effects/pluginset/delays/MultiDelayTable.h"

namespace Brimvale::PluginSet::DelaysPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

FUnknown* MultiDelayController::create(void*) {
    return static_cast<IEditController*>(new MultiDelayController());
}

MultiDelayController::MultiDelayController()
    : EditController2(kMultiDelayTable, kMultiDelayRows, kMultiDelayUnits, kMultiDelayUnitRows) {}

tresult MultiDelayController::initialize(FUnknown* context) {
    const tresult result = EditController2::initialize(context);
    if (!values) return result;
    addListValues(*values, kMultiDelayTable, kMultiDelayRows,
                  {{kSyncNoteId, kSyncNoteTexts}, {kDelayModeId, kDelayModeTexts}});
    attachStringRepresentation();
    return result;
}

} // namespace Brimvale::PluginSet::DelaysPlugin::inline BRIMVALE_SIDE
