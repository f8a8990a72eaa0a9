#include "quarvilib/scan/ZCScanFilter.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/XMLResources.h"
#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/foundation/xml/CMapNames.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLTextConversions.h"
#include "quarvilib/foundation/xml/ZCXMLFile.h"
#include "quarvilib/scan/QuarviComponentInfo.h"
#include "quarvilib/scan/ScanMessages.h"
#include "quarvilib/scan/TraceScan.h"

namespace qrQuarviV12_6_0_140::ZSC {

namespace {

using XML::CXMLElement;

constexpr int kAllLevels = 1000;
constexpr uint32_t kTestAffiliation = MakeFourCC("test");

bool TraceAt(uint32_t level) {
    return GetTraceScanLevel() >= level;
}

std::string Code(ZCFourCC code) {
    return code.GetString().c_str();
}

std::string VersionText(const ZCVersion& version) {
    return version.GetString(4).c_str();
}

std::string Describe(const QuarviComponentInfo& info) {
    ZCFixedString<255> text;
    CreateDescriptForTraceScan(info, text);
    return text.c_str();
}

void ReadVersions(const CXMLElement* element, ZCVersion& minimum, ZCVersion& maximum, const char* traceName) {
    if (!element) return;
    for (const CXMLElement* child : element->GetSubElements()) {
        const bool isMin = std::strcmp(child->GetName().c_str(), "Minimal") == 0;
        if (!isMin && std::strcmp(child->GetName().c_str(), "Maximal") != 0) continue;
        ZCVersion& version = isMin ? minimum : maximum;
        version.ReadFromString(child->GetText().c_str());
        if (TraceAt(1))
            EmitMessage("m_f%sAllowed%sVersion = %s\n", isMin ? "Min" : "Max", traceName, VersionText(version).c_str());
    }
}

void WriteVersions(const ZCVersion& minimum, const ZCVersion& maximum, const char* name, CXMLElement& element) {
    auto* versions = new CXMLElement(name, "");
    versions->push_back(new CXMLElement("Minimal", VersionText(minimum).c_str()));
    versions->push_back(new CXMLElement("Maximal", VersionText(maximum).c_str()));
    element.push_back(versions);
}

void WriteCodes(const ZCScanFilter::CodeVector& codes, const char* listName, const char* name, CXMLElement& element) {
    if (codes.empty()) return;
    auto* list = new CXMLElement(listName, "");
    for (ZCFourCC code : codes) list->push_back(new CXMLElement(name, Code(code).c_str()));
    element.push_back(list);
}

template <typename Each> void ForEachNamed(const XML::CMapNames& names, const char* name, Each each) {
    std::vector<const CXMLElement*> found;
    names.FindElements(name, found);
    for (const CXMLElement* element : found) {
        ZCFourCC code;
        XML::ReadFromXML_ZCFourCC(element, code);
        each(code);
    }
}

/** Traces each comparison at level 3 and answers whether `wanted` is listed. */
bool FindTraced(const ZCScanFilter::CodeVector& codes, ZCFourCC wanted, const std::string& d, const char* is,
                const char* isNot, const char* what) {
    bool found = false;
    for (ZCFourCC code : codes) {
        const bool equal = uint32_t(code) == uint32_t(wanted);
        if (TraceAt(3)) EmitMessage("%s %s%s %s\n", d.c_str(), equal ? is : isNot, what, Code(code).c_str());
        found = found || equal;
        if (equal) break;
    }
    return found;
}

} // namespace

int ZCScanFilter::ReadFromXML(const CXMLElement* element) {
    if (!element) return 0;
    const XML::CMapNames names(element, kAllLevels);
    ReadVersions(names.FindElement("Version"), fMinInternalVersion, fMaxInternalVersion, "Internal");
    ReadVersions(names.FindElement("APIVersion"), fMinAPIVersion, fMaxAPIVersion, "API");
    ForEachNamed(names, "Thng", [this](ZCFourCC code) { AddComponentType(code); });
    ForEachNamed(names, "SubComp", [this](ZCFourCC code) { AddSubcomponent(code); });
    ForEachNamed(names, "Affiliation", [this](ZCFourCC code) { AddAffiliation(code); });
    if (const CXMLElement* hint = names.FindElement("PluginFolderHint")) fPluginFolderIndicator = hint->GetText().c_str();
    if (const CXMLElement* depth = names.FindElement("ScanDepth"))
        fFolderSearchDepth = uint32_t(std::strtoul(depth->GetText().c_str(), nullptr, 10));
    XML::ReadFromXML_Bool(names.FindElement("CheckInternalVersions"), fCheckInternalVersions);
    XML::ReadFromXML_Bool(names.FindElement("DisplayPluginsLocateDialog"), fDisplayPluginsLocateDialog);
    if (const CXMLElement* branch = names.FindElement("BranchName")) fBranchName = branch->GetText().c_str();
    return 0;
}

CXMLElement* ZCScanFilter::WriteToXML(CXMLElement* element) const {
    if (!element) return element;
    WriteVersions(fMinInternalVersion, fMaxInternalVersion, "Version", *element);
    WriteVersions(fMinAPIVersion, fMaxAPIVersion, "APIVersion", *element);
    WriteCodes(fComponentTypes, "ThngList", "Thng", *element);
    WriteCodes(fSubComponents, "SubCompList", "SubComp", *element);
    WriteCodes(fAffiliations, "AffiliationList", "Affiliation", *element);
    if (!fPluginFolderIndicator.empty())
        element->push_back(new CXMLElement("PluginFolderHint", fPluginFolderIndicator.c_str()));
    element->push_back(new CXMLElement("ScanDepth", std::to_string(fFolderSearchDepth).c_str()));
    element->push_back(new CXMLElement("DisplayPluginsLocateDialog", fDisplayPluginsLocateDialog ? "true" : "false"));
    return element;
}

int ZCScanFilter::ReadFromXMLFile(const FM::ZCStPath& path) {
    ZCXMLFile file(path);
    const int result = file.Read();
    if (result == 0) ReadFromXML(&file.GetRoot());
    return result;
}

int ZCScanFilter::ReadFromResource(ZTResContainerType* container, int16_t id) {
    RM::ZCResContainerUser user(container);
    CXMLElement* tree = nullptr;
    const int result = GetXMLResource(user, ZCResKey(kResourceType, id), tree);
    if (result == 0) ReadFromXML(tree);
    user.ReleaseAllLoadedResources();
    return result;
}

void ZCScanFilter::AddComponentType(ZCFourCC type) {
    if (!HasComponentType(type)) fComponentTypes.push_back(type);
}

void ZCScanFilter::RemoveComponentType(ZCFourCC type) {
    const auto found = std::find(fComponentTypes.begin(), fComponentTypes.end(), type);
    if (found != fComponentTypes.end()) fComponentTypes.erase(found);
}

bool ZCScanFilter::HasComponentType(ZCFourCC type) const {
    return std::find(fComponentTypes.begin(), fComponentTypes.end(), type) != fComponentTypes.end();
}

bool ZCScanFilter::IsAllowed(const QuarviComponentInfo& info, RejectReasons& reasons) const {
    const std::string d = Describe(info);
    const bool typeFound = FindTraced(fComponentTypes, info.componentType, d, "is ", "is not ", "of type");
    if (TraceAt(3)) EmitMessage("%s %sfound in m_vComponentType list\n", d.c_str(), typeFound ? "was " : "was not ");
    if (!typeFound) {
        reasons.set(eRejectNoCompatibleHardware);
        return false;
    }
    if (fSubComponents.empty()) return true;
    const bool subFound = FindTraced(fSubComponents, info.componentSubType, d, "has ", "has not ", "subcomponent");
    if (TraceAt(3))
        EmitMessage("%s %sfound in m_vComponentType and m_vSubcomponents lists\n", d.c_str(),
                    subFound ? "was " : "was not ");
    if (!subFound) reasons.set(eRejectNoCompatibleSubComponent);
    return subFound;
}

int ZCScanFilter::CheckRange(const QuarviComponentInfo& info, const ZCVersion& version, const ZCVersion& minimum,
                             const ZCVersion& maximum, const char* what, const char* boundName) const {
    const bool belowMin = version < minimum;
    if (!belowMin && version <= maximum) return 0;
    if (TraceAt(1))
        EmitMessage("%s %s version (%s) %s %sAllowed%sVersion (%s)\n", Describe(info).c_str(), what,
                    VersionText(version).c_str(), belowMin ? "<" : ">", belowMin ? "Min" : "Max", boundName,
                    VersionText(belowMin ? minimum : maximum).c_str());
    return ePluginVersionNotAllowed;
}

int ZCScanFilter::IsCompatibleVersion(const QuarviComponentInfo& info) const {
    const int internal = CheckRange(info, info.pluginInternalVersion, fMinInternalVersion, fMaxInternalVersion,
                                    "internal", "Internal");
    return internal != 0 ? internal : IsZPAPICompatibleVersion(info);
}

int ZCScanFilter::IsZPAPICompatibleVersion(const QuarviComponentInfo& info) const {
    return CheckRange(info, info.pluginAPIVersion, fMinAPIVersion, fMaxAPIVersion, "API", "API");
}

int ZCScanFilter::GetAllAffiliationsFromPlugin(RM::ZCResContainerUser& resources, CodeVector& out) {
    Utils::ZCStMemObj data;
    const int result = RM::GetRawResourceData(resources.ResourceContainer(), ZCResKey("Affiliations", 1), data);
    if (result != 0) return result;
    const char* bytes = static_cast<const char*>(data.GetPtr());
    const ZCFixedString<255> text(std::string(bytes ? bytes : "", bytes ? strnlen(bytes, data.GetPtrSize()) : 0).c_str());
    if (TraceAt(2)) EmitMessage("affiliation string: %s\n", text.c_str());
    const std::string_view view(text.c_str(), text.size());
    for (std::size_t position = 0;;) {
        while (position < view.size() && view[position] == ',') ++position;
        if (position >= view.size()) break;
        out.push_back(ZCFourCC(std::string(view.substr(position, 4)).c_str()));
        position += 4;
    }
    return 0;
}

int ZCScanFilter::IsPluginAffiliated(RM::ZCResContainerUser& resources, QuarviComponentInfo& info) const {
    const char* path = info.pluginFilePath.c_str();
    CodeVector supported;
    if (GetAllAffiliationsFromPlugin(resources, supported) == 0) {
        if (TraceAt(2)) EmitMessage("Resource Affiliations #1 was found in %s\n", path);
        for (ZCFourCC wanted : fAffiliations) {
            if (uint32_t(wanted) == kTestAffiliation && !supported.empty()) {
                info.componentAffiliation = supported.front();
                if (TraceAt(1)) EmitMessage("returning test affiliation: %s\n", Code(supported.front()).c_str());
                return 0;
            }
            if (std::find(supported.begin(), supported.end(), wanted) != supported.end()) {
                info.componentAffiliation = wanted;
                if (TraceAt(1)) EmitMessage("returning affiliation: %s\n", Code(wanted).c_str());
                return 0;
            }
        }
    } else if (TraceAt(1)) {
        EmitMessage("Resource Affiliations #1 was not found in %s\n", path);
    }
    if (TraceAt(1)) EmitMessage("Looking for individual affilation resources in %s\n", path);
    return FindIndividualAffiliation(resources, info, 2);
}

int ZCScanFilter::IsPluginZPAPIAffiliated(RM::ZCResContainerUser& resources, QuarviComponentInfo& info) const {
    return FindIndividualAffiliation(resources, info, 1);
}

int ZCScanFilter::FindIndividualAffiliation(RM::ZCResContainerUser& resources, QuarviComponentInfo& info,
                                            uint32_t traceLevel) const {
    const char* path = info.pluginFilePath.c_str();
    for (ZCFourCC wanted : fAffiliations) {
        const bool found =
            RM::DoesResourceExist(resources.ResourceContainer(), ZCResKey(wanted.GetString().c_str(), 1));
        if (TraceAt(traceLevel))
            EmitMessage("Affiliation %s %sfound in %s\n", Code(wanted).c_str(), found ? "was " : "was not ", path);
        if (!found) continue;
        info.componentAffiliation = wanted;
        if (TraceAt(1)) EmitMessage("returning affiliation: %s\n", Code(wanted).c_str());
        return 0;
    }
    return ePluginNotAffiliated;
}

} // namespace qrQuarviV12_6_0_140::ZSC
