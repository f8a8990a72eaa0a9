/*
 * Converts the noise gate's values between normalized, plain and text form and describes its
 * remote-control cells. The side-chain filter frequency is the special case: it follows a curved
 * mapping set up in the constructor, so each conversion here tests for its id before falling back
 * to the table's own conversion. initialize() adds a value for that parameter with the same range
 * and midpoint. Keep these places in step, or the host, the texts and the bound value will
 * disagree about the frequency.
 */
#include "brimvale/effects/pluginset/ChannelGateController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/base/String.h"
#include "brimvale/effects/pluginset/ChannelGateTable.h"
#include "brimvale/effects/pluginset/ControllerTexts.h"
#include "brimvale/effects/pluginset/GenericCellRepresentation.h"
#include "brimvale/effects/pluginset/MeterRows.h"
#include "brimvale/sdk/pluginset/PluginSetFactory.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

constexpr int32_t kThresholdId = 0;
constexpr int32_t kReleaseId = 2;
constexpr int32_t kFilterFrequencyId = 11;
constexpr int32_t kRangeId = 42;
// The frequency at the middle of the control's travel, shared by frequencyMapping and the
// transformer attached in initialize().
constexpr double kFilterMidHz = 1000.0;
constexpr int32_t kTextUnits = 127;
constexpr const char* kPluginName = "Noise Gate";
constexpr const char* kPageName = "Page 1";

constexpr int32_t kKnob = XmlRepresentationHelper::kKnob;
constexpr int32_t kSwitch = XmlRepresentationHelper::kSwitch;
constexpr RemoteCell kTwoCells[] = {{kKnob, 0}};
constexpr RemoteCell kFourCells[] = {{kKnob, 0}, {kKnob, 1}, {kKnob, 2}};
// The filter type (10) is a knob because it has three positions; auto release (13), side chain (7)
// and listen (9) are plain on/off switches.
constexpr RemoteCell kEightCells[] = {{kKnob, 0},    {kKnob, 42},  {kKnob, 1},  {kKnob, 2},  {kSwitch, 13},
                                      {kSwitch, 7}, {kSwitch, 9}, {kKnob, 10}, {kKnob, 11}, {kKnob, 12}};

/** The row's format (at most 12 bytes, maybe unterminated), or "%.1f" when it has none. */
void formatOf(const ParameterDescriptor& row, char (&format)[ParameterDescriptor::kFormatBytes + 1]) {
    std::memcpy(format, row.format, ParameterDescriptor::kFormatBytes);
    format[ParameterDescriptor::kFormatBytes] = 0;
    if (format[0] == 0) std::strcpy(format, "%.1f");
}

} // namespace

FUnknown* ChannelGateController::create(void*) {
    return static_cast<IEditController*>(new ChannelGateController());
}

ChannelGateController::ChannelGateController()
    : EditController2Vu(kChannelGateTable, kChannelGateRows, channelGateMeterRows().data(),
                        int32_t(channelGateMeterRows().size()), kChannelGateUnits, 3) {
    setInputMeterRange(kGateFirstInputMeter, kMeterChannels, kGateInputMax);
    setOutputMeterRange(kGateFirstOutputMeter, kMeterChannels, kGateOutputMax);
    // The index is a position in the table, not an id: row 10 describes the parameter with id 11.
    // Moving rows means changing this index here and in initialize().
    const ParameterDescriptor& row = kChannelGateTable[10];
    // Pins three points: 0 is the row's minimum, 1 its maximum and 0.5 is 1000 Hz.
    frequencyMapping.configure(0.0, 1.0, row.minimum, row.maximum, 0.5, kFilterMidHz);
}

tresult ChannelGateController::initialize(FUnknown* context) {
    // Filled in before the base initializes, so the list is already there while it runs.
    if constexpr (kListsFirstPageIds) firstPage = {kThresholdId, kReleaseId};
    const tresult result = EditController2Vu::initialize(context);
    const ParameterDescriptor& row = kChannelGateTable[10];
    // The value is added only when the base has made the list but not this entry, which avoids a
    // second value under the same id.
    if (values && values->find(kFilterFrequencyId) == nullptr) {
        Binding::IValue2* value = values->addFloatValue(kFilterFrequencyId, row.name, row.precision, true, false,
                                                        float(row.minimum), float(row.maximum), float(row.defaultValue));
        // Uses the same minimum, maximum and midpoint as frequencyMapping, so a position on the
        // bound value means the same frequency as in the host's conversions.
        attachLogTransformer(value, float(row.minimum), float(row.maximum), float(kFilterMidHz));
        attachStringRepresentation();
    }
    return result;
}

