/*
 * Routes the compressor's value changes to the curve, the host and the processor. A changed bound
 * value arrives in valueChanged, which stores it, refreshes the curve where needed and then
 * reports an edit or, for Live, messages the processor and asks for a restart. Values set by id
 * arrive in setNormalizedValue, which reports no edit here. onIdle derives the scaled reduction
 * from the displayed one once the base has moved it, so both follow the same motion.
 */
#include "brimvale/effects/pluginset/CompressorController.h"

#include <cmath>
#include <cstdio>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/effects/pluginset/CharacteristicsData.h"
#include "brimvale/effects/pluginset/CompressorTable.h"
#include "brimvale/effects/pluginset/ControllerTexts.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/kmx/IEditHandler.h"
#include "brimvale/sdk/pluginset/PeerMessage.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

constexpr double kOn = 0.5;
constexpr int32_t kTextUnits = 127;
constexpr const char* kChangeLatencyMessage = "changeLatency";
constexpr float kScaledDecibels = 0.98f;
constexpr float kFirstBendDb = -0.68736106f;
constexpr float kFirstBendSlope = 0.8f;
constexpr float kSecondBendDb = -7.7694526f;
constexpr float kSecondBendSlope = 0.4f;

} // namespace

FUnknown* CompressorController::create(void*) {
    return static_cast<IEditController*>(new CompressorController());
}

CompressorController::CompressorController()
    : CompressorControllerBase(kCompressorPluginTable, kCompressorPluginRows, compressorMeterRows()) {}

tresult CompressorController::initialize(FUnknown* context) {
    const tresult result = CompressorControllerBase::initialize(context);
    // Read after the base has initialized, so that valueChanged later compares against the value
    // the table starts with.
    if (Binding::IValue2* value = valueOf(kLiveId)) live = value->getNormalized() >= kOn;
    return result;
}

// Takes the input as a linear gain and bends it in decibels. The second bend tests the level that
// is already bent, so beyond it the slopes multiply to 0.32. An input of 0.5 is -6.02 dB, becomes
// -5.90, then -4.86, and returns about 0.572. An input of 0.1 goes from -20 to -19.6, -15.82 and
// -10.99 dB and returns about 0.282.
float CompressorController::scaledReduction(float shown) {
    // Zero has no finite logarithm, so it maps straight to 0.
    if (shown <= 0.0f) return 0.0f;
    float c = 20.0f * std::log10(shown) * kScaledDecibels;
    if (c < kFirstBendDb) c = (c - kFirstBendDb) * kFirstBendSlope + kFirstBendDb;
    if (c < kSecondBendDb) c = (c - kSecondBendDb) * kSecondBendSlope + kSecondBendDb;
    return std::pow(10.0f, c * 0.05f);
}

void CompressorController::onIdle() {
    CompressorControllerBase::onIdle();
    if constexpr (kCompressorHasScaledReduction) {
        Binding::IValue2* shown = valueOf(uint32_t(kGainReduction));
        Binding::IValue2* scaled = valueOf(uint32_t(kGainReductionScaled));
        if (shown != nullptr && scaled != nullptr)
            scaled->setNormalizedEx(scaledReduction(shown->getNormalized()), false);
    }
}

tresult CompressorController::valueToText(ParamId id, ParamValue normalized, char16_t text[128]) {
    if (int32_t(id) != kGainReduction && int32_t(id) != kGainReductionPeakHold)
        return EditController2Vu::valueToText(id, normalized, text);
    if (!values) return kResultFalse;
    char buffer[kTextUnits + 1] = {};
    std::snprintf(buffer, sizeof(buffer), "%.1f", halfDecibelGrid(normalizedToPlain(id, normalized)));
    copyToHostText(buffer, text);
    return kResultOk;
}

void CompressorController::showHighRatio(bool on) {
    CharacteristicsData* curve = curveData();
    if (curve == nullptr) return;
    curve->setHighRatio(on);
    curve->changed(kHighRatioId);
}

tresult CompressorController::setNormalizedValue(ParamId id, ParamValue normalized) {
    if (int32_t(id) == kHighRatioId) showHighRatio(normalized >= kOn);
    return CompressorControllerBase::setNormalizedValue(id, normalized);
}

tresult CompressorController::valueChanged(Binding::IValue2* value, int32_t id) {
    if (value == nullptr) return kInvalidArgument;
    const float x = value->getNormalized();
    // Stored first; for threshold and ratio, updateCurve then replaces it with the value the curve
    // holds.
    if (Binding::IValue2* listed = valueOf(uint32_t(id))) listed->setNormalizedEx(x, false);
    if (id == CharacteristicsData::kThresholdId || id == CharacteristicsData::kRatioId) updateCurve(id, x);
    if (id == kHighRatioId) showHighRatio(x >= kOn);
    if (id == kLiveId) {
        const bool on = x >= kOn;
        // A repeated value on the same side of 0.5 must not trigger another restart.
        if (on != live) {
            live = on;
            // The message goes out before the restart request, so the processor is told of the
            // switch before the host is asked to act on the latency.
            sendPeerMessage(*this, kChangeLatencyMessage,
                            [&](IAttributeList& a) { a.setFloat("latency", on ? 1.0 : 0.0); }, kResultOk);
            if (editHandler_ != nullptr) editHandler_->restart(kLatencyChanged);
        }
        return kResultOk;
    }
    // Without the applyingState test, values set while a state is applied would go back to the
    // host as edits.
    if (!applyingState && editHandler_ != nullptr) performEdit(ParamId(id), x);
    return kResultOk;
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
