/*
 * Turns a CPresetInfo into a "Preset" XML element and back. Reading takes two passes over the same
 * element: ReadHeadersFromXML_CPresetInfo fills the header fields and appends one sPresetData with
 * its plug-in blocks per "PresetData" child, then ReadDataFromXML_CPresetInfo fills those entries
 * with values, controls and block contents. The second pass creates no entries, so it has nothing
 * to fill unless the headers were read first. Parameter text becomes parallel lists of values and
 * usage marks, which the real-world writer turns back into text. The setup number ties an element
 * to its entry.
 */
#include "quarvilib/params/presets/CPresetInfoXML.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/strings/NumberLists.h"
#include "quarvilib/foundation/strings/NumberParsing.h"
#include "quarvilib/foundation/utils/ZCStSetLocale.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/params/presets/PresetXMLHelpers.h"
#include "quarvilib/scan/ZCFeatureFlagsScanner.h"

namespace qrQuarviV12_6_0_140::Preset {
namespace {

/** The finite number the text begins with (whatever the locale); none when it begins with none. */
std::optional<double> LeadingNumber(std::string_view text) {
    // from_chars takes a leading minus but no plus, so one plus is dropped first: "+3.5" gives
    // 3.5.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text after the number is ignored, so "12abc" gives 12, while "abc", "inf" and the
    // out-of-range "1e999" give none.
    if (error != std::errc() || end == text.data() || !std::isfinite(value)) return std::nullopt;
    return value;
}

/** A state read as a number: whole, within the integers a state list holds (a larger one is
    limited to the scale when loaded). */
int32_t StateOf(double number) {
    // The clamp comes before the cast because converting a double outside the int32_t range is
    // undefined. The cast drops the fraction towards zero: 2.9 becomes 2, -2.9 becomes -2 and 1e12
    // becomes 2147483647. NaN must not get here; LeadingNumber filters it out.
    return int32_t(std::clamp(number, double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
}

// Shared by both setup writers; null for any other value tells them to write nothing.
const char* setupText(int32_t setup) {
    switch (setup) {
    case eCurrentSetup: return "CURRENT";
    case eSetupA: return "SETUP_A";
    case eSetupB: return "SETUP_B";
    default: return nullptr;
    }
}

// An empty text gets no element, so reading the file back leaves that field as the receiving
// preset had it.
void addText(XML::CXMLElement& parent, const char* name, const ZCFixedStringBase& text) {
    if (!text.empty()) parent.push_back(new XML::CXMLElement(name, text.c_str()));
}

int32_t applyBlockRead(sPluginSpecific& block, const XML::CXMLElement& element) { return block.ReadFromXML(element); }

// Goes by child name, in any order: unknown names are skipped, a missing child leaves its field
// unchanged, and of two children with the same name the later one wins.
void readHeader(const XML::CXMLElement& header, CPresetInfo& preset) {
    for (const XML::CXMLElement* child : header.GetSubElements()) {
        const auto& name = child->GetName();
        const char* text = child->GetText().c_str();
        if (name == "PluginName") preset.pluginName = text;
        else if (name == "PluginSubComp") preset.pluginSubComp = text;
        else if (name == "PluginVersion") preset.pluginVersion = text;
        else if (name == "Group") preset.group = text;
        else if (name == "InfoString") preset.infoString = text;
        else if (name == "ActiveSetup") preset.activeSetup = text;
        else if (name == "ExternalPresetPath") preset.externalPresetPath = FM::ZCStPath(text);
        else if (name == "LoadMenuCategory") preset.menuSection = CPresetInfo::ConvertCategoryTypeToPresetSection(text);
        else if (name == "ReadOnly") {
            // Touches just this bit, so the other preset flags survive.
            if (ReadBoolText(child->GetText())) preset.presetFlags |= CPresetInfo::kReadOnlyFlag;
            else preset.presetFlags &= ~CPresetInfo::kReadOnlyFlag;
        }
    }
}

// Appends an entry even when its blocks are refused or absent, because the second pass fills
// existing entries and adds none.
int readPresetDataHeader(const XML::CXMLElement& element, CPresetInfo& preset) {
    auto data = std::make_unique<sPresetData>();
    int32_t setup = eCurrentSetup;
    // Without the attribute the entry keeps the setup it was constructed with.
    if (GetSetupAttrib(element, "Setup", setup)) data->setup = setup;
    element.GetAttrib("SetupName", data->setupName);
    int result = eNoErr;
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        if (!(child->GetName() == "PluginSpecific")) continue;
        auto block = std::make_unique<sPluginSpecific>();
        block->presetFilePath = preset.Path();
        const int blockResult = applyBlockRead(*block, *child);
        // Only this code drops the block. After any other code the block stays in the entry and
        // the code is not passed on.
        if (blockResult == ePresetFileProblem) {
            result = blockResult; // a block naming files outside its folders is refused
            continue;
        }
        data->pluginSpecifics.push_back(std::move(block));
    }
    preset.presetData.push_back(std::move(data));
    return result;
}

std::string lowered(std::string text) {
    // The cast is needed because tolower is undefined for negative char values, which bytes above
    // 127 can be.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Picks the value format from "Type", compared without regard to case and taken as states when
// absent; an unknown type changes nothing. Real-world values win over states in either order: a
// later states list is skipped, and a later real-world list replaces the states, since the reader
// clears both lists.
void readParameters(const XML::CXMLElement& parameters, bool oldNumbers, sPresetData& data) {
    if (!data.loadParams) return;
    std::string type;
    const std::string kind = parameters.GetAttrib("Type", type) ? lowered(type) : "states";
    if (kind == "states") {
        if (data.dataType == sPresetData::eRealWorld) return;
        // Must be set before the call, because ReadFromXML_sPresetData chooses the list to fill by
        // dataType.
        data.dataType = sPresetData::eStates;
        ReadFromXML_sPresetData(parameters, oldNumbers, data);
        data.numParameters = unsigned(data.stateValues.size());
    } else if (kind == "realworld") {
        data.dataType = sPresetData::eRealWorld;
        ReadFromXML_sPresetData(parameters, oldNumbers, data);
        data.numParameters = unsigned(data.realWorldValues.size());
    } else if (kind == "reset") {
        data.dataType = sPresetData::eResetData;
    } else if (kind == "nodata") {
        data.dataType = sPresetData::eNoValues;
    }
}

void readDataElement(const XML::CXMLElement& q, bool oldNumbers, CPresetInfo& preset, sPresetData& data,
                     int32_t setup) {
    const auto& name = q.GetName();
    if (name == "Parameters") {
        readParameters(q, oldNumbers, data);
    } else if (name == "PluginSpecificXMLData") {
        data.specificXMLData = q;
    } else if (name == "Controls") {
        for (const XML::CXMLElement* control : q.GetSubElements()) {
            if (!(control->GetName() == "Control")) continue;
            sPresetControlData record;
            record.ReadFromXML(*control);
            // Records are added to those already there, so a second "Controls" element extends the
            // list.
            data.controls.push_back(record);
        }
    } else if (name == "PluginSpecific") {
        const int tagID = q.GetAttribInt("TagID");
        // The block is looked up through the preset by tag and setup, not in data. An element
        // whose tag has no block there, such as one refused in the first pass, is passed over.
        sPluginSpecific* block = preset.FindPluginSpecific_Tag(tagID, setup);
        if (block == nullptr) return;
        block->presetFilePath = preset.Path();
        block->ReadFromXML(q);
    }
}

} // namespace

bool GetSetupAttrib(const XML::CXMLElement& element, const char* attribute, int32_t& setup) {
    setup = eCurrentSetup;
    ZCFixedString<31> text;
    if (!element.GetAttrib(attribute, text)) return false;
    if (text == "SETUP_A") setup = eSetupA;
    else if (text == "SETUP_B") setup = eSetupB;
    return true;
}

// A setup without a text adds no attribute, which GetSetupAttrib later reports as absent.
void SetSetupAttrib(XML::CXMLElement& element, const char* attribute, int32_t setup) {
    if (const char* text = setupText(setup)) element.AddAttrib(attribute, text);
}

// The default differs from GetSetupAttrib: empty text means setup A, and an unknown text returns
// eGenericErr with setup already set to A.
int ReadFromXML_EPluginSetup(const XML::CXMLElement& element, int32_t& setup) {
    setup = eSetupA;
    const std::string& text = element.GetText();
    if (text.empty() || text == "SETUP_A") return eNoErr;
    if (text == "SETUP_B") setup = eSetupB;
    else if (text == "CURRENT") setup = eCurrentSetup;
    else return eGenericErr;
    return eNoErr;
}

// A setup without a text leaves the element's text as it was.
void WriteToXML_EPluginSetup(int32_t setup, XML::CXMLElement& element) {
    if (const char* text = setupText(setup)) element.SetText(text);
}

// Appends to presetData without clearing it, so reading twice into one preset doubles its entries.
// Failures do not stop the loop; the remaining children are still read.
int ReadHeadersFromXML_CPresetInfo(const XML::CXMLElement& element, CPresetInfo& preset) {
    element.GetAttrib("Name", preset.name);
    std::string type;
    // Only a single code is the preset's own type; a list of codes keeps the type it has.
    if (element.GetAttrib("GenericType", type) && type.size() == 4) preset.genericType = ZCFourCC(type.c_str());
    int result = eNoErr;
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        const auto& name = child->GetName();
        if (name == "PresetHeader") readHeader(*child, preset);
        else if (name == "MessageToShell") preset.messageToShell = child->GetText().c_str();
        else if (name == "KMX24SideChainActive") preset.sideChainActive = ReadBoolText(child->GetText()) ? 1 : 0;
        else if (name == "PresetData") {
            const int dataResult = readPresetDataHeader(*child, preset);
            if (dataResult != eNoErr) result = dataResult;
        }
    }
    return result;
}

// The result is eNoErr in every case; what a block's reader returns in this pass is not passed on.
int ReadDataFromXML_CPresetInfo(const XML::CXMLElement& element, CPresetInfo& preset) {
    const bool oldNumbers = preset.IsStringToDoubleObsoleteVersion();
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        if (!(child->GetName() == "PresetData") || child->GetSubElements().empty()) continue;
        int32_t setup = eCurrentSetup;
        // With "SETUP_B" the children go to the entries whose setup is 1; without the attribute
        // they go to all entries. The lookup of plug-in blocks uses setup either way, which is -1
        // when the attribute is absent.
        const bool hasSetup = GetSetupAttrib(*child, "Setup", setup);
        for (const XML::CXMLElement* q : child->GetSubElements())
            for (const auto& data : preset.presetData)
                if (!hasSetup || data->setup == setup) readDataElement(*q, oldNumbers, preset, *data, setup);
    }
    return eNoErr;
}

// Expects dataType to be set. For states and real-world data, usage and the value list grow
// together, so index i means the same parameter in both. As states, "3 x 2.9" gives the values 3,
// 0, 2, the usages used, reset, used, and one damaged value, provided "x" is neither marker
// symbol.
int ReadFromXML_sPresetData(const XML::CXMLElement& element, bool oldNumbers, sPresetData& data) {
    data.stateValues.clear();
    data.realWorldValues.clear();
    data.usage.clear();
    data.damagedValues = 0;
    ForEachPiece(element.GetText(), " \t\n;", [oldNumbers, &data](std::string_view view) {
        std::string piece(view);
        const bool valueKind = data.dataType == sPresetData::eStates || data.dataType == sPresetData::eRealWorld;
        if (data.dataType == sPresetData::eRealWorld) {
            piece = piece.substr(0, 127);
            // A comma is no separator here and from_chars stops at one, so "0,5" would be read as
            // 0 if it were not converted first.
            CommaToPointInNumber(piece);
        }
        const bool unused = piece == PRESET_PARAM_UNUSE_SYMBOL;
        const std::optional<double> number = LeadingNumber(piece);
        const bool damaged = valueKind && !unused && piece != PRESET_PARAM_RESET_SYMBOL && !number;
        // A value that is no number loads as the parameter's reset value.
        if (damaged) ++data.damagedValues;
        const bool reset = damaged || piece == PRESET_PARAM_RESET_SYMBOL;
        data.usage.push_back(unused ? sPresetData::eParamUnused
                                    : reset ? sPresetData::eParamReset : sPresetData::eParamUsed);
        if (unused || reset) {
            // The zero is a placeholder that keeps later values at their parameter's index.
            if (data.dataType == sPresetData::eStates) data.stateValues.push_back(0);
            else if (data.dataType == sPresetData::eRealWorld) data.realWorldValues.push_back(0.0);
            return;
        }
        if (data.dataType == sPresetData::eRealWorld) {
            // LeadingNumber served only as the check here; the stored value comes from the parser
            // that suits the preset's version.
            data.realWorldValues.push_back(oldNumbers ? ZUAtof_Obsolete(piece.c_str()) : ZUStod(piece.c_str()));
        } else if (data.dataType == sPresetData::eStates) {
            // number holds a value at this point: for states, a piece without one was marked
            // unused or reset above and has returned.
            data.stateValues.push_back(StateOf(*number));
        }
    });
    return eNoErr;
}

// Relies on a locale with a decimal point, because snprintf follows the current one;
// WriteToXML_CPresetInfo sets it before calling.
void WriteToXML_sPresetData_RealWorld(const sPresetData& data, XML::CXMLElement& element) {
    if (data.realWorldValues.empty()) return;
    ZCFeatureFlagsScanner flags;
    // With the flag on, unused and reset parameters are written as their stored numbers, so they
    // read back as used.
    const bool everyNumber = flags.IsFeatureFlagEnabled("RealWorldPluginState", false);
    std::string text;
    text.reserve(data.realWorldValues.size() * 12);
    char number[40];
    // The smaller count wins, so a numParameters above the list's size cannot lead past its end.
    const std::size_t count = std::min<std::size_t>(data.numParameters, data.realWorldValues.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Entries beyond the end of the usage list count as used.
        const auto usage = i < data.usage.size() ? data.usage[i] : sPresetData::eParamUsed;
        if (usage == sPresetData::eParamUsed || everyNumber) {
            // The longest result has 27 characters (sign, 20 digits, point, "e-308"), which fits
            // the buffer. Twenty digits exceed the 17 a double needs to read back exactly.
            std::snprintf(number, sizeof number, "%.20g", data.realWorldValues[i]);
            text += number;
        } else {
            text += usage == sPresetData::eParamUnused ? PRESET_PARAM_UNUSE_SYMBOL : PRESET_PARAM_RESET_SYMBOL;
        }
        const std::size_t written = i + 1;
        // Ten values go on the first line and nine on each later one: breaks follow values 10, 19,
        // 28 and so on.
        text += (written == 10 || (written > 10 && (written - 10) % 9 == 0)) ? '\n' : ' ';
    }
    element.SetText(std::move(text));
}

void WriteToXML_Controls(const sPresetData& data, XML::CXMLElement& element) {
    for (const sPresetControlData& control : data.controls) {
        auto* child = new XML::CXMLElement("Control", "");
        control.WriteToXML(*child);
        element.push_back(child);
    }
}

int WriteToXML_CPresetInfo(const CPresetInfo& preset, XML::CXMLElement& element) {
    // Stays in force until the function returns, so it covers the number formatting in the calls
    // below.
    const Utils::ZCStSetLocale numbers("C");
    element.AddAttrib("Name", preset.name.c_str());
    if (preset.genericType != ZCFourCC::kUnknownCode) element.AddAttrib("GenericType", preset.genericType.GetString().c_str());
    auto* header = new XML::CXMLElement("PresetHeader", "");
    element.push_back(header);
    addText(*header, "Group", preset.group);
    addText(*header, "PluginName", preset.pluginName);
    addText(*header, "PluginSubComp", preset.pluginSubComp);
    addText(*header, "PluginVersion", preset.pluginVersion);
    addText(*header, "InfoString", preset.infoString);
    addText(*header, "ActiveSetup", preset.activeSetup);
    if (preset.IsLoadedFromHost() && preset.externalPresetPath.IsValidSelf())
        header->push_back(new XML::CXMLElement("ExternalPresetPath", preset.externalPresetPath.c_str()));
    if (preset.IsLoadedFromHost())
        header->push_back(new XML::CXMLElement("LoadMenuCategory", preset.GetPresetMenuCategoryType()));
    header->push_back(new XML::CXMLElement("ReadOnly", preset.IsReadOnly()));
    addText(element, "MessageToShell", preset.messageToShell);
    // Any other value means no setting is known, and no element is written.
    if (preset.sideChainActive == 0 || preset.sideChainActive == 1)
        element.push_back(new XML::CXMLElement("KMX24SideChainActive", preset.sideChainActive == 1));
    int result = eNoErr;
    for (const auto& data : preset.presetData) {
        auto* child = new XML::CXMLElement("PresetData", "");
        element.push_back(child);
        SetSetupAttrib(*child, "Setup", data->setup);
        if (!data->setupName.empty()) child->AddAttrib("SetupName", data->setupName.c_str());
        // A reset entry is written as the bare type; values still held in its lists are left out.
        if (data->dataType == sPresetData::eResetData) {
            auto* parameters = new XML::CXMLElement("Parameters", "");
            parameters->AddAttrib("Type", "Reset");
            child->push_back(parameters);
        } else {
            if (!data->stateValues.empty()) {
                auto* states = new XML::CXMLElement("Parameters", "");
                states->AddAttrib("Type", "States");
                IntArrayToString(data->stateValues.data(), data->stateValues.size(), " ", states->GetText(), 0);
                child->push_back(states);
            }
            if (!data->realWorldValues.empty()) {
                auto* realWorld = new XML::CXMLElement("Parameters", "");
                realWorld->AddAttrib("Type", "RealWorld");
                WriteToXML_sPresetData_RealWorld(*data, *realWorld);
                child->push_back(realWorld);
            }
        }
        if (!data->controls.empty()) {
            auto* controls = new XML::CXMLElement("Controls", "");
            WriteToXML_Controls(*data, *controls);
            child->push_back(controls);
        }
        // The element gets its own copy, as the preset is const and keeps its tree.
        if (!data->specificXMLData.GetSubElements().empty())
            child->push_back(new XML::CXMLElement(data->specificXMLData));
        for (const auto& block : data->pluginSpecifics) {
            auto* blockElement = new XML::CXMLElement("PluginSpecific", "");
            child->push_back(blockElement);
            // The element is already attached, so a block that fails still leaves a
            // "PluginSpecific" element, and the following blocks are written too.
            const int blockResult = block->WriteToXML(*blockElement);
            if (blockResult != eNoErr && result == eNoErr) result = blockResult;
        }
    }
    return result;
}

} // namespace qrQuarviV12_6_0_140::Preset
