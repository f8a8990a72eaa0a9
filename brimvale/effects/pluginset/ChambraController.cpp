/*
 * Builds the reverb's host-side values and turns them into text, plain numbers and host edits.
 * Logarithmic rows get values with a curve attached, and setNormalizedOn hides the difference
 * between these and ordinary values. States and older preset texts end in that same method while
 * applyingState is set, which keeps valueChanged from reporting loaded values to the host as
 * edits. The value list comes from the host's class factory, so initialize has to obtain that
 * factory first; without it the list stays null and the methods that need it return early.
 */
#include "brimvale/effects/pluginset/ChambraController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/base/Binding/IValueTransformTarget.h"
#include "brimvale/base/IBStream.h"
#include "brimvale/base/IBStreamer.h"
#include "brimvale/effects/pluginset/Chambra.h"
#include "brimvale/effects/pluginset/ChambraAcc.h"
#include "brimvale/effects/pluginset/ChambraKmx.h"
#include "brimvale/effects/pluginset/ChambraPresetText.h"
#include "brimvale/effects/pluginset/ChambraTables.h"
#include "brimvale/effects/pluginset/ChambraUnitData.h"
#include "brimvale/effects/pluginset/ChambraValueMapping.h"
#include "brimvale/effects/pluginset/EffectTexts.h"
#include "brimvale/effects/pluginset/ExpTransformer.h"
#include "brimvale/effects/pluginset/PowTransformer.h"
#include "brimvale/sdk/host/AudioFloatTransformerValue.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IHostClasses.h"
#include "brimvale/sdk/host/IIdleHandler.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/kmx/IProgramListData.h"
#include "brimvale/sdk/kmx/ModuleContext.h"
#include "brimvale/sdk/pluginset/PluginKmx.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

constexpr const char* kDefaultFormat = "%.1f";
constexpr const char* kMeterFormat = "%.1f";
constexpr double kSwitchThreshold = 0.5;
constexpr int32_t kStateSkipBytes = 16;
constexpr int32_t kBigEndian = 1;
// Has to stay equal to ChambraAcc::kShortStateLength, so that controller and accessor recognise
// the same states.
constexpr int32_t kShortState = 3640;


/** The row's format, or the default when it has none. */
std::string formatOf(const Param::ParameterDescriptor& d) {
    // The bounded length matters because a format that fills its array has no terminating zero.
    std::string format(d.format, strnlen(d.format, sizeof(d.format)));
    return format.empty() ? kDefaultFormat : format;
}

// The upper bound is exclusive: the peak meter, kMaxMeterId, is not covered, and callers that mean
// it test for it separately.
bool isMeter(ParamId id) {
    return id >= uint32_t(ChambraTables::kFirstMeterId) && id < uint32_t(ChambraTables::kMaxMeterId);
}

} // namespace

ChambraController::ChambraController() : ChambraController(ChambraTables::parameters(), ChambraTables::kParameterCount) {}

// The unit data gets two callbacks that capture this controller, so program and bank texts it
// passes on arrive in the same import methods that notify uses. They must not be called once the
// controller is gone. meterRows is kept so that parameterCount can leave the meters out.
ChambraController::ChambraController(const Descriptor* table, int32_t count)
    : EditController2Vu(table, count, ChambraTables::meters(), ChambraTables::kMeterCount, ChambraTables::units(),
                        ChambraTables::kUnitCount),
      unitData(new ChambraUnitData([this](const char* d, int32_t n) { importProgramText(d, n); },
                                   [this](const char* d, int32_t n) { importBankText(d, n); })),
      meterRows(ChambraTables::kMeterCount) {
    setOutputMeterRange(ChambraTables::kFirstMeterId, ChambraTables::kMeterChannels, ChambraTables::kMaxMeterId);
}

ChambraController::~ChambraController() {
    unitData->release();
}

