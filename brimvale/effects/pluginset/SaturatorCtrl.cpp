/*
 * Turns normalized values into display text and describes the remote control page as XML, both
 * driven by the tables of one SaturatorEffect. The base gets pointers into those tables and this
 * class keeps a reference, so the effect must outlive the controller.
 */
#include "brimvale/effects/pluginset/SaturatorCtrl.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "brimvale/effects/pluginset/EffectTexts.h"
#include "brimvale/sdk/kmx/XmlRepresentationHelper.h"
#include "brimvale/sdk/pluginset/PluginSetFactory.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

constexpr const char* kDefaultFormat = "%.1f";
constexpr double kSwitchThreshold = 0.5;

} // namespace

SaturatorCtrl::SaturatorCtrl(const SaturatorEffect& saturator)
    : EditController2Vu(saturator.parameters.data(), saturator.parameterCount(), saturator.meters.data(),
                        saturator.meterCount(), SaturatorEffect::units(), SaturatorEffect::kUnitCount),
      effect(saturator) {
    setOutputMeterRange(effect.firstMeterId, SaturatorEffect::kMeterChannels, effect.maxMeterId);
}

tresult SaturatorCtrl::valueToText(ParamId id, ParamValue normalized, char16_t text[128]) {
    if (!valueList()) return kResultFalse;
    // Emptied before the lookup, so an unknown id succeeds with an empty text.
    text[0] = 0;
    const Descriptor* d = parameterInfo.descriptorOf(id);
    if (d == nullptr) return kResultOk;
    if (d->type == Descriptor::kTypeSwitch) {
        // Exactly 0.5 reads "On".
        copyWide(normalized < kSwitchThreshold ? "Off" : "On", text);
    } else if (effect.isMeter(id)) {
        formatWide(text, kDefaultFormat, parameterInfo.denormalize(id, normalized));
    } else if (int32_t(id) == effect.maxMeterId) {
        // The maximum is taken as a linear amplitude, not through the table's range: 1.0 reads 0.0
        // and 0.5 reads about -6.0.
        formatWide(text, kDefaultFormat, 20.0 * std::log10(normalized));
    } else {
        // One byte longer than the descriptor's field and zero-filled, so a format that uses the
        // whole field still ends in a null.
        char format[Descriptor::kFormatBytes + 1] = {};
        std::memcpy(format, d->format, Descriptor::kFormatBytes);
        formatWide(text, format[0] != 0 ? format : kDefaultFormat, parameterInfo.denormalize(id, normalized));
    }
    return kResultOk;
}

tresult SaturatorCtrl::getXmlRepresentationStream(const RepresentationInfo& info, IBStream* stream) {
    const bool two = std::strcmp(info.name, kTwoCells) == 0;
    if (!two && std::strcmp(info.name, kFourCells) != 0 && std::strcmp(info.name, kEightCells) != 0)
        return kResultFalse;
    uint8_t classId[16] = {};
    effect.controllerId.copyBytesTo(classId);
    XmlRepresentationHelper writer(info, PluginSetFactory::kVendor, effect.name, classId, stream);
    writer.startPage(kPageName);
    if (two) {
        // The two-cell page carries only parameter 0, which is the drive in both effects.
        writer.addCellWithLayer(XmlRepresentationHelper::kKnob, 0, nullptr, nullptr);
    } else {
        // The four-cell and eight-cell names get the same list, in table order.
        for (const SaturatorEffect::Cell& cell : effect.cells)
            writer.addCellWithLayer(cell.layerType, cell.parameterId, nullptr, nullptr);
    }
    writer.endPage();
    return kResultOk;
}

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
