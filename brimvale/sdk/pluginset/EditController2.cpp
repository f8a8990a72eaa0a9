#include "brimvale/sdk/pluginset/EditController2.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "brimvale/base/Binding/IStringRepresentationTarget.h"
#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/base/IBStream.h"
#include "brimvale/base/IBStreamer.h"
#include "brimvale/base/IStringResult.h"
#include "brimvale/base/String.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IHostApplication.h"
#include "brimvale/sdk/host/IHostClasses.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/kmx/ModuleContext.h"
#include "brimvale/sdk/pluginset/CurveData.h"
#include "brimvale/sdk/pluginset/PeerMessage.h"
#include "brimvale/sdk/pluginset/PluginKmx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

constexpr int32_t kTextUnitsMax = 127;
constexpr const char* kDefaultFormat = "%.1f";
constexpr double kSwitchThreshold = 0.5;
constexpr const char* kBinaryKey = "binary";
constexpr int kUtf8 = 65001;

void copyWide(const char* text, char16_t* out) {
    int32_t n = 0;
    for (; text[n] != 0 && n < kTextUnitsMax; ++n)
        out[n] = char16_t(uint8_t(text[n]));
    out[n] = 0;
}

/** The app side's class factory, shared by the set's controllers: one reference per holder. */
IHostClasses* gSharedHostClasses = nullptr;
int32_t gSharedHostClassHolders = 0;

} // namespace

EditController2::EditController2(const Descriptor* table, int32_t count, const UnitDescriptor* units,
                                 int32_t unitCount, bool skipSetup)
    : parameterInfo(table, count), parameterCount_(count), units_(new CUnitInfo(unitCount, units)),
      skipHostSetup(skipSetup) {}

EditController2::~EditController2() {
    values.reset();
    units_->release();
}

tresult EditController2::findInterface(const FUID& iid, void** obj) {
    if (iid == IPlugController::iid) return answerInterface(static_cast<IPlugController*>(this), obj);
    if (iid == IPlugController4::iid) return answerInterface(static_cast<IPlugController4*>(this), obj);
    if (iid == IIdleHandler::iid) return answerInterface(static_cast<IIdleHandler*>(this), obj);
    if (iid == IUnitInfo::iid) {
        if (obj == nullptr) return kInvalidArgument;
        units_->retain();
        *obj = static_cast<IUnitInfo*>(units_);
        return kResultOk;
    }
    return EditController::findInterface(iid, obj);
}

IHostClasses* EditController2::hostClasses() const {
    if constexpr (kAppSide) return gSharedHostClasses;
    return moduleHostClasses();
}

IHostClasses* EditController2::sharedHostClasses() {
    return gSharedHostClasses;
}

void EditController2::acquireHostClassFactory(FUnknown* context) {
    void* answer = nullptr;
    const bool found =
        context != nullptr && context->findInterface(IHostClasses::iid, &answer) == kResultOk && answer != nullptr;
    if (holdsSharedHostClasses) {
        // The controller's earlier reference goes; the newest answer replaces the shared one.
        if (gSharedHostClasses != nullptr) gSharedHostClasses->release();
        --gSharedHostClassHolders;
        holdsSharedHostClasses = false;
    }
    if (!found) {
        if (gSharedHostClassHolders == 0) gSharedHostClasses = nullptr;
        return;
    }
    auto* classes = static_cast<IHostClasses*>(answer);
    if (gSharedHostClasses != nullptr && gSharedHostClasses != classes) {
        // Holders of the previous factory now hold the new one instead.
        for (int32_t i = 0; i < gSharedHostClassHolders; ++i) {
            classes->retain();
            gSharedHostClasses->release();
        }
    }
    gSharedHostClasses = classes;
    ++gSharedHostClassHolders;
    holdsSharedHostClasses = true;
}

tresult EditController2::initialize(FUnknown* context) {
    const tresult result = EditController::initialize(context);
    if constexpr (kAppSide) {
        if (gSharedHostClasses == nullptr) acquireHostClassFactory(context);
    } else if (!skipHostSetup && moduleHostClasses() == nullptr) {
        prepareHostServices(context);
    }
    buildValues();
    return result;
}

