#include "quarvilib/foundation/utils/CQuarviInfo.h"

#include <algorithm>
#include <sstream>

#include "quarvilib/foundation/resources/XMLResources.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLElementFilters.h"
#include "quarvilib/foundation/xml/XMLElementPredicates.h"
#include "quarvilib/foundation/xml/ZCXMLSerializer.h"

namespace qrQuarviV12_6_0_140 {
namespace {

constexpr const char* kLibName = "DynamicPluginLibName";
constexpr const char* kCompanyLine = "string";

} // namespace

CQuarviInfo::CQuarviInfo(ZTResContainerType*& container) : RM::ZCResContainerUser(container) {}

int CQuarviInfo::ReadFromResource(const ZCFixedString<31>& type, int16_t id) {
    XML::CXMLElement* element = nullptr;
    const int result = GetXMLResource(*this, ZCResKey(type, id), element);
    if (result == eNoErr) {
        XML::CXMLElement scratch(*element);
        XML::FilterTree(&scratch, XML::FMatchElementAttribNameAndValueOrNone("OS", kOSName));
        ReadFromXML(&scratch);
    }
    fErrorCode = result;
    return result;
}

void CQuarviInfo::SerializeXML(XML::ZCXMLSerializer& s) {
    s.element_name("Versions", 0).level_down();
    s.element_name("APIVersion", 0).element_content(fAPIVersion).element_end();
    s.element_name("InternalVersion", 0).element_content(fInternalVersion).element_end();
    s.level_up().element_end();

    const int names = s.get_num_array_elements(kLibName, 1);
    for (int index = 0; index < names; ++index)
        s.element_name(kLibName, index).element_content(fDynamicPluginLibName).element_end();
    s.element_name("DynamicPluginLibRelativeLevel", 0).element_content(fDynamicPluginLibRelativeLevel).element_end();

    s.element_name("CompanyInfo", 0).level_down();
    const int lines = std::min(s.get_num_array_elements(kCompanyLine, kCompanyLines), kCompanyLines);
    for (int index = 0; index < lines; ++index)
        s.element_name(kCompanyLine, index).element_content(fCompanyInfo[index]).element_end();
    s.level_up().element_end();
}

bool CQuarviInfo::IsValidSelf() const {
    if (fAPIVersion <= 0 || fInternalVersion <= 0 || fDynamicPluginLibName.empty()) return false;
    return std::none_of(std::begin(fCompanyInfo), std::end(fCompanyInfo),
                        [](const ZCFixedString<255>& line) { return line.empty(); });
}

void CQuarviInfo::ReportToBkgConsole() const {
    XML::CXMLElement report("CQuarviInfo", "");
    WriteToXML(&report);
    std::ostringstream text;
    text << report;
}

} // namespace qrQuarviV12_6_0_140
