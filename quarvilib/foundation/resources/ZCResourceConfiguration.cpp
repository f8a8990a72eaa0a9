#include "quarvilib/foundation/resources/ZCResourceConfiguration.h"

#include <fstream>
#include <sstream>
#include <string>

#include <yaml-cpp/yaml.h>

#include "platform/FileSystem.h"
#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/files/FixedText.h"
#include "quarvilib/foundation/files/ZCStPath.h"

namespace qrQuarviV12_6_0_140 {
namespace {

/** Every pair of the root's entry `name`, when present, into `map`; throws -3011 when the
    entry or one of its pairs has the wrong shape. */
template <typename Map> void readMapping(const YAML::Node& root, const char* name, Map& map) {
    const YAML::Node entry = root[name];
    if (!entry) return;
    if (!entry.IsMap()) throw int(eRMResConfigInvalid);
    for (const auto& pair : entry) {
        if (!pair.first.IsScalar() || !pair.second.IsScalar()) throw int(eRMResConfigInvalid);
        typename Map::key_type key;
        typename Map::mapped_type value;
        AssignFixedText(key, pair.first.Scalar());
        AssignFixedText(value, pair.second.Scalar());
        map[key] = value;
    }
}

/** Pairs of whitespace-separated words of the file into `map`. */
template <typename Map> int32_t readWordPairs(const FM::ZCStPath& file, Map& map) {
    return CatchErrorCodes([&]() -> int32_t {
        const std::optional<std::string> text = platform::fs::readTextFile(file.c_str());
        if (!text) return eFMFileNotFound;
        std::istringstream in(*text);
        std::string key;
        std::string value;
        while (in >> key >> value) {
            typename Map::key_type fixedKey;
            typename Map::mapped_type fixedValue;
            AssignFixedText(fixedKey, key);
            AssignFixedText(fixedValue, value);
            map[fixedKey] = fixedValue;
        }
        return eNoErr;
    });
}

} // namespace

int32_t ZCResourceConfiguration::ReadFromYamlFile(const FM::ZCStPath& file) {
    return CatchErrorCodes([&]() -> int32_t {
        const std::optional<std::string> text = platform::fs::readTextFile(file.c_str());
        if (!file.IsFile() || !text) return eFMFileNotFound;
        std::istringstream in(*text);
        return ReadFromYamlStream(in);
    });
}

int32_t ZCResourceConfiguration::ReadFromYamlStream(std::istream& yaml) {
    return CatchErrorCodes([&]() -> int32_t {
        ZCResourceConfiguration read = *this;
        try {
            const YAML::Node root = YAML::Load(yaml);
            if (root.IsNull()) return eNoErr;
            if (!root.IsMap()) return eRMResConfigInvalid;
            readMapping(root, "Redirection", read.fRedirection);
            readMapping(root, "Extensions", read.fExtensions);
            readMapping(root, "Attributes", read.fAttributes);
        } catch (const YAML::Exception&) {
            return eRMResConfigInvalid;
        }
        *this = std::move(read);
        return eNoErr;
    });
}

int32_t ZCResourceConfiguration::ReadExtensionsFromFile(const FM::ZCStPath& file) {
    return readWordPairs(file, fExtensions);
}

int32_t ZCResourceConfiguration::ReadAttributesFromFile(const FM::ZCStPath& file) {
    return readWordPairs(file, fAttributes);
}

ZCResourceConfiguration::Extension
ZCResourceConfiguration::GetExtensionOfType(const ZCFixedStringBase& type) const {
    const auto found = fExtensions.find(Type(type));
    return found == fExtensions.end() ? Extension() : found->second;
}

} // namespace qrQuarviV12_6_0_140
