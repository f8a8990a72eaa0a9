/*
 * Builds, copies, moves and destroys the nodes of an element tree whose children are held as raw
 * owning pointers. The constructors turn their value into text at once, so a number is kept only
 * as the string it was written as. Copying, counting, measuring and destroying recurse through the
 * children, one call level per tree level. Since the child list frees nothing by itself,
 * DestroyChildren has to run before the list is overwritten or dropped.
 */
#include "quarvilib/foundation/xml/CXMLElement.h"

#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>

#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140::XML {

const ZCFixedString<15> CXMLElement::kID("ID");

CXMLElement::CXMLElement() : ZUValidatable(eXMLElementUninitalized) {}

CXMLElement::CXMLElement(const char* name, const char* text) : fName(name) {
    if (text) fText = text;
}

CXMLElement::CXMLElement(const char* name, const char* text, std::size_t length)
    : fName(name), fText(text, length) {}

// The first byte is the length, so 3 followed by "abcd" gives "abc"; the text can be 255 bytes at
// most and needs no terminating zero.
CXMLElement::CXMLElement(const char* name, const unsigned char* lengthPrefixedText) : fName(name) {
    if (lengthPrefixedText)
        fText.assign(reinterpret_cast<const char*>(lengthPrefixedText + 1), lengthPrefixedText[0]);
}

CXMLElement::CXMLElement(const char* name, bool value) : fName(name), fText(value ? "true" : "false") {}

// The classic locale keeps digit grouping and decimal commas of the global locale out of the
// document. The manipulator must go in before the value to have an effect on it.
template <typename Number> void CXMLElement::SetNumberText(Number value, Manipulator manipulator) {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    if (manipulator) stream << manipulator;
    stream << value;
    fText = stream.str();
}

CXMLElement::CXMLElement(const char* name, int value, Manipulator manipulator) : fName(name) {
    SetNumberText(value, manipulator);
}

CXMLElement::CXMLElement(const char* name, long value, Manipulator manipulator) : fName(name) {
    SetNumberText(value, manipulator);
}

CXMLElement::CXMLElement(const char* name, unsigned int value, Manipulator manipulator) : fName(name) {
    SetNumberText(value, manipulator);
}

// The number type decides the digits of a negative hex value: with std::hex, -1 gives "ffff" here
// but "ffffffff" as a 32-bit int.
CXMLElement::CXMLElement(const char* name, short value, Manipulator manipulator) : fName(name) {
    SetNumberText(value, manipulator);
}

CXMLElement::CXMLElement(const char* name, unsigned short value, Manipulator manipulator) : fName(name) {
    SetNumberText(value, manipulator);
}

namespace {

// The range tests come first because converting an out-of-range double to int32_t is undefined;
// NaN fails them too. For 2.5 the round trip gives 2.0, so it is not whole.
bool isWhole32BitValue(double value) {
    return value >= double(std::numeric_limits<int32_t>::min()) &&
           value <= double(std::numeric_limits<int32_t>::max()) && double(int32_t(value)) == value;
}

} // namespace

CXMLElement::CXMLElement(const char* name, double value, Manipulator manipulator) : fName(name) {
    // Without a manipulator, 3.0 is written as "3" and 2.5 as "2.500000"; a manipulator from the
    // caller switches this choice off.
    if (!manipulator && !isWhole32BitValue(value)) manipulator = std::fixed;
    SetNumberText(value, manipulator);
}

CXMLElement::CXMLElement(const CXMLElement& other)
    : ZUValidatable(other), fName(other.fName), fText(other.fText), fCDATA(other.fCDATA),
      fAttributes(other.fAttributes) {
    CopyChildrenOf(other);
}

CXMLElement::CXMLElement(CXMLElement&& other) noexcept
    : ZUValidatable(other), fName(other.fName), fText(std::move(other.fText)), fCDATA(other.fCDATA),
      fChildren(std::move(other.fChildren)), fAttributes(std::move(other.fAttributes)) {
    // A moved-from string may still hold anything, so the source is emptied explicitly.
    other.fText.clear();
    other.fAttributes.clear();
    other.fChildren.clear();
}

