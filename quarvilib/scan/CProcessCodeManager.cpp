#include "quarvilib/scan/CProcessCodeManager.h"

#include <cstring>
#include <string>

#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/resources/XMLResources.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLElementFilters.h"
#include "quarvilib/foundation/xml/XMLNumberConversions.h"
#include "quarvilib/scan/SDSPReqRes.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using ProcessMemory::CProcCodeDesc;

constexpr const char* kResBaseElement = "resBase";
constexpr const char* kDescriptionElement = "ProcessCodeDescription";
constexpr const char* kExternalMemoryPrefix = "vExtMem_";

/** Parsed process XML with every element dropped whose "OS" attribute names other systems only. */
int LoadFilteredTree(RM::ZCResContainerUser& user, int16_t id, XML::CXMLElement& tree) {
    XML::CXMLElement* loaded = nullptr;
    const int result = GetXMLResource(user, ZCResKey(CProcessCodeManager::kProcessXMLType, id), loaded);
    if (result != eNoErr) return result;
    tree = *loaded; // the loaded tree is shared and read-only
    // A substring test: "iOS" is the literal the shipped process XML is written for (its "OS"
    // values list systems such as "macOS iOS"), so it stays as it is.
    XML::FilterTree(&tree, XML::FMatchElementAttribNameAndValueOrNone("OS", "iOS"));
    return eNoErr;
}

/** Moves the children of that name from source to the end of destination. */
void MoveNamed(XML::CXMLElement& source, XML::CXMLElement& destination, const char* name) {
    XML::FilterSubElements(&source, &destination, XML::FMatchElementName(name));
}

/** The scratch lists of the selection: each step moves elements from one into the next. */
class ProcessXMLSelection {
public:
    explicit ProcessXMLSelection(const QuarviComponentInfo& component)
        : type_(component.componentType.GetString()), subType_(component.componentSubType.GetString()) {}

    void GatherFrom(XML::CXMLElement& tree) {
        MoveNamed(tree, subComponents_, "SubComponent");
        MoveNamed(tree, descriptions_, kDescriptionElement);
    }

    /** The final descriptions, each read on top of the template the other selected ones make. */
    void AppendDescriptions(int16_t resBase, CProcessCodeManager::Descriptions& out) {
        SelectMatches();
        SelectIDs();
        SelectDescriptions(tempIDs_, tempDescriptions_);
        SelectDescriptions(finalIDs_, finalDescriptions_);
        SubstituteResBase(resBase, tempDescriptions_);
        SubstituteResBase(resBase, finalDescriptions_);
        CProcCodeDesc templateDesc;
        for (const XML::CXMLElement* element : tempDescriptions_.GetSubElements()) templateDesc.ReadFromXML(element);
        for (const XML::CXMLElement* element : finalDescriptions_.GetSubElements()) {
            CProcCodeDesc& desc = out.emplace_back(templateDesc);
            desc.ReadFromXML(element);
        }
    }

private:
    /** Sub-components of the component's sub-type ('?' matching any character on either side),
        then their matches for its type. */
    void SelectMatches() {
        XML::FilterSubElements(&subComponents_, XML::FMatchSubElement(XML::FMatchElementNameAndTextWithWildCard(
                                                    "SubComponentType", XML::FMatchElementTextWithWildCard(
                                                                            subType_.c_str(), '?'))));
        for (XML::CXMLElement* subComponent : subComponents_.GetSubElements())
            MoveNamed(*subComponent, matches_, "ProcessCodeMatch");
        XML::FilterSubElements(&matches_, XML::FMatchSubElement(XML::FMatchElementNameAndText(
                                              "thng", XML::FMatchElementText(type_.c_str()))));
    }

    /** The matches' description ids, the final ones (attribute "final" exactly "yes") apart. */
    void SelectIDs() {
        for (XML::CXMLElement* match : matches_.GetSubElements()) MoveNamed(*match, tempIDs_, "ProcessCodeDescriptionID");
        XML::FilterSubElements(&tempIDs_, &finalIDs_, XML::FMatchElementAttribNameAndValue("final", "yes"));
    }

    /** Each description moves once, to the first id that names it. */
    void SelectDescriptions(const XML::CXMLElement& ids, XML::CXMLElement& selected) {
        for (const XML::CXMLElement* id : ids.GetSubElements())
            XML::FilterSubElements(&descriptions_, &selected, XML::FMatchElementID(id->GetText().c_str()));
    }

    static void SubstituteResBase(int16_t resBase, XML::CXMLElement& list) {
        const std::string plus = std::to_string(int(resBase));
        const std::string minus = std::to_string(-int(resBase));
        XML::RecursiveActOnSubElements(&list, XML::FMatchElementNameAndText("resID", XML::FMatchElementText("ResBase")),
                                       XML::FReplaceElementText(plus.c_str()));
        XML::RecursiveActOnSubElements(&list, XML::FMatchElementNameAndText("resID", XML::FMatchElementText("-ResBase")),
                                       XML::FReplaceElementText(minus.c_str()));
    }

    ZCFixedString<4> type_;
    ZCFixedString<4> subType_;
    XML::CXMLElement subComponents_{"SubComponentList", ""};
    XML::CXMLElement descriptions_{"ProcessCodeDescriptionList", ""};
    XML::CXMLElement matches_{"ProcessCodeMatchList", ""};
    XML::CXMLElement tempIDs_{"tempProcessDescriptionIDs", ""};
    XML::CXMLElement finalIDs_{"finalProcessDescriptionIDs", ""};
    XML::CXMLElement tempDescriptions_{"tempProcessCodeDescriptionList", ""};
    XML::CXMLElement finalDescriptions_{"finalProcessCodeDescriptionList", ""};
};

} // namespace

