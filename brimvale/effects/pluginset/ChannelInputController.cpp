/*
 * Converts the channel input's parameters between normalized values, plain values and texts, and
 * keeps the editor's response curve in step with them. The constructor sets up the cut-off
 * mappings used by conversion and parsing; initialize adds the value objects and creates the
 * spectrum, and terminate releases it. Single changes reach the curve through updateCurve, from
 * the host by setNormalizedValue and from the editor by valueChanged, while a state load writes
 * the slopes into it directly. Without a spectrum, updateCurve and curve do nothing.
 */
#include "brimvale/effects/pluginset/ChannelInputController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/base/String.h"
#include "brimvale/effects/dsp/NoteTextToFrequency.h"
#include "brimvale/effects/pluginset/ChannelInputTable.h"
#include "brimvale/effects/pluginset/ControllerTexts.h"
#include "brimvale/effects/pluginset/PreFilterDataSpectrum.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/pluginset/PluginKmx.h"

namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

constexpr int32_t kGainId = 0;
constexpr int32_t kBypassId = 6;
constexpr int32_t kActiveId = 7;
constexpr int32_t kFastParamChangeId = 8;
constexpr int32_t kLowCutFrequencyId = 3;
constexpr int32_t kHighCutFrequencyId = 5;
constexpr int32_t kLowCutSlopeId = 9;
constexpr int32_t kHighCutSlopeId = 10;
constexpr double kMissingSlope = 2.0;
constexpr double kGainCentre = 0.5;
constexpr double kGainSnap = 0.001;
constexpr double kSwitchOn = 0.5;
constexpr double kNoteReferenceHz = 440.0;
constexpr double kKilo = 1000.0;
constexpr float kCurveScale = 0.8333333f; // 20 / 24: dB over the +-24 dB range
constexpr float kSmallestMagnitude = 1e-12f; // the curve shows -240 dB rather than minus infinity
constexpr int32_t kSlopeCount = 5;
constexpr int32_t kTextUnits = 127;
constexpr int32_t kStateMessage = 1;
constexpr const char* kSampleRateMessage = "sampleRate";

// Entries need not follow id order. The bypass, id 6, has no remote name.
constexpr FunctionName kFunctionNames[] = {
    {"IF:Gain", 0},    {"IF:PhaseInvert", 1}, {"IF:LCOn", 2},  {"IF:LCFreq", 3},
    {"IF:HCOn", 4},    {"IF:HCFreq", 5},      {"Eq:FastParamChange", 8},
    {"active", 7},     {"IF:LCSlope", 9},     {"IF:HCSlope", 10},
};

// Works by exclusion: an id not named here counts as a curve parameter, so a new parameter that
// should leave the curve alone has to be added to the test.
bool isCurveParameter(int32_t id) {
    return id != kBypassId && id != kActiveId && id != kFastParamChangeId;
}

bool isSlope(int32_t id) {
    return id == kLowCutSlopeId || id == kHighCutSlopeId;
}

} // namespace

FUnknown* ChannelInputController::create(void*) {
    return static_cast<IEditController*>(new ChannelInputController());
}

ChannelInputController::ChannelInputController()
    : EditController2(kChannelInputTable, kChannelInputRows, kChannelInputUnits, 1) {
    // Both mappings put the row's limits at 0 and 1 and kCutoffMidHz at normalized 0.5. The
    // subscripts 3 and 5 are row positions, so the table order has to keep matching the cut-off
    // ids.
    lowCutMapping.configure(0.0, 1.0, kChannelInputTable[3].minimum, kChannelInputTable[3].maximum, 0.5, kCutoffMidHz);
    highCutMapping.configure(0.0, 1.0, kChannelInputTable[5].minimum, kChannelInputTable[5].maximum, 0.5,
                             kCutoffMidHz);
}

tresult ChannelInputController::findInterface(const FUID& iid, void** obj) {
    if (iid == IParameterFunctionName::iid) return answerInterface(static_cast<IParameterFunctionName*>(this), obj);
    if (iid == IKMXEQGraphic::iid) return answerInterface(static_cast<IKMXEQGraphic*>(this), obj);
    return EditController2::findInterface(iid, obj);
}