CXMLElement& CXMLElement::operator=(const CXMLElement& other) {
    if (this == &other) return *this;
    CXMLElement copy(other); // a failing copy leaves this element as it was
    *this = std::move(copy);
    return *this;
}

// The parent link is left alone on both sides, since assigning contents does not move either
// element within a tree.
CXMLElement& CXMLElement::operator=(CXMLElement&& other) noexcept {
    if (this == &other) return *this;
    fErrorCode = other.fErrorCode;
    fName = other.fName;
    fText = std::move(other.fText);
    fAttributes = std::move(other.fAttributes);
    fCDATA = other.fCDATA;
    // The old children must go before the list is overwritten, or nothing would point to them any
    // more and they would leak.
    DestroyChildren();
    fChildren = std::move(other.fChildren);
    other.fText.clear();
    other.fAttributes.clear();
    other.fChildren.clear();
    return *this;
}

CXMLElement::~CXMLElement() {
    DestroyChildren();
}

void CXMLElement::DestroyChildren() {
    for (CXMLElement* child : fChildren)
        delete child;
    fChildren.clear();
}

void CXMLElement::CopyChildrenOf(const CXMLElement& other) {
    fChildren.reserve(other.fChildren.size());
    try {
        for (const CXMLElement* child : other.fChildren)
            push_back(new CXMLElement(*child));
    } catch (...) {
        // When this runs inside the copy constructor, an exception means the destructor is never
        // called, so the children copied so far have to be freed here.
        DestroyChildren();
        throw;
    }
}

// Ownership passes at the call, even when it throws, so a caller must not delete the child
// afterwards. This lets CopyChildrenOf pass a new element straight in.
void CXMLElement::push_back(CXMLElement* child) {
    if (!child) return;
    try {
        fChildren.push_back(child);
    } catch (...) {
        delete child; // it was handed over
        throw;
    }
}

void CXMLElement::ClearSubElements() {
    DestroyChildren();
}

void CXMLElement::Clear() {
    fName.clear();
    fText.clear();
    fAttributes.clear();
    fCDATA = false;
    DestroyChildren();
}

void CXMLElement::PromoteSubElements() {
    std::size_t grandchildren = 0;
    for (const CXMLElement* child : fChildren)
        grandchildren += child->fChildren.size();
    SubElements promoted;
    // Reserving the full count first means that the inserts below cannot run out of memory
    // halfway, when grandchildren would be listed under two owners.
    promoted.reserve(grandchildren);
    for (CXMLElement* child : fChildren) {
        promoted.insert(promoted.end(), child->fChildren.begin(), child->fChildren.end());
        // Emptying the child's list gives up its ownership; otherwise DestroyChildren would delete
        // the grandchildren just promoted.
        child->fChildren.clear();
    }
    DestroyChildren();
    fChildren = std::move(promoted);
}

// With two children of three children each, depth 1 gives 2 and depth 2 gives 2 + 3 + 3 = 8. The
// element itself is not counted.
int CXMLElement::CountSubElements(int depth) const {
    if (depth <= 0) return 0;
    int count = int(fChildren.size());
    if (depth > 1)
        for (const CXMLElement* child : fChildren)
            count += child->CountSubElements(depth - 1);
    return count;
}

const CXMLElement* CXMLElement::SubElement(const char* name) const {
    if (!name) return nullptr;
    for (const CXMLElement* child : fChildren)
        if (child->fName == name) return child;
    return nullptr;
}

CXMLElement* CXMLElement::SubElement(const char* name) {
    return const_cast<CXMLElement*>(static_cast<const CXMLElement*>(this)->SubElement(name));
}

// The pointer leads into the child's own string, so it holds only until that text changes or the
// child is destroyed.
const char* CXMLElement::SubElementText(const char* name) const {
    const CXMLElement* child = SubElement(name);
    return child ? child->fText.c_str() : nullptr;
}

std::size_t CXMLElement::GetMemoryUsage() const {
    std::size_t usage = sizeof(*this) + fText.capacity() + fAttributes.capacity() +
                        fChildren.capacity() * sizeof(CXMLElement*);
    for (const CXMLElement* child : fChildren)
        usage += child->GetMemoryUsage();
    return usage;
}

} // namespace qrQuarviV12_6_0_140::XML