tresult ChambraController::findInterface(const FUID& iid, void** obj) {
    // Decided before anything else is asked, since a base class could still answer for an
    // interface this build does not offer.
    const bool withheld = (!ChambraKmx::kReadsOlderPresets && iid == IProgramListData::iid) ||
                          (!kOffersIdleHandler && iid == IIdleHandler::iid);
    if (withheld) {
        if (obj != nullptr) *obj = nullptr;
        return kNoInterface;
    }
    // Program list data is answered by the separate unit data object, not by the controller
    // itself.
    if (iid == IProgramListData::iid) return unitData->findInterface(iid, obj);
    return EditController2Vu::findInterface(iid, obj);
}

// ---- Values

tresult ChambraController::initialize(FUnknown* context) {
    // The qualified call goes straight to EditController, past EditController2Vu. The host classes
    // come next because buildChambraValues cannot create its list without them, and the meters are
    // set up after the parameter rows. The base result is returned whatever the later steps
    // achieve.
    const tresult result = EditController::initialize(context);
    if constexpr (kAppSide)
        acquireHostClassFactory(context);
    else if (moduleHostClasses() == nullptr)
        prepareHostServices(context);
    buildChambraValues();
    setupMeters();
    return result;
}

void ChambraController::buildChambraValues() {
    if (!values) {
        // Leaves values null; parameterCount then answers 0, and the text and state methods check
        // for it.
        if (hostClasses() == nullptr) return;
        values = std::make_unique<ControllerValueList>(hostClasses(), nullptr);
    }
    values->setOwner(static_cast<IPlugController*>(this));
    for (int32_t i = 0; i < parameterCount_; ++i) {
        const Descriptor* d = parameterInfo.descriptorAt(i);
        if (d == nullptr) continue;
        if (d->type == Descriptor::kTypeLogarithmic)
            makeCurvedValue(*d);
        else
            makeValueFor(*d);
        indexList.push_back(i);
    }
    attachStringRepresentation();
}

// Makes a float value whose position runs through a transformer chosen by id. An id outside the
// switch gets no value, and returning there leaks nothing because no transformer exists yet.
Binding::IValue2* ChambraController::makeCurvedValue(const Descriptor& d) {
    Binding::IValueTransformer* transformer = nullptr;
    const auto min = float(d.minimum), max = float(d.maximum);
    switch (int32_t(d.id)) {
    case Chambra::kTime:
    case Chambra::kLowFreq:
    case Chambra::kLowAmount:
    case Chambra::kHighFreq:
    case Chambra::kHighAmount:
    case Chambra::kLoShelfFreq:
    case Chambra::kHiShelfFreq: transformer = new ExpTransformer(min, max); break;
    case Chambra::kPreDelay:
    // The ends go in as square roots because the exponent 2 squares them again: a range of 0 to
    // 100 is passed as 0 and 10.
    case Chambra::kAmount: transformer = new PowTransformer(std::sqrt(min), std::sqrt(max), 2.0f); break;
    default: return nullptr;
    }
    void* made = nullptr;
    if (hostClasses()->createInstance(AudioFloatTransformerValue::kClassId, &made) != kResultOk || made == nullptr) {
        // No value took the transformer over, so the local reference has to be dropped here.
        transformer->release();
        return nullptr;
    }
    auto* value = static_cast<Binding::IValue2*>(made);
    ControllerValueList::configureFloatValue(value, d.precision, (d.flags & Descriptor::kAutomatable) != 0, false, min,
                                             max, float(d.defaultValue));
    void* target = nullptr;
    if (value->findInterface(Binding::IValueTransformTarget::iid, &target) == kResultOk && target != nullptr) {
        static_cast<Binding::IValueTransformTarget*>(target)->setTransformer(transformer);
        static_cast<Binding::IValueTransformTarget*>(target)->release();
    }
    // Only a reference held by the value keeps the transformer alive from here on, so this must
    // follow setTransformer. The default is set afterwards, with the curve already in place.
    transformer->release();
    value->setFloatValue(float(d.defaultValue), false);
    values->registerValue(value, int32_t(d.id), d.name);
    return value;
}

