#pragma once
// A binding value whose text, text input and steps follow its parameter's type.

#include <utility>

#include "brimvale/base/Binding/Value.h"
#include "brimvale/base/String.h"
#include "sonvar/core/ParameterType.h"

namespace Sonvar {

/** Wraps a binding value (`Base`: Value, IntValue, IntDefValue, FloatDefValue, StringListValue,
    UMenuValue ...) and retains its ParameterType for its lifetime. The class name stays the
    binding value's; the type test adds "Sonvar::ParameterValue". Controller side only. */
template <class Base> class ParameterValue : public Base {
public:
    static constexpr int32_t kTextUnits = 80;

    /** `args` go to the binding value's constructor. */
    template <class... Args>
    explicit ParameterValue(ParameterType* type, Args&&... args)
        : Base(std::forward<Args>(args)...), parameterType_(type) {
        if (parameterType_ != nullptr) parameterType_->retain();
    }
    /** Shares the type, retaining it once more. */
    ParameterValue(const ParameterValue& other) : Base(other), parameterType_(other.parameterType_) {
        if (parameterType_ != nullptr) parameterType_->retain();
    }
    ~ParameterValue() override {
        if (parameterType_ != nullptr) parameterType_->release();
    }

    bool isTypeOf(const char* name, bool askBase = true) const override {
        return Brimvale::FObject::isSameName(name, "Sonvar::ParameterValue") || (askBase && Base::isTypeOf(name, true));
    }
    Brimvale::CmObject* clone() const override { return new ParameterValue(*this); }

    ParameterType* parameterType() const { return parameterType_; }

    /** The type's text of the current normalised value; empty when the type writes none. */
    void toString(Brimvale::String& out) override { typeText(out); }
    /** Sets the value read by the type and tells the owner; unreadable text changes nothing. */
    void fromString(const char16_t* text) override { typeParse(text); }

protected:
    void typeText(Brimvale::String& out) {
        char16_t text[kTextUnits] = {};
        if (parameterType_ != nullptr) parameterType_->toString(double(this->getNormalized()), text, kTextUnits);
        out.assign(text, -1, true);
    }
    void typeParse(const char16_t* text) {
        if (parameterType_ == nullptr || text == nullptr) return;
        double normalized = double(this->getNormalized());
        if (!parameterType_->fromString(text, normalized)) return;
        this->setNormalized(float(normalized));
        this->notifyChanged();
    }

private:
    ParameterType* parameterType_;
};

} // namespace Sonvar
