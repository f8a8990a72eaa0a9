/*
 * Serves one EQ band's parameters to its view from that band's entry in kBandTables. After
 * initialize has filled the value list, conversions between normalized, plain and text forms all
 * go through EqValueText, and an edit reported to valueChanged first updates the band's own value
 * and then goes to the owning controller.
 */
#include "brimvale/effects/pluginset/eq/EqBandController.h"

#include <cstring>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/effects/pluginset/eq/EqBandTables.h"
#include "brimvale/effects/pluginset/eq/EqValueText.h"
#include "brimvale/effects/pluginset/eq/HighEndEQController.h"

namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

EqBandController::EqBandController(int32_t band, HighEndEQController* ownerController)
    : EditController2(kBandTables[band].rows, kBandTables[band].count, &kBandTables[band].unit, 1, true),
      bandIndex(band), owner(ownerController) {}

tresult EqBandController::initialize(FUnknown* context) {
    const tresult result = EditController2::initialize(context);
    // Filling depends only on the list being there, not on the base's result, which is passed on
    // unchanged.
    if (values) {
        EqValueText::addBandValues(*values, kBandTables[bandIndex].rows, kBandTables[bandIndex].count, kBandTypeTexts);
        attachStringRepresentation();
    }
    return result;
}

tresult EqBandController::valueToText(ParamId id, ParamValue normalized, char16_t text[128]) {
    if (!values) return kResultFalse;
    EqValueText::valueToText(parameterInfo, kBandTypeTexts, id, normalized, text);
    return kResultOk;
}

tresult EqBandController::textToValue(ParamId id, const char16_t* text, ParamValue& normalized) {
    return EqValueText::textToValue(parameterInfo, id, text, normalized);
}

ParamValue EqBandController::normalizedToPlain(ParamId id, ParamValue normalized) {
    return EqValueText::toPlain(parameterInfo, id, normalized);
}

ParamValue EqBandController::plainToNormalized(ParamId id, ParamValue plain) {
    return EqValueText::toNormalized(parameterInfo, id, plain);
}

tresult EqBandController::valueChanged(Binding::IValue2* value, int32_t id) {
    if (value == nullptr) return kInvalidArgument;
    // The edit can come from another value object with the same id, and then it is copied here
    // without notification. The band's own object already holds it.
    if (Binding::IValue2* own = valueOf(uint32_t(id)); own != nullptr && own != value)
        own->setNormalizedEx(value->getNormalized(), false);
    return owner != nullptr ? owner->valueChanged(value, id) : kResultOk;
}

tresult EqBandController::hasViewOption(const char* name) {
    if (name == nullptr || std::strcmp(name, kHasTypeOption) != 0) return kResultFalse;
    // Bands 1 and 4 have a row named type, so bands 2 and 3 answer kResultFalse.
    const bool hasType = values && values->findByTitle("type") != nullptr;
    return hasType ? kResultOk : kResultFalse;
}

} // namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE
