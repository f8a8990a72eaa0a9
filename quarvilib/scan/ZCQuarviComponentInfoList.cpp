#include "quarvilib/scan/ZCQuarviComponentInfoList.h"

#include <algorithm>
#include <cstring>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/strings/AlphanumericStepping.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/runtime/shell/AddMonoStereoToPluginName.h"
#include "quarvilib/scan/ZCPluginUniqueID.h"

namespace qrQuarviV12_6_0_140 {

namespace {
constexpr const char* kEntryElement = "QuarviComponentInfo";

auto OfType(ZCFourCC type) {
    return [type](const QuarviComponentInfo& info) { return uint32_t(info.componentType) == uint32_t(type); };
}
auto OfSubType(ZCFourCC subType) {
    return [subType](const QuarviComponentInfo& info) {
        return uint32_t(info.componentSubType) == uint32_t(subType);
    };
}
} // namespace

int ZCQuarviComponentInfoList::GetQuarviComponentInfo(ZCFourCC type, ZCFourCC subType,
                                                      QuarviComponentInfo& out) const {
    const auto found = std::find_if(fInfos.begin(), fInfos.end(), [&](const QuarviComponentInfo& info) {
        return OfType(type)(info) && OfSubType(subType)(info);
    });
    if (found == fInfos.end()) return ePluginSubComponentNotFound;
    out = *found;
    return 0;
}

int32_t ZCQuarviComponentInfoList::GetQuarviComponentIndex(ZCFourCC subType) const {
    const auto found = std::find_if(fInfos.begin(), fInfos.end(), OfSubType(subType));
    return found == fInfos.end() ? -1 : int32_t(found - fInfos.begin());
}

int32_t ZCQuarviComponentInfoList::GetQuarviComponentIndexByID(const ZCPluginUniqueID& id) const {
    const auto found = std::find_if(fInfos.begin(), fInfos.end(), CompareComponentUniqueID(id));
    return found == fInfos.end() ? -1 : int32_t(found - fInfos.begin());
}

void ZCQuarviComponentInfoList::Sort() {
    std::sort(fInfos.begin(), fInfos.end(), QuarviComponentInfo::SortByNameAndSubCompPredicate);
}

void ZCQuarviComponentInfoList::Add(const ZCQuarviComponentInfoList& other) {
    const Vector copies = other.fInfos; // the other list may be this one
    fInfos.insert(fInfos.begin(), copies.begin(), copies.end());
}

void ZCQuarviComponentInfoList::RemoveQuarviComponentInfo(uint32_t index) {
    if (index < fInfos.size()) fInfos.erase(fInfos.begin() + index);
}

void ZCQuarviComponentInfoList::RemoveSubComponentInfo(ZCFourCC subType) {
    const int32_t index = GetQuarviComponentIndex(subType);
    if (index >= 0) RemoveQuarviComponentInfo(uint32_t(index));
}

void ZCQuarviComponentInfoList::FilterByComponentType(ZCFourCC type, ZCQuarviComponentInfoList& out) const {
    std::copy_if(fInfos.begin(), fInfos.end(), std::back_inserter(out.fInfos), OfType(type));
}

void ZCQuarviComponentInfoList::FilterOut(ZCFourCC type) {
    std::erase_if(fInfos, OfType(type));
}

void ZCQuarviComponentInfoList::AdjustToFarhost(ZCFourCC type, int offset, const char* suffix) {
    for (QuarviComponentInfo& info : fInfos) {
        if (!OfType(type)(info)) continue;
        info.componentSubType = OffsetOSTypeAlphanumerically(info.componentSubType, offset);
        info.shortName << ' ';
        if (suffix) info.shortName << suffix;
    }
}

void ZCQuarviComponentInfoList::AddMonoStereoToNames() {
    for (QuarviComponentInfo& info : fInfos) {
        info.secondName = info.shortName;
        const ProcessMemory::CProcCodeDesc& code = info.compProcCodeDesc;
        AddMonoStereoToPluginName(info.shortName, code.NumInputs - code.NumSideChainInputs, code.NumOutputs);
    }
}

int ZCQuarviComponentInfoList::ReadFromXML(const XML::CXMLElement* element) {
    if (!element) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (std::strcmp(child->GetName().c_str(), kEntryElement) != 0) continue;
        QuarviComponentInfo info;
        Read_QuarviComponentInfo_FromXML(*child, info);
        fInfos.push_back(std::move(info));
    }
    return 0;
}

XML::CXMLElement* ZCQuarviComponentInfoList::WriteToXML(XML::CXMLElement* element) const {
    if (!element) return element;
    for (const QuarviComponentInfo& info : fInfos) {
        auto* child = new XML::CXMLElement(kEntryElement, "");
        Write_QuarviComponentInfo_ToXML(info, *child);
        element->push_back(child);
    }
    return element;
}

} // namespace qrQuarviV12_6_0_140
