/*
 * Converts between PropertyList values and libplist node trees, which supply the XML and binary
 * forms. Writing builds a tree with toNode and serialises it; reading lets libplist build the
 * tree, then copies it with fromNode, so results hold no pointers into libplist memory. A child
 * that cannot be converted on reading refuses the whole list, while None children are skipped on
 * writing. Binary input is scanned first for strings with zero code units, because libplist would
 * abort on them.
 */
#include "platform/PropertyList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>

#include <plist/plist.h>

#include "platform/FileSystem.h"

namespace platform {
namespace {

constexpr std::string_view kBinarySignature = "bplist00";

// Nesting deeper than this is taken as hostile input.
constexpr int kMaxDepth = 512;

// Frees a node with everything below it, so only the root of a tree may be owned this way.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

struct MallocDeleter {
    void operator()(void* p) const { std::free(p); }
};
using MallocPtr = std::unique_ptr<char, MallocDeleter>;

plist_t toNode(const PropertyList& value);

plist_t dictionaryNode(const PropertyList::Dictionary& dict) {
    plist_t node = plist_new_dict();
    // The dictionary node takes over the child. A None item leaves out its key as well: {a: None,
    // b: 1} writes only b.
    for (const auto& [key, item] : dict)
        if (plist_t child = toNode(item)) plist_dict_set_item(node, key.c_str(), child);
    return node;
}

plist_t arrayNode(const PropertyList::Array& array) {
    plist_t node = plist_new_array();
    // Leaving out a None item moves the later ones up, so [1, None, 2] writes two items and 2 gets
    // index 1.
    for (const auto& item : array)
        if (plist_t child = toNode(item)) plist_array_append_item(node, child);
    return node;
}

plist_t dateNode(PropertyList::Date date) {
    // Rounding down keeps the microseconds from going negative: -0.25 becomes second -1 plus
    // 750000 microseconds.
    const double whole = std::floor(date.seconds);
    auto micros = int32_t(std::lround((date.seconds - whole) * 1e6));
    auto seconds = int64_t(whole);
    // Rounding can reach a full second: 0.9999996 gives 1000000 microseconds, which becomes second
    // 1 and 0.
    if (micros >= 1'000'000) {
        micros -= 1'000'000;
        ++seconds;
    }
    // libplist takes 32-bit seconds, so dates beyond that range stop at its ends.
    seconds = std::clamp<int64_t>(seconds, std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max());
    return plist_new_date(int32_t(seconds), micros);
}

// None values have no form and are left out.
plist_t toNode(const PropertyList& value) {
    switch (value.type()) {
    case PropertyList::Type::None:
        return nullptr;
    case PropertyList::Type::Dictionary:
        return dictionaryNode(value.asDictionary());
    case PropertyList::Type::Array:
        return arrayNode(value.asArray());
    case PropertyList::Type::String:
        return plist_new_string(value.asString().c_str());
    case PropertyList::Type::Integer:
        return plist_new_uint(uint64_t(value.asInteger()));
    case PropertyList::Type::Real:
        return plist_new_real(value.asReal());
    case PropertyList::Type::Bool:
        return plist_new_bool(value.asBool() ? 1 : 0);
    case PropertyList::Type::Date:
        return dateNode(value.asDate());
    case PropertyList::Type::Data: {
        const auto& data = value.asData();
        return plist_new_data(reinterpret_cast<const char*>(data.data()), data.size());
    }
    }
    return nullptr;
}

/** `text` is well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF. */
bool isUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        // Leads 0xC0 and 0xC1 could only start overlong forms and are refused, as is a
        // continuation byte in this place.
        if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // These limits refuse overlong forms, surrogates and values too large: E0 80 80 is
            // overlong, ED A0 80 would be U+D800 and F4 90 80 80 would be U+110000.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else return false;
        // The length is tested first, so a sequence cut short at the end is refused before any
        // byte past it is read.
        if (n - i < length || s[i + 1] < low || s[i + 1] > high) return false;
        for (size_t k = 2; k < length; ++k)
            if ((s[i + k] & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

/** A string value, or nothing when it is not UTF-8 (the list is then refused). */
std::optional<PropertyList> stringFrom(std::string text) {
    if (!isUtf8(text)) return std::nullopt;
    return PropertyList(std::move(text));
}

std::optional<PropertyList> fromNode(plist_t node, int depth);

std::optional<PropertyList> dictionaryFrom(plist_t node, int depth) {
    PropertyList::Dictionary dict;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node, &iter);
    // The iterator is malloc memory, released on each way out of the loop, as are the keys.
    MallocPtr iterOwner(static_cast<char*>(iter));
    for (;;) {
        char* rawKey = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter, &rawKey, &item);
        MallocPtr key(rawKey);
        if (!item) break;
        if (key && !isUtf8(key.get())) return std::nullopt;
        auto value = fromNode(item, depth + 1);
        if (!value) return std::nullopt;
        // A repeated key keeps the later value, and an entry without a key goes under the empty
        // string.
        dict[key ? key.get() : ""] = std::move(*value);
    }
    return PropertyList(std::move(dict));
}

std::optional<PropertyList> arrayFrom(plist_t node, int depth) {
    PropertyList::Array array;
    const uint32_t size = plist_array_get_size(node);
    array.reserve(size);
    for (uint32_t i = 0; i < size; ++i) {
        auto value = fromNode(plist_array_get_item(node, i), depth + 1);
        if (!value) return std::nullopt;
        array.push_back(std::move(*value));
    }
    return PropertyList(std::move(array));
}

std::optional<PropertyList> fromNode(plist_t node, int depth) {
    // The root has depth 0, so a node at depth 512 is read and one at 513 refuses the list. This
    // bounds the recursion through dictionaries and arrays.
    if (!node || depth > kMaxDepth) return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_DICT:
        return dictionaryFrom(node, depth);
    case PLIST_ARRAY:
        return arrayFrom(node, depth);
    case PLIST_STRING:
    case PLIST_KEY: {
        if (plist_get_node_type(node) == PLIST_STRING) {
            uint64_t length = 0;
            // This pointer belongs to the node and is not freed, unlike the key copy below.
            const char* text = plist_get_string_ptr(node, &length);
            return stringFrom(text ? std::string(text, length) : std::string());
        }
        char* raw = nullptr;
        plist_get_key_val(node, &raw);
        MallocPtr text(raw);
        return stringFrom(std::string(text ? text.get() : ""));
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return PropertyList(int64_t(v));
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return PropertyList(v);
    }
    case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return PropertyList(v != 0);
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return PropertyList(PropertyList::Date{double(sec) + double(usec) * 1e-6});
    }
    case PLIST_DATA: {
        char* raw = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &raw, &length);
        MallocPtr bytes(raw);
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.get());
        return PropertyList(PropertyList::Data(p, p + (p ? length : 0)));
    }
    case PLIST_UID: {
        // Keyed archives: the XML form of a UID.
        uint64_t v = 0;
        plist_get_uid_val(node, &v);
        return PropertyList(PropertyList::Dictionary{{"CF$UID", PropertyList(int64_t(v))}});
    }
    default:
        return std::nullopt;
    }
}

