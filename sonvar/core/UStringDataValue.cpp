/*
 * Exposes a string value's text as raw UTF-16 bytes, terminator included, and builds the text back
 * from such bytes. Reads convert the held text to wide form before measuring or copying it, and
 * writes replace it through setString.
 */
#include "sonvar/core/UStringDataValue.h"

#include <cstring>
#include <string>

#include "brimvale/base/String.h"

namespace Sonvar {

UStringDataValue::UStringDataValue(const char16_t* text) : StringValue(text) {}

Brimvale::tresult UStringDataValue::findInterface(const Brimvale::FUID& id, void** obj) {
    if (id == UDataValueBase::iid || id == stringIid) return answerInterface(static_cast<UDataValueBase*>(this), obj);
    return StringValue::findInterface(id, obj);
}

int32_t UStringDataValue::getDataSize() {
    Brimvale::String& text = getString();
    text.toWideString();
    // The terminator is counted too: "abc" gives (3 + 1) * 2 = 8 bytes, an empty text 2.
    return (text.length() + 1) * 2;
}

bool UStringDataValue::getData(uint8_t* out) {
    if (out == nullptr) return false;
    Brimvale::String& text = getString();
    text.toWideString();
    const int32_t units = text.length();
    const char16_t* wide = units > 0 ? text.text16() : u"";
    std::memcpy(out, wide, size_t(units) * 2);
    const char16_t terminator = 0;
    std::memcpy(out + size_t(units) * 2, &terminator, 2);
    return true;
}

bool UStringDataValue::setData(const uint8_t* bytes, int32_t size) {
    // An odd last byte is dropped, so size 7 copies 3 units. A size below 2 sets an empty text
    // without reading the bytes.
    std::u16string text(size_t(size > 0 ? size / 2 : 0), u'\0');
    if (!text.empty()) std::memcpy(text.data(), bytes, text.size() * 2);
    setString(text.c_str());
    return true;
}

void UStringDataValue::setDataString(const Brimvale::String& source) {
    // The conversion changes the string it is called on, so it runs on a copy and leaves the
    // source as it was.
    Brimvale::String wide(source);
    wide.toWideString();
    setString(wide.isEmpty() ? u"" : wide.text16());
}

} // namespace Sonvar
