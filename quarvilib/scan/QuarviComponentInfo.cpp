#include "quarvilib/scan/QuarviComponentInfo.h"

#include <cstring>
#include <ios>
#include <string>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLNumberConversions.h"
#include "quarvilib/foundation/xml/XMLTextConversions.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using XML::CXMLElement;

/** One XML child: its name and how it is read and written. */
struct InfoField {
    const char* name;
    void (*read)(const CXMLElement& child, QuarviComponentInfo& info);
    void (*write)(const QuarviComponentInfo& info, CXMLElement& child);
};

#define CODE_FIELD(member)                                                                                          \
    InfoField {                                                                                                     \
        #member, [](const CXMLElement& c, QuarviComponentInfo& i) { XML::ReadFromXML_ZCFourCC(&c, i.member); },     \
            [](const QuarviComponentInfo& i, CXMLElement& c) { XML::WriteToXML_ZCFourCC(i.member, &c); }           \
    }
#define TEXT_FIELD(member)                                                                                          \
    InfoField {                                                                                                     \
        #member, [](const CXMLElement& c, QuarviComponentInfo& i) { i.member = c.GetText().c_str(); },              \
            [](const QuarviComponentInfo& i, CXMLElement& c) { c.SetText(i.member.c_str()); }                      \
    }
#define VERSION_FIELD(member)                                                                                       \
    InfoField {                                                                                                     \
        #member, [](const CXMLElement& c, QuarviComponentInfo& i) { i.member.ReadFromXML(&c); },                    \
            [](const QuarviComponentInfo& i, CXMLElement& c) { i.member.WriteToXML(&c); }                          \
    }

const InfoField kFields[] = {
    {"PluginType", [](const CXMLElement& c, QuarviComponentInfo& i) { XML::ReadFromXML_Int(&c, i.pluginType); },
     [](const QuarviComponentInfo& i, CXMLElement& c) { c.SetText(std::to_string(i.pluginType)); }},
    {"pluginFilePath",
     [](const CXMLElement& c, QuarviComponentInfo& i) { XML::ReadFromXML_ZTPathRef(&c, i.pluginFilePath); },
     [](const QuarviComponentInfo& i, CXMLElement& c) { XML::WriteToXML_ZTPathRef(i.pluginFilePath, &c); }},
    CODE_FIELD(componentType),
    CODE_FIELD(componentSubType),
    CODE_FIELD(componentAffiliation),
    TEXT_FIELD(shortName),
    VERSION_FIELD(pluginInternalVersion),
    VERSION_FIELD(pluginAPIVersion),
    VERSION_FIELD(pluginExternalVersion),
    {"compProcCodeDesc", [](const CXMLElement& c, QuarviComponentInfo& i) { i.compProcCodeDesc.ReadFromXML(&c); },
     [](const QuarviComponentInfo& i, CXMLElement& c) { i.compProcCodeDesc.WriteToXML(&c); }},
    TEXT_FIELD(vendorName),
    {"KMX_class_ID", [](const CXMLElement& c, QuarviComponentInfo& i) { i.classID.Decode(c.GetText()); },
     [](const QuarviComponentInfo& i, CXMLElement& c) { c.SetText(i.classID.Encode()); }},
};

#undef CODE_FIELD
#undef TEXT_FIELD
#undef VERSION_FIELD

} // namespace

bool QuarviComponentInfo::SortByNameAndSubCompPredicate(const QuarviComponentInfo& a, const QuarviComponentInfo& b) {
    if (!(a.shortName == b.shortName)) return a.shortName < b.shortName;
    if (a.componentSubType != b.componentSubType)
        return uint32_t(a.componentSubType) < uint32_t(b.componentSubType);
    return uint32_t(a.componentType) < uint32_t(b.componentType);
}

void Read_QuarviComponentInfo_FromXML(const CXMLElement& element, QuarviComponentInfo& info) {
    for (const CXMLElement* child : element.GetSubElements())
        for (const InfoField& field : kFields)
            if (std::strcmp(child->GetName().c_str(), field.name) == 0) field.read(*child, info);
}

void Write_QuarviComponentInfo_ToXML(const QuarviComponentInfo& info, CXMLElement& element) {
    for (const InfoField& field : kFields) {
        auto* child = new CXMLElement(field.name, "");
        field.write(info, *child);
        element.push_back(child);
    }
}

} // namespace qrQuarviV12_6_0_140