// The binary form's trailer and object markers.
constexpr size_t kTrailerSize = 32;
constexpr uint8_t kAsciiStringMarker = 0x5;
constexpr uint8_t kUtf16StringMarker = 0x6;
constexpr uint8_t kIntegerMarker = 0x1;
constexpr uint8_t kCountInNextInteger = 0xF;

/** A big-endian unsigned number of `size` (1..8) bytes at `at`; false past `end`. */
bool readBigEndian(std::span<const uint8_t> bytes, uint64_t at, uint64_t size, uint64_t& value) {
    // Testing at before subtracting keeps the unsigned difference from wrapping.
    if (size == 0 || size > 8 || at > bytes.size() || bytes.size() - at < size) return false;
    value = 0;
    for (uint64_t i = 0; i < size; ++i) value = value << 8 | bytes[at + i];
    return true;
}

/** The string object at `offset` holds a zero code unit (libplist asserts on those). */
bool stringObjectHoldsZero(std::span<const uint8_t> bytes, uint64_t offset) {
    // The caller must have checked that offset lies inside bytes.
    const uint8_t marker = bytes[offset];
    const uint8_t kind = marker >> 4;
    if (kind != kAsciiStringMarker && kind != kUtf16StringMarker) return false;
    uint64_t count = marker & 0xF;
    uint64_t at = offset + 1;
    // Marker 0x5F followed by 0x10 0x14 is an ASCII string of 20: the count takes 1 << 0 = 1 byte
    // and the text starts at offset + 3.
    if (count == kCountInNextInteger) {
        if (at >= bytes.size() || bytes[at] >> 4 != kIntegerMarker) return false;
        const uint64_t size = uint64_t(1) << (bytes[at] & 0xF);
        if (!readBigEndian(bytes, at + 1, size, count)) return false;
        at += 1 + size;
    }
    const uint64_t unit = kind == kUtf16StringMarker ? 2 : 1;
    // Dividing the space left, where count * unit could overflow, keeps the loop within bytes.
    if (at > bytes.size() || count > (bytes.size() - at) / unit) return false; // refused by the parser
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t first = at + i * unit;
        // In UTF-16 both bytes must be zero: 00 41 is the letter A.
        if (bytes[first] == 0 && (unit == 1 || bytes[first + 1] == 0)) return true;
    }
    return false;
}

