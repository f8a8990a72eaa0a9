// The default page tables of a control surface: the plug-in's variants from its process
// description, their layouts and the editor's plug-in list.
#include <array>
#include <cstring>
#include <string>

#include "quarvilib/foundation/resources/XMLResources.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/strings/AlphanumericStepping.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLTextConversions.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/gui/editmodes/CQuarviEditModes_X.h"
#include "quarvilib/gui/editmodes/EditModesFiles.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/scan/QuarviComponentInfo.h"

namespace qrQuarviV12_6_0_140 {
namespace {

using XML::CXMLElement;

// The process codes that CollectVariants accepts; a code not listed here yields no variant.
constexpr std::array<const char*, 8> kListedTypes = {"pDPI", "raPI", "gfDS", "gfNT", "gfTI", "mxNT", "mxNS", "gfXP"};
// A subset of the listed types. These have their sub-type stepped in PlugInCodeOf and go into the
// RTAS list, so an entry added here changes both.
constexpr std::array<const char*, 3> kNativeTypes = {"raPI", "gfNT", "mxNT"};

// An exact, case-sensitive match; the element must not be null.
bool IsNamed(const CXMLElement* element, const char* name) { return std::strcmp(element->GetName().c_str(), name) == 0; }

template <std::size_t N> bool IsOneOf(const std::string& text, const std::array<const char*, N>& codes) {
    for (const char* code : codes)
        if (text == code) return true;
    return false;
}

// The text is copied into the returned string before the temporary from GetString() is gone.
std::string CodeText(ZCFourCC code) { return code.GetString().c_str(); }

// Creates an element, hands it to the parent and returns it, so that the caller can go on adding
// attributes and children to it. Callers do not delete it.
CXMLElement* Child(CXMLElement& parent, const char* name, const char* text = "") {
    auto* child = new CXMLElement(name, text);
    parent.push_back(child);
    return child;
}

/** The three identifying attributes of a variant. */
void AddIDs(CXMLElement& element, const cALGORITHM* algorithm, const QuarviComponentInfo& variant) {
    element.AddAttrib("manID", "ksQR");
    // Without an algorithm the attribute is still written, but empty. The temporary string lasts
    // until the call has finished, so its c_str() stays valid throughout.
    element.AddAttrib("prodID", algorithm != nullptr ? CodeText(algorithm->GetAlgType()).c_str() : "");
    element.AddAttrib("plugID", CodeText(CQuarviEditModes_X::PlugInCodeOf(variant)).c_str());
}

/** The variant's name and channel layout. */
std::string Description(const QuarviComponentInfo& variant) {
    // A variant "Comp" whose sub-type ends in 'S' gives "Comp Stereo"; an unknown ending gives
    // "Comp Invalid IO".
    ZCFixedString<31> naming;
    CQuarviEditModes_X::IOSubtypeNamingConvention(variant.componentSubType, naming);
    return std::string(variant.shortName.c_str()) + " " + naming.c_str();
}

} // namespace

int CQuarviEditModes_X::IOSubtypeNamingConvention(ZCFourCC code, ZCFixedStringBase& naming) {
    struct Naming {
        char character;
        const char* text;
    };
    static constexpr Naming kNamings[] = {
        {'5', "5 to 5"},      {'6', "6 to 6"},      {'B', "5 to 6"},         {'M', "Mono"},
        {'N', "Arbitrary"},   {'S', "Stereo"},      {'T', "Stereo to 5"},    {'U', "Stereo to 6"},
        {'X', "Mono to Stereo"}, {'Y', "Mono to 5"}, {'Z', "Mono to 6"},
    };
    naming.clear();
    // Set first as the fallback; it stays when the code is too short or its fourth character is
    // not in the table.
    naming = "Invalid IO";
    const std::string text = CodeText(code);
    // Guards the access to text[3] below.
    if (text.size() < 4) return 0;
    for (const Naming& entry : kNamings)
        if (entry.character == text[3]) naming = entry.text;
    return 0;
}

// Only the native types are stepped, so a variant of type "raPI" and one of type "pDPI" with the
// same sub-type get different codes.
ZCFourCC CQuarviEditModes_X::PlugInCodeOf(const QuarviComponentInfo& variant) {
    return IsOneOf(CodeText(variant.componentType), kNativeTypes)
               ? OffsetOSTypeAlphanumerically(variant.componentSubType, 2)
               : variant.componentSubType;
}

// The list is only added to, never cleared, so callers should pass an empty one. Errors of the
// resource lookup are returned as they are.
int CQuarviEditModes_X::PreparePageTablesPlugIDList(VariantList& list) {
    if (fAlgorithm == nullptr) return EditModesFiles::kDeclined;
    const QuarviComponentInfo own = fAlgorithm->GetCD();
    CXMLElement* tree = nullptr;
    if (const int error = GetXMLResource(*fAlgorithm, ZCResKey("ProcessXML", int16_t(1001)), tree); error != 0) return error;
    if (tree == nullptr) return eXMLTreeEmpty;
    return CollectVariants(CXMLElement(*tree), own, list);
}

// Every SubComponentType of a group is combined with every listed thng code of the same group. Two
// types and three listed codes give six variants, ordered by type first. Repeated codes give
// repeated entries.
int CQuarviEditModes_X::CollectVariants(const CXMLElement& tree, const QuarviComponentInfo& own, VariantList& list) {
    if (tree.GetErrorCode() != 0) return tree.GetErrorCode();
    if (tree.GetSubElements().empty()) return eXMLTreeEmpty;
    for (const CXMLElement* group : tree.GetSubElements()) {
        if (!IsNamed(group, "SubComponent")) continue;
        for (const CXMLElement* type : group->GetSubElements()) {
            if (!IsNamed(type, "SubComponentType")) continue;
            // One record serves all codes of this type: name, sub-type and versions are set once,
            // then only componentType changes before each push_back, which stores a copy.
            QuarviComponentInfo variant;
            variant.componentAffiliation = MakeFourCC("DAE_");
            variant.pluginInternalVersion = own.pluginInternalVersion;
            variant.pluginAPIVersion = own.pluginAPIVersion;
            variant.pluginExternalVersion = own.pluginExternalVersion;
            variant.pluginFilePath = own.pluginFilePath;
            type->GetAttrib("Name", variant.shortName);
            XML::ReadFromXML_ZCFourCC(type, variant.componentSubType);
            // The search runs over the group again, not over the type, because the process codes
            // are siblings of the SubComponentType elements.
            for (const CXMLElement* match : group->GetSubElements()) {
                if (!IsNamed(match, "ProcessCodeMatch")) continue;
                for (const CXMLElement* thng : match->GetSubElements()) {
                    if (!IsNamed(thng, "thng") || !IsOneOf(thng->GetText(), kListedTypes)) continue;
                    variant.componentType = ZCFourCC(thng->GetText().c_str());
                    list.push_back(variant);
                }
            }
        }
    }
    return 0;
}

// Writes one Plugin per variant, whatever its process type. A null root is accepted and writes
// nothing; an empty list leaves an empty PageTableLayouts.
int CQuarviEditModes_X::WriteDefaultPageTablesPageTableLayoutsToXML(CXMLElement* root, const VariantList& list) {
    if (root == nullptr) return 0;
    CXMLElement* layouts = Child(*root, "PageTableLayouts");
    for (const QuarviComponentInfo& variant : list) {
        CXMLElement* plugin = Child(*layouts, "Plugin");
        AddIDs(*plugin, fAlgorithm, variant);
        Child(*plugin, "Desc", (Description(variant) + " by Quarvi Audio").c_str());
        Child(*plugin, "Layout", "PageTable 1");
    }
    return 0;
}

int CQuarviEditModes_X::WriteDefaultPageTablesPluginListToXML(CXMLElement* root, const VariantList& list) {
    if (root == nullptr) return 0;
    CXMLElement* editor = Child(*root, "Editor");
    editor->AddAttrib("vers", "1.3.4.1");
    CXMLElement* plugins = Child(*editor, "PluginList");
    CXMLElement* tdm = Child(*plugins, "TDM");
    CXMLElement* rtas = Child(*plugins, "RTAS");
    for (const QuarviComponentInfo& variant : list) {
        const std::string type = CodeText(variant.componentType);
        // "pDPI" goes under TDM and the native types under RTAS. The remaining listed types, such
        // as "gfDS" or "mxNS", appear in the layouts but are left out of this list.
        CXMLElement* kind = type == "pDPI" ? tdm : IsOneOf(type, kNativeTypes) ? rtas : nullptr;
        if (kind == nullptr) continue;
        CXMLElement* id = Child(*kind, "PluginID");
        AddIDs(*id, fAlgorithm, variant);
        Child(*id, "MenuStr", (Description(variant) + " ").c_str());
    }
    // The algorithm adds its controls to the Editor element after the plug-in list, and its code
    // becomes the result.
    return fAlgorithm != nullptr ? fAlgorithm->WriteDefaultPageTablesDiscCtrlsToXML(editor) : 0;
}

// The order of the calls is the order of the sections in the file: the layouts, the algorithm's
// own page tables, then the editor. With an empty list the sections are still written, only
// without plug-ins.
int CQuarviEditModes_X::OutputToXML_DefaultPageTables(const FM::ZCStPath& path) {
    VariantList list;
    PreparePageTablesPlugIDList(list); // its errors leave the list as far as it got
    CXMLElement root("PageTables", "");
    root.AddAttrib("vers", "0.0.0.60");
    WriteDefaultPageTablesPageTableLayoutsToXML(&root, list);
    if (fAlgorithm != nullptr) fAlgorithm->WriteDefaultPageTablesToXML(&root);
    WriteDefaultPageTablesPluginListToXML(&root, list);
    return EditModesFiles::WriteDocument(path, root);
}

} // namespace qrQuarviV12_6_0_140
