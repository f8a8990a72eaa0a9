#pragma once
// The framework's XML document node.

#include <cstddef>
#include <cstdint>
#include <ios>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFixedStringPair.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"

namespace qrQuarviV12_6_0_140::XML {

/** A named element with a text, attributes in insertion order and owned children in document
    order. Attributes live in one store string: each is the name, `="`, the raw value, a double
    quote and a carriage return; lookups see the first of equal names. A default-constructed
    element is invalid (-6005) until a valid one is assigned or a parse completes it. Allocation
    failures propagate as std::bad_alloc. Used by one thread at a time. */
class CXMLElement : public ZUValidatable {
public:
    static constexpr std::size_t kNameCapacity = 63;
    using Name = ZCFixedString<kNameCapacity>;
    using Manipulator = std::ios_base& (*)(std::ios_base&);
    using AttribVec = std::vector<ZCFixedStringPair<31, 255>>;
    using AttribStdStringVec = std::vector<std::pair<ZCFixedString<31>, std::string>>;
    using SubElements = std::vector<CXMLElement*>;

    // Creation. Names are cut to 63 characters; every named constructor gives a valid element.

    /** Empty; error code -6005. */
    CXMLElement();
    /** A null text is empty. */
    CXMLElement(const char* name, const char* text);
    /** `length` bytes of `text` (zero bytes allowed). */
    CXMLElement(const char* name, const char* text, std::size_t length);
    /** The bytes after the length byte of a length-prefixed text. */
    CXMLElement(const char* name, const unsigned char* lengthPrefixedText);
    /** "true" or "false". */
    CXMLElement(const char* name, bool value);
    /** The value as a string stream writes it after `manipulator` (std::dec, std::hex...). */
    CXMLElement(const char* name, int value, Manipulator manipulator);
    CXMLElement(const char* name, long value, Manipulator manipulator);
    CXMLElement(const char* name, unsigned int value, Manipulator manipulator);
    CXMLElement(const char* name, short value, Manipulator manipulator);
    CXMLElement(const char* name, unsigned short value, Manipulator manipulator);
    /** With a manipulator as the integer forms; without, a whole 32-bit value in the stream's
        default notation (6 significant digits) and any other in fixed notation (6 decimals). */
    CXMLElement(const char* name, double value, Manipulator manipulator = nullptr);
    /** Deep copies; the parent link is never copied. */
    CXMLElement(const CXMLElement& other);
    /** Takes text, attributes and children; the source keeps its name and code. */
    CXMLElement(CXMLElement&& other) noexcept;
    CXMLElement& operator=(const CXMLElement& other);
    CXMLElement& operator=(CXMLElement&& other) noexcept;
    /** Destroys every child. */
    ~CXMLElement() override;

    // Name, text and CDATA flag.

    const Name& GetName() const { return fName; }
    void SetName(const char* name) { fName = name; }
    const std::string& GetText() const { return fText; }
    std::string& GetText() { return fText; }
    void SetText(std::string text) { fText = std::move(text); }
    /** Set when the text came from (or is written as) a CDATA section. */
    bool IsCDATA() const { return fCDATA; }
    void SetCDATA(bool cdata) { fCDATA = cdata; }
    /** The enclosing element while a parse is inside this one; null otherwise. */
    CXMLElement* GetParent() const { return fParent; }
    void SetParent(CXMLElement* parent) { fParent = parent; }

    // Children.

    const SubElements& GetSubElements() const { return fChildren; }
    /** The owning list itself, for filters that reorder or drop children (they destroy what
        they drop). */
    SubElements& GetSubElements() { return fChildren; }
    /** Appends a child, which belongs to this element from now on. */
    void push_back(CXMLElement* child);
    void push_sub_element(CXMLElement* child) { push_back(child); }
    void ClearSubElements();
    /** Empties name, text, attributes and CDATA flag and destroys the children; the error code stays. */
    void Clear();
    /** Replaces the children by the grandchildren, in order, and destroys the former children. */
    void PromoteSubElements();
    /** 0 for depth <= 0; the children, plus their counts with depth - 1. */
    int CountSubElements(int depth) const;
    /** The first child of exactly that name, or null (also for a null name). */
    const CXMLElement* SubElement(const char* name) const;
    CXMLElement* SubElement(const char* name);
    /** The text of SubElement(name), or null without one. */
    const char* SubElementText(const char* name) const;
    /** Bytes held by this element and its subtree. */
    std::size_t GetMemoryUsage() const;

