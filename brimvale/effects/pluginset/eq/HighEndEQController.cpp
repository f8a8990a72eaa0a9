/*
 * Keeps the EQ's normalized values and carries changes on to the response curve, the four band
 * sub-controllers and, where they count as edits, the host. Host and processor changes enter
 * through setNormalizedValue, view edits through valueChanged, and a stored state through
 * applyStateRecords, which passes each accepted record on to valueChanged with applyingState set.
 * That flag holds back edit reports and the reset and invert commands. The curve exists from
 * initialize to terminate, so the paths that use it check for null first.
 */
#include "brimvale/effects/pluginset/eq/HighEndEQController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/base/IBStreamer.h"
#include "brimvale/effects/pluginset/WideText.h"
#include "brimvale/effects/pluginset/eq/EqBandController.h"
#include "brimvale/effects/pluginset/eq/EqBandDataSpectrum.h"
#include "brimvale/effects/pluginset/eq/EqBandTables.h"
#include "brimvale/effects/pluginset/eq/EqValueText.h"
#include "brimvale/effects/pluginset/eq/HighEndEQTable.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/pluginset/PluginKmx.h"

namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

constexpr double kOn = 0.5;
constexpr int32_t kOutputGainId = 16;
constexpr int32_t kLastBandId = 18;
constexpr int32_t kAutoGainId = 38;
constexpr int32_t kLastInvertId = 61;
constexpr int32_t kIdsPerBand = 4;
constexpr const char* kSpectraMessage = "spectra";
constexpr const char* kSampleRateMessage = "sampleRate";
constexpr const char* kMeterFormat = "%.1f";

bool isInvertId(int32_t id) {
    return id >= kFirstInvertId && id <= kLastInvertId;
}

bool isOutputMeterId(int32_t id) {
    return (id >= kFirstOutputMeterId && id < kFirstOutputMeterId + kOutputMeterCount) || id == kOutputMaxLevelId;
}

} // namespace

FUnknown* HighEndEQController::create(void*) {
    return static_cast<IEditController*>(new HighEndEQController());
}

HighEndEQController::HighEndEQController()
    : EditController2Vu(kEQTable, kEQRows, kEQMeterTable, kEQMeterRows, kEQUnits, kEQUnitRows) {
    setOutputMeterRange(kFirstOutputMeterId, kOutputMeterCount, kOutputMaxLevelId);
}

HighEndEQController::~HighEndEQController() {
    if (curve != nullptr) curve->release();
}

tresult HighEndEQController::initialize(FUnknown* context) {
    const tresult result = EditController2Vu::initialize(context);
    if (values) {
        EqValueText::addBandValues(*values, kEQTable, kEQRows, kMainTypeTexts);
        attachStringRepresentation();
    }
    curveIds = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, kShowSpectrumId};
    if (curve == nullptr) {
        curve = new EqBandDataSpectrum(kCurveBands, kCurvePoints, int32_t(curveIds.size()), curveIds, kEQTable, kEQRows,
                                       this, kSpectrumValues);
        if (values) fillCurveData(*curve, curveIds);
    }
    return result;
}

tresult HighEndEQController::terminate() {
    subControllers.terminateAll();
    if (curve != nullptr) {
        curve->release();
        curve = nullptr;
    }
    return EditController2Vu::terminate();
}

tresult HighEndEQController::notify(IMessage* message) {
    const char* id = message != nullptr ? message->messageId() : nullptr;
    const bool spectra = id != nullptr && std::strcmp(id, kSpectraMessage) == 0;
    const bool rate = id != nullptr && std::strcmp(id, kSampleRateMessage) == 0;
    if (!spectra && !rate) return EditController2Vu::notify(message);
    IAttributeList* attributes = message->attributes();
    // Once recognised, a message counts as handled even if nothing can be done with it: no
    // attributes, no curve or a missing value all answer kResultOk and change nothing.
    if (attributes == nullptr || curve == nullptr) return kResultOk;
    if (spectra) {
        const void* data = nullptr;
        uint32_t size = 0;
        if (attributes->getBinary("binary", data, size) != kResultOk) return kResultOk;
        curve->copyPoints(static_cast<const float*>(data), int32_t(size / sizeof(float)));
        update(curve, EqBandDataSpectrum::kSpectraMessage);
        curve->deferUpdate(EqBandDataSpectrum::kSpectraMessage);
        return kResultOk;
    }
    double sampleRate = 0.0;
    if (attributes->getFloat("value", sampleRate) != kResultOk) return kResultOk;
    curve->setSampleRate(sampleRate);
    update(curve, EqBandDataSpectrum::kSampleRateMessage);
    curve->deferUpdate(EqBandDataSpectrum::kSampleRateMessage);
    return kResultOk;
}