tresult ChannelInputController::initialize(FUnknown* context) {
    const tresult result = EditController2::initialize(context);
    if (values) {
        // Only list and logarithmic rows are handled in this loop; rows of other types pass
        // through it untouched.
        for (const Descriptor& row : kChannelInputTable) {
            if (row.type == Descriptor::kTypeList)
                values->addStringListValue(int32_t(row.id), row.name, kSlopeTexts, int32_t(row.defaultValue),
                                           (row.flags & Descriptor::kAutomatable) != 0, float(row.defaultValue));
            else if (row.type == Descriptor::kTypeLogarithmic)
                addCutoffValue(row);
        }
        attachStringRepresentation();
    }
    // Each cut contributes its switch, frequency and slope: 2, 3, 9 for the low cut and 4, 5, 10
    // for the high cut. The list has to be filled before the spectrum is constructed from it.
    curveIds = {2, kLowCutFrequencyId, kLowCutSlopeId, 4, kHighCutFrequencyId, kHighCutSlopeId};
    // The null check keeps a repeated initialize from overwriting the pointer and losing the
    // reference it holds. The curve data is filled again either way.
    if (spectrum == nullptr) spectrum = new PreFilterDataSpectrum(curveIds, this);
    fillCurveData(*spectrum, curveIds);
    return result;
}

// The value object gets its own transformer, with the row's limits and the same middle frequency
// as the mappings, so that the editor and the conversions here agree on the middle position.
void ChannelInputController::addCutoffValue(const Descriptor& row) {
    Binding::IValue2* value =
        values->addFloatValue(int32_t(row.id), row.name, row.precision, (row.flags & Descriptor::kAutomatable) != 0,
                              false, float(row.minimum), float(row.maximum), float(row.defaultValue));
    attachLogTransformer(value, float(row.minimum), float(row.maximum), float(kCutoffMidHz));
}

tresult ChannelInputController::terminate() {
    // Clearing the pointer keeps a second terminate from releasing twice and lets later curve
    // calls take their null branches.
    if (spectrum != nullptr) {
        spectrum->release();
        spectrum = nullptr;
    }
    return EditController2::terminate();
}

// Accepts only the sample rate message, and only with a readable rate above zero. The rate goes
// straight to the spectrum and is not stored here, so it has an effect only while a spectrum
// exists.
tresult ChannelInputController::notify(IMessage* message) {
    if (message == nullptr || message->messageId() == nullptr) return kResultFalse;
    if (std::strcmp(message->messageId(), kSampleRateMessage) != 0) return kResultFalse;
    double rate = 0.0;
    IAttributeList* attributes = message->attributes();
    if (attributes == nullptr || attributes->getFloat("value", rate) != kResultOk || rate <= 0.0) return kResultFalse;
    if (spectrum != nullptr) spectrum->setSampleRate(rate);
    return kResultOk;
}

// ---- Texts and values

tresult ChannelInputController::valueToText(ParamId id, ParamValue normalized, char16_t text[128]) {
    if (!values) return kResultFalse;
    const Descriptor* row = parameterInfo.descriptorOf(id);
    // Switches, unknown ids and parameters without a special format are left to the base. What
    // remains is gain, the two cut-offs and the two slopes.
    if (row == nullptr || row->type == Descriptor::kTypeSwitch || (int32_t(id) != kGainId &&
                                                                   int32_t(id) != kLowCutFrequencyId &&
                                                                   int32_t(id) != kHighCutFrequencyId && !isSlope(int32_t(id))))
        return EditController2::valueToText(id, normalized, text);
    char buffer[kTextUnits + 1] = {};
    if (int32_t(id) == kLowCutFrequencyId || int32_t(id) == kHighCutFrequencyId) {
        const double hz = normalizedToPlain(id, normalized);
        // The branch is chosen before rounding: 440 reads 440.0Hz, 1234.5 reads 1235Hz, and 999.96
        // still takes the lower branch and reads 1000.0Hz.
        if (hz >= kKilo)
            std::snprintf(buffer, sizeof(buffer), "%dHz", int32_t(hz + 0.5));
        else
            std::snprintf(buffer, sizeof(buffer), "%.1fHz", hz);
    } else if (int32_t(id) == kGainId) {
        // The same snap as in setNormalizedValue, so the text matches the value that would be
        // stored: 0.5004 is shown as 0.5.
        if (std::fabs(normalized - kGainCentre) < kGainSnap) normalized = kGainCentre;
        // The row's own scale, without the mute floor of normalizedToPlain: the processor
        // mutes only at the row's minimum, so every gain above it is shown as it plays.
        const double dB = EditController2::normalizedToPlain(id, normalized);
        if (dB <= row->minimum)
            std::snprintf(buffer, sizeof(buffer), "-oodB");
        else
            std::snprintf(buffer, sizeof(buffer), "%.1fdB", dB);
    } else {
        // Adding 0.5 before the cast rounds to the nearest entry, so 1.6 gives index 2. The clamp
        // keeps the index inside the five slope texts.
        const int32_t index = std::clamp(int32_t(normalizedToPlain(id, normalized) + 0.5), 0, kSlopeCount - 1);
        std::snprintf(buffer, sizeof(buffer), "%s", kSlopeTexts[index]);
    }
    copyToHostText(buffer, text);
    return kResultOk;
}

