/*
 * Turns a state dictionary into binary property list bytes and back. Reading tests size and
 * signature before parsing, then walks the parsed tree, so a caller gets a dictionary of accepted
 * value types or nothing.
 */
#include "Sonnery/Input/SNAudioUnitStateArchive.h"

namespace tonaro {

using platform::PropertyList;

std::vector<uint8_t> SNAudioUnitStateArchive::archive(const PropertyList::Dictionary& state) {
    std::vector<uint8_t> bytes = PropertyList(state).toBinary();
    if (bytes.size() > kMaxBytes) return {};
    return bytes;
}

std::optional<PropertyList::Dictionary> SNAudioUnitStateArchive::unarchive(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > kMaxBytes) return std::nullopt;
    static constexpr char kSignature[] = "bplist";
    // sizeof counts the terminating zero, so 7 - 1 = 6 characters are compared. The length test
    // comes first so that std::equal never reads past the span.
    if (bytes.size() < sizeof kSignature - 1 || !std::equal(kSignature, kSignature + sizeof kSignature - 1, bytes.begin()))
        return std::nullopt;
    std::optional<PropertyList> root = PropertyList::parseBinary(bytes);
    if (!root || root->type() != PropertyList::Type::Dictionary || !isPlainValue(*root, 0)) return std::nullopt;
    return root->asDictionary();
}

bool SNAudioUnitStateArchive::isPlainValue(const PropertyList& value, int depth) {
    // The root has depth 0, so values at depth 32 pass and one at 33 refuses the whole tree.
    if (depth > kMaxDepth) return false;
    switch (value.type()) {
    case PropertyList::Type::Dictionary:
        for (const auto& [key, item] : value.asDictionary())
            if (!isPlainValue(item, depth + 1)) return false;
        return true;
    case PropertyList::Type::Array:
        for (const auto& item : value.asArray())
            if (!isPlainValue(item, depth + 1)) return false;
        return true;
    case PropertyList::Type::String:
    case PropertyList::Type::Integer:
    case PropertyList::Type::Real:
    case PropertyList::Type::Bool:
    case PropertyList::Type::Data:
        return true;
    default:
        return false;
    }
}

} // namespace tonaro