void ChambraController::setNormalizedOn(Binding::IValue2* value, float normalized, bool notify) {
    auto* curved = dynamic_cast<AudioFloatTransformerValue*>(value);
    if (curved == nullptr) {
        value->setNormalizedEx(normalized, notify);
        return;
    }
    // A curved value takes its normalized position through its transformer.
    curved->setNormalizedThroughTransformer(normalized);
    // The transformer call above takes no notify flag, so the change is reported by hand to match
    // what setNormalizedEx does for ordinary values.
    if (notify) valueChanged(value, value->getId());
}

int32_t ChambraController::parameterCount() {
    // The list also holds the meters, which are not counted as parameters.
    return values ? values->count() - meterRows : 0;
}

double ChambraController::randomVariation() {
    return double(std::rand()) / 2147483647.0;
}

tresult ChambraController::setNormalizedValue(ParamId id, ParamValue normalized) {
    // Whatever number arrives for this id, a fresh random one goes to the variation parameter
    // instead.
    if (id == uint32_t(ChambraTables::kRandomVariationId)) {
        id = ChambraTables::kVariationId;
        normalized = randomVariation();
    }
    if (!isMeter(id) && id != uint32_t(ChambraTables::kMaxMeterId)) {
        Binding::IValue2* value = valueOf(id);
        if (value == nullptr) return kResultFalse;
        // No notification: the number came from outside, and reporting it would send it back as an
        // edit through valueChanged.
        setNormalizedOn(value, float(normalized), false);
        return kResultOk;
    }
    return EditController2Vu::setNormalizedValue(id, normalized);
}

tresult ChambraController::valueChanged(Binding::IValue2* value, int32_t id) {
    if (value == nullptr) return kInvalidArgument;
    const float x = value->getNormalized();
    // While a state or preset is being applied, changes stop here, so loading does not show up at
    // the host as a series of user edits.
    if (applyingState || editHandler_ == nullptr) return kResultOk;
    // Pressing the random button (1.0) edits the variation parameter with a new number; letting go
    // (0.0) takes the other branch and is reported as a plain edit of the button itself.
    if (id == ChambraTables::kRandomVariationId && x >= kSwitchThreshold)
        performEdit(ChambraTables::kVariationId, randomVariation());
    else
        performEdit(ParamId(id), x);
    return kResultOk;
}

tresult ChambraController::hasFeature(const char* feature) const {
    if (feature == nullptr) return kResultFalse;
    if (std::strcmp(feature, "hasDisplay") == 0) return kResultOk;
    // surround changes only through the channel setup message in notify, so the answer can differ
    // between calls.
    if (kFollowsChannelSetup && std::strcmp(feature, "hasSurround") == 0 && surround) return kResultOk;
    return kResultFalse;
}

// ---- Texts and conversions

ParamValue ChambraController::normalizedToPlain(ParamId id, ParamValue normalized) {
    // Mapped ids use the reverb's own curve. This test must match the one in plainToNormalized, or
    // a value would not survive the trip there and back.
    return ChambraValueMapping::isMapped(id) ? ChambraValueMapping::toPlain(id, normalized)
                                             : EditController2Vu::normalizedToPlain(id, normalized);
}

ParamValue ChambraController::plainToNormalized(ParamId id, ParamValue plain) {
    return ChambraValueMapping::isMapped(id) ? ChambraValueMapping::toNormalized(id, plain)
                                             : EditController2Vu::plainToNormalized(id, plain);
}

