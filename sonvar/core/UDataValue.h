#pragma once
// An observable data value over a content class T.

#include <memory>

#include "brimvale/base/Binding/Value.h"
#include "sonvar/core/UDataValueBase.h"

namespace Sonvar {

/** The binding value carries the reference count and answers every query but the data-value
    interface. T is created empty on first use and must offer
    `int32_t getDataSize() const`, `bool getData(uint8_t*) const` and
    `bool setData(const uint8_t*, int32_t)` (false when it refuses the bytes). */
template <class T> class UDataValue : public UDataValueBase, public Brimvale::Binding::Value {
public:
    /** Binding flags while which a changed content sends no change. */
    static constexpr uint32_t kQuietFlags = 0x810;

    UDataValue() = default;
    UDataValue(const UDataValue& other)
        : UDataValueBase(other), Value(other), content_(other.content_ ? std::make_unique<T>(*other.content_) : nullptr) {}
    Brimvale::CmObject* clone() const override { return new UDataValue(*this); }

    Brimvale::tresult findInterface(const Brimvale::FUID& id, void** obj) override {
        if (id == UDataValueBase::iid) return answerInterface(static_cast<UDataValueBase*>(this), obj);
        return Value::findInterface(id, obj);
    }
    uint32_t retain() override { return Value::retain(); }
    uint32_t release() override { return Value::release(); }

    T& content() {
        if (!content_) content_ = std::make_unique<T>();
        return *content_;
    }

    int32_t getDataSize() override { return content().getDataSize(); }
    bool getData(uint8_t* out) override { return content().getData(out); }
    /** The bytes already held: true, silent. Else the content reads them and, unless quiet,
        the value sends a change (message 1). */
    bool setData(const uint8_t* bytes, int32_t size) override {
        if (compareData(bytes, size) == 0) return true;
        if (!content().setData(bytes, size)) return false;
        if ((flags() & kQuietFlags) == 0) changed(kValueChanged);
        return true;
    }
    UDataValueBase* createEmpty() override { return new UDataValue(); }

private:
    std::unique_ptr<T> content_;
};

} // namespace Sonvar