CProcessCodeManager::CProcessCodeManager(const CProcessCodeManager& other)
    : CXMLable(other), descriptions_(other.descriptions_), resBase_(other.resBase_) {}

CProcessCodeManager& CProcessCodeManager::operator=(const CProcessCodeManager& other) {
    resBase_ = other.resBase_;
    if (this != &other) descriptions_ = other.descriptions_;
    return *this;
}

int CProcessCodeManager::ReadProcCodeDescForComponent(const QuarviComponentInfo& component,
                                                      RM::ZCResContainerUser& user) {
    return CatchErrorCodes([&]() -> int {
        XML::CXMLElement defaultTree;
        ThrowOnError(LoadFilteredTree(user, kDefaultTreeID, defaultTree));
        XML::CXMLElement rootTree;
        ThrowOnError(LoadFilteredTree(user, kRootTreeID, rootTree));
        const std::size_t before = descriptions_.size();
        try {
            ReadProcCodeDescForComponentFromXMLTrees(component, defaultTree, rootTree);
        } catch (...) {
            descriptions_.erase(descriptions_.begin() + std::ptrdiff_t(before), descriptions_.end()); // all or nothing
            throw;
        }
        component_ = component;
        return eNoErr;
    });
}

int CProcessCodeManager::ReadProcCodeDescForComponentFromXMLTrees(const QuarviComponentInfo& component,
                                                                  XML::CXMLElement& defaultTree,
                                                                  XML::CXMLElement& rootTree) {
    if (!rootTree.IsUsable()) return eNoErr;
    ProcessXMLSelection selection(component);
    if (defaultTree.IsUsable()) selection.GatherFrom(defaultTree);
    selection.GatherFrom(rootTree);
    selection.AppendDescriptions(resBase_, descriptions_);
    return eNoErr;
}

int CProcessCodeManager::ReadFromXML(const XML::CXMLElement* element) {
    if (element == nullptr) return eNoErr;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const char* name = child->GetName().c_str();
        if (std::strcmp(name, kResBaseElement) == 0) {
            XML::ReadFromXML_Int(child, resBase_);
        } else if (std::strcmp(name, kDescriptionElement) == 0) {
            CProcCodeDesc desc;
            desc.ReadFromXML(child);
            descriptions_.push_back(std::move(desc));
        }
    }
    return eNoErr;
}

XML::CXMLElement* CProcessCodeManager::WriteToXML(XML::CXMLElement* element) const {
    if (element == nullptr) return element;
    element->push_back(new XML::CXMLElement(kResBaseElement, resBase_, std::dec));
    for (const CProcCodeDesc& desc : descriptions_) {
        auto* child = new XML::CXMLElement(kDescriptionElement, "");
        element->push_back(child);
        desc.WriteToXML(child);
    }
    return element;
}

bool CProcessCodeManager::FindWeakestProcessor(SProcessorSpec& spec) const {
    SProcessorSpec weakest;
    bool found = false;
    for (const CProcCodeDesc& desc : descriptions_) {
        SProcessorSpec own;
        if (!desc.FindWeakestProcessor(own)) continue;
        if (!found) weakest = own;
        // Across families the answer is false and the next description with a model starts over.
        found = WeakerProcessor(weakest, own, weakest);
    }
    if (found) spec = weakest;
    return found;
}

bool CProcessCodeManager::CanRunOnSpecificProcessor(const SProcessorSpec& requested, SProcessorSpec& found) const {
    bool any = false;
    for (const CProcCodeDesc& desc : descriptions_) {
        SProcessorSpec fits;
        int32_t cycles = 0;
        if (!desc.CyclesForSpecificProcessor(requested, fits, cycles)) continue;
        found = fits;
        any = true;
        if (fits == requested) return true;
    }
    return any;
}

bool CProcessCodeManager::GetDSPReqResForSpecificProcessor(const SProcessorSpec& requested,
                                                           ProcessMemory::SDSPReqRes& record) const {
    for (const CProcCodeDesc& desc : descriptions_) {
        SProcessorSpec fits;
        int32_t cycles = 0;
        if (desc.CyclesForSpecificProcessor(requested, fits, cycles))
            return desc.DSPReqResForSpecificProcessor(requested, record);
    }
    return false;
}

void CProcessCodeManager::FixCodeNum(int16_t resID, int32_t value) {
    for (CProcCodeDesc& desc : descriptions_) {
        if (desc.resID == resID) desc.InternalP = uint32_t(value);
    }
}

void CProcessCodeManager::FixIdleCodeNum(int16_t idleResID, int32_t value) {
    for (CProcCodeDesc& desc : descriptions_) {
        if (desc.IdleCodeResID == idleResID) desc.IdleInternalP = uint32_t(value);
    }
}

void CProcessCodeManager::SetExternalMemoryName(uint64_t index, const char* name) {
    memoryNames_[index] = name != nullptr ? name : "";
}

void CProcessCodeManager::GetExternalMemoryName(uint64_t index, ZCFixedStringBase& out) const {
    const auto stored = memoryNames_.find(index);
    if (stored != memoryNames_.end()) {
        out = stored->second;
        return;
    }
    out << kExternalMemoryPrefix << component_.componentType.GetString() << '_'
        << component_.componentSubType.GetString() << '_' << static_cast<unsigned long long>(index);
}

bool CProcessCodeManager::operator==(const CProcessCodeManager& other) const {
    return resBase_ == other.resBase_ && descriptions_ == other.descriptions_;
}

} // namespace qrQuarviV12_6_0_140