/** A binary property list whose strings or keys hold U+0000. */
bool binaryHoldsZeroInAString(std::span<const uint8_t> bytes) {
    // At least 40 bytes, so the trailer's start cannot wrap below zero and its fields can be read.
    if (bytes.size() < kBinarySignature.size() + kTrailerSize) return false;
    const uint64_t trailer = bytes.size() - kTrailerSize;
    const uint64_t offsetSize = bytes[trailer + 6];
    uint64_t objects = 0, table = 0;
    if (!readBigEndian(bytes, trailer + 8, 8, objects) || !readBigEndian(bytes, trailer + 24, 8, table))
        return false;
    // Bounds the whole offset table below the trailer, so the reads in the loop cannot fail and
    // their result needs no test.
    if (offsetSize == 0 || offsetSize > 8 || table > trailer || objects > (trailer - table) / offsetSize)
        return false; // refused by the parser
    // Going through the offset table and not the tree covers keys and values alike.
    for (uint64_t i = 0; i < objects; ++i) {
        uint64_t offset = 0;
        readBigEndian(bytes, table + i * offsetSize, offsetSize, offset);
        if (offset < trailer && stringObjectHoldsZero(bytes, offset)) return true;
    }
    return false;
}

// Takes ownership of root, so the tree is freed on success and refusal alike.
std::optional<PropertyList> fromRoot(plist_t root) {
    PlistPtr owner(root);
    if (!root) return std::nullopt;
    return fromNode(root, 0);
}

bool fitsLength(std::size_t size) {
    // libplist takes the length as 32 bits, so this must hold before the callers' casts to
    // uint32_t.
    return size > 0 && size <= std::numeric_limits<uint32_t>::max();
}

int64_t saturatingInt(double d) {
    if (std::isnan(d)) return 0;
    // The limit is 2^63, as the largest int64_t has no exact double; casting a value outside the
    // range would be undefined. Inside it the fraction is dropped: -2.9 gives -2.
    if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return int64_t(d);
}

} // namespace

// The variant's alternatives are in the order of Type.
PropertyList::Type PropertyList::type() const {
    // Checks only the count up to Data; a changed order would compile and give wrong types.
    static_assert(std::variant_size_v<decltype(value_)> == std::size_t(Type::Data) + 1);
    return static_cast<Type>(value_.index());
}

bool PropertyList::asBool(bool fallback) const {
    if (auto b = std::get_if<bool>(&value_)) return *b;
    if (auto i = std::get_if<int64_t>(&value_)) return *i != 0;
    if (auto d = std::get_if<double>(&value_)) return *d != 0;
    return fallback;
}

int64_t PropertyList::asInteger(int64_t fallback) const {
    if (auto i = std::get_if<int64_t>(&value_)) return *i;
    if (auto d = std::get_if<double>(&value_)) return saturatingInt(*d);
    if (auto b = std::get_if<bool>(&value_)) return *b ? 1 : 0;
    return fallback;
}

double PropertyList::asReal(double fallback) const {
    if (auto d = std::get_if<double>(&value_)) return *d;
    if (auto i = std::get_if<int64_t>(&value_)) return double(*i);
    if (auto b = std::get_if<bool>(&value_)) return *b ? 1 : 0;
    return fallback;
}

