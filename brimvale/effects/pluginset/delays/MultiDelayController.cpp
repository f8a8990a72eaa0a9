#include "brimvale/effects/pluginset/delays/MultiDelayController.h"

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
    for (const Descriptor& row : kMultiDelayTable) {
        if (row.type != Descriptor::kTypeList) continue;
        const char* const* texts = int32_t(row.id) == kSyncNoteId ? kSyncNoteTexts : kDelayModeTexts;
        values->addStringListValue(int32_t(row.id), row.name, texts, int32_t(row.defaultValue),
                                   (row.flags & Descriptor::kAutomatable) != 0, float(row.defaultValue));
    }
    attachStringRepresentation();
    return result;
}

} // namespace Brimvale::PluginSet::DelaysPlugin::inline BRIMVALE_SIDE
