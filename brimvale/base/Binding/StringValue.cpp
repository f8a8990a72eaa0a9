/*
 * Holds one text and reports on the two paths of the base value: dependents hear through changed,
 * the owner through notifyChanged. setString is the one place that compares before it assigns;
 * reading and restoring write the text directly and so announce a change in either case.
 */
#include "brimvale/base/Binding/StringValue.h"

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/StringStreamEncoding.h"

namespace Brimvale::Binding {

namespace {

constexpr const char* kStringAttribute = "String";

FUnknown* createAsInterface() {
    return static_cast<IValue2*>(new StringValue);
}

} // namespace

constinit MetaClass StringValue::classRecord{MetaClass::Listed{}, "UStringValue", &createObject<StringValue>,
                                             &Value::classRecord};
constinit MetaClass StringValue::classIdRecord{MetaClass::Listed{}, nullptr,
                                               FUID{0x96512EB9, 0x2DE84960, 0xB2684A13, 0x1CF7C5F8},
                                               &createAsInterface, nullptr};

StringValue::StringValue() : text_(u"") {}

StringValue::StringValue(const char16_t* initial) : text_(initial != nullptr ? initial : u"") {}

void StringValue::setString(const char16_t* text) {
    // Null counts as the empty text.
    const char16_t* next = text != nullptr ? text : u"";
    if (text_.compare(ConstString(next)) == 0) return;
    text_.assign(next);
    changed(kValueChanged);
}

bool StringValue::write(CmArchive& archive) {
    writeString(text_, archive);
    return true;
}

bool StringValue::read(CmArchive& archive) {
    readString(text_, archive);
    notifyChanged();
    changed(kValueChanged);
    return true;
}

bool StringValue::storeAttributes(FAttributes* attributes) {
    // Only the text is stored here, without the numeric attributes of the base value.
    return attributes != nullptr && attributes->setString(kStringAttribute, text_);
}

bool StringValue::restoreAttributes(FAttributes* attributes) {
    if (attributes == nullptr) return false;
    attributes->getString(kStringAttribute, text_);
    // Unlike read, this does not tell the owner.
    changed(kValueChanged);
    return true;
}

void StringValue::copyValueFrom(Value* other) {
    if (other == nullptr || !other->isTypeOf("Binding::StringValue", true)) return;
    // The conversion works on a copy, so the other value keeps its own encoding; setString needs
    // UTF-16.
    String text(static_cast<StringValue*>(other)->text_);
    text.toWideString(0);
    setString(text.isEmpty() ? u"" : text.text16());
    // The owner is told even when the text was the same and dependents heard nothing.
    notifyChanged();
}

void StringValue::toString(String& out) {
    if (representationText(out)) return;
    out.assign(text_);
}

void StringValue::fromString(const char16_t* text) {
    if (text == nullptr || representationParsed(text)) return;
    setString(text);
    notifyChanged();
}

} // namespace Brimvale::Binding
