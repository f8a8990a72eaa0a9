/*
 * Gives an owner document access to the parameters of a reference-counted module controller, and
 * answers with neutral values while there is none. Reads pass to the controller, and text is made
 * either from the normalized value or, for data-valued parameters, through a value object or a
 * plain string. Writes first merge the caller's flags with the parameter's own and refuse
 * read-only ones. They then run as an executer on the owner's undo stack, or go straight to the
 * controller when there is no stack or the flags forbid recording. copyParameters moves a filtered
 * set of values between two proxies through these same reads and writes.
 */
#include "sonvar/documents/ParameterProxyImp.h"

#include <strings.h>

#include <vector>

#include "brimvale/base/Binding/Value.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/TextFunctions.h"
#include "sonvar/assignments/FFBufferStream.h"
#include "sonvar/assignments/ParameterExecuters.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/UDataValueBase.h"
#include "sonvar/documents/UndoContext.h"

namespace Sonvar {

namespace {

// The list ends at -1, so -1 itself can never be found. A null list holds nothing.
bool proxyListHolds(const int32_t* list, int32_t value) {
    for (; list != nullptr && *list != -1; ++list) {
        if (*list == value) return true;
    }
    return false;
}

} // namespace

ParameterProxyImp::ParameterProxyImp(ModuleController* controller) : controller_(controller) {
    if (controller_ != nullptr) controller_->retain();
}

ParameterProxyImp::~ParameterProxyImp() {
    if (controller_ == nullptr) return;
    // The owner is cleared before the release because others may hold references too, and a
    // surviving controller must not keep pointing at an owner that is going away.
    controller_->setOwner(nullptr);
    controller_->release();
}

void ParameterProxyImp::setModuleController(ModuleController* controller) {
    // Setting the same controller again must do nothing, or the code below would clear the owner
    // of a controller that stays in use.
    if (controller == controller_) return;
    // Retained before the old one is released, so that release cannot take the last reference to
    // the new one with it.
    if (controller != nullptr) controller->retain();
    if (controller_ != nullptr) {
        controller_->setOwner(nullptr);
        controller_->release();
    }
    controller_ = controller;
}

// Reads

int32_t ParameterProxyImp::parameterCount() const { return controller_ != nullptr ? controller_->parameterCount() : 0; }

int32_t ParameterProxyImp::getParameterIndex(int32_t id) const {
    return controller_ != nullptr ? controller_->getParameterIndex(id) : -1;
}

const ParameterDef* ParameterProxyImp::getParameterDef(int32_t index) const {
    // Without a controller the count is 0 and every index fails here, so controller_ is not null
    // in the next line. The result points into the controller's own table.
    if (index < 0 || index >= parameterCount()) return nullptr;
    return &controller_->parameterDefs()[index];
}

const ParameterDef* ParameterProxyImp::findParameterDef(int32_t id) const { return getParameterDef(getParameterIndex(id)); }

int32_t ParameterProxyImp::describeParameter(int32_t index, Brimvale::Kmx::ParameterInfo& info) const {
    return controller_ != nullptr ? controller_->describeParameter(index, info) : -1;
}

int32_t ParameterProxyImp::valueToText(int32_t id, Brimvale::String& out, double value) const {
    if (controller_ == nullptr) return -1;
    // Zeroed beforehand and closed by force at the last unit, so the text always ends, at most 127
    // units long. It is assigned even when the conversion reports an error.
    char16_t text[128] = {};
    const int32_t result = controller_->valueToText(Brimvale::Kmx::ParamId(id), value, text);
    text[127] = 0;
    out.assign(text);
    return result;
}

int32_t ParameterProxyImp::textToValue(int32_t id, const char16_t* text, double& value) const {
    return controller_ != nullptr ? controller_->textToValue(Brimvale::Kmx::ParamId(id), text, value) : -1;
}

double ParameterProxyImp::toPlainValue(int32_t id, double value) const {
    return controller_ != nullptr ? controller_->normalizedToPlain(Brimvale::Kmx::ParamId(id), value) : 0.0;
}

double ParameterProxyImp::toNormalizedValue(int32_t id, double plain) const {
    return controller_ != nullptr ? controller_->plainToNormalized(Brimvale::Kmx::ParamId(id), plain) : 0.0;
}

double ParameterProxyImp::normalizedValue(int32_t id) const {
    return controller_ != nullptr ? controller_->normalizedValue(Brimvale::Kmx::ParamId(id)) : 0.0;
}

double ParameterProxyImp::normalizedValueAt(int32_t id, int32_t peer) const {
    return controller_ != nullptr ? controller_->normalizedValueAt(id, peer) : 0.0;
}

int32_t ParameterProxyImp::getParamDataAt(int32_t id, Brimvale::IBStream* stream, int32_t peer) const {
    return controller_ != nullptr ? controller_->getParamDataAt(id, stream, peer) : -1;
}

double ParameterProxyImp::getParamPlain(int32_t id) const { return toPlainValue(id, normalizedValue(id)); }

int32_t ParameterProxyImp::getParamData(int32_t id, Brimvale::IBStream* stream) const {
    return controller_ != nullptr ? controller_->getParamData(id, stream) : -1;
}

// Reads the data as UTF-16 units up to the first zero or the end of the stream. Ten bytes make
// five units; with a zero in the fourth, the text is three long. An odd last byte is dropped.
int32_t ParameterProxyImp::getParamString(int32_t id, Brimvale::String& out) const {
    Brimvale::FMemoryStream stream;
    if (getParamData(id, &stream) != Brimvale::kResultOk) return -1;
    const auto* units = reinterpret_cast<const char16_t*>(stream.getData());
    const int32_t count = int32_t(stream.getSize() / 2);
    int32_t length = 0;
    while (length < count && units[length] != 0) ++length;
    out.assign(units != nullptr ? units : u"", length);
    return 0;
}

int32_t ParameterProxyImp::textIndex(int32_t id) const {
    const int32_t index = getParameterIndex(id);
    if (index < 0) return -1;
    // Parameters flagged as having no text are treated like unknown ones, so reading and setting
    // text both fail for them.
    return (getParameterDef(index)->flags & kNoText) != 0 ? -1 : index;
}

// The controller must be set. If the data cannot be read, the value object keeps its content and
// sends no change notice.
void ParameterProxyImp::fillValueObject(UDataValueBase& value, int32_t id, int32_t peer) const {
    Brimvale::FMemoryStream stream;
    if (controller_->getParamDataAt(id, &stream, peer) != Brimvale::kResultOk || !value.readFromStream(&stream)) return;
    if (auto* binding = dynamic_cast<Brimvale::Binding::Value*>(&value); binding != nullptr)
        binding->changed(Brimvale::Binding::Value::kValueChanged);
}

// Data-valued parameters take their text from the controller's value object, or from the raw
// string if there is none; the others format their normalized value. When that formatting fails,
// out is left untouched.
int32_t ParameterProxyImp::getParamText(int32_t id, Brimvale::String& out) const {
    const int32_t index = textIndex(id);
    if (index < 0) return -1;
    if ((getParameterDef(index)->flags & ParameterDef::kDataValued) != 0) {
        UDataValueBase* value = controller_->findParameterValue(id);
        if (value == nullptr) return getParamString(id, out);
        fillValueObject(*value, id, 0);
        // A data value without a binding face has no text.
        Brimvale::String text;
        if (auto* binding = dynamic_cast<Brimvale::Binding::Value*>(value); binding != nullptr) binding->toString(text);
        out = text;
        // The value object from findParameterValue is released here after use, so each path past
        // the null check has to reach this line.
        value->release();
        return 0;
    }
    Brimvale::String text;
    if (valueToText(id, text, normalizedValue(id)) != Brimvale::kResultOk) return -1;
    out = text;
    return 0;
}

const ParameterDef* ParameterProxyImp::findParameterDefByKey(const char* key) const {
    if (key == nullptr) return nullptr;
    // Runs from the end, so of several parameters with the same key the last one wins. Case is
    // ignored.
    for (int32_t index = parameterCount() - 1; index >= 0; --index) {
        const ParameterDef* def = getParameterDef(index);
        if (def->key != nullptr && strcasecmp(def->key, key) == 0) return def;
    }
    return nullptr;
}

// Writes

int32_t ParameterProxyImp::writableIndex(int32_t id, int32_t& flags) const {
    const int32_t index = getParameterIndex(id);
    if (index < 0 || index >= parameterCount()) return -1;
    flags |= getParameterDef(index)->flags;
    return (flags & kReadOnly) != 0 ? -1 : index;
}

// Null means the write goes directly to the controller: no owner was given, recording is ruled out
// by a flag, or the owner has no undo context.
SelectiveExecuterStack* ParameterProxyImp::recordingContext(IParameterEditOwner* proxy, int32_t flags) const {
    if (proxy == nullptr || (flags & (kNeverRecorded | kForcedUnrecorded)) != 0) return nullptr;
    return proxy->undoContext();
}

Brimvale::String ParameterProxyImp::editTitle(IParameterEditOwner* proxy, int32_t index) const {
    const ParameterDef* def = getParameterDef(index);
    if (def == nullptr) return Brimvale::String();
    const Brimvale::String empty;
    // A parameter titled "Cutoff" in a document named "Filter" gives 'Cutoff' of 'Filter' changed.
    return Brimvale::formatText(Brimvale::String(u"'%0' of '%1' changed"), Brimvale::String(def->title.c_str()),
                                proxy->documentName(), empty, empty, empty);
}

int32_t ParameterProxyImp::setNormalizedValue(IParameterEditOwner* proxy, int32_t id, int32_t flags, double value) {
    const int32_t index = writableIndex(id, flags);
    if (index < 0) return -1;
    // An unchanged value counts as success without leaving an empty undo step. The comparison is
    // exact, so the smallest difference is an edit. Forced unrecorded writes skip this test and
    // reach the controller even with an equal value.
    if ((flags & kForcedUnrecorded) == 0 && value == normalizedValue(id)) return 0;
    if (SelectiveExecuterStack* undo = recordingContext(proxy, flags); undo != nullptr)
        return undo->execute(new ValueParameterExecuter(controller_, id, value, editTitle(proxy, index))) ? 0 : -1;
    return controller_->setNormalizedValue(Brimvale::Kmx::ParamId(id), value);
}

// Converts to the normalized range first, so the unchanged test, the recording and the flags work
// just as for a normalized write.
int32_t ParameterProxyImp::setParamPlain(IParameterEditOwner* proxy, int32_t id, int32_t flags, double plain) {
    return setNormalizedValue(proxy, id, flags, toNormalizedValue(id, plain));
}

int32_t ParameterProxyImp::setParamData(IParameterEditOwner* proxy, int32_t id, Brimvale::IBStream* stream, int32_t flags) {
    const int32_t index = writableIndex(id, flags);
    if (index < 0 || stream == nullptr) return -1;
    if (SelectiveExecuterStack* undo = recordingContext(proxy, flags); undo != nullptr) {
        // A stream that cannot be copied completely makes no edit.
        DataParameterExecuter* edit = DataParameterExecuter::fromStream(controller_, id, stream, editTitle(proxy, index));
        return edit != nullptr && undo->execute(edit) ? 0 : -1;
    }
    return controller_->setParamData(id, stream);
}

int32_t ParameterProxyImp::setParamString(IParameterEditOwner* proxy, int32_t id, const Brimvale::String& text,
                                          int32_t flags) {
    const int32_t index = writableIndex(id, flags);
    if (index < 0) return -1;
    if (SelectiveExecuterStack* undo = recordingContext(proxy, flags); undo != nullptr)
        return undo->execute(new StringParameterExecuter(controller_, id, text, editTitle(proxy, index))) ? 0 : -1;
    // The same conversion the recorded edit's class provides, so direct and recorded writes share
    // one text format.
    FFBufferStream* stream = StringParameterExecuter::textStream(text);
    // The controller has to read from the first unit, so the position is put back to the start
    // before the stream is passed on.
    stream->seek(0, 0, nullptr);
    const int32_t result = controller_->setParamData(id, stream);
    stream->release();
    return result;
}

// Mirrors getParamText: data-valued parameters parse the text in a value object and write its
// data, or store the plain string if there is no such object. The others convert the text to a
// normalized value, and text that cannot be converted changes nothing.
int32_t ParameterProxyImp::setParamText(IParameterEditOwner* proxy, int32_t id, const Brimvale::String& text) {
    const int32_t index = textIndex(id);
    if (index < 0) return -1;
    Brimvale::String wide(text);
    if ((getParameterDef(index)->flags & ParameterDef::kDataValued) != 0) {
        UDataValueBase* value = controller_->findParameterValue(id);
        if (value == nullptr) return setParamString(proxy, id, text, 0);
        if (auto* binding = dynamic_cast<Brimvale::Binding::Value*>(value); binding != nullptr)
            binding->fromString(wide.text16() != nullptr ? wide.text16() : u"");
        Brimvale::FMemoryStream stream;
        if (value->writeToStream(&stream)) {
            // Writing left the position at the end; without the rewind setParamData would find
            // nothing to read.
            stream.rewind();
            setParamData(proxy, id, &stream, 0);
        }
        value->release();
        return 0;
    }
    double value = 0;
    if (controller_->textToValue(Brimvale::Kmx::ParamId(id), wide.text16(), value) != Brimvale::kResultOk) return -1;
    return setNormalizedValue(proxy, id, 0, value);
}

// Copying

bool copyParameters(ParameterProxyImp& source, ParameterProxyImp& target, IParameterEditOwner* targetOwner,
                    SelectiveExecuterStack* undo, const int32_t* excludedGroups, const int32_t* excludedIds,
                    const int32_t* includedGroups, const int32_t* includedIds) {
    SelectiveExecuterGroup group(undo, 2, Brimvale::String("Copy parameters"));
    // Everything is included only when both lists are null. If just one is given, the other counts
    // as empty and only the given one admits parameters.
    const bool includesAll = includedGroups == nullptr && includedIds == nullptr;
    for (int32_t index = 0; index < source.parameterCount(); ++index) {
        const ParameterDef* def = source.getParameterDef(index);
        if (def == nullptr) return false;
        if ((def->flags & (ParameterProxyImp::kReadOnly | ParameterProxyImp::kForcedUnrecorded)) != 0) continue;
        // The upper 16 bits of an id are its group: 0x00030005 belongs to group 3.
        const int32_t groupNumber = def->id >> 16;
        // Exclusion is tested first, so a parameter named in both kinds of list is not copied.
        if (proxyListHolds(excludedGroups, groupNumber) || proxyListHolds(excludedIds, def->id)) continue;
        if (!includesAll && !proxyListHolds(includedGroups, groupNumber) && !proxyListHolds(includedIds, def->id))
            continue;
        int32_t result = 0;
        if ((def->flags & ParameterDef::kDataValued) != 0) {
            Brimvale::FMemoryStream stream;
            result = source.getParamData(def->id, &stream);
            // Reading filled the stream and left its position at the end, and the target has to
            // read from the start.
            stream.rewind();
            if (result == 0) result = target.setParamData(targetOwner, def->id, &stream, 0);
        } else {
            result = target.setNormalizedValue(targetOwner, def->id, 0, source.normalizedValue(def->id));
        }
        if (result != 0) return false;
    }
    if (undo != nullptr) group.commit();
    return true;
}

} // namespace Sonvar