tresult ChannelGateController::valueToText(ParamId id, ParamValue normalized, char16_t text[128]) {
    if (!values) return kResultFalse;
    const ParameterDescriptor* row = parameterInfo.descriptorOf(id);
    if (row == nullptr || row->type == ParameterDescriptor::kTypeSwitch)
        return EditController2::valueToText(id, normalized, text);
    char format[ParameterDescriptor::kFormatBytes + 1];
    formatOf(*row, format);
    char buffer[kTextUnits + 1] = {};
    const auto n = int32_t(id);
    // One range takes in all level meters, which relies on their ids lying below kGateInputMax.
    if (n >= kGateFirstInputMeter && n < kGateInputMax) {
        std::snprintf(buffer, sizeof(buffer), "%.1f", normalizedToPlain(id, normalized));
    } else if (n == kGateInputMax || n == kGateOutputMax) {
        // Taken from the normalized value as a linear amplitude: 1 gives 0.0 and 0.1 gives -20.0.
        std::snprintf(buffer, sizeof(buffer), "%.1f", 20.0 * std::log10(normalized));
    } else if (n == kFilterFrequencyId) {
        std::snprintf(buffer, sizeof(buffer), format, frequencyMapping.toPlain(normalized));
    } else if (n == kRangeId && normalized < kRangeClosedBelow) {
        // The lowest end of the range stands for a fully closed gate and gets a text instead of a
        // number. This test has to come before the general branch, which would print the plain
        // value.
        std::snprintf(buffer, sizeof(buffer), "-oo");
    } else if (n == kGateState) {
        // Adding 0.5 before the cut rounds to the nearest state, so 0.98 gives 1 and not 0. The
        // clamp keeps the index within the three texts.
        const int32_t index = std::clamp(int32_t(normalizedToPlain(id, normalized) + 0.5), 0, 2);
        std::snprintf(buffer, sizeof(buffer), "%s", kGateStateTexts[index]);
    } else {
        std::snprintf(buffer, sizeof(buffer), format, normalizedToPlain(id, normalized));
    }
    copyToHostText(buffer, text);
    return kResultOk;
}

tresult ChannelGateController::textToValue(ParamId id, const char16_t* text, ParamValue& normalized) {
    if (text == nullptr) return kResultFalse;
    String scanned(text);
    double number = 0.0;
    if (!scanned.scanFloat(number, 0, true)) return kResultFalse;
    // A typed frequency goes through the mapping, so 1000 gives 0.5, and the clamp holds the
    // result within 0 to 1. Text without a number has already returned, leaving normalized as it
    // was.
    normalized = int32_t(id) == kFilterFrequencyId ? std::clamp(frequencyMapping.toNormalizedClamped(number), 0.0, 1.0)
                                                   : parameterInfo.normalize(id, number);
    return kResultOk;
}

tresult ChannelGateController::getXmlRepresentationStream(const RepresentationInfo& info, IBStream* stream) {
    return writeGenericCellRepresentation(info, stream, kChannelGateControllerId, kPluginName, kPageName,
                                          {kTwoCells, kFourCells, kEightCells});
}

ParamValue ChannelGateController::normalizedToPlain(ParamId id, ParamValue normalized) {
    if (int32_t(id) == kFilterFrequencyId) return frequencyMapping.toPlain(normalized);
    return EditController2::normalizedToPlain(id, normalized);
}

ParamValue ChannelGateController::plainToNormalized(ParamId id, ParamValue plain) {
    // A frequency outside the row's range is held at its nearest end instead of giving a value
    // beyond 0 or 1.
    if (int32_t(id) == kFilterFrequencyId) return frequencyMapping.toNormalizedClamped(plain);
    return EditController2::plainToNormalized(id, plain);
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
