// A plug-in bundle's resource configuration ("resource_config.yaml"): any text is read whole or
// answers the configuration code, and a refused text leaves what was read before.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/ZCResourceConfiguration.h"

using namespace qrQuarviV12_6_0_140;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZCResourceConfiguration configuration;
    std::istringstream defaults("Extensions: {KEEP: .k}\n");
    if (configuration.ReadFromYamlStream(defaults) != eNoErr) __builtin_trap();
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    const int32_t read = configuration.ReadFromYamlStream(text);
    if (read != eNoErr && read != eRMResConfigInvalid) __builtin_trap();
    if (read == eRMResConfigInvalid &&
        (configuration.fExtensions.size() != 1 || !configuration.fRedirection.empty() ||
         !configuration.fAttributes.empty()))
        __builtin_trap();
    for (const auto& [type, extension] : configuration.fExtensions)
        if (type.size() > 31 || extension.size() > 15) __builtin_trap();
    for (const auto& [from, to] : configuration.fRedirection)
        if (from.size() > 255 || to.size() > 255) __builtin_trap();
    return 0;
}