tresult ChambraController::valueToText(ParamId id, ParamValue normalized, char16_t text[128]) {
    if (!values) return kResultFalse;
    // Cleared first, so an id without a descriptor succeeds with an empty text.
    text[0] = 0;
    const Descriptor* d = parameterInfo.descriptorOf(id);
    if (d == nullptr) return kResultOk;
    // A logarithmic row without a mapping falls through to the last branch and is shown on the
    // descriptor's own scale.
    if (d->type == Descriptor::kTypeLogarithmic && ChambraValueMapping::isMapped(id))
        formatWide(text, formatOf(*d).c_str(), normalizedToPlain(id, normalized));
    else if (d->type == Descriptor::kTypeSwitch)
        copyWide(normalized < kSwitchThreshold ? "Off" : "On", text);
    else if (isMeter(id))
        formatWide(text, kMeterFormat, parameterInfo.denormalize(id, normalized));
    else if (id == uint32_t(ChambraTables::kMaxMeterId))
        formatWide(text, kMeterFormat, 20.0 * std::log10(normalized));
    else
        formatWide(text, formatOf(*d).c_str(), parameterInfo.denormalize(id, normalized));
    return kResultOk;
}

tresult ChambraController::textToValue(ParamId id, const char16_t* text, ParamValue& normalized) {
    if (text == nullptr) return kResultFalse;
    std::string narrow;
    // A decimal comma becomes a point and characters beyond ASCII become spaces, so "2,5 s" is
    // parsed as "2.5 s". strtod stops after the number, which lets a unit follow it.
    for (int32_t i = 0; text[i] != 0 && i < kTextUnitsMax; ++i)
        narrow.push_back(text[i] == u',' ? '.' : char(text[i] < 128 ? text[i] : ' '));
    char* end = nullptr;
    const double number = std::strtod(narrow.c_str(), &end);
    // Nothing numeric was found; normalized keeps what the caller had in it.
    if (end == narrow.c_str()) return kResultFalse;
    normalized = ChambraValueMapping::isMapped(id) ? ChambraValueMapping::toNormalized(id, number)
                                                   : parameterInfo.normalize(id, number);
    return kResultOk;
}

// ---- Messages and older presets

tresult ChambraController::notify(IMessage* message) {
    if (message == nullptr || message->messageId() == nullptr || message->attributes() == nullptr)
        return EditController2Vu::notify(message);
    const char* id = message->messageId();
    IAttributeList& attributes = *message->attributes();
    const bool program = std::strcmp(id, ChambraKmx::kPresetMessage) == 0;
    // These messages end here even when the attribute is missing, and are not passed to the base
    // class.
    if (ChambraKmx::kReadsOlderPresets && (program || std::strcmp(id, ChambraKmx::kBankMessage) == 0)) {
        const void* data = nullptr;
        uint32_t size = 0;
        if (attributes.getBinary(ChambraKmx::kValuesAttribute, data, size) == kResultOk && data != nullptr) {
            if (program)
                importProgramText(static_cast<const char*>(data), int32_t(size));
            else
                importBankText(static_cast<const char*>(data), int32_t(size));
        }
        return kResultOk;
    }
    if (kFollowsChannelSetup && std::strcmp(id, ChambraKmx::kChannelSetupMessage) == 0) {
        int64_t value = 0;
        // A message without the attribute leaves the earlier setting alone.
        if (attributes.getInt(ChambraKmx::kSurroundAttribute, value) == kResultOk) surround = value > 0;
        return kResultOk;
    }
    return EditController2Vu::notify(message);
}

void ChambraController::applyRowValues(const std::vector<float>& rowValues) {
    if (!values) return;
    applyingState = true;
    // Surplus values are ignored, and rows beyond the end of a short list keep their present
    // value.
    const auto rows = std::min(int32_t(rowValues.size()), ownRowCount());
    for (int32_t i = 0; i < rows; ++i) {
        const Descriptor* d = parameterInfo.descriptorAt(i);
        // Bypass is left as it stands, so choosing an older preset does not switch the effect on
        // or off.
        if (d == nullptr || d->id == uint32_t(ChambraTables::kBypassId)) continue;
        // Notification is on so that listeners see the new value; applyingState stops valueChanged
        // before it reaches performEdit.
        if (Binding::IValue2* value = valueOf(d->id))
            setNormalizedOn(value, std::clamp(rowValues[size_t(i)], 0.0f, 1.0f), true);
    }
    applyingState = false;
}

