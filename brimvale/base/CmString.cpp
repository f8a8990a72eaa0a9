/*
 * Joins a string to the object system: comparison, hashing, archiving and attributes all delegate
 * to the string base or to the stream encoding helpers. When the other object is not a CmString,
 * isEqual and compare fall back to CmObject. The constructors either copy the text or adopt the
 * caller's pointer.
 */
#include "brimvale/base/CmString.h"

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/StringStreamEncoding.h"

namespace Brimvale {

constinit MetaClass CmString::classRecord{MetaClass::Listed{}, "CmString", &createObject<CmString>,
                                          &CmObject::classRecord};

namespace {

constexpr const char* kTextAttribute = "s";

} // namespace

CmString::CmString(const char* text, int32_t length, bool copy) {
    // A null text takes the copying path even when adoption was asked for, so take never sees
    // null.
    if (copy || text == nullptr) {
        assign(text, length, true);
    } else {
        // Adoption passes only the pointer and its width flag; length has no effect here.
        take(const_cast<char*>(text), false);
    }
}

CmString::CmString(const char16_t* text, int32_t length, bool copy) {
    if (copy || text == nullptr) {
        assign(text, length, true);
    } else {
        take(const_cast<char16_t*>(text), true);
    }
}

tresult CmString::findInterface(const FUID& iid, void** obj) {
    if (iid == IStringResult::iid) return answerInterface(static_cast<IStringResult*>(this), obj);
    if (iid == IString::iid) return answerInterface(static_cast<IString*>(this), obj);
    return CmObject::findInterface(iid, obj);
}

bool CmString::isEqual(const CmObject* other) const {
    const auto* text = dynamic_cast<const CmString*>(other);
    if (text == nullptr) return CmObject::isEqual(other);
    return ConstString::compare(*text, 0) == 0;
}

int32_t CmString::compare(const CmObject* other) const {
    const auto* text = dynamic_cast<const CmString*>(other);
    if (text == nullptr) return CmObject::compare(other);
    const int order = ConstString::compare(*text, 0);
    // The text compare may return a difference of character codes, such as -2 for "a" against "c";
    // this reduces it to -1, 0 or 1.
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

uint32_t CmString::hash(uint32_t range) const {
    // The width must pick the pointer, because ConstString's accessor for the other width yields
    // an empty text.
    return String::isWide() ? ConstString::hash(raw16(), range) : ConstString::hash(raw8(), range);
}

bool CmString::read(CmArchive& archive) {
    return readString(*this, archive);
}

bool CmString::write(CmArchive& archive) {
    return writeString(*this, archive);
}

bool CmString::storeAttributes(FAttributes* attributes) {
    return attributes != nullptr && attributes->setString(kTextAttribute, *this);
}

bool CmString::restoreAttributes(FAttributes* attributes) {
    return attributes != nullptr && attributes->getString(kTextAttribute, *this);
}

} // namespace Brimvale
