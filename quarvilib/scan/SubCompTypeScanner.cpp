/*
 * Turns the sub-component tree of one plug-in file into a flat list of component descriptions.
 * Every description starts as a copy of the template; the sub-type element supplies the short name
 * and sub-type code, and the enabled matches of the same group supply the type. Groups that block
 * the template's affiliation are passed over. The resource overload merely loads the tree and
 * hands it to the other one.
 */
#include "quarvilib/scan/SubCompTypeScanner.h"

#include <cstring>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/XMLResources.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLTextConversions.h"
#include "quarvilib/scan/ZCFeatureFlagsScanner.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using XML::CXMLElement;

constexpr const char* kNamePrefix = "Quarvi ";

bool IsNamed(const CXMLElement* element, const char* name) {
    return std::strcmp(element->GetName().c_str(), name) == 0;
}

// A group without the attribute blocks nobody; otherwise its whole text must equal the affiliation
// code, so one group can block one affiliation.
bool IsBlocked(const CXMLElement& group, const ZCFourCC& affiliation) {
    std::string blocked;
    return group.GetAttrib("BlockAffiliation", blocked) && blocked == affiliation.GetString().c_str();
}

ZCFixedString<63> ShortNameOf(const CXMLElement& subType) {
    ZCFixedString<63> name;
    subType.GetAttrib("Name", name);
    const std::size_t prefixLength = std::strlen(kNamePrefix);
    // Strips the prefix at the start of the name: "Quarvi Delay" becomes "Delay", while a name
    // without it is kept whole.
    if (std::strncmp(name.c_str(), kNamePrefix, prefixLength) == 0) name = name.c_str() + prefixLength;
    return name;
}

/** Walks one "ProcessCodeMatch": a "ShowSubComp" flag that is off ends it; each enabled "thng"
    publishes the description under its type. */
void PublishMatches(const CXMLElement& match, QuarviComponentInfo& info, ZCFeatureFlagsScanner& flags,
                    std::vector<QuarviComponentInfo>& out) {
    for (const CXMLElement* child : match.GetSubElements()) {
        if (IsNamed(child, "FeatureFlag")) {
            std::string type;
            // Ends this match alone. Children are taken in document order, so a type listed before
            // the flag has already been published.
            if (child->GetAttrib("Type", type) && type == "ShowSubComp" &&
                !flags.IsFeatureFlagEnabled(child->GetText().c_str(), false))
                return;
        } else if (IsNamed(child, "thng")) {
            std::string flag;
            if (child->GetAttrib("FeatureFlag", flag) && !flags.IsFeatureFlagEnabled(flag.c_str(), false)) continue;
            XML::ReadFromXML_ZCFourCC(child, info.componentType);
            // Stores a copy, so the next type can overwrite the same `info` without changing what
            // was published.
            out.push_back(info);
        }
    }
}

} // namespace

int SubCompTypeScanner::BuildSubComponentList(RM::ZCResContainerUser& resources,
                                              std::vector<QuarviComponentInfo>& out) const {
    CXMLElement* tree = nullptr;
    const int result = GetXMLResource(resources, ZCResKey(kProcessXMLType, kProcessXMLID), tree);
    if (result != 0) return result;
    return BuildSubComponentList(*tree, out);
}

int SubCompTypeScanner::BuildSubComponentList(const CXMLElement& tree, std::vector<QuarviComponentInfo>& out) const {
    if (tree.GetErrorCode() != 0) return tree.GetErrorCode();
    if (tree.GetSubElements().empty()) return eXMLTreeEmpty;
    ZCFeatureFlagsScanner flags;
    for (const CXMLElement* group : tree.GetSubElements()) {
        if (!IsNamed(group, "SubComponent") || IsBlocked(*group, fTemplate.componentAffiliation)) continue;
        for (const CXMLElement* subType : group->GetSubElements()) {
            if (!IsNamed(subType, "SubComponentType")) continue;
            // A fresh copy for each sub-type keeps the previous one's name and codes out of it.
            QuarviComponentInfo info = fTemplate;
            info.shortName = ShortNameOf(*subType);
            XML::ReadFromXML_ZCFourCC(subType, info.componentSubType);
            // Every sub-type is paired with every match of its group: two sub-types and one match
            // with three enabled types give six descriptions.
            for (const CXMLElement* match : group->GetSubElements())
                if (IsNamed(match, "ProcessCodeMatch")) PublishMatches(*match, info, flags, out);
        }
    }
    return 0;
}

} // namespace qrQuarviV12_6_0_140