void EditController2::buildValues() {
    if (!values) {
        if (hostClasses() == nullptr) return;
        values = std::make_unique<ControllerValueList>(hostClasses(), nullptr);
    }
    values->setOwner(static_cast<IPlugController*>(this));
    for (int32_t i = 0; i < parameterCount_; ++i) {
        const Descriptor* d = parameterInfo.descriptorAt(i);
        if (d == nullptr || !isParameterRegistered(d->id)) continue;
        makeValueFor(*d);
        indexList.push_back(i);
    }
    attachStringRepresentation();
}

Binding::IValue2* EditController2::makeValueFor(const Descriptor& d) {
    const bool automatable = (d.flags & Descriptor::kAutomatable) != 0;
    const bool wrap = (d.flags & Descriptor::kWrapAround) != 0;
    const int32_t id = int32_t(d.id);
    switch (d.type) {
    case Descriptor::kTypeSwitch:
        return values->addValue(id, d.name, d.defaultValue >= kSwitchThreshold, automatable, float(d.defaultValue));
    case Descriptor::kTypeContinuous:
        return values->addFloatValue(id, d.name, d.precision, automatable, wrap, float(d.minimum), float(d.maximum),
                                     float(d.defaultValue));
    case Descriptor::kTypeInteger:
        return values->addIntValue(id, d.name, int32_t(d.minimum), int32_t(d.maximum), int32_t(d.defaultValue),
                                   automatable, wrap);
    default: return nullptr;
    }
}

tresult EditController2::attachStringRepresentation() {
    if (!values) return kResultFalse;
    for (int32_t i = 0; i < values->count(); ++i) {
        Binding::IValue2* value = values->at(i);
        const Descriptor* d = parameterInfo.descriptorOf(uint32_t(value->getId()));
        if (d != nullptr && d->type == Descriptor::kTypeIntegerOwnText) continue;
        void* answer = nullptr;
        if (value->findInterface(Binding::IStringRepresentationTarget::iid, &answer) != kResultOk) continue;
        auto* target = static_cast<Binding::IStringRepresentationTarget*>(answer);
        target->setStringRepresentation(this);
        target->release();
    }
    return kResultOk;
}

tresult EditController2::terminate() {
    values.reset();
    indexList.clear();
    if (holdsSharedHostClasses) {
        holdsSharedHostClasses = false;
        // The last holder clears the pointer, so that nobody uses a released factory.
        if (--gSharedHostClassHolders == 0) {
            IHostClasses* last = gSharedHostClasses;
            gSharedHostClasses = nullptr;
            if (last != nullptr) last->release();
        } else if (gSharedHostClasses != nullptr) {
            gSharedHostClasses->release();
        }
    }
    return EditController::terminate();
}

tresult EditController2::notify(IMessage*) {
    return kResultFalse;
}

// ---- State

tresult EditController2::applyComponentState(IBStream* stream) {
    if (values && stream != nullptr) {
        IBStreamer streamer(stream);
        int32_t count = 0;
        streamer.readInt32(count);
        applyStateRecords(stream, PluginKmx::alignStateSizeTo144(count));
    }
    afterComponentState();
    return kResultOk;
}

void EditController2::applyStateRecords(IBStream* stream, int32_t count) {
    applyingState = true;
    std::vector<int32_t> pending = indexList;
    IBStreamer streamer(stream);
    const int32_t records = count / PluginKmx::kStateLengthUnit;
    for (int32_t r = 0; r < records; ++r) {
        char name[BRIMVALE_DSP_NAMESPACE::ParameterEntry::kNameBytes];
        streamer.readRaw(name, sizeof(name));
        int32_t id = 0;
        double value = 0.0;
        streamer.readInt32(id);
        streamer.readDouble(value);
        for (auto index = pending.begin(); index != pending.end(); ++index) {
            const Descriptor* d = parameterInfo.descriptorAt(*index);
            if (d == nullptr || int32_t(d->id) != id) continue;
            Binding::IValue2* target = values->find(id);
            if (target == nullptr) continue;
            pending.erase(index);
            const auto checked = d->storedValue(value);
            if (!checked) break;
            if (d->type == Descriptor::kTypeInteger || d->type == Descriptor::kTypeList)
                target->setValueEx(int32_t(*checked + 0.5), true);
            else if (d->type == Descriptor::kTypeSwitch)
                target->setValueEx(*checked > kSwitchThreshold ? 1 : 0, true);
            else
                target->setFloatValue(float(*checked), true);
            break;
        }
    }
    applyingState = false;
}

// ---- Parameters for the host

int32_t EditController2::parameterCount() {
    return values ? values->count() : 0;
}

