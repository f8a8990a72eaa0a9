#include "brimvale/effects/pluginset/ChCompressorController.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/effects/pluginset/CharacteristicsData.h"
#include "brimvale/effects/pluginset/CompressorTable.h"
#include "brimvale/effects/pluginset/ControllerTexts.h"
#include "brimvale/sdk/pluginset/PluginSetFactory.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

constexpr int32_t kTextUnits = 127;

constexpr FunctionName kFunctionNames[] = {
    {"Comp:Threshold", 0},      {"Comp:Ratio", 9},           {"Comp:Attack", 1},
    {"Comp:Release", 2},        {"Comp:AutoRelease", 14},    {"Comp:AutoMakeUp", 10},
    {"Comp:MakeUpGain", 4},     {"Comp:GainReduction", 40},  {"Comp:GainReductionMax", 41},
    {"Comp:ResetGainReductionMax", 42}, {"Comp:GainReductionPeakHold", 45},
};

constexpr const char* kChCompressorPluginName = "Standard Compressor";
constexpr const char* kChCompressorPageName = "Page 1";

/** A remote control cell: layer type and parameter id. */
struct ChCompressorCell {
    int32_t layerType;
    uint32_t parameterId;
};
constexpr int32_t kChCompressorKnob = XmlRepresentationHelper::kKnob;
constexpr int32_t kChCompressorSwitch = XmlRepresentationHelper::kSwitch;
constexpr ChCompressorCell kChCompressorTwoCells[] = {{kChCompressorKnob, 0}, {kChCompressorKnob, 9}};
// The synth build also offers the release among four cells.
constexpr ChCompressorCell kChCompressorFourCellsApp[] = {
    {kChCompressorKnob, 0}, {kChCompressorKnob, 9}, {kChCompressorKnob, 1}};
constexpr ChCompressorCell kChCompressorFourCellsSynth[] = {
    {kChCompressorKnob, 0}, {kChCompressorKnob, 9}, {kChCompressorKnob, 1}, {kChCompressorKnob, 2}};
constexpr ChCompressorCell kChCompressorEightCells[] = {
    {kChCompressorKnob, 0},    {kChCompressorKnob, 9}, {kChCompressorKnob, 1},   {kChCompressorKnob, 2},
    {kChCompressorSwitch, 14}, {kChCompressorKnob, 4}, {kChCompressorSwitch, 10}};

} // namespace

FUnknown* ChCompressorController::create(void*) {
    return static_cast<IEditController*>(new ChCompressorController());
}

ChCompressorController::ChCompressorController()
    : CompressorControllerBase(kChCompressorTable, kCompressorRows, chCompressorMeterRows()) {}

tresult ChCompressorController::findInterface(const FUID& iid, void** obj) {
    if (iid == IParameterFunctionName::iid) return answerInterface(static_cast<IParameterFunctionName*>(this), obj);
    return CompressorControllerBase::findInterface(iid, obj);
}

tresult ChCompressorController::valueToText(ParamId id, ParamValue normalized, char16_t text[128]) {
    if (int32_t(id) != kGainReduction && int32_t(id) != kGainReductionPeakHold)
        return EditController2Vu::valueToText(id, normalized, text);
    if (!values) return kResultFalse;
    char buffer[kTextUnits + 1] = {};
    std::snprintf(buffer, sizeof(buffer), "%.1f", normalizedToPlain(id, normalized));
    copyToHostText(buffer, text);
    return kResultOk;
}

tresult ChCompressorController::valueChanged(Binding::IValue2* value, int32_t id) {
    if (value == nullptr) return kInvalidArgument;
    const float x = value->getNormalized();
    if (Binding::IValue2* listed = valueOf(uint32_t(id))) listed->setNormalizedEx(x, false);
    if (id == CharacteristicsData::kThresholdId || id == CharacteristicsData::kRatioId) updateCurve(id, x);
    if (!applyingState && editHandler_ != nullptr) performEdit(ParamId(id), x);
    return kResultOk;
}

tresult ChCompressorController::getParameterIdFromFunctionName(const char* functionName, uint32_t& id) {
    return findFunctionName(kFunctionNames, int32_t(std::size(kFunctionNames)), functionName, id);
}

tresult ChCompressorController::getXmlRepresentationStream(const RepresentationInfo& info, IBStream* stream) {
    std::span<const ChCompressorCell> cells;
    if (std::strcmp(info.name, "Generic 2 Cells") == 0)
        cells = kChCompressorTwoCells;
    else if (std::strcmp(info.name, "Generic 4 Cells") == 0)
        cells = kAppSide ? std::span<const ChCompressorCell>(kChCompressorFourCellsApp)
                         : std::span<const ChCompressorCell>(kChCompressorFourCellsSynth);
    else if (std::strcmp(info.name, "Generic 8 Cells") == 0)
        cells = kChCompressorEightCells;
    else
        return kResultFalse;
    uint8_t classId[16] = {};
    kChCompressorControllerId.copyBytesTo(classId);
    XmlRepresentationHelper writer(info, PluginSetFactory::kVendor, kChCompressorPluginName, classId, stream);
    writer.startPage(kChCompressorPageName);
    for (const ChCompressorCell& cell : cells)
        writer.addCellWithLayer(cell.layerType, cell.parameterId, nullptr, nullptr);
    writer.endPage();
    return kResultOk;
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
