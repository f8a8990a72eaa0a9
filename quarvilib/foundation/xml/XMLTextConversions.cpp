/*
 * Converts codes, booleans, string lists, paths and image references to and from elements, and
 * escapes square brackets in plain strings. Most readers work on the element's text, whereas
 * images use a child element with attributes. The text writers replace what the element held; the
 * image writer adds a child and leaves the text alone.
 */
#include "quarvilib/foundation/xml/XMLTextConversions.h"

#include <string_view>

#include <boost/tokenizer.hpp>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140::XML {

namespace {

constexpr std::size_t kCodeLength = 4;
constexpr const char* kImageElement = "Image";
constexpr short kNoImage = -1;
constexpr std::string_view kOpenBracketEntity = "&lsqb;";
constexpr std::string_view kCloseBracketEntity = "&rsqb;";

} // namespace

void ReadFromXML_ZCFourCC(const CXMLElement* element, ZCFourCC& code) {
    if (!element) return;
    std::string_view text(element->GetText());
    // Drops the opening apostrophe and, by the length limit, the closing one: "'ABCD'" and "ABCD"
    // both give ABCD.
    if (!text.empty() && text.front() == '\'') text = text.substr(1, kCodeLength);
    // The view may end in the middle of the element's text, so a copy supplies the terminating
    // null.
    code = ZCFourCC(std::string(text).c_str());
}

CXMLElement* WriteToXML_ZCFourCC(const ZCFourCC& code, CXMLElement* element) {
    if (!element) return element;
    element->SetText(std::string("'") + code.GetString().c_str() + "'");
    return element;
}

void ReadFromXML_Bool(const CXMLElement* element, bool& value) {
    if (!element) return;
    const std::string& text = element->GetText();
    // Empty text counts as true, and so do "0" and "False".
    value = text != "false" && text != "no";
}

void ReadFromXML_String_Vector(const CXMLElement* element, std::vector<std::string>& pieces,
                               const char* separators) {
    if (!element) return;
    // char_separator builds a string from its argument, so a null pointer has to be replaced
    // first.
    const boost::char_separator<char> split(separators ? separators : "");
    const boost::tokenizer<boost::char_separator<char>> tokens(element->GetText(), split);
    for (const std::string& piece : tokens)
        pieces.push_back(piece);
}

void ReadFromXML_ZTPathRef(const CXMLElement* element, FM::ZCStPath& path) {
    if (!element) return;
    // Built aside, so that a text which makes no usable path cannot disturb the caller's value.
    FM::ZCStPath read(element->GetText().c_str(), true);
    if (read.IsUsable()) path = std::move(read);
}

CXMLElement* WriteToXML_ZTPathRef(const FM::ZCStPath& path, CXMLElement* element) {
    if (!element) return element;
    element->SetText(path.GetPathString().c_str());
    return element;
}

void ReadFromXML_Image(const CXMLElement* element, short& resourceID, ZCFixedStringBase& typeName) {
    if (!element || !(element->GetName() == kImageElement)) return;
    element->GetAttrib("ResID", resourceID);
    // A fresh local string makes a missing "Type" clear typeName, whereas a missing "ResID" keeps
    // the old number.
    ZCFixedString<63> type;
    element->GetAttrib("Type", type);
    typeName = type;
}

CXMLElement* WriteToXML_Image(short resourceID, const ZCFixedStringBase& typeName, CXMLElement* element) {
    if (!element || resourceID == kNoImage) return element;
    auto* image = new CXMLElement(kImageElement, "");
    // Attached before its attributes are set, so the new element already belongs to the tree if
    // adding one throws.
    element->push_back(image);
    image->AddAttrib("ResID", int(resourceID));
    image->AddAttrib("Type", typeName.c_str());
    return element;
}

// "a[1]" becomes "a&lsqb;1&rsqb;". With each "]" replaced, the result cannot contain "]]>", the
// mark that ends a CDATA section. The reserved size is only a start, since every bracket grows
// from one character to six.
std::string InsertCDATAEntities(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c == '[')
            result += kOpenBracketEntity;
        else if (c == ']')
            result += kCloseBracketEntity;
        else
            result += c;
    }
    return result;
}

// Scans once from left to right and never looks again at what it has put out. The result is never
// longer than the input, so the reserved room suffices.
std::string RemoveCDATAEntities(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    const std::string_view rest(text);
    for (std::size_t at = 0; at < rest.size();) {
        if (rest.substr(at).starts_with(kOpenBracketEntity)) {
            result += '[';
            at += kOpenBracketEntity.size();
        } else if (rest.substr(at).starts_with(kCloseBracketEntity)) {
            result += ']';
            at += kCloseBracketEntity.size();
        } else {
            // Anything else, including other entities and a lone ampersand, is copied unchanged.
            result += rest[at++];
        }
    }
    return result;
}

} // namespace qrQuarviV12_6_0_140::XML
