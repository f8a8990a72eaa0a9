#pragma once
// The observable value base: a boolean held in one flag bit.

#include <cstdint>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/base/Binding/IStringRepresentationTarget.h"
#include "brimvale/base/Binding/IValueStringRepresentation.h"
#include "brimvale/base/CmObject.h"

namespace Brimvale {

class String;

namespace Binding {

/** Declares a Binding class: its name "Binding::<ClassName>", the type test through its bases and
    metaClass() answering `classRecord`. */
#define BRIMVALE_BINDING_CLASS(ClassName, BaseClass)                                                        \
public:                                                                                                      \
    const char* className() const override {                                                                 \
        return "Binding::" #ClassName;                                                                       \
    }                                                                                                        \
    bool isTypeOf(const char* name, bool askBase = true) const override {                                    \
        return ::Brimvale::FObject::isSameName(name, "Binding::" #ClassName) ||                              \
               (askBase && BaseClass::isTypeOf(name, true));                                                 \
    }                                                                                                        \
    static ::Brimvale::MetaClass classRecord;                                                                \
    const ::Brimvale::MetaClass* metaClass() const override {                                                \
        return &classRecord;                                                                                 \
    }

/** An observable parameter value with range, optional default, text form, edit state and an
    owner told of every change (through notifyChanged); dependents hear of changes through the
    update handler, deferred unless immediate changes are on. The base class is a boolean (range
    0 to 1). Holds no lock: one thread at a time. */
class Value : public CmObject, public IValue2, public IStringRepresentationTarget {
    BRIMVALE_BINDING_CLASS(Value, CmObject)
public:
    // Flag bits
    static constexpr uint32_t kStyleMask = 0x0000000F;
    static constexpr uint32_t kQuietUntilObserved = 0x10;
    static constexpr uint32_t kOwnerRetained = 0x20;
    static constexpr uint32_t kBooleanValue = 0x100;
    static constexpr uint32_t kEnabled = 0x200;
    static constexpr uint32_t kEditing = 0x400;
    static constexpr uint32_t kChangesOff = 0x800;
    static constexpr uint32_t kImmediateChanges = 0x1000;
    static constexpr uint32_t kAutoEdit = 0x2000;
    static constexpr uint32_t kState14 = 0x4000;
    static constexpr uint32_t kFlag15 = 0x8000;
    static constexpr uint32_t kOwnerTakesEdits = 0x10000;
    static constexpr uint32_t kState17 = 0x20000;
    static constexpr uint32_t kFlag18 = 0x40000;
    static constexpr uint32_t kNotifyOnEndEdit = 0x80000;
    static constexpr uint32_t kState20 = 0x100000;
    static constexpr uint32_t kWrapping = 0x400000;
    static constexpr uint32_t kEditNotFinal = 0x800000;
    static constexpr uint32_t kFlag24 = 0x1000000;
    static constexpr uint32_t kFlag25 = 0x2000000;

    // Change messages
    static constexpr int32_t kValueChanged = 1;
    static constexpr int32_t kObjectDestroyed = 2;
    static constexpr int32_t kEditStateChanged = 4;
    static constexpr int32_t kFlag25Changed = 5;

    /** The nameless record that creates a value by its class id and answers IValue2. */
    static MetaClass classIdRecord;

    /** Flags 0x201 (style 1, enabled), id 0, no owner, no representation. */
    Value() = default;
    /** Flags, id, owner (retained when flag 0x20) and representation (retained). */
    Value(const Value& other);
    Value& operator=(const Value&) = delete;
    /** Releases the representation and a retained owner; tells the dependents the value is
        destroyed and cancels its queued changes. */
    ~Value() override;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    uint32_t flags() const { return flags_; }
    /** Sets or clears flag bits directly (for the bits callers own, such as 0x10 and 0x80000). */
    void setFlags(uint32_t bits, bool on) { flags_ = on ? (flags_ | bits) : (flags_ & ~bits); }

    // CmObject
    /** Clears "quiet until observed", then as FObject. */
    void addDependent(IDependent* dependent) override;
    /** Nothing while quiet or switched off; at once with immediate changes; else deferred. */
    void changed(int32_t message) override;
    /** The integer value (int32). */
    bool write(CmArchive& archive) override;
    bool read(CmArchive& archive) override;
    /** "Value", "Min", "Max". */
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    CmObject* clone() const override { return new Value(*this); }

    // Owner and id
    /** `retainMode` 1 retains a non-null owner (flag 0x20). */
    virtual void setOwner(CmObject* owner, int32_t id, int32_t retainMode);
    virtual void setId(int32_t id) { id_ = id; }
    int32_t getId() const override { return id_; }
    CmObject* getOwner() const override { return owner_; }
    /** Tells the owner (its typed update with kValueChanged). */
    virtual void notifyChanged();
    void plugInto(FUnknown* target, int32_t id) override;

    // Integer view
    virtual void setIntValue(int32_t value);
    virtual int32_t getIntValue();
    virtual int32_t getIntMin() { return 0; }
    virtual void setIntMin(int32_t /*value*/) {}
    virtual int32_t getIntMax() { return 1; }
    virtual void setIntMax(int32_t /*value*/) {}
    /** Wraps (when wrapping) or clamps into the integer range. */
    virtual int32_t constrainInt(int32_t value);
    virtual bool getIntDefault(int32_t* /*out*/) { return false; }
    virtual bool setIntDefault(int32_t /*value*/) { return false; }
    void setIntValueAndNotify(int32_t value) override;
    int32_t getInt() override { return getIntValue(); }
    int32_t getMin() override { return getIntMin(); }
    int32_t getMax() override { return getIntMax(); }
    void setMin(int32_t value) override { setIntMin(value); }
    void setMax(int32_t value) override { setIntMax(value); }
    void setValueEx(int32_t value, bool notify) override;

    // Normalized and float views
    float getNormalized() override;
    virtual void setNormalized(float value);
    void setNormalizedEx(float value, bool notify) override;
    float getFloatValue() override { return float(getIntValue()); }
    void setFloatValue(float value, bool notify) override { setValueEx(int32_t(value), notify); }
    float getFloatMin() override { return float(getIntMin()); }
    float getFloatMax() override { return float(getIntMax()); }
    void setFloatMin(float value) override { setIntMin(int32_t(value)); }
    void setFloatMax(float value) override { setIntMax(int32_t(value)); }
    /** setIntDefault of the value rounded half away from zero. */
    void setFloatDefault(float value) override;
    bool getFloatDefault(float* out) override;
    double getDoubleValue() { return double(getFloatValue()); }
    int32_t getValueType() override { return 0; }

    // Steps
    virtual void decrement();
    virtual void increment();
    virtual void copyValueFrom(Value* other);
    /** 0 <-> 1 with notification, bracketed when auto edit is on. */
    virtual void toggle();
    bool resetToDefault() override;

    // Flags and states
    void setEnabled(bool on) override;
    bool isEnabled() const override { return (flags_ & kEnabled) != 0; }
    virtual void setChangesEnabled(bool on) { setFlags(kChangesOff, !on); }
    void enableChanges(bool on) override { setChangesEnabled(on); }
    virtual void setImmediateChanges(bool on) { setFlags(kImmediateChanges, on); }
    virtual void setAutoEdit(bool on) { setFlags(kAutoEdit, on); }
    virtual bool isAutoEdit() const { return (flags_ & kAutoEdit) != 0; }
    virtual void setFlag25(bool on);
    virtual bool isFlag25() const { return (flags_ & kFlag25) != 0; }
    virtual void setFlag15(bool on) { setFlags(kFlag15, on); }
    virtual bool isFlag15() const { return (flags_ & kFlag15) != 0; }
    virtual void setFlag18(bool on) { setFlags(kFlag18, on); }
    virtual bool isFlag18() const { return (flags_ & kFlag18) != 0; }
    virtual void setFlag24(bool on) { setFlags(kFlag24, on); }
    virtual bool isFlag24() const { return (flags_ & kFlag24) != 0; }
    virtual bool isWrapping() const { return (flags_ & kWrapping) != 0; }
    /** Nothing here; the numeric values wrap. */
    virtual void setWrapping(bool /*on*/) {}
    virtual void setStyle(int32_t style) { flags_ = (flags_ & ~kStyleMask) | (uint32_t(style) & kStyleMask); }
    virtual int32_t getStyle() const { return int32_t(flags_ & kStyleMask); }
    bool getState(int32_t kind) override;
    void setState(int32_t kind, bool on) override;

    // Edits
    virtual bool getEditState() const { return (flags_ & kEditing) != 0; }
    virtual void setEditState(bool on);
    virtual void beginEdit();
    virtual void endEdit(bool final);
    void setEditing(bool on) override;
    bool isEditing() const override { return getEditState(); }

    // Text
    /** The representation's text, else the class's own ("On" / "Off" here). */
    virtual void toString(String& out);
    /** The text the value would show for `value`, leaving it unchanged and silent. */
    virtual void intToString(int32_t value, String& out);
    virtual void normalizedToString(float value, String& out);
    virtual void toStringLimited(String& out, int32_t n);
    /** The representation first, else the class's own parsing ("On" is 1, anything else 0). */
    void fromString(const char16_t* text) override;
    void fromStringEx(const char16_t* text, bool tellOwner) override;
    void toString128(char16_t out[128]) override;
    void toStringBuffer(char16_t* out, int32_t* size) override;
    void setStringRepresentation(IValueStringRepresentation* representation) override;
    IValueStringRepresentation* getStringRepresentation() override { return representation_; }

protected:
    /** The representation's text into `out`; false when there is none or it declines. */
    bool representationText(String& out);
    /** True when the representation set the value from the text. */
    bool representationParsed(const char16_t* text);
    /** Calls `change` between beginEdit and endEdit (true) when auto edit is on. */
    template <class Change> void bracketed(Change change) {
        const bool bracket = isAutoEdit();
        if (bracket) beginEdit();
        change();
        if (bracket) endEdit(true);
    }
    /** The text the value shows after `setShown`, with messages off and the value put back. */
    template <class SetShown> void showSilently(SetShown setShown, String& out);
    /** Sends "BeginEdit" or "EndEdit" to an owner that takes edits; true when that owner is a
        plug target (nothing more is done then). */
    bool tellOwnerOfEdit(const char* id);

private:
    uint32_t flags_ = kEnabled | 1;
    int32_t id_ = 0;
    CmObject* owner_ = nullptr;
    IValueStringRepresentation* representation_ = nullptr;
};

} // namespace Binding
} // namespace Brimvale