void HighEndEQController::update(FUnknown* changed, int32_t message) {
    // Changes of objects other than the curve belong to the base. For the curve the message is a
    // parameter id, and one that has no value here or that the curve does not hold is dropped.
    if (curve == nullptr || changed != static_cast<FUnknown*>(curve)) {
        EditController2Vu::update(changed, message);
        return;
    }
    float stored = 0.0f;
    Binding::IValue2* value = valueOf(uint32_t(message));
    if (value == nullptr || !curve->hasId(message) || !curve->valueForId(message, stored)) return;
    value->setNormalizedEx(stored, false);
    copyToSubControllers(value);
}

void HighEndEQController::updateCurve(int32_t id, float normalized) {
    if (curve == nullptr) return;
    // The curve must take the value first: update reads it back from there into the controller's
    // value and the bands. The deferred call then serves the views.
    curve->setValue(id, normalized);
    update(curve, id);
    curve->deferUpdate(id);
}

// ---- Texts and mappings

tresult HighEndEQController::valueToText(ParamId id, ParamValue normalized, char16_t text[128]) {
    if (!values) return kResultFalse;
    if (isOutputMeterId(int32_t(id))) {
        char buffer[32] = {};
        // The maximum arrives as a linear level and not on the dB range of its row: 1.0 shows as
        // 0.0 and 0.5 as -6.0. The channel meters are converted by their rows.
        const double shown = int32_t(id) == kOutputMaxLevelId ? 20.0 * std::log10(normalized)
                                                               : parameterInfo.denormalize(id, normalized);
        std::snprintf(buffer, sizeof(buffer), kMeterFormat, shown);
        copyWideText(buffer, text);
        return kResultOk;
    }
    EqValueText::valueToText(parameterInfo, kMainTypeTexts, id, normalized, text);
    return kResultOk;
}

tresult HighEndEQController::textToValue(ParamId id, const char16_t* text, ParamValue& normalized) {
    return EqValueText::textToValue(parameterInfo, id, text, normalized);
}

ParamValue HighEndEQController::normalizedToPlain(ParamId id, ParamValue normalized) {
    return EqValueText::toPlain(parameterInfo, id, normalized);
}

ParamValue HighEndEQController::plainToNormalized(ParamId id, ParamValue plain) {
    return EqValueText::toNormalized(parameterInfo, id, plain);
}

// ---- Values from host, processor and views

tresult HighEndEQController::setNormalizedValue(ParamId paramId, ParamValue normalized) {
    const int32_t id = int32_t(paramId);
    if (!values) return kResultFalse;
    Binding::IValue2* value = valueOf(paramId);
    if (value == nullptr) return kResultFalse;
    if (isOutputMeterId(id)) return EditController2Vu::setNormalizedValue(paramId, normalized);
    value->setNormalizedEx(float(normalized), false);
    copyToSubControllers(value);
    float stored = 0.0f;
    // Only values above 0.5 fire the command, so the switch returning to 0 does not invert the
    // gain a second time. Exactly 0.5 does nothing here, though it turns the spectrum on.
    if (isInvertId(id)) {
        if (normalized > kOn) invertBandGain(id);
    } else if (id <= kLastBandId && id != kOutputGainId) {
        // The comparison uses the curve's copy, because the controller's own value was overwritten
        // above and no longer shows a difference. An unchanged value, such as a host echoing an
        // edit, causes no further curve update.
        if (curve != nullptr && curve->valueForId(id, stored) && stored != float(normalized))
            updateCurve(id, float(normalized));
    } else if (id == kShowSpectrumId) {
        spectrumShown = normalized >= kOn ? 1 : 0;
        updateCurve(id, float(normalized));
    } else if (id == kResetId && normalized > kOn) {
        inEditGroup(&HighEndEQController::resetBands);
    }
    return kResultOk;
}

