/*
 * Answers display text for the phaser's parameters and attaches texts to its two list rows.
 * initialize hands those texts to the base class's values; valueToText later turns a normalized
 * value into an index into the same lists and leaves other ids to the base. Both stop early while
 * there are no values.
 */
#include "brimvale/effects/pluginset/phaser/PhaserController.h"

#include <algorithm>
#include <cstdio>

#include "brimvale/effects/pluginset/ListValues.h"
#include "brimvale/effects/pluginset/WideText.h"
#include "brimvale/effects/pluginset/phaser/PhaserTable.h"

namespace Brimvale::PluginSet::PhaserPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

constexpr int32_t kLastModMode = 1;
// The text list holds 18 texts, 0 to 17, then a null pointer; clamping to 17 keeps that terminator
// from being copied.
constexpr int32_t kLastSyncNote = 17;

} // namespace

FUnknown* PhaserController::create(void*) {
    return static_cast<IEditController*>(new PhaserController());
}

PhaserController::PhaserController()
    : EditController2(kPhaserTable, kPhaserRows, kPhaserUnits, kPhaserUnitRows), firstPage{1, 5, 0} {}

tresult PhaserController::initialize(FUnknown* context) {
    const tresult result = EditController2::initialize(context);
    if (!values) return result;
    addListValues(*values, kPhaserTable, kPhaserRows, {{kSyncNoteId, kSyncNoteTexts}, {kModModeId, kModModeTexts}});
    attachStringRepresentation();
    return result;
}

tresult PhaserController::valueToText(ParamId id, ParamValue normalized, char16_t text[128]) {
    if (!values) return kResultFalse;
    const double plain = parameterInfo.denormalize(id, normalized);
    if (int32_t(id) == kSyncNoteId) {
        // Truncates: a plain value of 2.9 shows index 2, "1 / 4".
        copyWideText(kSyncNoteTexts[std::clamp(int32_t(plain), 0, kLastSyncNote)], text);
        return kResultOk;
    }
    if (int32_t(id) == kModModeId) {
        // Rounds to the nearest entry, so 0.5 already shows "Manual".
        copyWideText(kModModeTexts[std::clamp(int32_t(plain + 0.5), 0, kLastModMode)], text);
        return kResultOk;
    }
    return EditController2::valueToText(id, normalized, text);
}

} // namespace Brimvale::PluginSet::PhaserPlugin::inline BRIMVALE_SIDE
