#include "quarvilib/scan/ZCFeatureFlagsScanner.h"

#include <strings.h>
#include <yaml-cpp/yaml.h>

#include <fstream>
#include <sstream>

#include "platform/FileSystem.h"
#include "quarvilib/foundation/files/FileSystemObjects.h"
#include "quarvilib/scan/ScanMessages.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr const char* kFileName = "FeatureFlags.yaml";

bool equalsAnyIgnoringCase(const char* text, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (strcasecmp(text, word) == 0) return true;
    return false;
}

/** The scalar under FeatureFlags/name, or nothing for any other shape or a YAML error. */
bool readFlagText(const FM::ZCStPath& file, const char* name, std::string& out) {
    const std::optional<std::string> text = platform::fs::readTextFile(file.c_str());
    if (!text || !file.IsFile()) {
        ZSC::EmitMessage("Cannot read the feature flags file %s\n", file.c_str());
        return false;
    }
    try {
        const YAML::Node document = YAML::Load(*text);
        if (!document.IsMap()) return false;
        const YAML::Node flags = document["FeatureFlags"];
        if (!flags.IsMap()) return false;
        const YAML::Node value = flags[name];
        if (!value.IsScalar()) return false;
        out = value.Scalar();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

int ZCFeatureFlagsScanner::SetFeatureFlagFilePath() {
    FM::ZCStPath folder(FM::eUserDomain, FM::eQuarviPreferencesFolder);
    if (!folder.IsUsable()) return folder.GetErrorCode();
    if (!folder.IsExist()) FM::CreateFolder(folder);
    FM::ZCStPath file(folder, kFileName);
    if (!file.IsUsable()) return file.GetErrorCode();
    fFileExists = file.IsExist();
    fFilePath = file;
    return 0;
}

ZCFixedString<63> ZCFeatureFlagsScanner::GetFeatureValue(const char* flagName, const char* defaultText) const {
    ZCFixedString<63> value(defaultText);
    std::string text;
    if (fFileExists && flagName && readFlagText(fFilePath, flagName, text)) value = text.c_str();
    return value;
}

bool ZCFeatureFlagsScanner::IsFeatureFlagEnabled(const char* flagName, bool defaultValue) {
    if (!fPathResolved) {
        SetFeatureFlagFilePath();
        fPathResolved = true;
    }
    const ZCFixedString<63> value = GetFeatureValue(flagName, defaultValue ? "True" : "False");
    if (equalsAnyIgnoringCase(value.c_str(), {"False", "No", "Off"})) return false;
    if (equalsAnyIgnoringCase(value.c_str(), {"True", "Yes", "On"})) return true;
    return defaultValue;
}

} // namespace qrQuarviV12_6_0_140
