#pragma once
// A bundle's resource configuration: redirections, file extensions per type and attributes.

#include <cstdint>
#include <iosfwd>
#include <unordered_map>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFixedStringHasher.h"

namespace qrQuarviV12_6_0_140 {

namespace FM {
class ZCStPath;
}

/** Filled once when the container is made; afterwards only attributes change (under the
    container's lock). A later duplicate key overwrites an earlier one. */
class ZCResourceConfiguration {
public:
    using FileName = ZCFixedString<255>;
    using Type = ZCFixedString<31>;
    using Extension = ZCFixedString<15>;
    using AttributeName = ZCFixedString<63>;
    using AttributeValue = ZCFixedString<127>;

    /** The mappings "Redirection", "Extensions" and "Attributes" of the root mapping (an empty
        document holds none). A file
        that is not YAML, whose root is not a mapping or whose entries are not mappings of
        scalars answers -3011 and changes nothing; a missing file answers -1002. */
    int32_t ReadFromYamlFile(const FM::ZCStPath& file);
    int32_t ReadFromYamlStream(std::istream& yaml);
    /** Whitespace-separated words taken in pairs (type, extension); a last single word is
        dropped. A missing file changes nothing and answers -1002. */
    int32_t ReadExtensionsFromFile(const FM::ZCStPath& file);
    /** The same with (full attribute name, value). */
    int32_t ReadAttributesFromFile(const FM::ZCStPath& file);

    /** Empty when the type has none. */
    Extension GetExtensionOfType(const ZCFixedStringBase& type) const;

    std::unordered_map<FileName, FileName, ZCFixedStringHasher> fRedirection;
    std::unordered_map<Type, Extension, ZCFixedStringHasher> fExtensions;
    std::unordered_map<AttributeName, AttributeValue, ZCFixedStringHasher> fAttributes;
};

} // namespace qrQuarviV12_6_0_140