    // Attributes.

    /** The store, as the encoding above holds it. */
    const std::string& GetAttribStore() const { return fAttributes; }
    /** The byte range [start, end) of the value in the store; false when absent. */
    bool FindAttribValuePosition(const char* name, std::size_t& start, std::size_t& end) const;
    bool AttribExists(const char* name) const;
    /** Empties `value`, then copies the value cut to its capacity; whether present. */
    bool GetAttrib(const char* name, ZCFixedStringBase& value) const;
    bool GetAttrib(const char* name, std::string& value) const;
    /** True only when present and a number in range (ZUAtoi); otherwise `value` is unchanged. */
    bool GetAttrib(const char* name, int& value) const;
    bool GetAttrib(const char* name, short& value) const;
    /** ZUStod of the value (0 for no number); true whenever present. */
    bool GetAttrib(const char* name, float& value) const;
    /** The value cut to 63 characters; empty when absent. */
    ZCFixedString<63> GetAttribString(const char* name) const;
    /** The int form of GetAttrib; 0 when absent or not a number. */
    int GetAttribInt(const char* name) const;
    bool GetID(ZCFixedStringBase& id) const { return GetAttrib(kID.c_str(), id); }
    bool GetID(int& id) const { return GetAttrib(kID.c_str(), id); }
    /** Room in the store for `bytes` more bytes of attribute records. */
    void ReserveAttribs(std::size_t bytes) { fAttributes.reserve(fAttributes.size() + bytes); }
    /** Appends an attribute, even when one of that name exists. */
    void AddAttrib(const char* name, const char* value);
    void AddAttrib(const char* name, int value);
    /** Five decimals ("%.*f"). */
    void AddAttrib(const char* name, float value);
    /** Replaces the first value of that name in place, or appends a new attribute. */
    void SetAttrib(const char* name, const char* value);
    void SetAttrib(const char* name, int value);
    void SetAttrib(const char* name, float value);

    /** Appends the store's attributes as (name cut to 31, value cut to 255) pairs; 0, or -6007
        for an attribute without its closing quote and CR (the pairs before it stay). */
    static int StringToAttribVec(const std::string& store, AttribVec& attributes);
    /** The same with whole values. */
    static int StringToAttribStdStringVec(const std::string& store, AttribStdStringVec& attributes);
    /** Replaces the store with the pairs in the store encoding; 0. */
    static int AttribVecToString(const AttribVec& attributes, std::string& store);

    // Text output. Four spaces per level, one element per line, each line end flushed.

    /** With `validate`, an invalid element is written as the line "XML not valid". */
    static void WriteXMLToStream(std::ostream& out, const CXMLElement& element, bool validate, bool indent,
                                 int depth);
    /** & < > " ' become their predefined entity references. */
    static void InsertDefaultEntities(std::string& text);
    /** Each "]]>" becomes "]]]]><![CDATA[>", splitting a CDATA section around it. */
    static void EscapeNestedCDATAs(std::string& text);

    /** The name of the identifier attribute, "ID". */
    static const ZCFixedString<15> kID;

private:
    void DestroyChildren();
    void CopyChildrenOf(const CXMLElement& other);
    template <typename Number> void SetNumberText(Number value, Manipulator manipulator);

    Name fName;
    std::string fText;
    bool fCDATA = false;
    SubElements fChildren;          // owned
    CXMLElement* fParent = nullptr; // not owned; set only during a parse
    std::string fAttributes;
};

/** The element and its subtree as indented XML (no validation). */
std::ostream& operator<<(std::ostream& out, const CXMLElement& element);

} // namespace qrQuarviV12_6_0_140::XML
