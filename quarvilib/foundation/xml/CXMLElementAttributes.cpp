/*
 * Reads and edits the attributes of an element directly in its single store string, with no parsed
 * copy kept beside it. Lookups go through FindAttribValuePosition, which scans from the start of
 * the store, so their cost grows with the store's length. The typed getters fetch the value as
 * text and convert it, while the typed setters format to text and use the string forms. The static
 * converters move whole stores to and from lists of pairs.
 */
#include "quarvilib/foundation/xml/CXMLElement.h"

#include <string_view>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/FixedText.h"
#include "quarvilib/foundation/strings/NumberParsing.h"
#include "quarvilib/foundation/xml/AttribStoreWalk.h"

namespace qrQuarviV12_6_0_140::XML {

namespace {

/** Numbers read from attributes pass through a fixed string of this capacity. */
using NumberText = ZCFixedString<255>;

// The number is parsed into a local so that the caller's value changes only on success. The fixed
// string argument selects the text overload of GetAttrib, which also keeps the integer overloads
// from calling themselves.
template <typename Integer> bool readInteger(const CXMLElement& element, const char* name, Integer& value) {
    NumberText text;
    if (!element.GetAttrib(name, text)) return false;
    Integer read = 0;
    if (ZUAtoi(text.c_str(), read) != eNoErr) return false;
    value = read;
    return true;
}

/** An int in decimal, a float with five decimals (the fixed strings' appends). */
template <typename Number> NumberText numberText(Number value) {
    NumberText text;
    text << value;
    return text;
}

// The 4 counts the two bytes of `="` and the two of the closing quote and CR: ID with value 7
// takes 2 + 1 + 4 = 7 bytes. With the room reserved up front, the appends need no further memory,
// so a failed allocation cannot leave half a record behind.
void appendAttribute(std::string& store, std::string_view name, std::string_view value) {
    store.reserve(store.size() + name.size() + value.size() + 4);
    store.append(name).append("=\"").append(value).append("\"\r");
}

} // namespace

// In a store of ID="7"<CR>W="20"<CR>, the first record fills bytes 0 to 6, so W starts at 7 and
// its value is the range [10, 12). The name must match whole and in case. When nothing matches,
// start and end keep what they held.
bool CXMLElement::FindAttribValuePosition(const char* name, std::size_t& start, std::size_t& end) const {
    if (!name || fAttributes.size() < 2) return false;
    const std::string_view wanted(name);
    const std::string_view store(fAttributes);
    bool found = false;
    WalkAttribStore(store, [&](std::string_view attribName, std::string_view value) {
        if (attribName != wanted) return true;
        // The walk hands out views into the store itself, so the pointer difference is the value's
        // offset.
        start = std::size_t(value.data() - store.data());
        end = start + value.size();
        found = true;
        return false;
    });
    return found;
}

bool CXMLElement::AttribExists(const char* name) const {
    std::size_t start = 0;
    std::size_t end = 0;
    return FindAttribValuePosition(name, start, end);
}

bool CXMLElement::GetAttrib(const char* name, ZCFixedStringBase& value) const {
    value.clear();
    std::size_t start = 0;
    std::size_t end = 0;
    if (!FindAttribValuePosition(name, start, end)) return false;
    AssignFixedText(value, std::string_view(fAttributes).substr(start, end - start));
    return true;
}

bool CXMLElement::GetAttrib(const char* name, std::string& value) const {
    value.clear();
    std::size_t start = 0;
    std::size_t end = 0;
    if (!FindAttribValuePosition(name, start, end)) return false;
    value.assign(fAttributes, start, end - start);
    return true;
}

bool CXMLElement::GetAttrib(const char* name, int& value) const {
    return readInteger(*this, name, value);
}

bool CXMLElement::GetAttrib(const char* name, short& value) const {
    return readInteger(*this, name, value);
}

// The text overload clears only its own buffer, so an absent attribute leaves the caller's float
// as it was.
bool CXMLElement::GetAttrib(const char* name, float& value) const {
    NumberText text;
    if (!GetAttrib(name, text)) return false;
    value = float(ZUStod(text.c_str()));
    return true;
}

ZCFixedString<63> CXMLElement::GetAttribString(const char* name) const {
    ZCFixedString<63> value;
    GetAttrib(name, value);
    return value;
}

// The result of GetAttrib can be ignored because a failed read leaves the initial 0 in place.
int CXMLElement::GetAttribInt(const char* name) const {
    int value = 0;
    GetAttrib(name, value);
    return value;
}

void CXMLElement::AddAttrib(const char* name, const char* value) {
    appendAttribute(fAttributes, name ? name : "", value ? value : "");
}

void CXMLElement::AddAttrib(const char* name, int value) {
    AddAttrib(name, numberText(value).c_str());
}

void CXMLElement::AddAttrib(const char* name, float value) {
    AddAttrib(name, numberText(value).c_str());
}

// A null value empties an existing attribute rather than removing it. Later attributes of the same
// name are not touched, but lookups do not reach them.
void CXMLElement::SetAttrib(const char* name, const char* value) {
    std::size_t start = 0;
    std::size_t end = 0;
    if (!FindAttribValuePosition(name, start, end)) {
        AddAttrib(name, value);
        return;
    }
    // Only the value bytes are exchanged, so the record keeps its place. Turning "20" into "1500"
    // moves everything behind it by two bytes, which makes positions found earlier stale.
    fAttributes.replace(start, end - start, value ? value : "");
}

void CXMLElement::SetAttrib(const char* name, int value) {
    SetAttrib(name, numberText(value).c_str());
}

void CXMLElement::SetAttrib(const char* name, float value) {
    SetAttrib(name, numberText(value).c_str());
}

int CXMLElement::StringToAttribVec(const std::string& store, AttribVec& attributes) {
    // The visitor never stops the walk, so a false answer can only mean a record without its end.
    // Pairs are added to those already in the list; nothing is cleared first.
    const bool complete = WalkAttribStore(store, [&](std::string_view name, std::string_view value) {
        auto& pair = attributes.emplace_back();
        AssignFixedText(pair.first, name);
        AssignFixedText(pair.second, value);
        return true;
    });
    return complete ? eNoErr : eXMLAttribMissing;
}

int CXMLElement::StringToAttribStdStringVec(const std::string& store, AttribStdStringVec& attributes) {
    const bool complete = WalkAttribStore(store, [&](std::string_view name, std::string_view value) {
        auto& pair = attributes.emplace_back();
        AssignFixedText(pair.first, name);
        pair.second.assign(value);
        return true;
    });
    return complete ? eNoErr : eXMLAttribMissing;
}

int CXMLElement::AttribVecToString(const AttribVec& attributes, std::string& store) {
    // Unlike the two readers above, which append, this starts from an empty store, so an empty
    // list gives an empty string.
    store.clear();
    for (const auto& pair : attributes)
        appendAttribute(store, std::string_view(pair.first.c_str(), pair.first.size()),
                        std::string_view(pair.second.c_str(), pair.second.size()));
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140::XML
