#pragma once
// The component interface of an observable parameter value.

#include "brimvale/base/Binding/IValue.h"

namespace Brimvale {

class CmObject;

namespace Binding {

/** A value with a range, a text form, an edit state and an owner. Integer forms work on the
    value's integer view, float forms on its float view. */
class IValue2 : public IValue {
public:
    static constexpr FUID iid{0xF9EAE1EF, 0x63734416, 0x856041B3, 0x8BF8BB15};

    /** The text, cut to 127 units and terminated. */
    virtual void toString128(char16_t out[128]) = 0;
    virtual void fromString(const char16_t* text) = 0;
    virtual int32_t getInt() = 0;
    virtual void setIntValueAndNotify(int32_t value) = 0;
    virtual int32_t getMin() = 0;
    virtual int32_t getMax() = 0;
    /** Connects the value to a controller (`target`: its IPlugController interface). */
    virtual void plugInto(FUnknown* target, int32_t id) = 0;
    /** 0 the base value and rationals, 1 integers and string lists, 2 floats, 3 texts. */
    virtual int32_t getValueType() = 0;
    virtual int32_t getId() const = 0;
    virtual void enableChanges(bool on) = 0;
    virtual void setEnabled(bool on) = 0;
    virtual bool isEnabled() const = 0;
    virtual void setEditing(bool on) = 0;
    virtual bool isEditing() const = 0;
    /** Into `out` (at most *size - 1 units) or, without `out`, the length + 1 into *size. */
    virtual void toStringBuffer(char16_t* out, int32_t* size) = 0;
    virtual void fromStringEx(const char16_t* text, bool tellOwner) = 0;
    virtual void setValueEx(int32_t value, bool notify) = 0;
    virtual void setMin(int32_t value) = 0;
    virtual void setMax(int32_t value) = 0;
    virtual float getFloatValue() = 0;
    virtual void setFloatValue(float value, bool notify) = 0;
    virtual float getFloatMin() = 0;
    virtual float getFloatMax() = 0;
    virtual void setFloatMin(float value) = 0;
    virtual void setFloatMax(float value) = 0;
    /** Position in the range, 0 to 1. */
    virtual float getNormalized() = 0;
    virtual void setNormalizedEx(float value, bool notify) = 0;
    virtual CmObject* getOwner() const = 0;
    /** False when the value has no default. */
    virtual bool resetToDefault() = 0;
    virtual void setFloatDefault(float value) = 0;
    virtual bool getFloatDefault(float* out) = 0;
    virtual bool getState(int32_t kind) = 0;
    virtual void setState(int32_t kind, bool on) = 0;

protected:
    ~IValue2() = default;
};

} // namespace Binding
} // namespace Brimvale
