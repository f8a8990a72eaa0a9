#pragma once
// A string parameter's value: a UTF-16 text with the data-value interface.

#include "brimvale/base/Binding/StringValue.h"
#include "sonvar/core/UDataValueBase.h"

namespace Sonvar {

/** Its data is the UTF-16 text with its terminator. The string value carries the reference
    count and answers every query but the data-value interfaces. */
class UStringDataValue final : public UDataValueBase, public Brimvale::Binding::StringValue {
public:
    /** The string data interface, answered besides the data-value one. */
    static constexpr Brimvale::FUID stringIid{0xB2D7A7E5, 0xC8E645A0, 0x9F8459E5, 0x05A93D35};

    explicit UStringDataValue(const char16_t* text = u"");
    UStringDataValue(const UStringDataValue&) = default;
    Brimvale::CmObject* clone() const override { return new UStringDataValue(*this); }

    Brimvale::tresult findInterface(const Brimvale::FUID& id, void** obj) override;
    uint32_t retain() override { return StringValue::retain(); }
    uint32_t release() override { return StringValue::release(); }

    /** (length + 1) x 2. */
    int32_t getDataSize() override;
    bool getData(uint8_t* out) override;
    /** The text becomes the first size / 2 units (up to a terminator among them). */
    bool setData(const uint8_t* bytes, int32_t size) override;
    UDataValueBase* createEmpty() override { return new UStringDataValue(); }

    /** The text shown as the parameter's text. */
    Brimvale::String& getDataString() { return getString(); }
    void setDataString(const Brimvale::String& source);
};

} // namespace Sonvar
