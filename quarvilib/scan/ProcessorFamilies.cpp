#include "quarvilib/scan/ProcessorFamilies.h"

#include <array>
#include <cstring>
#include <span>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr const char* kUnknownFamilyName = "Unknown Processor family";
constexpr const char* kUnknownSpecificName = "Unknown";
constexpr const char* kGenericName = "Generic";
constexpr const char* kFamilyElement = "family";
constexpr const char* kSpecificElement = "specific";
/** Names are compared as a fixed string of this capacity holds them. */
constexpr std::size_t kNameCapacity = 63;

constexpr std::array<const char*, 3> k56kModels{kGenericName, "56000", "56300"};
constexpr std::array<const char*, 7> kPPCModels{kGenericName, "601", "603", "603e", "604", "604e", "750"};
constexpr std::array<const char*, 5> kX86Models{kGenericName, "386", "486", "Pentium", "PentiumPro"};

struct FamilyTable {
    const char* name;
    const char* alias; // a second name of model 0, accepted when parsing only
    std::span<const char* const> models;
};

constexpr std::array<FamilyTable, 3> kFamilies{{
    {"56k", "Any56k", k56kModels},
    {"PPC", "AnyPPC", kPPCModels},
    {"x86", "Anyx86", kX86Models},
}};

const FamilyTable* FamilyOf(int32_t family) {
    if (family < kProcessorFamily56k || family > kProcessorFamilyX86) return nullptr;
    return &kFamilies[std::size_t(family - kProcessorFamily56k)];
}

ZCFixedString<kNameCapacity> NameCopy(const char* name) {
    return ZCFixedString<kNameCapacity>(name != nullptr ? name : "");
}

bool SameName(const ZCFixedString<kNameCapacity>& copy, const char* name) {
    return std::strcmp(copy.c_str(), name) == 0;
}

} // namespace

bool SProcessorSpec::IsValidFamily() const {
    return FamilyOf(family) != nullptr;
}

bool SProcessorSpec::IsValidSpecific() const {
    const FamilyTable* table = FamilyOf(family);
    return table != nullptr && uint32_t(specific) < table->models.size();
}

bool WeakerProcessor(const SProcessorSpec& a, const SProcessorSpec& b, SProcessorSpec& out) {
    if (a.family != b.family) return false;
    out = a.specific < b.specific ? a : b;
    return true;
}

EProcessorFamily NameToProcessorFamily(const char* name) {
    const auto copy = NameCopy(name);
    for (std::size_t i = 0; i < kFamilies.size(); ++i) {
        if (SameName(copy, kFamilies[i].name)) return EProcessorFamily(kProcessorFamily56k + int32_t(i));
    }
    return kProcessorFamilyNone;
}

EProcessorSpecific NameToProcessorSpecific(EProcessorFamily family, const char* name) {
    const FamilyTable* table = FamilyOf(family);
    if (table == nullptr) return kProcessorSpecificNone;
    const auto copy = NameCopy(name);
    if (SameName(copy, kGenericName) || SameName(copy, table->alias)) return kProcessorSpecificGeneric;
    for (std::size_t i = 0; i < table->models.size(); ++i) {
        if (SameName(copy, table->models[i])) return EProcessorSpecific(i);
    }
    return kProcessorSpecificNone;
}

const char* ProcessorFamilyName(EProcessorFamily family) {
    const FamilyTable* table = FamilyOf(family);
    return table != nullptr ? table->name : kUnknownFamilyName;
}

const char* ProcessorFamilyName(const SProcessorSpec& spec) {
    return ProcessorFamilyName(spec.family);
}

const char* ProcessorSpecificName(const SProcessorSpec& spec) {
    const FamilyTable* table = FamilyOf(spec.family);
    if (table == nullptr) return kUnknownFamilyName;
    if (uint32_t(spec.specific) >= table->models.size()) return kUnknownSpecificName;
    return table->models[std::size_t(spec.specific)];
}

const char* ProcessorName(const SProcessorSpec& spec, ZCFixedStringBase& out) {
    out = ProcessorFamilyName(spec);
    if (spec.IsValidSpecific()) out << '/' << ProcessorSpecificName(spec);
    return out.c_str();
}

void ReadFromXML_SProcessorSpec(const XML::CXMLElement* element, SProcessorSpec& spec) {
    if (element == nullptr) return;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const char* name = child->GetName().c_str();
        if (std::strcmp(name, kFamilyElement) == 0) {
            spec.family = NameToProcessorFamily(child->GetText().c_str());
        } else if (std::strcmp(name, kSpecificElement) == 0) {
            spec.specific = NameToProcessorSpecific(spec.family, child->GetText().c_str());
        }
    }
}

XML::CXMLElement* WriteToXML_SProcessorSpec(const SProcessorSpec& spec, XML::CXMLElement* element) {
    if (element == nullptr) return element;
    element->push_back(new XML::CXMLElement(kFamilyElement, ProcessorFamilyName(spec)));
    element->push_back(new XML::CXMLElement(kSpecificElement, ProcessorSpecificName(spec)));
    return element;
}

} // namespace qrQuarviV12_6_0_140