tresult HighEndEQController::valueChanged(Binding::IValue2* value, int32_t id) {
    if (value == nullptr) return kInvalidArgument;
    const float normalized = value->getNormalized();
    // A band can hand in a value object of its own, so the controller's copy is brought level;
    // when both are the same object there is nothing to write.
    if (Binding::IValue2* own = valueOf(uint32_t(id)); own != nullptr && own != value)
        own->setNormalizedEx(normalized, false);
    if (id == kShowSpectrumId) {
        spectrumShown = normalized >= kOn ? 1 : 0;
        updateCurve(id, normalized);
    } else if (id == kResetId && normalized > kOn) {
        // A stored command is no edit: loading a state never resets the bands.
        if (!applyingState) inEditGroup(&HighEndEQController::resetBands);
    } else if (id != kOutputGainId && id != kAutoGainId && id != kBypassId) {
        // Nor does it invert a gain again on every load.
        if (isInvertId(id) && normalized > kOn && !applyingState) invertBandGain(id);
        updateCurve(id, normalized);
    }
    // Runs after the commands, so the host hears of an inverted or reset gain before the switch
    // that caused it. Only the value is reported; begin and end are not sent from here.
    if (!applyingState && editHandler_ != nullptr) performEdit(ParamId(id), normalized);
    return kResultOk;
}

void HighEndEQController::applyStateRecords(IBStream* stream, int32_t count) {
    if (!values || stream == nullptr) return;
    applyingState = true;
    // Works as a tick list of table rows. A row leaves it with its first matching record, so a
    // second record with the same id is ignored.
    std::vector<int32_t> pending = indexList;
    IBStreamer streamer(stream);
    for (int32_t r = 0; r < count / PluginKmx::kStateLengthUnit; ++r) {
        char name[BRIMVALE_DSP_NAMESPACE::ParameterEntry::kNameBytes];
        streamer.readRaw(name, sizeof(name));
        int32_t id = 0;
        double stored = 0.0;
        streamer.readInt32(id);
        streamer.readDouble(stored);
        auto match = std::find_if(pending.begin(), pending.end(), [&](int32_t index) {
            const Descriptor* row = parameterInfo.descriptorAt(index);
            return row != nullptr && int32_t(row->id) == id;
        });
        Binding::IValue2* value = valueOf(uint32_t(id));
        // The whole record has been read by now, so skipping an unknown or repeated id leaves the
        // stream at the start of the next one.
        if (match == pending.end() || value == nullptr) continue;
        const Descriptor* row = parameterInfo.descriptorAt(*match);
        const int32_t kind = row->type;
        pending.erase(match);
        const auto checked = row->storedValue(stored);
        if (!checked) continue;
        stored = *checked;
        // Stored values are plain, not normalized. Whole-number kinds are rounded by adding 0.5
        // and cutting off, so 2.9999 becomes 3, which suits rows that start at 0. Frequencies go
        // through the skewed mapping, where 1000 Hz becomes 0.5; the remaining rows take the value
        // as it is.
        if (kind == Descriptor::kTypeInteger || kind == Descriptor::kTypeSwitch || kind == Descriptor::kTypeList)
            value->setValueEx(int32_t(stored + 0.5), false);
        else if (isFrequencyId(id))
            value->setNormalizedEx(float(plainToNormalized(ParamId(id), stored)), false);
        else
            value->setFloatValue(float(stored), false);
        copyToSubControllers(value);
        // Also for a band's value: the curve follows the loaded state.
        valueChanged(value, id);
    }
    applyingState = false;
}

