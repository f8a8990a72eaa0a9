/*
 * Keeps the curve data, the bound values and the reduction display of a compressor controller
 * consistent. Threshold and ratio pass through the curve, and the bound value takes what the curve
 * stored. An incoming gain reduction only sets a target, which onIdle approaches step by step. The
 * curve object exists from initialize to terminate, and the methods that use it tolerate its
 * absence.
 */
#include "brimvale/effects/pluginset/CompressorControllerBase.h"

#include <cmath>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/effects/pluginset/CharacteristicsData.h"
#include "brimvale/effects/pluginset/CompressorTable.h"
#include "brimvale/effects/pluginset/MeterRows.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

constexpr int32_t kResetMaximumId = 42;
constexpr double kOn = 0.5;

} // namespace

CompressorControllerBase::CompressorControllerBase(const Descriptor* table, int32_t count,
                                                   const std::vector<Descriptor>& meters)
    : ReductionDisplayController(table, count, meters.data(), int32_t(meters.size()), kCompressorUnits, 2) {
    setInputMeterRange(kCompressorFirstInputMeter, kMeterChannels, kCompressorInputMax);
    setOutputMeterRange(kCompressorFirstOutputMeter, kMeterChannels, kCompressorOutputMax);
}

tresult CompressorControllerBase::initialize(FUnknown* context) {
    const tresult result = ReductionDisplayController::initialize(context);
    // A repeated initialize keeps the existing object, and with it the single reference that
    // terminate releases; the values are filled in again either way.
    if (curve == nullptr) curve = new CharacteristicsData(this);
    fillCurveData(*curve, {CharacteristicsData::kThresholdId, CharacteristicsData::kRatioId});
    return result;
}

tresult CompressorControllerBase::terminate() {
    if (curve != nullptr) {
        curve->release();
        curve = nullptr;
    }
    return ReductionDisplayController::terminate();
}

// Reads the value back after setting it, so that the bound value matches the curve even if the
// curve stored something different. If the curve does not answer for the id, the bound value stays
// as it was.
void CompressorControllerBase::updateCurve(int32_t id, float normalized) {
    if (curve == nullptr) return;
    curve->setValueForId(id, normalized);
    curve->changed(id);
    float stored = 0.0f;
    if (curve->valueForId(id, stored))
        if (Binding::IValue2* value = valueOf(uint32_t(id))) value->setNormalizedEx(stored, false);
}

tresult CompressorControllerBase::setNormalizedValue(ParamId id, ParamValue normalized) {
    const auto n = int32_t(id);
    if (n == CharacteristicsData::kThresholdId || n == CharacteristicsData::kRatioId) {
        Binding::IValue2* value = valueOf(id);
        if (value == nullptr) return kResultFalse;
        // Differences up to 1e-6 count as equal, which spares the curve's views an update for mere
        // float rounding of the host's double.
        if (std::fabs(double(value->getNormalized()) - normalized) > kCurveTolerance)
            updateCurve(n, float(normalized));
        return kResultOk;
    }
    if (n == kGainReduction) {
        // The bound value is left alone here; only onIdle moves the display.
        target = float(normalized);
        return kResultOk;
    }
    const tresult result = ReductionDisplayController::setNormalizedValue(id, normalized);
    // Runs after the base call because it reads the reset value back from its binding. Exactly 0.5
    // does not reset; above it the held maximum returns to 1, which means no reduction.
    if (n == kResetMaximumId) {
        Binding::IValue2* reset = valueOf(id);
        Binding::IValue2* maximum = valueOf(uint32_t(kGainReductionMax));
        if (reset != nullptr && maximum != nullptr && reset->getNormalized() > kOn)
            maximum->setNormalizedEx(1.0f, false);
    }
    return result;
}

void CompressorControllerBase::onIdle() {
    // Only the target changes, so the display returns through its usual motion.
    if (resetsWhenMetersStop() && !metersProcessing()) target = 1.0f;
    moveDisplayTowardTarget(kGainReduction);
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
