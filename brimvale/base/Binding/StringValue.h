#pragma once
// One editable text as a Binding value.

#include "brimvale/base/Binding/Value.h"
#include "brimvale/base/FString.h"

namespace Brimvale::Binding {

class StringValue : public Value {
    BRIMVALE_BINDING_CLASS(StringValue, Value)
public:
    /** The nameless record that creates one by its class id and answers IValue2. */
    static MetaClass classIdRecord;

    /** Empty UTF-16 text, style 1. */
    StringValue();
    /** A copy of `initial` when not null. */
    explicit StringValue(const char16_t* initial);
    StringValue(const StringValue& other) : Value(other), text_(other.text_) {}
    CmObject* clone() const override { return new StringValue(*this); }

    virtual String& getString() { return text_; }
    /** Sends a value change when the text differs (case-sensitive); the owner is not told. */
    void setString(const char16_t* text);

    /** The text in the string stream encoding. */
    bool write(CmArchive& archive) override;
    bool read(CmArchive& archive) override;
    /** The string attribute "String". */
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    /** 1 for a text, 0 for the empty one. */
    int32_t getIntValue() override { return text_.isEmpty() ? 0 : 1; }
    void copyValueFrom(Value* other) override;
    void toString(String& out) override;
    void fromString(const char16_t* text) override;
    int32_t getValueType() override { return 3; }

private:
    FString text_;
};

} // namespace Brimvale::Binding
