#include "quarvilib/scan/PlugInCategory_type.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr const char* kNames[] = {"None",        "EQ",           "Dynamics", "PitchShift",     "Reverb",
                                  "Delay",       "Modulation",   "Harmonic", "NoiseReduction", "Dither",
                                  "SoundField",  "HWGenerators", "SWGenerators", "WrappedPlugin", "Effect",
                                  "KMX",         "Internal",     "Undefined"};
constexpr uint32_t kCount = sizeof(kNames) / sizeof(kNames[0]);
constexpr const char* kXMLPrefix = "ePlugInCategory_";

PlugInCategory_type FindName(const char* name) {
    for (uint32_t value = 0; value < kCount; ++value)
        if (std::strcmp(kNames[value], name) == 0) return value;
    return PlugInCategory_type::kUndefined;
}

} // namespace

PlugInCategory_type PlugInCategory_type::GetCategoryFromName(const ZCFixedStringBase& name) {
    return FindName(name.c_str());
}

ZCFixedString<31> PlugInCategory_type::GetNameFromCategory(PlugInCategory_type category) {
    return category < kCount ? kNames[category] : "";
}

PlugInCategory_type GetCategoryFromXMLName(const char* xmlName) {
    const std::size_t prefixLength = std::strlen(kXMLPrefix);
    if (xmlName == nullptr || std::strncmp(xmlName, kXMLPrefix, prefixLength) != 0)
        return PlugInCategory_type::kUndefined;
    return FindName(xmlName + prefixLength);
}

void PlugInCategory_type::ReadCategoriesFromXML(const XML::CXMLElement& element,
                                                std::vector<PlugInCategory_type>& out) {
    out.clear();
    for (const XML::CXMLElement* group : element.GetSubElements()) {
        if (std::strcmp(group->GetName().c_str(), "SubComponent") != 0) continue;
        for (const XML::CXMLElement* child : group->GetSubElements())
            if (std::strcmp(child->GetName().c_str(), "DAECategory") == 0)
                out.push_back(GetCategoryFromXMLName(child->GetText().c_str()));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void PlugInCategory_type::Convert(const PlugInCategory_type* categories, std::size_t count,
                                  std::vector<PlugInCategory_type>& out) {
    out.assign(std::reverse_iterator(categories + count), std::reverse_iterator(categories));
}

} // namespace qrQuarviV12_6_0_140
