// The algorithm's description: names, preset compatibility, undo and refresh settings and the
// behaviour flags it keeps as plug-in values.
#include <array>

#include "quarvilib/foundation/resources/XMLResources.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/strings/NumberParsing.h"
#include "quarvilib/foundation/utils/CQuarviInfo.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLElementFilters.h"
#include "quarvilib/foundation/xml/XMLElementPredicates.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// Returned when there is no resource container, or when the lookup reports success but yields no
// tree.
constexpr int kNoDescription = -4;
constexpr int kShortNameLength = 3;
constexpr int kDefaultNameLength = 31;
constexpr int kLongNameLength = 31;

// Each string serves twice: as the element looked for in the XML and as the key of the plug-in
// value set to true. The element's presence is what counts; its text is not read, so an element
// containing "0" still switches the flag on.
constexpr std::array kFlagElements = {
    "NeedProcessThreadSafe", "IsTempoListener", "IsStickyTouch", "IsMidiListener", "IsMidiRealtime",
    "IsMidiBroadcaster", "IsTrackInfoListener", "IsBeatInfoListener", "CanProcessVarIO",
    "DoesntExportFactoryPresets", "DontSuspendProcess", "IsDragAndDropEnabled", "IsNKSSupport",
    "UsesPluginCommunication", "IsSampleBased", "NeedOwnAutomationThread", "TreatDynamicPresetsAsFactoryPresets",
    "IsNotBypassable", "AvidControlSurfacesSupported", "ReadPresetsFromExternalDirectory",
    "UsesProcessFunctionInAlg", "UsesVecLibSetup", "DontLoadDefaultPreset", "IsVirtualInstrument",
    "ConstraintAlwaysProcess"};

/** The element's text as an integer, or `fallback` when it is not one. */
long long IntegerText(const XML::CXMLElement& element, long long fallback) {
    long long value = 0;
    return ZUAtoi(element.GetText().c_str(), value) == 0 ? value : fallback;
}

// Looks at direct children only and calls `apply` for each match, so a repeated element is handled
// every time. SubElement, used for single settings, yields one element or null.
template <typename Apply> void ForEachNamed(const XML::CXMLElement& parent, const char* name, Apply apply) {
    for (const XML::CXMLElement* child : parent.GetSubElements())
        if (child->GetName() == name) apply(*child);
}

} // namespace

int cALGORITHM::ReadAlgXML() {
    if (ResourceContainer() == nullptr) return kNoDescription;
    XML::CXMLElement* root = nullptr;
    const int found = GetXMLResource(*this, ZCResKey("AlgXML", kAlgXMLResID), root);
    // A lookup error is passed on unchanged. Success without a tree becomes kNoDescription, so 0
    // is returned only after a description was read.
    if (found != 0 || root == nullptr) return found != 0 ? found : kNoDescription;
    XML::CXMLElement filtered(*root);
    // Filtering by OS comes before reading, so ReadFromXML needs no platform test of its own.
    XML::FilterTree(&filtered, XML::FMatchElementAttribNameAndValueOrNone("OS", CQuarviInfo::kOSName));
    ReadFromXML(filtered);
    return 0;
}

void cALGORITHM::ReadFromXML(const XML::CXMLElement& node) {
    ForEachNamed(node, "cALGORITHM", [this](const XML::CXMLElement& element) { Read_cALGORITHM_Element_FromXML(element); });
    // Must follow the loop, because AlgName and UserManualName may both be set there.
    if (fUserManualName.empty()) fUserManualName = fAlgName;
}

void cALGORITHM::Read_cALGORITHM_Element_FromXML(const XML::CXMLElement& element) {
    if (const XML::CXMLElement* name = element.SubElement("AlgName")) SetAlgName(name->GetText().c_str());
    if (const XML::CXMLElement* list = element.SubElement("AlgNameList"))
        ForEachNamed(*list, "Name", [this](const XML::CXMLElement& name) {
            int length = kDefaultNameLength;
            // Sets the length again, in case the failed call wrote to it.
            if (!name.GetAttrib("NumChars", length)) length = kDefaultNameLength;
            // Only names marked with 3 characters are kept. One without NumChars counts as 31 and
            // is dropped, since the long name is cut from AlgName on request.
            if (length == kShortNameLength) fShortAlgName = name.GetText().c_str();
        });
    if (const XML::CXMLElement* manual = element.SubElement("UserManualName"))
        fUserManualName = manual->GetText().c_str();
    ForEachNamed(element, "PresetCompatibleType",
                 [this](const XML::CXMLElement& type) { AddPresetCompatibleType(ZCFourCC(type.GetText().c_str())); });
    ForEachNamed(element, "PresetCompatibleSubComp", [this](const XML::CXMLElement& type) {
        fPresetCompatibleSubComps.push_back(ZCFourCC(type.GetText().c_str()));
    });
    if (const XML::CXMLElement* type = element.SubElement("AlgType")) {
        SetAlgType(ZCFourCC(type->GetText().c_str()));
        // The algorithm's own type counts as preset compatible too. SetAlgType has to run first,
        // because fAlgType is read here.
        AddPresetCompatibleType(fAlgType);
    }
    if (const XML::CXMLElement* undo = element.SubElement("UndoLevel")) {
        const long long level = IntegerText(*undo, kDefaultUndoLevel);
        // Unreadable text yields the default as well, and either way fUndoLevel keeps what it had.
        if (level != kDefaultUndoLevel) fUndoLevel = level;
    }
    if (element.SubElement("UndoTypePreset") != nullptr) fUndoTypePreset = true;
    // Unreadable text gives ID 0. The cast keeps 16 bits, so 40000 would turn into -25536.
    if (const XML::CXMLElement* id = element.SubElement("PresetXMLResID")) fPresetXMLResID = int16_t(IntegerText(*id, 0));
    if (const XML::CXMLElement* rate = element.SubElement("OptimalRefreshRate")) {
        const long long refresh = IntegerText(*rate, 0);
        // Zero stands for unreadable text here and leaves the earlier rate alone.
        if (refresh != 0) fOptimalRefreshRate = int(refresh);
    }
    // This element has two effects: it sets the feature bit here and, being listed in
    // kFlagElements, the plug-in value of the same name.
    if (element.SubElement("IsVirtualInstrument") != nullptr) fFeatureBits |= 1u;
    for (const char* flag : kFlagElements)
        if (element.SubElement(flag) != nullptr) SetPluginValueBool(flag, true);
    // The one negated flag: its presence stores false under the opposite name.
    if (element.SubElement("DontNotifyPresetLoadedToHost") != nullptr) SetPluginValueBool("NotifyPresetLoadedToHost", false);
}

// Answers the lengths 31 and 3 only; any other returns -1 and leaves `text` as it was.
int cALGORITHM::GetAlgNameOfLength(int length, ZCFixedStringBase& text) const {
    if (length == kLongNameLength) {
        // The 31-character buffer limits the name before it reaches the caller's text, which may
        // have more room.
        ZCFixedString<kLongNameLength> cut;
        cut = fAlgName;
        text = cut;
        return 0;
    }
    if (length == kShortNameLength) {
        text = fShortAlgName;
        return 0;
    }
    return -1;
}

} // namespace qrQuarviV12_6_0_140
