#include "quarvilib/foundation/xml/ZCXMLSerializerReader.h"

#include <cmath>
#include <cstdlib>

#include "quarvilib/foundation/strings/NumberParsing.h"
#include "quarvilib/foundation/strings/ZC16BytesID.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLTextConversions.h"
#include "quarvilib/foundation/xml/ZCXMLable.h"
#include "quarvilib/foundation/xml/ZTIntConvertorBase.h"

namespace qrQuarviV12_6_0_140::XML {

namespace {

/** ZUStod, except that a subnormal value is kept rather than read as 0. */
double ReadDouble(const char* text) {
    double value = ZUStod(text);
    if (value != 0.0) return value;
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && std::fpclassify(value) == FP_SUBNORMAL ? value : 0.0;
}

bool FindEnumValue(const char* name, const ZCXMLSerializer::EnumMap& names, int& value) {
    auto found = names.find(ZCFixedString<63>(name));
    if (found == names.end()) return false;
    value = found->second;
    return true;
}

} // namespace

ZCXMLSerializerReader::ZCXMLSerializerReader(const CXMLElement& root) : ZCXMLSerializer(true), fCurrent(&root) {
    fIndexes.push_back(std::make_unique<CMapNames>(&root, 1));
}

ZCXMLSerializerReader::~ZCXMLSerializerReader() = default;

ZCXMLSerializer& ZCXMLSerializerReader::element_name(const char* name, int index) {
    fCurrent = index < 0 ? nullptr : TopIndex().FindNthElement(name, static_cast<std::size_t>(index));
    return *this;
}

void ZCXMLSerializerReader::filter_by_attrib(const char* name, const char* value) {
    if (fCurrent == nullptr || !fCurrent->AttribExists(name)) return;
    std::string attribute;
    fCurrent->GetAttrib(name, attribute);
    if (value == nullptr || attribute != value) fCurrent = nullptr;
}

ZCXMLSerializer& ZCXMLSerializerReader::element_end() {
    fCurrent = nullptr;
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerReader::level_down() {
    fIndexes.push_back(std::make_unique<CMapNames>(fCurrent, 1));
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerReader::level_up() {
    if (fIndexes.size() > 1) fIndexes.pop_back();
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerReader::element_content(double& value) {
    if (fCurrent != nullptr) value = ReadDouble(fCurrent->GetText().c_str());
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerReader::element_content(float& value) {
    if (fCurrent != nullptr) value = static_cast<float>(ReadDouble(fCurrent->GetText().c_str()));
    return *this;
}

template <typename T> ZCXMLSerializer& ZCXMLSerializerReader::ReadSigned(T& value) {
    if (fCurrent != nullptr) ZUAtoi(fCurrent->GetText().c_str(), value);
    return *this;
}

template <typename T> ZCXMLSerializer& ZCXMLSerializerReader::ReadUnsigned(T& value) {
    if (fCurrent != nullptr) ZUAtou(fCurrent->GetText().c_str(), value);
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerReader::element_content(long long& value) { return ReadSigned(value); }
ZCXMLSerializer& ZCXMLSerializerReader::element_content(int& value) { return ReadSigned(value); }
ZCXMLSerializer& ZCXMLSerializerReader::element_content(short& value) { return ReadSigned(value); }
ZCXMLSerializer& ZCXMLSerializerReader::element_content(unsigned long long& value) { return ReadUnsigned(value); }
ZCXMLSerializer& ZCXMLSerializerReader::element_content(unsigned int& value) { return ReadUnsigned(value); }
ZCXMLSerializer& ZCXMLSerializerReader::element_content(unsigned short& value) { return ReadUnsigned(value); }

ZCXMLSerializer& ZCXMLSerializerReader::element_content(unsigned long& value) {
    unsigned long long wide = value;
    ReadUnsigned(wide);
    value = static_cast<unsigned long>(wide);
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerReader::element_content(bool& value) {
    if (fCurrent != nullptr) ReadFromXML_Bool(fCurrent, value);
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerReader::element_name_and_bool_if_exist(const char* name, bool& flag, bool value) {
    element_name(name, 0);
    if (fCurrent != nullptr) flag = value;
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerReader::element_content_enum(int& value, const EnumMap& names) {
    if (fCurrent != nullptr && !fCurrent->GetText().empty()) FindEnumValue(fCurrent->GetText().c_str(), names, value);
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerReader::attrib_content(const char* name, ZCFixedStringBase& value) {
    if (fCurrent != nullptr && fCurrent->AttribExists(name)) fCurrent->GetAttrib(name, value);
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerReader::attrib_content(const char* name, ZTIntConvertorBase* value) {
    int number = 0;
    if (fCurrent != nullptr && fCurrent->GetAttrib(name, number)) value->set_int(number);
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerReader::attrib_content(const char* name, ZTIntConvertorBase* value, int) {
    return attrib_content(name, value);
}

ZCXMLSerializer& ZCXMLSerializerReader::attrib_content_enum(const char* name, int& value, const EnumMap& names) {
    if (fCurrent != nullptr && fCurrent->AttribExists(name)) {
        FindEnumValue(fCurrent->GetAttribString(name).c_str(), names, value);
    }
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerReader::element_content(ZCFixedStringBase& value) {
    if (fCurrent != nullptr) value = fCurrent->GetText().c_str();
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerReader::element_content(std::string& value) {
    if (fCurrent != nullptr) value = fCurrent->GetText();
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerReader::element_content(ZCFourCC& value) {
    if (fCurrent != nullptr && !fCurrent->GetText().empty()) ReadFromXML_ZCFourCC(fCurrent, value);
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerReader::element_content(ZC16BytesID& value) {
    if (fCurrent != nullptr && !fCurrent->GetText().empty()) value.Decode(fCurrent->GetText());
    return *this;
}

ZCXMLSerializer& ZCXMLSerializerReader::element_content(ZCXMLable& value) {
    if (fCurrent == nullptr) {
        fCurrent = TopIndex().GetRoot();
        return *this;
    }
    if (!EnterObject()) return *this;
    level_down();
    value.SerializeXML(*this);
    level_up();
    LeaveObject();
    return *this;
}

bool ZCXMLSerializerReader::can_do_element_content_from_pointer(const void*) { return fCurrent != nullptr; }

bool ZCXMLSerializerReader::need_to_allocate(const void* pointer) { return pointer == nullptr; }

int ZCXMLSerializerReader::get_num_array_elements(const char* name, int) {
    return static_cast<int>(TopIndex().Count(name));
}

} // namespace qrQuarviV12_6_0_140::XML