tresult EditController2::describeParameter(int32_t index, ParameterInfo& info) {
    return fillParameterInfo(index, info);
}

tresult EditController2::fillParameterInfo(int32_t index, ParameterInfo& info) {
    const Descriptor* d = parameterInfo.descriptorAt(index);
    if (d == nullptr || d->type == Descriptor::kTypePlaceholder) return kResultFalse;
    info.id = d->id;
    copyWide(d->title, info.title);
    copyWide(d->units, info.units);
    if constexpr (kAppSide) copyWide(d->name, info.shortTitle);
    info.defaultNormalizedValue = plainToNormalized(d->id, d->defaultValue);
    info.unitId = d->unitId;
    int32_t flags = d->flags & ~Descriptor::kPrivate;
    if ((flags & Descriptor::kBypass) != 0) flags |= Descriptor::kAutomatable;
    if (d->type == Descriptor::kTypeList) flags |= Descriptor::kList;
    info.flags = flags;
    if (d->step == 0.0 || d->type == Descriptor::kTypeContinuous || d->type == Descriptor::kTypeLogarithmic)
        info.stepCount = 0;
    else if (d->minimum == d->maximum)
        info.stepCount = -1;
    else
        info.stepCount = int32_t((d->maximum - d->minimum) / d->step);
    return kResultOk;
}

tresult EditController2::describeParameterById(ParamId id, ParameterInfo& info) {
    int32_t index = 0;
    if (parameterInfo.indexOfId(id, index) != kResultOk) return kResultFalse;
    return describeParameter(index, info);
}

tresult EditController2::valueToText(ParamId id, ParamValue normalized, char16_t text[128]) {
    const Descriptor* d = parameterInfo.descriptorOf(id);
    text[0] = 0;
    if (d == nullptr) return kResultOk;
    if (d->type == Descriptor::kTypeSwitch) {
        copyWide(normalized < kSwitchThreshold ? "Off" : "On", text);
        return kResultOk;
    }
    char format[Descriptor::kFormatBytes + 1] = {};
    std::memcpy(format, d->format, Descriptor::kFormatBytes);
    char buffer[kTextUnitsMax + 1] = {};
    std::snprintf(buffer, sizeof(buffer), format[0] != 0 ? format : kDefaultFormat,
                  parameterInfo.denormalize(id, normalized));
    copyWide(buffer, text);
    return kResultOk;
}

tresult EditController2::textToValue(ParamId id, const char16_t* text, ParamValue& normalized) {
    if (text == nullptr) return kResultFalse;
    String scanned(text);
    const int comma = scanned.findNext(0, u',');
    if (comma >= 0) scanned.setChar16(comma, u'.');
    double number = 0.0;
    if (!scanned.scanFloat(number, 0, true)) return kResultFalse;
    normalized = parameterInfo.normalize(id, number);
    return kResultOk;
}

ParamValue EditController2::normalizedToPlain(ParamId id, ParamValue normalized) {
    return parameterInfo.denormalize(id, normalized);
}

ParamValue EditController2::plainToNormalized(ParamId id, ParamValue plain) {
    return parameterInfo.normalize(id, plain);
}

Binding::IValue2* EditController2::valueOf(uint32_t id) const {
    return values ? values->find(int32_t(id)) : nullptr;
}

ParamValue EditController2::normalizedValue(ParamId id) {
    Binding::IValue2* value = valueOf(id);
    return value != nullptr ? ParamValue(value->getNormalized()) : 0.0;
}

tresult EditController2::setNormalizedValue(ParamId id, ParamValue normalized) {
    Binding::IValue2* value = valueOf(id);
    if (value == nullptr) return kResultFalse;
    value->setNormalizedEx(float(normalized), false);
    return kResultOk;
}

// ---- Values

tresult EditController2::findValueByTitle(const char* title, Binding::IValue2** value) {
    if (value == nullptr || !values) return kResultFalse;
    *value = values->findByTitle(title);
    return *value != nullptr ? kResultOk : kResultFalse;
}

tresult EditController2::valueChanged(Binding::IValue2* value, int32_t id) {
    if (value == nullptr) return kInvalidArgument;
    // The app side passes the value on unchanged; the synth side limits it to 0..1.
    const float x = kAppSide ? value->getNormalized() : std::clamp(value->getNormalized(), 0.0f, 1.0f);
    if (Binding::IValue2* listed = valueOf(uint32_t(id))) listed->setNormalizedEx(x, false);
    if (!applyingState && editHandler_ != nullptr) performEdit(ParamId(id), x);
    return kResultOk;
}

