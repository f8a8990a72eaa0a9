/*
 * Runs the edit side of the edition with seven parameters, as the full controller on a filtered
 * table. Its state reader takes the length first and then chooses records or text, as the
 * edition's processor does, so both sides must know the same lengths.
 */
#include "brimvale/effects/pluginset/ChambraSEController.h"

#include <algorithm>
#include <cstring>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/base/IBStreamer.h"
#include "brimvale/effects/pluginset/ChambraKmx.h"
#include "brimvale/effects/pluginset/ChambraPresetText.h"
#include "brimvale/effects/pluginset/ChambraTables.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/pluginset/PluginKmx.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

constexpr int32_t kCurveIds[] = {9, 1, 19, 5, 3, 0};

bool isRecordLength(int32_t length) {
    return length == 3500 || length == 3600 || length == 3640 || length == 3744;
}

} // namespace

const Param::ParameterDescriptor* ChambraSEController::editionRows() {
    // Built once and kept for the process, because the base constructor is handed a bare pointer
    // into it.
    static const auto rows = [] {
        std::vector<Descriptor> table(kRowCount);
        filterDescriptors(ChambraTables::parameters(), ChambraTables::kParameterCount, table.data(), kRowIds,
                          kRowCount);
        return table;
    }();
    return rows.data();
}

ChambraSEController::ChambraSEController() : ChambraController(editionRows(), kRowCount) {}

FUnknown* ChambraSEController::createInstance(void*) {
    return static_cast<IEditController*>(new ChambraSEController());
}

tresult ChambraSEController::initialize(FUnknown* context) {
    // Filled before the base initialize, so the list is ready for whatever runs during it.
    curveIdList.assign(std::begin(kCurveIds), std::end(kCurveIds));
    return ChambraController::initialize(context);
}

tresult ChambraSEController::notify(IMessage* message) {
    // Skips ChambraController, which would parse the bank, and goes straight to its base.
    if (message != nullptr && message->messageId() != nullptr &&
        std::strcmp(message->messageId(), ChambraKmx::kBankMessage) == 0)
        return EditController2Vu::notify(message);
    return ChambraController::notify(message);
}

tresult ChambraSEController::applyComponentState(IBStream* stream) {
    if (stream == nullptr || !values) return kResultOk;
    IBStreamer streamer(stream);
    int32_t length = 0;
    if (!streamer.readInt32(length)) return kResultOk;
    length = PluginKmx::alignStateSizeTo144(length);
    if (isRecordLength(length)) {
        applyStateRecords(stream, length);
    } else {
        // A text state names the full table's rows by index; its values are clamped as the
        // processor clamps them.
        const std::vector<float> text = ChambraPresetText::stateValues(stream);
        // Stays set while the loop reports each value. Rows the edition lacks have no value and
        // are passed over, but still use up their index.
        applyingState = true;
        for (size_t i = 0; i < text.size() && i < size_t(ChambraTables::kParameterCount); ++i)
            if (Binding::IValue2* value = valueOf(ChambraTables::parameters()[i].id))
                setNormalizedOn(value, std::clamp(text[i], 0.0f, 1.0f), true);
        applyingState = false;
    }
    // Runs after both forms, but not when the stream is too short for a length.
    afterComponentState();
    return kResultOk;
}

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