// Parses cut-off texts as a number first, then looks for a kilo suffix, and tries a note name only
// when there is none. For example, "1,5k" becomes "1.5k", scans as 1.5 and ends as 1500 Hz. Other
// parameters and texts without a number go to the base.
tresult ChannelInputController::textToValue(ParamId id, const char16_t* text, ParamValue& normalized) {
    const bool cutoff = int32_t(id) == kLowCutFrequencyId || int32_t(id) == kHighCutFrequencyId;
    if (!cutoff || text == nullptr) return EditController2::textToValue(id, text, normalized);
    String scanned(text);
    const int comma = scanned.findNext(0, u',');
    if (comma >= 0) scanned.setChar16(comma, u'.');
    double hz = 0.0;
    if (!scanned.scanFloat(hz, 0, true)) return EditController2::textToValue(id, text, normalized);
    // The search starts at index 1, since a number has to stand before the suffix. Only the
    // lower-case letter is looked for.
    const int kilo = scanned.findNext(1, u'k');
    if (kilo >= 1) {
        hz *= kKilo;
    } else {
        // The note is read from the original text, not from the copy with the replaced comma. A
        // positive frequency replaces the scanned number, a result below kNoteTextNotALetter
        // rejects the text, and anything else keeps the number as hertz.
        String note(text);
        const double noteHz = BRIMVALE_DSP_NAMESPACE::noteTextToFrequency(note, false, kNoteReferenceHz);
        if (noteHz > 0.0)
            hz = noteHz;
        else if (noteHz < BRIMVALE_DSP_NAMESPACE::kNoteTextNotALetter)
            return kResultFalse;
    }
    const SkewMapping& mapping = int32_t(id) == kLowCutFrequencyId ? lowCutMapping : highCutMapping;
    // A frequency typed outside the row's range still gives a normalized value from 0 to 1.
    normalized = std::clamp(mapping.toNormalizedClamped(hz), 0.0, 1.0);
    return kResultOk;
}

ParamValue ChannelInputController::normalizedToPlain(ParamId id, ParamValue normalized) {
    // The threshold is rounded to float because setNormalizedValue stores floats; a gain set
    // exactly to the threshold and read back still compares as muted.
    if (int32_t(id) == kGainId && normalized <= ParamValue(float(kMuteNormalized))) return kMutePlain;
    if (int32_t(id) == kLowCutFrequencyId) return lowCutMapping.toPlain(normalized);
    if (int32_t(id) == kHighCutFrequencyId) return highCutMapping.toPlain(normalized);
    return EditController2::normalizedToPlain(id, normalized);
}

// The mute has no branch of its own here: a plain gain of -999.9 goes to the base like every other
// gain.
ParamValue ChannelInputController::plainToNormalized(ParamId id, ParamValue plain) {
    if (int32_t(id) == kLowCutFrequencyId) return lowCutMapping.toNormalizedClamped(plain);
    if (int32_t(id) == kHighCutFrequencyId) return highCutMapping.toNormalizedClamped(plain);
    return EditController2::plainToNormalized(id, plain);
}

