#pragma once
// Tables that map the fields of a plain record to the children of its XML element.

#include <cstring>
#include <span>

#include "quarvilib/foundation/strings/ZCFixedStringBase.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLNumberConversions.h"
#include "quarvilib/foundation/xml/XMLTextConversions.h"

namespace qrQuarviV12_6_0_140 {

/** One child: its name, how its text sets the field and how the field is appended as a child. */
template <typename Record> struct XMLField {
    const char* name;
    void (*read)(const XML::CXMLElement* child, Record& record);
    void (*write)(const Record& record, const char* name, XML::CXMLElement* parent);
};

template <auto Member> struct XMLMemberOf;
template <typename Record, typename Value, Value Record::*Member> struct XMLMemberOf<Member> {
    using RecordType = Record;
    using ValueType = Value;
};
template <auto Member> using XMLRecordOf = typename XMLMemberOf<Member>::RecordType;

/** A decimal integer (short, int, long, unsigned): read by standard extraction. */
template <auto Member> constexpr XMLField<XMLRecordOf<Member>> NumberField(const char* name) {
    using Record = XMLRecordOf<Member>;
    return {name, [](const XML::CXMLElement* child, Record& record) { XML::ReadFromXML_Int(child, record.*Member); },
            [](const Record& record, const char* childName, XML::CXMLElement* parent) {
                parent->push_back(new XML::CXMLElement(childName, record.*Member, std::dec));
            }};
}

/** A four-character code, written as its four characters. */
template <auto Member> constexpr XMLField<XMLRecordOf<Member>> FourCCField(const char* name) {
    using Record = XMLRecordOf<Member>;
    return {name, [](const XML::CXMLElement* child, Record& record) { XML::ReadFromXML_ZCFourCC(child, record.*Member); },
            [](const Record& record, const char* childName, XML::CXMLElement* parent) {
                const ZCFourCC code = record.*Member;
                parent->push_back(new XML::CXMLElement(childName, code.GetString().c_str()));
            }};
}

/** A fixed-capacity text, cut at its capacity when read. */
template <auto Member> constexpr XMLField<XMLRecordOf<Member>> TextField(const char* name) {
    using Record = XMLRecordOf<Member>;
    return {name, [](const XML::CXMLElement* child, Record& record) { record.*Member = child->GetText().c_str(); },
            [](const Record& record, const char* childName, XML::CXMLElement* parent) {
                parent->push_back(new XML::CXMLElement(childName, (record.*Member).c_str()));
            }};
}

/** "true" or "false" when written; read by the framework's boolean rule. */
template <auto Member> constexpr XMLField<XMLRecordOf<Member>> BoolField(const char* name) {
    using Record = XMLRecordOf<Member>;
    return {name, [](const XML::CXMLElement* child, Record& record) { XML::ReadFromXML_Bool(child, record.*Member); },
            [](const Record& record, const char* childName, XML::CXMLElement* parent) {
                parent->push_back(new XML::CXMLElement(childName, bool(record.*Member)));
            }};
}

/** The field of that name, or null. */
template <typename Record>
const XMLField<Record>* FindXMLField(std::span<const XMLField<Record>> fields, const char* name) {
    for (const XMLField<Record>& field : fields) {
        if (std::strcmp(field.name, name) == 0) return &field;
    }
    return nullptr;
}

/** Walks the direct children in document order; each named field reads its child, the others
    are ignored, so fields without a child keep their value. */
template <typename Record, std::size_t N>
void ReadXMLFields(const XML::CXMLElement* element, const XMLField<Record> (&fields)[N], Record& record) {
    if (element == nullptr) return;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (const XMLField<Record>* field = FindXMLField<Record>(fields, child->GetName().c_str()))
            field->read(child, record);
    }
}

/** Appends one child per field, in the table's order. */
template <typename Record, std::size_t N>
XML::CXMLElement* WriteXMLFields(const XMLField<Record> (&fields)[N], const Record& record, XML::CXMLElement* element) {
    if (element == nullptr) return element;
    for (const XMLField<Record>& field : fields) field.write(record, field.name, element);
    return element;
}

} // namespace qrQuarviV12_6_0_140