std::string PropertyList::asString(const std::string& fallback) const {
    if (auto s = std::get_if<std::string>(&value_)) return *s;
    return fallback;
}

const PropertyList::Dictionary& PropertyList::asDictionary() const {
    // Static, so the returned reference outlives the call when there is no dictionary.
    static const Dictionary empty;
    if (auto d = std::get_if<Dictionary>(&value_)) return *d;
    return empty;
}

const PropertyList::Array& PropertyList::asArray() const {
    static const Array empty;
    if (auto a = std::get_if<Array>(&value_)) return *a;
    return empty;
}

const PropertyList::Data& PropertyList::asData() const {
    static const Data empty;
    if (auto d = std::get_if<Data>(&value_)) return *d;
    return empty;
}

PropertyList::Date PropertyList::asDate() const {
    if (auto d = std::get_if<Date>(&value_)) return *d;
    // Gives second 0, which looks the same as a stored date of that value; check type() where it
    // matters.
    return {};
}

const PropertyList* PropertyList::find(const std::string& key) const {
    auto d = std::get_if<Dictionary>(&value_);
    if (!d) return nullptr;
    auto it = d->find(key);
    // Points into this value's own map, so it lasts only while that entry does.
    return it == d->end() ? nullptr : &it->second;
}

PropertyList& PropertyList::operator[](const std::string& key) {
    // Lets nested keys be built from None: list["a"]["b"] = 1 creates both dictionaries. Even a
    // read inserts a missing key as None; find does not.
    if (isNone()) value_ = Dictionary{};
    auto d = std::get_if<Dictionary>(&value_);
    if (!d) throw std::logic_error("PropertyList: key access on a value that is not a dictionary");
    return (*d)[key];
}

std::optional<PropertyList> PropertyList::parseXml(std::string_view xml) {
    if (!fitsLength(xml.size())) return std::nullopt;
    plist_t root = nullptr;
    // A failed parse leaves root null, which fromRoot turns into no value.
    plist_from_xml(xml.data(), uint32_t(xml.size()), &root);
    return fromRoot(root);
}

std::optional<PropertyList> PropertyList::parseBinary(std::span<const uint8_t> bytes) {
    if (!fitsLength(bytes.size())) return std::nullopt;
    // libplist aborts on strings and keys that hold U+0000: such a file is refused.
    if (binaryHoldsZeroInAString(bytes)) return std::nullopt;
    plist_t root = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()), uint32_t(bytes.size()), &root);
    return fromRoot(root);
}

std::optional<PropertyList> PropertyList::parse(std::span<const uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Anything without the signature, even empty input, goes to parseXml, which refuses the empty
    // case.
    if (text.starts_with(kBinarySignature)) return parseBinary(bytes);
    return parseXml(text);
}

std::optional<PropertyList> PropertyList::readFile(const std::filesystem::path& path) {
    auto bytes = fs::readFile(path);
    if (!bytes) return std::nullopt;
    return parse(*bytes);
}

std::string PropertyList::toXml() const {
    PlistPtr root(toNode(*this));
    if (!root) return {};
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    // Copied before the buffer goes back to libplist, which has its own function for freeing it.
    std::string text(xml ? xml : "", xml ? length : 0);
    if (xml) plist_to_xml_free(xml);
    return text;
}

std::vector<uint8_t> PropertyList::toBinary() const {
    PlistPtr root(toNode(*this));
    if (!root) return {};
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bin, &length);
    const auto* p = reinterpret_cast<const uint8_t*>(bin);
    std::vector<uint8_t> bytes(p, p + (p ? length : 0));
    if (bin) plist_to_bin_free(bin);
    return bytes;
}

bool PropertyList::writeAtomically(const std::filesystem::path& path, Format format) const {
    // None has no form; it and a failed conversion return false before the file is touched.
    if (isNone()) return false;
    if (format == Format::Binary) {
        const auto bytes = toBinary();
        return !bytes.empty() && fs::writeFileAtomically(path, bytes);
    }
    const auto xml = toXml();
    return !xml.empty() && fs::writeFileAtomically(path, xml);
}

} // namespace platform