void HighEndEQController::fillCurveData(CurveData& target, const std::vector<int32_t>& ids) {
    auto* spectrum = dynamic_cast<EqBandDataSpectrum*>(&target);
    if (spectrum == nullptr) {
        EditController2Vu::fillCurveData(target, ids);
        return;
    }
    for (int32_t id : ids)
        if (Binding::IValue2* value = valueOf(uint32_t(id))) spectrum->setValue(id, value->getNormalized());
}

// ---- Commands

void HighEndEQController::inEditGroup(void (HighEndEQController::*action)()) {
    // The member function runs between the two calls, so each begin, perform and end it sends
    // falls inside one group. A reset reports eighteen edits this way: four for each band and two
    // type lists.
    beginEditGroup();
    (this->*action)();
    endEditGroup();
}

void HighEndEQController::applyCommandValue(int32_t id, double normalized) {
    Binding::IValue2* value = valueOf(uint32_t(id));
    if (value == nullptr) return;
    value->setNormalizedEx(float(normalized), false);
    copyToSubControllers(value);
    if (curve != nullptr && curve->hasId(id)) updateCurve(id, float(normalized));
    if (applyingState) return;
    beginEdit(ParamId(id));
    performEdit(ParamId(id), value->getNormalized());
    endEdit(ParamId(id));
}

void HighEndEQController::resetBands() {
    for (int32_t band = 0; band < kBandTableCount; ++band) {
        const int32_t on = band * kIdsPerBand;
        // Gain goes first, so each band is already at 0 dB when its frequency and Q move. For band
        // 2 the order is 6, 5, 7 and then 4, the on switch. The result of descriptorOf is used
        // unchecked: every id built here needs a row in the table.
        for (int32_t id : {on + 2, on + 1, on + 3})
            applyCommandValue(id, plainToNormalized(ParamId(id), parameterInfo.descriptorOf(uint32_t(id))->defaultValue));
        applyCommandValue(on, 0.0);
    }
    // The type lists lie outside the four-per-band scheme. Output gain, auto gain and bypass keep
    // their values through a reset.
    for (int32_t id : {17, 18})
        applyCommandValue(id, plainToNormalized(ParamId(id), parameterInfo.descriptorOf(uint32_t(id))->defaultValue));
}

void HighEndEQController::invertBandGain(int32_t id) {
    // Id 60 is the third switch: (60 - 58) * 4 + 2 = 10, the gain of band 3. Negating in dB turns
    // +6 into -6, and as the row runs from -24 to 24 the result stays in range.
    const int32_t gainId = (id - kFirstInvertId) * kIdsPerBand + 2;
    const double dB = normalizedToPlain(ParamId(gainId), normalizedValue(ParamId(gainId)));
    applyCommandValue(gainId, plainToNormalized(ParamId(gainId), -dB));
}

// ---- Views and sub-controllers

tresult HighEndEQController::setEditHandler(IEditHandler* handler) {
    subControllers.setEditHandlerForAll(handler);
    return EditController2Vu::setEditHandler(handler);
}

void* HighEndEQController::createView(const char*) {
    for (int32_t i = 0; values && i < values->count(); ++i)
        copyToSubControllers(values->at(i));
    return nullptr;
}

tresult HighEndEQController::acceptsViewTemplate(const char* name) {
    return name != nullptr && std::strcmp(name, kBandViewTemplate) == 0 ? kResultOk : kNotImplemented;
}

tresult HighEndEQController::subController(const char* name, EqBandController*& result) {
    for (int32_t band = 0; name != nullptr && band < kBandTableCount; ++band) {
        if (std::strcmp(name, kBandNames[band]) != 0) continue;
        EditController2* found = subControllers.find(name);
        // Later requests for the same name get the same object. A new band is initialized and
        // given the edit handler, if there is one, before it joins the list that terminate shuts
        // down.
        if (found == nullptr) {
            auto* made = new EqBandController(band, this);
            made->initialize(hostContext());
            if (editHandler_ != nullptr) made->setEditHandler(editHandler_);
            subControllers.add(name, made);
            found = made;
        }
        result = static_cast<EqBandController*>(found);
        return kResultOk;
    }
    return kResultFalse;
}

} // namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE
