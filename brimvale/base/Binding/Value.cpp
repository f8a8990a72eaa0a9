/*
 * Implements the base value: an on/off state in one flag bit, with range, text, edit and storage
 * methods that go through virtual getters and setters so that derived values can reuse them. A
 * change travels on two paths: changed tells dependents, at once or deferred through the
 * UpdateHandler, while notifyChanged calls update on the single owner. Plain setters use the first
 * path, and the AndNotify forms add the second. An edit is enclosed by beginEdit and endEdit,
 * which inform the owner by message or by notification.
 */
#include "brimvale/base/Binding/Value.h"

#include <cmath>
#include <cstring>

#include "brimvale/base/Binding/UPlugTarget.h"
#include "brimvale/base/CmArchive.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FMessage.h"
#include "brimvale/base/String.h"
#include "brimvale/base/StringObject.h"
#include "brimvale/base/UpdateHandler.h"
#include "brimvale/sdk/IPlugController4.h"

namespace Brimvale::Binding {

namespace {

constexpr const char* kValueAttribute = "Value";
constexpr const char* kMinAttribute = "Min";
constexpr const char* kMaxAttribute = "Max";
constexpr int32_t kText128 = 128;

FUnknown* createAsInterface() {
    // The cast decides which base the returned pointer refers to, here IValue2.
    return static_cast<IValue2*>(new Value);
}

/** Copies at most `capacity` - 1 UTF-16 units of `text` and terminates. */
void copyUnits(const String& text, char16_t* out, int32_t capacity) {
    if (capacity <= 0) return;
    String wide(text);
    wide.toWideString(0);
    const char16_t* units = wide.isEmpty() ? u"" : wide.text16();
    int32_t i = 0;
    // One unit is kept back for the terminator: a capacity of 3 turns "Off" into "Of".
    for (; units != nullptr && units[i] != 0 && i < capacity - 1; ++i)
        out[i] = units[i];
    out[i] = 0;
}

} // namespace

constinit MetaClass Value::classRecord{MetaClass::Listed{}, "UValue", &createObject<Value>, &CmObject::classRecord};
constinit MetaClass Value::classIdRecord{
    MetaClass::Listed{}, nullptr, FUID{0xD2D767F5, 0xA3B74B44, 0x8A8A83FD, 0x04C1B489}, &createAsInterface, nullptr};

Value::Value(const Value& other)
    : CmObject(other), IValue2(), IStringRepresentationTarget(), flags_(other.flags_), id_(other.id_),
      owner_(other.owner_), representation_(other.representation_) {
    // The copy shares owner and representation, so it needs references of its own for the
    // destructor to release.
    if ((flags_ & kOwnerRetained) != 0 && owner_ != nullptr) owner_->retain();
    if (representation_ != nullptr) representation_->retain();
}

Value::~Value() {
    if (representation_ != nullptr) representation_->release();
    if ((flags_ & kOwnerRetained) != 0 && owner_ != nullptr) owner_->release();
    if (UpdateHandler* handler = UpdateHandler::instance(true)) {
        FUnknown* identity = static_cast<CmObject*>(this);
        // Dependents are told at once, then pending updates are cancelled, so that none is
        // delivered for an object that is gone. The identity is the CmObject pointer, the same one
        // that changed defers with.
        handler->triggerUpdates(identity, kObjectDestroyed);
        handler->cancelUpdates(identity);
    }
}

tresult Value::findInterface(const FUID& iid, void** obj) {
    if (iid == IValue2::iid || iid == IValue::iid || iid == IParameter::iid)
        return answerInterface(static_cast<IValue2*>(this), obj);
    if (iid == IStringRepresentationTarget::iid)
        return answerInterface(static_cast<IStringRepresentationTarget*>(this), obj);
    return CmObject::findInterface(iid, obj);
}

void Value::addDependent(IDependent* dependent) {
    // While this flag is set, changed sends nothing; the first dependent ends that.
    setFlags(kQuietUntilObserved, false);
    CmObject::addDependent(dependent);
}

void Value::changed(int32_t message) {
    if ((flags_ & (kQuietUntilObserved | kChangesOff)) != 0) return;
    if ((flags_ & kImmediateChanges) != 0) {
        FObject::changed(message);
        return;
    }
    if (UpdateHandler* handler = UpdateHandler::instance(true))
        handler->deferUpdates(static_cast<CmObject*>(this), message);
}

bool Value::write(CmArchive& archive) {
    archive.streamer().writeInt32(getIntValue());
    return true;
}

bool Value::read(CmArchive& archive) {
    int32_t value = 0;
    archive.streamer().readInt32(value);
    setIntValue(value);
    return true;
}

bool Value::storeAttributes(FAttributes* attributes) {
    if (attributes == nullptr) return false;
    attributes->setInt(kValueAttribute, getIntValue());
    attributes->setInt(kMinAttribute, getIntMin());
    attributes->setInt(kMaxAttribute, getIntMax());
    return true;
}

bool Value::restoreAttributes(FAttributes* attributes) {
    if (attributes == nullptr) return false;
    int32_t number = 0;
    // The bounds come before the value: a stored 50 set while the range is still 0..1 would be cut
    // to 1 in a derived integer value. An attribute that is not found leaves its setting alone.
    if (attributes->getInt32(kMinAttribute, number)) setIntMin(number);
    if (attributes->getInt32(kMaxAttribute, number)) setIntMax(number);
    if (attributes->getInt32(kValueAttribute, number)) setIntValue(number);
    return true;
}

void Value::setOwner(CmObject* owner, int32_t id, int32_t retainMode) {
    if ((flags_ & kOwnerRetained) != 0 && owner_ != nullptr) owner_->release();
    owner_ = owner;
    id_ = id;
    // The new owner is not retained here; with mode 1 the value takes over the caller's reference
    // and releases it later.
    setFlags(kOwnerRetained, retainMode == 1 && owner != nullptr);
}

void Value::plugInto(FUnknown* target, int32_t id) {
    UPlugTarget* plug = nullptr;
    if (target != nullptr) {
        plug = new UPlugTarget(target);
        void* edits = nullptr;
        // The query only finds out whether the controller takes edit brackets, so its reference is
        // given back at once.
        if (target->findInterface(Kmx::IPlugController4::iid, &edits) == kResultOk && edits != nullptr) {
            setFlags(kOwnerTakesEdits, true);
            static_cast<Kmx::IPlugController4*>(edits)->release();
        }
    }
    setOwner(plug, id, 1); // the value holds the plug target's only reference
}

void Value::notifyChanged() {
    if (owner_ != nullptr) owner_->update(static_cast<CmObject*>(this), kValueChanged);
}

void Value::setIntValue(int32_t value) {
    const bool on = value != 0;
    // Only zero or non-zero matters: going from 1 to 7 is no change, and 7 reads back as 1.
    if (on == ((flags_ & kBooleanValue) != 0)) return;
    setFlags(kBooleanValue, on);
    changed(kValueChanged);
}

int32_t Value::getIntValue() {
    return (flags_ & kBooleanValue) != 0 ? 1 : 0;
}

int32_t Value::constrainInt(int32_t value) {
    const int32_t low = getIntMin();
    const int32_t high = getIntMax();
    if (isWrapping() && low < high && (value < low || value > high)) {
        // In the range 0..9 the span is 10, so 12 becomes 2, and -1 has the remainder -1, which is
        // lifted to 9. The 64-bit arithmetic holds even the span of the full int32_t range.
        const int64_t span = int64_t(high) - low + 1;
        int64_t offset = (int64_t(value) - low) % span;
        if (offset < 0) offset += span;
        return int32_t(low + offset);
    }
    return value < low ? low : (value > high ? high : value);
}

void Value::setIntValueAndNotify(int32_t value) {
    setIntValue(value);
    notifyChanged();
}

void Value::setValueEx(int32_t value, bool notify) {
    setIntValue(value);
    if (notify) notifyChanged();
}

float Value::getNormalized() {
    const int32_t low = getIntMin();
    const int32_t high = getIntMax();
    // Equal bounds would divide by zero below.
    if (high == low) return 0;
    return float(double(getIntValue()) - low) / float(double(high) - low);
}

void Value::setNormalized(float value) {
    const int32_t low = getIntMin();
    const int32_t high = getIntMax();
    // The offset is cut, not rounded: in 0..4 an input of 0.9 gives 3.6 and so 3.
    setIntValue(int32_t(low + int64_t((double(high) - low) * value)));
}

void Value::setNormalizedEx(float value, bool notify) {
    setNormalized(value);
    if (notify) notifyChanged();
}

void Value::setFloatDefault(float value) {
    setIntDefault(int32_t(std::lround(value)));
}

bool Value::getFloatDefault(float* out) {
    int32_t value = 0;
    if (!getIntDefault(&value)) return false;
    if (out != nullptr) *out = float(value);
    return true;
}

void Value::decrement() {
    // At the bound nothing is set, and the owner is not told either.
    if (getIntValue() != getIntMin()) setIntValueAndNotify(getIntValue() - 1);
}

void Value::increment() {
    if (getIntValue() != getIntMax()) setIntValueAndNotify(getIntValue() + 1);
}

void Value::copyValueFrom(Value* other) {
    if (other != nullptr) setIntValueAndNotify(other->getIntValue());
}

void Value::toggle() {
    bracketed([this] { setIntValueAndNotify(getIntValue() == 0 ? 1 : 0); });
}

bool Value::resetToDefault() {
    int32_t value = 0;
    if (!getIntDefault(&value)) return false;
    bracketed([this, value] { setIntValueAndNotify(value); });
    return true;
}

void Value::setEnabled(bool on) {
    if (on == isEnabled()) return;
    setFlags(kEnabled, on);
    changed(kValueChanged);
}

void Value::setFlag25(bool on) {
    if (on == isFlag25()) return;
    setFlags(kFlag25, on);
    changed(kFlag25Changed);
}

bool Value::getState(int32_t kind) {
    // The kind is compared whole, not bit by bit, so 3 gives false.
    switch (kind) {
    case 1: return isAutoEdit();
    case 2: return (flags_ & kState14) != 0;
    case 4: return (flags_ & kState17) != 0;
    case 8: return (flags_ & kState20) != 0;
    case 16: return isWrapping();
    case 32: return isFlag25();
    default: return false;
    }
}

void Value::setState(int32_t kind, bool on) {
    // Kinds 4, 8 and 32 can be read by getState but are ignored here.
    if (kind == 1) {
        setAutoEdit(on);
    } else if (kind == 2) {
        setFlags(kState14, on);
    } else if (kind == 16) {
        setWrapping(on);
    }
}

void Value::setEditState(bool on) {
    if (on == getEditState()) return;
    setFlags(kEditing, on);
    changed(kEditStateChanged);
}

bool Value::tellOwnerOfEdit(const char* id) {
    if ((flags_ & kOwnerTakesEdits) == 0 || owner_ == nullptr) return false;
    auto* message = new FMessage(id);
    // Stored under the name that UPlugTarget::receiveMessage looks up.
    message->setObject(kValueAttribute, this, 0);
    owner_->receiveMessage(message);
    message->release();
    // Only a plug target counts as having dealt with the edit; with another owner the message is
    // sent and the caller goes on to its own notification.
    return owner_->isTypeOf("UPlugTarget", true);
}

void Value::beginEdit() {
    setEditState(true);
    if (tellOwnerOfEdit("BeginEdit")) return;
    if (isAutoEdit()) notifyChanged();
}

void Value::endEdit(bool final) {
    setEditState(false);
    if (tellOwnerOfEdit("EndEdit")) return;
    if ((flags_ & (kNotifyOnEndEdit | kAutoEdit)) == 0) return;
    // The owner may release this value during the notification, and the flag is still written
    // afterwards.
    retain();
    const bool notFinal = (flags_ & kEditNotFinal) != 0;
    // Set just for the notification, so the owner can tell an interim end from a final one; the
    // former state is put back after it.
    setFlags(kEditNotFinal, !final);
    notifyChanged();
    setFlags(kEditNotFinal, notFinal);
    release();
}

void Value::setEditing(bool on) {
    if (on) {
        beginEdit();
    } else {
        endEdit(true);
    }
}

bool Value::representationText(String& out) {
    if (representation_ == nullptr) return false;
    auto* text = new StringObject;
    const bool made = representation_->valueToString(this, text) == kResultOk;
    // On failure out stays untouched and the caller falls back to its own text.
    if (made) out.assign(*text);
    text->release();
    return made;
}

bool Value::representationParsed(const char16_t* text) {
    return representation_ != nullptr && representation_->valueFromString(this, text) == kResultOk;
}

void Value::toString(String& out) {
    if (representationText(out)) return;
    out.assign(getIntValue() != 0 ? "On" : "Off");
}

// Borrows the value itself to format another number, so that the text comes from the derived
// toString. Changes are off meanwhile, and the old value is put back before they are turned on
// again, so dependents see nothing. If they were off already, they stay off.
template <class SetShown> void Value::showSilently(SetShown setShown, String& out) {
    const bool wereOn = (flags_ & kChangesOff) == 0;
    if (wereOn) setChangesEnabled(false);
    const int32_t kept = getIntValue();
    setShown();
    toString(out);
    setIntValue(kept);
    if (wereOn) setChangesEnabled(true);
}

void Value::intToString(int32_t value, String& out) {
    showSilently([this, value] { setIntValue(value); }, out);
}

void Value::normalizedToString(float value, String& out) {
    showSilently([this, value] { setNormalized(value); }, out);
}

void Value::toStringLimited(String& out, int32_t n) {
    toString(out);
    if (n >= 0 && n < out.length()) out.remove(n);
}

void Value::fromString(const char16_t* text) {
    if (text == nullptr || representationParsed(text)) return;
    // Exactly "On" gives 1; every other text gives 0.
    setIntValueAndNotify(ConstString(text).compare(ConstString(u"On")) == 0 ? 1 : 0);
}

void Value::fromStringEx(const char16_t* text, bool tellOwner) {
    if (text == nullptr) return;
    if (tellOwner) {
        fromString(text);
        return;
    }
    CmObject* owner = owner_;
    // With no owner set, notifyChanged does nothing; dependents can still hear of the change.
    owner_ = nullptr;
    fromString(text);
    owner_ = owner;
}

void Value::toString128(char16_t out[128]) {
    if (out == nullptr) return;
    String text;
    toString(text);
    copyUnits(text, out, kText128);
    out[kText128 - 1] = 0;
}

void Value::toStringBuffer(char16_t* out, int32_t* size) {
    String text;
    toString(text);
    if (out != nullptr) {
        // Without a size the buffer must hold the whole text and its terminator. A call without a
        // buffer reports that number instead, 3 for "On".
        copyUnits(text, out, size != nullptr ? *size : text.length() + 1);
    } else if (size != nullptr) {
        *size = text.length() + 1;
    }
}

void Value::setStringRepresentation(IValueStringRepresentation* representation) {
    // Retained before the old one is released, so that setting the same object again does not
    // destroy it.
    if (representation != nullptr) representation->retain();
    if (representation_ != nullptr) representation_->release();
    representation_ = representation;
    changed(kValueChanged);
}

} // namespace Brimvale::Binding