void ChambraController::importProgramText(const char* data, int32_t size) {
    applyRowValues(ChambraPresetText::programValues(data, size));
}

void ChambraController::importBankText(const char* data, int32_t size) {
    applyRowValues(ChambraPresetText::bankValues(data, size));
}

// ---- State

tresult ChambraController::applyComponentState(IBStream* stream) {
    if (stream == nullptr) return kResultOk;
    if constexpr (ChambraKmx::kReadsOlderPresets) {
        IBStreamer streamer(stream, kBigEndian);
        const int64_t start = streamer.tell();
        int32_t magic = 0;
        // An older chunk is recognised by a big-endian number behind the first 16 bytes. On a
        // match readChunk continues right after that number, and the record path with
        // afterComponentState is skipped.
        if (streamer.seek(kStateSkipBytes, FStreamer::kSeekCurrent) >= 0 && streamer.readInt32(magic) &&
            magic == ChambraUnitData::kChunkMagic) {
            unitData->readChunk(stream);
            return kResultOk;
        }
        // The probe has moved the stream, and the length read below must start at the first byte
        // again.
        streamer.seek(start, FStreamer::kSeekSet);
    }
    IBStreamer native(stream);
    int32_t length = 0;
    if (native.readInt32(length) && values) applyStateRecords(stream, PluginKmx::alignStateSizeTo144(length));
    afterComponentState();
    return kResultOk;
}

void ChambraController::applyStateRecords(IBStream* stream, int32_t length) {
    if (!values || stream == nullptr) return;
    // Where the short length counts as full, 3640 stands for the whole table; otherwise division
    // drops a partial record, as 3640 / 144 gives 25.
    int32_t records = ChambraAcc::kTakesShortLengthAsFull && length == kShortState
                          ? ChambraTables::kParameterCount
                          : length / PluginKmx::kStateLengthUnit;
    // A negative length reads nothing and an overlong one is cut to the table, whereas
    // ChambraAcc::readState turns such states down.
    records = std::clamp(records, 0, int32_t(ChambraTables::kParameterCount)); // the processor's whole table
    applyingState = true;
    IBStreamer streamer(stream);
    std::array<bool, ChambraTables::kParameterCount> matched{};
    for (int32_t r = 0; r < records; ++r) {
        char name[BRIMVALE_DSP_NAMESPACE::ParameterEntry::kNameBytes];
        int32_t id = 0;
        double value = 0.0;
        if (streamer.readRaw(name, int32_t(sizeof(name))) != int32_t(sizeof(name)) || !streamer.readInt32(id) ||
            !streamer.readDouble(value))
            break; // the state ends early: what was read stays
        int32_t index = 0;
        // The sign is tested before the cast, which would turn a negative id into a large unsigned
        // one. Unknown ids and rows past the controller's own are passed over, and reading goes on
        // with the next record.
        if (id < 0 || parameterInfo.indexOfId(uint32_t(id), index) != kResultOk || index >= ownRowCount()) continue;
        const auto checked = Brimvale::Param::ParameterDescriptor::storedValue(value, 0.0, 1.0);
        if (!checked || (ChambraAcc::kSkipsRepeatedRecordIds && matched[size_t(index)])) continue;
        // Marked after the value check, so a bad record does not block a later good one with the
        // same id.
        matched[size_t(index)] = true;
        if (Binding::IValue2* target = valueOf(uint32_t(id))) setNormalizedOn(target, float(*checked), true);
    }
    // The loop is left by break, not by return, so the flag is also cleared after a state that
    // ends early; left set, it would silence every later edit.
    applyingState = false;
}

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
