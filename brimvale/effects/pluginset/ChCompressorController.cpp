/*
 * Connects the channel compressor's values to the host, to the transfer curve and to remote
 * controls. An edit enters through valueChanged, which updates the listed value, redraws the curve
 * if it depends on that parameter, and then reports to the host. Remote surfaces find parameters
 * either by function name or through the cell layouts written as XML. Both routes lead to the same
 * parameter ids, so an id changed in the table must change in the names and cells too.
 */
#include "brimvale/effects/pluginset/ChCompressorController.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/effects/pluginset/CharacteristicsData.h"
#include "brimvale/effects/pluginset/CompressorTable.h"
#include "brimvale/effects/pluginset/ControllerTexts.h"
#include "brimvale/effects/pluginset/GenericCellRepresentation.h"
#include "brimvale/sdk/pluginset/PluginSetFactory.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

// With the terminating NUL this fills the 128 units of the host's text buffer.
constexpr int32_t kTextUnits = 127;

constexpr FunctionName kFunctionNames[] = {
    {"Comp:Threshold", 0},      {"Comp:Ratio", 9},           {"Comp:Attack", 1},
    {"Comp:Release", 2},        {"Comp:AutoRelease", 14},    {"Comp:AutoMakeUp", 10},
    {"Comp:MakeUpGain", 4},     {"Comp:GainReduction", 40},  {"Comp:GainReductionMax", 41},
    {"Comp:ResetGainReductionMax", 42}, {"Comp:GainReductionPeakHold", 45},
};

constexpr const char* kChCompressorPluginName = "Standard Compressor";
constexpr const char* kChCompressorPageName = "Page 1";

constexpr int32_t kChCompressorKnob = XmlRepresentationHelper::kKnob;
constexpr int32_t kChCompressorSwitch = XmlRepresentationHelper::kSwitch;
constexpr RemoteCell kChCompressorTwoCells[] = {{kChCompressorKnob, 0}, {kChCompressorKnob, 9}};
// The synth build also offers the release among four cells.
constexpr RemoteCell kChCompressorFourCellsApp[] = {
    {kChCompressorKnob, 0}, {kChCompressorKnob, 9}, {kChCompressorKnob, 1}};
constexpr RemoteCell kChCompressorFourCellsSynth[] = {
    {kChCompressorKnob, 0}, {kChCompressorKnob, 9}, {kChCompressorKnob, 1}, {kChCompressorKnob, 2}};
// Seven cells are enough for the eight-cell layout; the two on/off parameters, 14 and 10, are
// switches and the rest knobs.
constexpr RemoteCell kChCompressorEightCells[] = {
    {kChCompressorKnob, 0},    {kChCompressorKnob, 9}, {kChCompressorKnob, 1},   {kChCompressorKnob, 2},
    {kChCompressorSwitch, 14}, {kChCompressorKnob, 4}, {kChCompressorSwitch, 10}};

} // namespace

FUnknown* ChCompressorController::create(void*) {
    // The cast settles which base the returned FUnknown pointer belongs to.
    return static_cast<IEditController*>(new ChCompressorController());
}

ChCompressorController::ChCompressorController()
    : CompressorControllerBase(kChCompressorTable, kCompressorRows, chCompressorMeterRows()) {}

tresult ChCompressorController::findInterface(const FUID& iid, void** obj) {
    // Only the function-name interface is added here; other ids are left to the base.
    if (iid == IParameterFunctionName::iid) return answerInterface(static_cast<IParameterFunctionName*>(this), obj);
    return CompressorControllerBase::findInterface(iid, obj);
}

tresult ChCompressorController::valueToText(ParamId id, ParamValue normalized, char16_t text[128]) {
    // The reduction and its peak hold are shown with one decimal, so -6.04 reads "-6.0"; other ids
    // keep the inherited text.
    if (int32_t(id) != kGainReduction && int32_t(id) != kGainReductionPeakHold)
        return EditController2Vu::valueToText(id, normalized, text);
    // Without the value list there is no text to give, and the host's buffer stays untouched.
    if (!values) return kResultFalse;
    char buffer[kTextUnits + 1] = {};
    std::snprintf(buffer, sizeof(buffer), "%.1f", normalizedToPlain(id, normalized));
    copyToHostText(buffer, text);
    return kResultOk;
}

tresult ChCompressorController::valueChanged(Binding::IValue2* value, int32_t id) {
    if (value == nullptr) return kInvalidArgument;
    const float x = value->getNormalized();
    // An id with no listed value skips this step but can still reach the host below.
    if (Binding::IValue2* listed = valueOf(uint32_t(id))) listed->setNormalizedEx(x, false);
    if (id == CharacteristicsData::kThresholdId || id == CharacteristicsData::kRatioId) updateCurve(id, x);
    // While a state is being applied the values are not sent back to the host as edits, and
    // without a handler the change stays local.
    if (!applyingState && editHandler_ != nullptr) performEdit(ParamId(id), x);
    return kResultOk;
}

tresult ChCompressorController::getParameterIdFromFunctionName(const char* functionName, uint32_t& id) {
    return findFunctionName(kFunctionNames, int32_t(std::size(kFunctionNames)), functionName, id);
}

tresult ChCompressorController::getXmlRepresentationStream(const RepresentationInfo& info, IBStream* stream) {
    // The two arrays differ in length and so in type; the spans give the conditional one common
    // type.
    const std::span<const RemoteCell> four = kAppSide ? std::span<const RemoteCell>(kChCompressorFourCellsApp)
                                                      : std::span<const RemoteCell>(kChCompressorFourCellsSynth);
    return writeGenericCellRepresentation(info, stream, kChCompressorControllerId, kChCompressorPluginName,
                                          kChCompressorPageName, {kChCompressorTwoCells, four, kChCompressorEightCells});
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