tresult EditController2::beginEdit(Binding::IValue2* value) {
    if (value != nullptr && editHandler_ != nullptr) beginEdit(ParamId(value->getId()));
    return kResultOk;
}

tresult EditController2::endEdit(Binding::IValue2* value) {
    if (value != nullptr && editHandler_ != nullptr) endEdit(ParamId(value->getId()));
    return kResultOk;
}

tresult EditController2::valueToString(Binding::IValue2* value, IStringResult* out) {
    if (value == nullptr || out == nullptr) return kInvalidArgument;
    char16_t text[128] = {};
    if (valueToText(ParamId(value->getId()), value->getNormalized(), text) != kResultOk) return kResultFalse;
    std::string narrow;
    for (int32_t i = 0; text[i] != 0; ++i)
        narrow.push_back(char(text[i]));
    out->setText(narrow.c_str());
    return kResultOk;
}

tresult EditController2::valueFromString(Binding::IValue2* value, const char16_t* text) {
    if (value == nullptr) return kInvalidArgument;
    ParamValue normalized = value->getNormalized();
    if (textToValue(ParamId(value->getId()), text, normalized) != kResultOk) return kResultFalse;
    value->setNormalizedEx(float(normalized), true);
    return kResultOk;
}

tresult EditController2::setPlainValue(int32_t id, bool notify, float plain) {
    Binding::IValue2* value = valueOf(uint32_t(id));
    if (value == nullptr) return kResultFalse;
    value->setFloatValue(plain, notify);
    return kResultOk;
}

tresult EditController2::setNormalizedValueNotify(int32_t id, bool notify, float normalized) {
    Binding::IValue2* value = valueOf(uint32_t(id));
    if (value == nullptr) return kResultFalse;
    value->setNormalizedEx(normalized, notify);
    return kResultOk;
}

void EditController2::fillCurveData(CurveData& curve, const std::vector<int32_t>& ids) {
    for (int32_t id : ids)
        if (Binding::IValue2* value = valueOf(uint32_t(id))) curve.setValueForId(id, value->getNormalized());
}

int32_t EditController2::filterDescriptors(const Descriptor* table, int32_t count, Descriptor* out,
                                           const int32_t* ids, int32_t idCount) {
    int32_t copied = 0;
    for (int32_t i = 0; i < idCount; ++i) {
        out[copied].type = Descriptor::kTypePlaceholder;
        for (int32_t row = 0; row < count; ++row) {
            if (int32_t(table[row].id) != ids[i]) continue;
            out[copied++] = table[row];
            break;
        }
    }
    return copied;
}

tresult EditController2::isHostNamed(const char* name, bool& named) {
    if (hostContext() == nullptr || hostClasses() == nullptr || name == nullptr) return kResultFalse;
    void* answer = nullptr;
    if (hostContext()->findInterface(IHostApplication::iid, &answer) != kResultOk || answer == nullptr)
        return kResultFalse;
    auto* application = static_cast<IHostApplication*>(answer);
    char16_t hostName[128] = {};
    application->hostName(hostName);
    application->release();
    String host(hostName);
    String wanted(name, kUtf8, -1, true);
    wanted.toWideString(kUtf8);
    named = host.compare(wanted, 1) == 0;
    return kResultOk;
}

// ---- Messages

// The controller answers 0 whether or not a message could be made, except for binary data.
tresult EditController2::sendIntMessage(const char* id, int64_t value) {
    sendPeerMessage(*this, id, [&](IAttributeList& a) { a.setInt(id, value); }, kResultOk);
    return kResultOk;
}

tresult EditController2::sendTextMessage(const char* id, const char* text) {
    const std::string narrow = text != nullptr ? text : "";
    const std::u16string wide(narrow.begin(), narrow.end());
    sendPeerMessage(*this, id, [&](IAttributeList& a) { a.setString(id, wide.c_str()); }, kResultOk);
    return kResultOk;
}

tresult EditController2::sendBinaryMessage(const char* id, const void* data, uint32_t size) {
    bool made = false;
    sendPeerMessage(
        *this, id,
        [&](IAttributeList& a) {
            made = true;
            a.setBinary(kBinaryKey, data, size);
        },
        kResultFalse);
    return made ? kResultOk : kResultFalse;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
