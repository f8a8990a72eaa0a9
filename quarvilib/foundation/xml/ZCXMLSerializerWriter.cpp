#include "quarvilib/foundation/xml/ZCXMLSerializerWriter.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "quarvilib/foundation/strings/ZC16BytesID.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/ZCXMLable.h"
#include "quarvilib/foundation/xml/ZTIntConvertorBase.h"

namespace qrQuarviV12_6_0_140::XML {

namespace {

const char* FindEnumName(int value, const ZCXMLSerializer::EnumMap& names) {
    for (const auto& [name, mapped] : names) {
        if (mapped == value) return name.c_str();
    }
    return nullptr;
}

} // namespace

ZCXMLSerializerWriter::ZCXMLSerializerWriter(CXMLElement& root)
    : ZCXMLSerializer(false), fCurrent(&root), fStack{&root} {}

void ZCXMLSerializerWriter::FormatDouble(double value, std::string& text) {
    char buffer[64];
    int length = std::snprintf(buffer, sizeof buffer, "%.*f", 10, value);
    if (length > 0 && length < 32 && std::strtod(buffer, nullptr) == value) {
        text.assign(buffer, static_cast<std::size_t>(length));
        return;
    }
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.assign(buffer, result.ptr);
}

ZCXMLSerializer& ZCXMLSerializerWriter::element_name(const char* name, int) {
    auto* element = new CXMLElement(name, "");
    fStack.back()->push_back(element);
    fCurrent = element;
    return *this;
}

void ZCXMLSerializerWriter::filter_by_attrib(const char* name, const char* value) {
    if (fCurrent != nullptr) fCurrent->SetAttrib(name, value);
}

ZCXMLSerializer& ZCXMLSerializerWriter::element_end() {
    fCurrent = fStack.back();
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerWriter::level_down() {
    fStack.push_back(fCurrent);
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerWriter::level_up() {
    if (fStack.size() > 1) fStack.pop_back();
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerWriter::element_content(double& value) {
    FormatDouble(value, fCurrent->GetText());
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerWriter::element_content(float& value) {
    double widened = value;
    return element_content(widened);
}

ZCXMLSerializer& ZCXMLSerializerWriter::SetSignedText(long long value) {
    fCurrent->SetText(std::to_string(value));
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerWriter::SetUnsignedText(unsigned long long value) {
    fCurrent->SetText(std::to_string(value));
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerWriter::element_content(long long& value) { return SetSignedText(value); }
ZCXMLSerializer& ZCXMLSerializerWriter::element_content(int& value) { return SetSignedText(value); }
ZCXMLSerializer& ZCXMLSerializerWriter::element_content(short& value) { return SetSignedText(value); }
ZCXMLSerializer& ZCXMLSerializerWriter::element_content(unsigned long long& value) { return SetUnsignedText(value); }
ZCXMLSerializer& ZCXMLSerializerWriter::element_content(unsigned int& value) { return SetUnsignedText(value); }
ZCXMLSerializer& ZCXMLSerializerWriter::element_content(unsigned short& value) { return SetUnsignedText(value); }
ZCXMLSerializer& ZCXMLSerializerWriter::element_content(unsigned long& value) { return SetUnsignedText(value); }

ZCXMLSerializer& ZCXMLSerializerWriter::element_content(bool& value) {
    return element_content(value ? "true" : "false");
}

ZCXMLSerializer& ZCXMLSerializerWriter::element_name_and_bool_if_exist(const char* name, bool& flag, bool value) {
    if (flag == value) element_name(name, 0);
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerWriter::element_content_enum(int& value, const EnumMap& names) {
    if (const char* name = FindEnumName(value, names)) element_content(name);
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerWriter::attrib_content(const char* name, ZCFixedStringBase& value) {
    if (!value.empty() && fCurrent != nullptr) fCurrent->SetAttrib(name, value.c_str());
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerWriter::attrib_content(const char* name, ZTIntConvertorBase* value) {
    if (fCurrent != nullptr) fCurrent->SetAttrib(name, value->get_int());
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerWriter::attrib_content(const char* name, ZTIntConvertorBase* value,
                                                       int defaultValue) {
    if (value->get_int() != defaultValue) attrib_content(name, value);
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerWriter::attrib_content_enum(const char* name, int& value, const EnumMap& names) {
    if (const char* key = FindEnumName(value, names)) {
        ZCFixedString<63> text(key);
        attrib_content(name, text);
    }
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerWriter::element_content(ZCFixedStringBase& value) {
    return element_content(value.c_str());
}

ZCXMLSerializer& ZCXMLSerializerWriter::element_content(std::string& value) {
    fCurrent->SetText(value);
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerWriter::element_content(ZCFourCC& value) {
    return element_content(value.GetString().c_str());
}

ZCXMLSerializer& ZCXMLSerializerWriter::element_content(ZC16BytesID& value) {
    fCurrent->SetText(value.Encode());
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerWriter::element_content(ZCXMLable& value) {
    if (!EnterObject()) return *this;
    level_down();
    value.SerializeXML(*this);
    level_up();
    LeaveObject();
    return *this;
}

bool ZCXMLSerializerWriter::can_do_element_content_from_pointer(const void* pointer) { return pointer != nullptr; }

bool ZCXMLSerializerWriter::need_to_allocate(const void*) { return false; }

int ZCXMLSerializerWriter::get_num_array_elements(const char*, int count) { return count; }

ZCXMLSerializer& ZCXMLSerializerWriter::element_content(const char* text) {
    fCurrent->SetText(text != nullptr ? text : "");
    return *this;
}

} // namespace qrQuarviV12_6_0_140::XML
