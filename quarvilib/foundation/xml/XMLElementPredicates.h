#pragma once
// Predicates over XML elements for the element filters, and the text-replacing action.

#include <cstring>
#include <string>
#include <utility>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140::XML {

/** The element's name equals the name; a null name never matches. */
class FMatchElementName {
public:
    explicit FMatchElementName(const char* name) : fName(name), fHasName(name != nullptr) {}
    bool operator()(const CXMLElement* element) const {
        return fHasName && std::strcmp(element->GetName().c_str(), fName.c_str()) == 0;
    }

private:
    ZCFixedString<63> fName;
    bool fHasName;
};

/** The element's text equals the text byte for byte. */
class FMatchElementText {
public:
    explicit FMatchElementText(const char* text) : fText(text != nullptr ? text : "") {}
    bool operator()(const CXMLElement* element) const { return element->GetText() == fText; }

private:
    std::string fText;
};

/** Same length, and at each position the characters are equal or either one is the wildcard. */
class FMatchElementTextWithWildCard {
public:
    FMatchElementTextWithWildCard(const char* pattern, char wildcard)
        : fPattern(pattern != nullptr ? pattern : ""), fWildcard(wildcard) {}
    bool operator()(const CXMLElement* element) const {
        const std::string& text = element->GetText();
        if (text.size() != fPattern.size()) return false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (fPattern[i] != fWildcard && fPattern[i] != text[i] && text[i] != fWildcard) return false;
        }
        return true;
    }

private:
    std::string fPattern;
    char fWildcard;
};

/** Name and text both match. */
template <typename TextMatch> class FMatchElementNameAndTextOf {
public:
    FMatchElementNameAndTextOf(const char* name, TextMatch text) : fName(name), fText(std::move(text)) {}
    bool operator()(const CXMLElement* element) const { return fName(element) && fText(element); }

private:
    FMatchElementName fName;
    TextMatch fText;
};
using FMatchElementNameAndText = FMatchElementNameAndTextOf<FMatchElementText>;
using FMatchElementNameAndTextWithWildCard = FMatchElementNameAndTextOf<FMatchElementTextWithWildCard>;

/** At least one direct child satisfies the predicate. */
template <typename Predicate> class FMatchSubElement {
public:
    explicit FMatchSubElement(Predicate predicate) : fPredicate(std::move(predicate)) {}
    bool operator()(const CXMLElement* element) const {
        for (const CXMLElement* child : element->GetSubElements()) {
            if (fPredicate(child)) return true;
        }
        return false;
    }

private:
    Predicate fPredicate;
};

/** The element has the attribute and a non-null value equals it. */
class FMatchElementAttribNameAndValue {
public:
    FMatchElementAttribNameAndValue(const char* name, const char* value)
        : fName(name), fValue(value), fHasValue(value != nullptr) {}
    bool operator()(const CXMLElement* element) const {
        ZCFixedString<255> value;
        return fHasValue && element->GetAttrib(fName.c_str(), value) &&
               std::strcmp(value.c_str(), fValue.c_str()) == 0;
    }

private:
    ZCFixedString<63> fName;
    ZCFixedString<127> fValue;
    bool fHasValue;
};

/** The "ID" attribute equals the value. */
class FMatchElementID final : public FMatchElementAttribNameAndValue {
public:
    explicit FMatchElementID(const char* value) : FMatchElementAttribNameAndValue(CXMLElement::kID.c_str(), value) {}
};

/** The element lacks the attribute, or its value contains the value. */
class FMatchElementAttribNameAndValueOrNone {
public:
    FMatchElementAttribNameAndValueOrNone(const char* name, const char* value) : fName(name), fValue(value) {}
    bool operator()(const CXMLElement* element) const {
        ZCFixedString<255> value;
        if (!element->GetAttrib(fName.c_str(), value)) return true;
        return std::strstr(value.c_str(), fValue.c_str()) != nullptr;
    }

private:
    ZCFixedString<63> fName;
    ZCFixedString<127> fValue;
};

/** The element lacks the attribute, or no value is blocked, or its value is another one. */
class FMatchElementAttribNameAndBlockValueOrNone {
public:
    FMatchElementAttribNameAndBlockValueOrNone(const char* name, const char* blocked)
        : fName(name), fBlocked(blocked), fHasBlocked(blocked != nullptr) {}
    bool operator()(const CXMLElement* element) const {
        ZCFixedString<255> value;
        if (!fHasBlocked || !element->GetAttrib(fName.c_str(), value)) return true;
        return std::strcmp(value.c_str(), fBlocked.c_str()) != 0;
    }

private:
    ZCFixedString<63> fName;
    ZCFixedString<127> fBlocked;
    bool fHasBlocked;
};

/** Sets an element's text. */
class FReplaceElementText {
public:
    explicit FReplaceElementText(const char* text) : fText(text != nullptr ? text : "") {}
    void operator()(CXMLElement* element) const { element->SetText(fText); }

private:
    std::string fText;
};

} // namespace qrQuarviV12_6_0_140::XML