// The value is stored before the dependents are told, so that they read the new one when they
// respond.
void ChannelInputController::updateCurve(int32_t id, float normalized) {
    if (spectrum == nullptr || !isCurveParameter(id)) return;
    spectrum->setValueForId(id, normalized);
    spectrum->changed(id);
}

// The direction from host to editor: the value object and the curve receive the same float, and no
// edit is sent from here. Gains within 0.001 of the centre snap to exactly 0.5.
tresult ChannelInputController::setNormalizedValue(ParamId id, ParamValue normalized) {
    if (!values) return kResultFalse;
    if (int32_t(id) == kGainId && std::fabs(normalized - kGainCentre) < kGainSnap) normalized = kGainCentre;
    Binding::IValue2* value = valueOf(id);
    if (value == nullptr) return kResultFalse;
    value->setNormalizedEx(float(normalized), false);
    updateCurve(int32_t(id), float(normalized));
    return kResultOk;
}

// The direction from editor to host. The value passed in may be another object than the one listed
// under the id, so its position is copied across first. No edit is sent while a state is being
// applied; otherwise loading would reach the host as user edits.
tresult ChannelInputController::valueChanged(Binding::IValue2* value, int32_t id) {
    if (value == nullptr) return kInvalidArgument;
    const float x = value->getNormalized();
    if (Binding::IValue2* listed = valueOf(uint32_t(id))) listed->setNormalizedEx(x, false);
    updateCurve(id, x);
    if (!applyingState && editHandler_ != nullptr) performEdit(ParamId(id), x);
    return kResultOk;
}

void ChannelInputController::applyStateRecords(IBStream* stream, int32_t count) {
    const bool project = PluginKmx::isProjectStateStream(stream);
    Binding::IValue2* fast = valueOf(kFastParamChangeId);
    const float keptFast = fast != nullptr ? fast->getFloatValue() : 0.0f;
    // The slopes are preset before the records are read: a record in the state overwrites them,
    // and a state without one leaves list index 2 in place.
    for (int32_t slope : {kLowCutSlopeId, kHighCutSlopeId})
        if (Binding::IValue2* value = valueOf(uint32_t(slope))) value->setValueEx(int32_t(kMissingSlope), false);
    EditController2::applyStateRecords(stream, count);
    if (spectrum != nullptr) {
        // The slopes are pushed explicitly because the presets above bypass updateCurve. A single
        // change message then covers the whole load.
        for (int32_t slope : {kLowCutSlopeId, kHighCutSlopeId})
            if (Binding::IValue2* value = valueOf(uint32_t(slope))) spectrum->setValueForId(slope, value->getNormalized());
        spectrum->changed(kStateMessage);
    }
    // A project restores its own FastParamChange; for any other stream the value saved before the
    // load is put back.
    if (!project && fast != nullptr) fast->setFloatValue(keptFast, false);
}

// ---- Remote function names

tresult ChannelInputController::getParameterIdFromFunctionName(const char* functionName, uint32_t& id) {
    return findFunctionName(kFunctionNames, int32_t(std::size(kFunctionNames)), functionName, id);
}

// ---- Response curve

int32_t ChannelInputController::pointCount() {
    return PreFilterDataSpectrum::kPointCount;
}

tresult ChannelInputController::gainRange(float& minimum, float& maximum) {
    minimum = -kCurveGainRangeDb;
    maximum = kCurveGainRangeDb;
    return kResultOk;
}

tresult ChannelInputController::frequencyRange(float& minimum, float& maximum) {
    minimum = kCurveLowestHz;
    maximum = kCurveHighestHz;
    return kResultOk;
}

tresult ChannelInputController::curve(int32_t count, float* out) {
    // Reports success but leaves the caller's buffer as it was when there is no spectrum.
    if (spectrum == nullptr || out == nullptr) return kResultOk;
    spectrum->computeMagnitudes(out, count);
    // Converts in place to a fraction of the 24 dB range: magnitude 1 gives 0, 10 gives about
    // 0.833, and the floor of 1e-12 gives about -10. Results are not limited to the range from -1
    // to 1.
    for (int32_t k = 0; k < count; ++k)
        out[k] = std::log10(std::max(out[k], kSmallestMagnitude)) * kCurveScale;
    return kResultOk;
}

} // namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE
