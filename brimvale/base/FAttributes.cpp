/*
 * Implements a name-keyed dictionary whose entries hold numbers, texts, byte blocks, objects,
 * lists and nested dictionaries. Named values live in entries_, and objectNamed leads to the Cm
 * object behind a name. Append calls create a list under the name on first use; the calls that
 * take the next element move a cursor kept in the list, so all readers of a list share one
 * position. FAttrVariant records carry values in and out, with kOwner telling whether the record
 * owns its content. Whole dictionaries are copied through a binary stream or by sharing the entry
 * container.
 */
#include "brimvale/base/FAttributes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <typeinfo>

#include "brimvale/base/CmArchive.h"
#include "brimvale/base/CmBuffer.h"
#include "brimvale/base/CmDelegatingUnknown.h"
#include "brimvale/base/CmString.h"
#include "brimvale/base/FAttrBuffer.h"
#include "brimvale/base/FAttrVariant.h"
#include "brimvale/base/FBinArchive.h"
#include "brimvale/base/FFloatList.h"
#include "brimvale/base/FIntList.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/FObjectList.h"
#include "brimvale/base/FStringList.h"
#include "brimvale/base/FSubList.h"
#include "brimvale/base/FXmlObject.h"
#include "brimvale/base/String.h"

namespace Brimvale {

namespace {

FUnknown* createAsInterface() {
    auto* attributes = new FAttributes;
    // The interface is the member interface_, not a base class, so its pointer is asked for
    // instead of cast.
    return attributes->attributesInterface();
}

/** Data and size of a byte block object; false for anything else. */
bool blockOf(CmObject* object, const void*& data, uint32_t& size) {
    if (auto* buffer = dynamic_cast<CmBuffer*>(object)) {
        data = buffer->data();
        // The full buffer size counts here, not the fill size that FAttributeListImp reports. The
        // outputs are written only when the class is recognised.
        size = buffer->size();
    } else if (auto* pointer = dynamic_cast<FAttrBuffer*>(object)) {
        data = pointer->data();
        size = pointer->size();
    } else if (auto* stream = dynamic_cast<FMemoryStream*>(object)) {
        data = stream->getData();
        size = uint32_t(stream->getSize());
    } else {
        return false;
    }
    return true;
}

// This overload and the next let takeNumber serve integer and float lists alike; the element type
// picks the variant's kind.
void store(FAttrVariant& value, int64_t number) {
    value.setInt(number);
}

void store(FAttrVariant& value, double number) {
    value.setFloat(number);
}

/** The number under the list's cursor into the variant, advancing; 1 (cursor 0) at the end. */
template <class List> tresult takeNumber(List& list, FAttrVariant& value) {
    // Running off the end rewinds the list, so the call after it starts over. A list of 5 and 7
    // gives 5, 7, kResultFalse, then 5 again.
    if (list.cursor() >= list.getCount()) {
        list.setCursor(0);
        return kResultFalse;
    }
    store(value, list.at(list.cursor()));
    list.setCursor(list.cursor() + 1);
    return kResultOk;
}

char16_t* wideCopy(const char* text) {
    String wide(text);
    wide.toWideString(0);
    // The copy is needed because wide dies on return; the caller gets separate storage for a list
    // that owns its strings. Text without a wide form becomes an empty string.
    return FStringList::copyText(wide.text16() != nullptr ? wide.text16() : u"");
}

/** A double truncated to 64 bits: saturated outside the range, NaN as 0. */
int64_t saturatedInt64(double value) {
    // 2 to the power 63 is exact as a double, while the largest int64_t is not, so the upper test
    // is "at or above" this bound. The lower bound itself fits and passes. Converting an
    // out-of-range double is undefined, hence all tests come before the cast: 9.3e18 gives the
    // maximum, 2.9 gives 2.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (std::isnan(value)) return 0;
    if (value >= kTwoTo63) return std::numeric_limits<int64_t>::max();
    if (value < -kTwoTo63) return std::numeric_limits<int64_t>::min();
    return int64_t(value);
}

} // namespace

constinit MetaClass FAttributes::classRecord{MetaClass::Listed{}, "FAttributes", "Attributes",
                                             &createObject<FAttributes>, &CmObject::classRecord};
constinit MetaClass FAttributes::aliasRecord{MetaClass::Listed{}, "Attributes", &createObject<FAttributes>,
                                             &CmObject::classRecord};
// Creation by interface id goes through createAsInterface and yields the interface pointer,
// whereas the two named records create the object itself.
constinit MetaClass FAttributes::attributesIdRecord{MetaClass::Listed{}, nullptr, IAttributes::iid,
                                                    &createAsInterface, nullptr};
constinit MetaClass FAttributes::attributes2IdRecord{MetaClass::Listed{}, nullptr, IAttributes2::iid,
                                                     &createAsInterface, nullptr};

tresult FAttributes::findInterface(const FUID& iid, void** obj) {
    if (iid == IAttributes::iid || iid == IAttributes2::iid) {
        return answerInterface(static_cast<IAttributes2*>(&interface_), obj);
    }
    return CmObject::findInterface(iid, obj);
}

CmObject* FAttributes::objectOf(const FStringIDAttribute* entry) {
    if (entry == nullptr) return nullptr;
    if (CmObject* object = entry->getObject()) return object;
    FUnknown* unknown = entry->getInterface();
    return unknown != nullptr ? CmObject::castFrom(unknown) : nullptr;
}

// Setters

bool FAttributes::setInt(const char* name, int64_t value) {
    return entries_.setInt(name, value);
}

bool FAttributes::setFloat(const char* name, double value) {
    return entries_.setFloat(name, value);
}

bool FAttributes::setText(const char* name, const void* text, bool wide, bool copy, int32_t flags) {
    // Setting a null text deletes the entry, and the answer is false although the list may have
    // changed.
    if (text == nullptr) {
        entries_.remove(name);
        return false;
    }
    // The list takes a keep-the-pointer argument, the opposite of copy, hence the negation.
    // Without copy the caller's text must outlive the entry.
    if (wide) return entries_.setString16(name, static_cast<const char16_t*>(text), !copy, flags);
    return entries_.setString8(name, static_cast<const char*>(text), !copy, flags);
}

bool FAttributes::setString8(const char* name, const char* text, bool copy) {
    return setText(name, text, false, copy, 0);
}

bool FAttributes::setString16(const char* name, const char16_t* text, bool copy) {
    return setText(name, text, true, copy, 0);
}

bool FAttributes::setString(const char* name, const ConstString& text, bool copy) {
    // A string object without characters stores an empty text; passing its null on would make
    // setText remove the entry. The literal lives as long as the program, so it also suits copy
    // being false.
    if (text.isWide()) return setText(name, text.text16() != nullptr ? text.text16() : u"", true, copy, 0);
    return setText(name, text.text8() != nullptr ? text.text8() : "", false, copy, 0);
}

bool FAttributes::addString8(const char* name, const char* text) {
    return setText(name, text, false, true, FStringIDAttribute::kAdd);
}

bool FAttributes::addString16(const char* name, const char16_t* text) {
    return setText(name, text, true, true, FStringIDAttribute::kAdd);
}

bool FAttributes::setBinary(const char* name, const void* data, uint32_t size, bool copy) {
    // Both block classes are known to blockOf, so the binary getters read either. The new block's
    // first reference goes to the entry through kOwned.
    CmObject* block = copy ? static_cast<CmObject*>(new CmBuffer(data, size))
                           : static_cast<CmObject*>(new FAttrBuffer(data, size));
    return entries_.setObject(name, block, kOwned);
}

bool FAttributes::addBinary(const char* name, const void* data, uint32_t size) {
    return entries_.setObject(name, new CmBuffer(data, size), kOwned, FStringIDAttribute::kAdd);
}

bool FAttributes::setObject(const char* name, CmObject* object, int16_t mode) {
    return entries_.setObject(name, object, mode);
}

bool FAttributes::setObjectIfGiven(const char* name, CmObject* object, int16_t mode) {
    // Null counts as success and leaves an existing entry alone.
    return object == nullptr || entries_.setObject(name, object, mode);
}

bool FAttributes::addAttributes(const char* name, FAttributes* attributes) {
    // The caller's reference to the nested dictionary passes to the entry.
    return entries_.setObject(name, attributes, kOwned, FStringIDAttribute::kAdd);
}

// Getters

bool FAttributes::getInt64(const char* name, int64_t& value) {
    FStringIDAttribute* entry = entries_.find(name);
    if (entry == nullptr) return false;
    // Objects and interfaces leave no bit after the mask and end in the false branch. On every
    // false the caller's value is left untouched.
    const uint16_t kind = entry->flags() & (FAttributeValue::kInteger | FAttributeValue::kDouble | FAttributeValue::kString);
    if (kind == FAttributeValue::kInteger) {
        value = entry->getInt64();
    } else if (kind == FAttributeValue::kDouble) {
        // A double entry of 2.9 gives 2 here, where the entry's own getInt64 would answer 0.
        value = saturatedInt64(entry->getDouble());
    } else if (kind == FAttributeValue::kString) {
        const char16_t* text = entry->getString16();
        int64_t scanned = 0;
        if (text == nullptr || !ConstString::scanInt64(text, scanned, true)) return false;
        value = scanned;
    } else {
        return false;
    }
    return true;
}

bool FAttributes::getInt32(const char* name, int32_t& value) {
    int64_t wide = 0;
    if (!getInt64(name, wide)) return false;
    // Only the low 32 bits are kept: 4294967301 becomes 5. getInt16 narrows in the same way, so
    // 65537 becomes 1.
    value = int32_t(wide);
    return true;
}

bool FAttributes::getInt16(const char* name, int16_t& value) {
    int64_t wide = 0;
    if (!getInt64(name, wide)) return false;
    value = int16_t(wide);
    return true;
}

bool FAttributes::getBool(const char* name, bool& value) {
    int64_t wide = 0;
    if (!getInt64(name, wide)) return false;
    // Only positive numbers are true: -1 gives false, and so does a double of 0.5, which getInt64
    // has already cut to 0.
    value = wide > 0;
    return true;
}

bool FAttributes::getFloat(const char* name, double& value) {
    FStringIDAttribute* entry = entries_.find(name);
    if (entry == nullptr) return false;
    const uint16_t kind = entry->flags() & (FAttributeValue::kInteger | FAttributeValue::kDouble | FAttributeValue::kString);
    if (kind == FAttributeValue::kDouble) {
        value = entry->getDouble();
    } else if (kind == FAttributeValue::kInteger) {
        // Beyond 2 to the power 53 a double cannot hold every integer: 9007199254740993 becomes
        // 9007199254740992.
        value = double(entry->getInt64());
    } else if (kind == FAttributeValue::kString) {
        const char16_t* text = entry->getString16();
        double scanned = 0;
        if (text == nullptr || !ConstString(text).scanFloat(scanned, 0, true)) return false;
        value = scanned;
    } else {
        return false;
    }
    return true;
}

bool FAttributes::getFloat32(const char* name, float& value) {
    double wide = 0;
    if (!getFloat(name, wide)) return false;
    value = float(wide);
    return true;
}

bool FAttributes::getString(const char* name, String& text) {
    FStringIDAttribute* entry = entries_.find(name);
    if (entry == nullptr || (entry->flags() & FAttributeValue::kString) == 0) return false;
    // Reading in the width the text already has avoids converting the held text. A CmString stored
    // as an object is refused above, although getString8 and getString16 accept it.
    if (entry->isWide()) {
        text.assign(entry->getString16());
    } else {
        text.assign(entry->getString8());
    }
    return true;
}

const char* FAttributes::getString8(const char* name) {
    FStringIDAttribute* entry = entries_.find(name);
    // The pointer belongs to the entry. Asking for the other width may convert the held text in
    // place, so do not keep this pointer across a getString16 call on the same name.
    return entry != nullptr ? entry->getString8() : nullptr;
}

const char16_t* FAttributes::getString16(const char* name) {
    FStringIDAttribute* entry = entries_.find(name);
    return entry != nullptr ? entry->getString16() : nullptr;
}

const void* FAttributes::getBinary(const char* name) {
    const void* data = nullptr;
    uint32_t size = 0;
    // The bytes are not copied; they remain valid only as long as the block object and its
    // contents do.
    return blockOf(objectNamed(name), data, size) ? data : nullptr;
}

uint32_t FAttributes::getBinarySize(const char* name) {
    const void* data = nullptr;
    uint32_t size = 0;
    return blockOf(objectNamed(name), data, size) ? size : 0;
}

bool FAttributes::getBinary(const char* name, void* destination, uint32_t size) {
    const void* data = nullptr;
    uint32_t held = 0;
    // A larger block is fine and only its start is copied: from 16 bytes a size of 8 takes the
    // first 8, while 17 fails. A null destination fails even for size 0.
    if (!blockOf(objectNamed(name), data, held) || held < size || destination == nullptr) return false;
    if (size > 0) std::memcpy(destination, data, size);
    return true;
}

FAttributes* FAttributes::getAttributes(const char* name) {
    // Unlike getObject, this adds no reference, so the caller must not release the result.
    return dynamic_cast<FAttributes*>(objectNamed(name));
}

CmObject* FAttributes::getObject(const char* name, const char* className) {
    CmObject* object = FXmlObject::resolved(objectNamed(name));
    if (object == nullptr || (className != nullptr && !object->isTypeOf(className, true))) return nullptr;
    // The caller receives a reference of its own and has to release it.
    object->retain();
    return object;
}

bool FAttributes::hasAttribute(const char* name) const {
    return entries_.indexOf(name) >= 0;
}

bool FAttributes::removeAttribute(const char* name) {
    return entries_.remove(name);
}

int32_t FAttributes::countAttributes() {
    return entries_.ensureContainer().count();
}

// Lists

template <class List, class... Args> List* FAttributes::listNamed(const char* name, Args... args) {
    // A list of the wanted class is reused, and args then play no part. Any other content does not
    // stop the call: a fresh list is stored under the name. The entry owns the list; the returned
    // pointer is borrowed.
    if (auto* list = dynamic_cast<List*>(objectNamed(name))) return list;
    auto* list = new List(args...);
    entries_.setObject(name, list, kOwned);
    return list;
}

bool FAttributes::appendInt(const char* name, int64_t value) {
    // The name is checked first because a list made for a null name would have no entry to be
    // found by.
    if (name == nullptr) return false;
    listNamed<FIntList>(name)->add(value);
    return true;
}

bool FAttributes::appendFloat(const char* name, double value) {
    if (name == nullptr) return false;
    listNamed<FFloatList>(name)->add(value);
    return true;
}

bool FAttributes::appendString16(const char* name, const char16_t* text, bool copy) {
    if (name == nullptr || text == nullptr) return false;
    auto* existing = dynamic_cast<FStringList*>(objectNamed(name));
    // Ownership applies to the list as a whole. Mixing would have it free a caller's text or never
    // free a copy, so a mismatch is refused and the first append under a name decides.
    if (existing != nullptr && existing->ownsStrings() != copy) return false;
    FStringList* list = existing != nullptr ? existing : listNamed<FStringList>(name, copy);
    // A list that does not own its strings stores the caller's pointer, which must stay alive as
    // long as the list uses it.
    list->add(copy ? FStringList::copyText(text) : const_cast<char16_t*>(text));
    return true;
}

bool FAttributes::appendString8(const char* name, const char* text) {
    if (name == nullptr || text == nullptr) return false;
    auto* existing = dynamic_cast<FStringList*>(objectNamed(name));
    // Widening always allocates a new string, so only a list that frees its strings can take it.
    if (existing != nullptr && !existing->ownsStrings()) return false;
    FStringList* list = existing != nullptr ? existing : listNamed<FStringList>(name, true);
    list->add(wideCopy(text));
    return true;
}

bool FAttributes::appendObject(const char* name, CmObject* object, bool owning) {
    if (name == nullptr || object == nullptr) return false;
    auto* existing = dynamic_cast<FObjectList*>(objectNamed(name));
    // As with strings, one list cannot mix owned and borrowed objects; the first append settles
    // which it is.
    if (existing != nullptr && existing->isOwning() != owning) return false;
    FObjectList* list = existing != nullptr ? existing : listNamed<FObjectList>(name, owning);
    return list->add(object);
}

bool FAttributes::appendAttributes(const char* name, FAttributes* attributes) {
    if (name == nullptr || attributes == nullptr) return false;
    return listNamed<FSubList>(name)->add(attributes);
}

bool FAttributes::nextString(const char* name, String& text) {
    auto* list = dynamic_cast<FStringList*>(objectNamed(name));
    if (list == nullptr) return false;
    // The end answers false and rewinds, so a reading loop can be repeated without resetList.
    if (list->cursor() >= list->getCount()) {
        list->setCursor(0);
        return false;
    }
    const char16_t* element = list->at(list->cursor());
    list->setCursor(list->cursor() + 1);
    // A null element is delivered as empty text with true, which keeps it distinct from the end of
    // the list.
    text.assign(element != nullptr ? element : u"");
    return true;
}

CmObject* FAttributes::nextObject(const char* name, const char* className) {
    auto* list = dynamic_cast<FObjectList*>(objectNamed(name));
    if (list == nullptr) return nullptr;
    if (list->cursor() >= list->getCount()) {
        list->setCursor(0);
        return nullptr;
    }
    CmObject* object = FXmlObject::resolved(list->at(list->cursor()));
    // The cursor moves before the class test, so a refused element is not met again. Null can
    // therefore mean a mismatch in mid-list as well as the end; only the end sets the cursor to 0.
    list->setCursor(list->cursor() + 1);
    if (object == nullptr || (className != nullptr && !object->isTypeOf(className, true))) return nullptr;
    object->retain();
    return object;
}

int32_t FAttributes::getListCount(const char* name) {
    auto* list = dynamic_cast<FAttrList*>(objectNamed(name));
    return list != nullptr ? list->getCount() : 0;
}

bool FAttributes::resetList(const char* name) {
    auto* list = dynamic_cast<FAttrList*>(objectNamed(name));
    if (list == nullptr) return false;
    list->setCursor(0);
    return true;
}

void FAttributes::resetAllLists() {
    for (int32_t i = 0; i < entries_.count(); ++i) {
        const FStringIDAttribute* entry = entries_.at(i);
        const uint16_t kind = entry != nullptr ? entry->flags() & (FAttributeValue::kObject | FAttributeValue::kInterface
                                                                   | FAttributeValue::kInteger | FAttributeValue::kDouble
                                                                   | FAttributeValue::kString)
                                               : 0;
        if (kind != FAttributeValue::kObject && kind != FAttributeValue::kInterface) continue;
        CmObject* object = objectOf(entry);
        if (auto* nested = dynamic_cast<FAttributes*>(object)) {
            // The descent covers nested dictionaries at every depth, so it ends only if no
            // dictionary contains itself.
            nested->resetAllLists();
        } else if (auto* sets = dynamic_cast<FSubList*>(object)) {
            // This list needs more than its own rewind, because each dictionary in it may hold
            // further lists.
            sets->setCursor(0);
            for (int32_t j = 0; j < sets->getCount(); ++j) {
                if (FAttributes* set = sets->attributesAt(j)) set->resetAllLists();
            }
        } else if (auto* list = dynamic_cast<FAttrList*>(object)) {
            list->setCursor(0);
        }
    }
}

// Value records

tresult FAttributes::setValue(const char* name, FAttrVariant& value) {
    // The ownership bit is removed so that the kind can be compared for equality.
    const uint16_t flags = value.flags & uint16_t(~FAttrVariant::kOwner);
    if (flags == FAttrVariant::kInteger) return setInt(name, value.intValue) ? kResultOk : kResultFalse;
    if (flags == FAttrVariant::kFloat) return setFloat(name, value.floatValue) ? kResultOk : kResultFalse;
    if (flags == FAttrVariant::kString8 && value.string8 != nullptr) {
        // The text is copied, so the record keeps whatever ownership it had.
        return setString8(name, value.string8, true) ? kResultOk : kResultFalse;
    }
    if (flags == FAttrVariant::kString16 && value.string16 != nullptr) {
        return setString16(name, value.string16, true) ? kResultOk : kResultFalse;
    }
    if (flags == FAttrVariant::kObject && value.object != nullptr && name != nullptr) {
        if (CmObject* object = CmObject::castFrom(value.object)) {
            const bool owned = (value.flags & FAttrVariant::kOwner) != 0;
            value.flags = uint16_t(value.flags & ~FAttrVariant::kOwner); // the entry has its reference
            // With the flag cleared above, kOwned moves the record's single reference to the
            // entry; were it still set, both sides would release the same reference.
            setObject(name, object, owned ? kOwned : kPlain);
        } else {
            // A foreign interface is wrapped so that it can be stored as a Cm object. The wrapper
            // has its own reference, so the record's owner flag stays as it was.
            setObject(name, new CmDelegatingUnknown(value.object), kOwned);
        }
        return kResultOk;
    }
    // A record with no usable content, such as a null text, deletes the entry and answers
    // kResultFalse.
    entries_.remove(name);
    return kResultFalse;
}

tresult FAttributes::appendValue(const char* name, FAttrVariant& value) {
    const bool owner = (value.flags & FAttrVariant::kOwner) != 0;
    const uint16_t flags = value.flags & uint16_t(~FAttrVariant::kOwner);
    bool done = false;
    if (flags == FAttrVariant::kInteger) {
        done = appendInt(name, value.intValue);
    } else if (flags == FAttrVariant::kFloat) {
        done = appendFloat(name, value.floatValue);
    } else if (flags == FAttrVariant::kString8) {
        done = appendString8(name, value.string8);
    } else if (flags == FAttrVariant::kString16) {
        // Both text forms are appended as copies, so the record's ownership is not touched.
        done = appendString16(name, value.string16, true);
    } else if (flags == FAttrVariant::kObject && value.object != nullptr) {
        CmObject* object = CmObject::castFrom(value.object);
        // A foreign interface is refused here, where setValue would wrap it. A failed append also
        // removes nothing.
        if (object == nullptr) return kResultFalse;
        value.flags = uint16_t(value.flags & ~FAttrVariant::kOwner);
        if (auto* nested = dynamic_cast<FAttributes*>(object)) {
            done = appendAttributes(name, nested);
        } else {
            // The owner flag read at the start decides between an owning and a borrowing list.
            // Appending an owned record to a borrowing list therefore fails.
            done = appendObject(name, object, owner);
        }
    }
    return done ? kResultOk : kResultFalse;
}

tresult FAttributes::getValue(const char* name, FAttrVariant& value) {
    FStringIDAttribute* entry = entries_.find(name);
    if (entry == nullptr) return kResultFalse;
    const uint16_t flags = entry->flags();
    if ((flags & FAttributeValue::kInteger) != 0) {
        value.setInt(entry->getInt64());
    } else if ((flags & FAttributeValue::kDouble) != 0) {
        value.setFloat(entry->getDouble());
    } else if ((flags & FAttributeValue::kString) != 0) {
        if (entry->isWide()) {
            // The record only points at the entry's text and does not own it, so it must be used
            // before the entry changes. Objects are passed on below in the same way, without a
            // reference.
            value.setString16(entry->getString16(), false);
        } else {
            value.setString8(entry->getString8(), false);
        }
    } else if (CmObject* object = FXmlObject::resolved(objectOf(entry))) {
        value.setObject(object, false);
    } else {
        return kResultFalse;
    }
    return kResultOk;
}

tresult FAttributes::takeNextValue(const char* name, FAttrVariant& value) {
    CmObject* object = objectNamed(name);
    if (object == nullptr) return kResultFalse;
    if (auto* numbers = dynamic_cast<FIntList*>(object)) return takeNumber(*numbers, value);
    if (auto* numbers = dynamic_cast<FFloatList*>(object)) return takeNumber(*numbers, value);
    if (auto* sets = dynamic_cast<FSubList*>(object)) {
        const int32_t position = sets->cursor();
        // The cursor is advanced before the element is known. Past the end no dictionary is found,
        // and the cursor goes back to 0 for the next round.
        sets->setCursor(position + 1);
        FAttributes* set = sets->attributesAt(position);
        if (set == nullptr) {
            sets->setCursor(0);
            return kResultFalse;
        }
        // The record is marked as owner, so it needs a reference apart from the list's.
        set->retain();
        value.setObject(set, true);
        return kResultOk;
    }
    if (auto* texts = dynamic_cast<FStringList*>(object)) {
        if (texts->cursor() >= texts->getCount()) {
            texts->setCursor(0);
            return kResultFalse;
        }
        const char16_t* text = texts->at(texts->cursor());
        texts->setCursor(texts->cursor() + 1);
        // A null element answers kResultFalse with the cursor already moved on, whereas nextString
        // would deliver empty text.
        if (text == nullptr) return kResultFalse;
        value.setString16(text, false);
        return kResultOk;
    }
    // Whatever is left must be an object list. nextObject looks the name up again, answers null
    // for other classes, and otherwise returns an object with a reference to be released or passed
    // on.
    CmObject* element = nextObject(name, "CmObject");
    if (element == nullptr) return kResultFalse;
    if (auto* text = dynamic_cast<CmString*>(element)) {
        if (text->isWide()) {
            // The text must be copied because element is released below and may take its
            // characters with it. The record owns the copy.
            value.setString16(FStringList::copyText(text->text16()), true);
        } else {
            const char* bytes = text->text8() != nullptr ? text->text8() : "";
            // One byte more than the length holds the terminator: "abc" takes 4 bytes.
            auto* copy = new char[std::strlen(bytes) + 1];
            std::strcpy(copy, bytes);
            value.setString8(copy, true);
        }
        element->release();
        return kResultOk;
    }
    // The reference obtained from nextObject passes to the record, so there is no release on this
    // path.
    value.setObject(element, true);
    return kResultOk;
}

// Copies and comparison

bool FAttributes::copyTo(FAttributes& target) {
    auto* stream = new FMemoryStream;
    bool copied = FBinArchive(*stream, true).write(*this);
    if (copied) {
        // The target is emptied only after the write has succeeded, so a failed write leaves it as
        // it was. A failed read does not bring the old entries back.
        target.entries_.removeAll();
        // Writing leaves the position at the end of the stream; without the rewind there would be
        // nothing to read.
        stream->rewind();
        copied = FBinArchive(*stream, false).read(target);
    }
    stream->release();
    return copied;
}

bool FAttributes::equalAttributes(FAttributes* a, FAttributes* b) {
    // A dictionary equals itself without being written, but two null pointers do not count as
    // equal.
    if (a == b) return a != nullptr;
    if (a == nullptr || b == nullptr) return false;
    FMemoryStream* streams[2] = {new FMemoryStream, new FMemoryStream};
    // Equality means identical binary output, so anything that form records, not just the visible
    // values, can make a difference. If either write fails the answer is false.
    const bool written = FBinArchive(*streams[0], true).write(*a) && FBinArchive(*streams[1], true).write(*b);
    // The sizes are compared first because std::equal takes its length from the first stream alone
    // and would otherwise read past a shorter second one.
    const bool equal = written && streams[0]->getSize() == streams[1]->getSize() &&
                       std::equal(streams[0]->getData(), streams[0]->getData() + streams[0]->getSize(),
                                  streams[1]->getData());
    streams[0]->release();
    streams[1]->release();
    return equal;
}

// CmObject

CmObject* FAttributes::clone() const {
    auto* copy = new FAttributes;
    const FAttributeList<CmArray> entries(entries_);
    // The local list is gone on return, so the container lives on only through the new
    // dictionary's share in it.
    copy->entries_.share(entries.container());
    return copy;
}

bool FAttributes::read(CmArchive& archive) {
    // The outer archive is handed on together with its streamer; copyTo and equalAttributes work
    // on a bare stream and have none to pass.
    return FBinArchive(archive.streamer(), false, &archive).read(*this);
}

bool FAttributes::write(CmArchive& archive) {
    return FBinArchive(archive.streamer(), true, &archive).write(*this);
}

bool FAttributes::storeAttributes(FAttributes* target) {
    if (target == nullptr) return false;
    // The container itself is handed over, with no pass through a stream as in copyTo.
    // ensureContainer comes first so that there is one to share.
    target->entries_.share(&entries_.ensureContainer());
    return true;
}

bool FAttributes::restoreAttributes(FAttributes* source) {
    if (source == nullptr) return false;
    // The same step in the other direction: this dictionary takes up the source's container in
    // place of its own.
    entries_.share(&source->entries_.ensureContainer());
    return true;
}

// Interface

tresult FAttributes::Interface::setBinary(const char* name, const void* data, uint32_t size, bool copy) {
    owner_.setBinary(name, data, size, copy);
    return kResultOk;
}

tresult FAttributes::Interface::takeNextValue(const char* name, FAttrVariant& value) {
    return owner_.takeNextValue(name, value);
}

tresult FAttributes::Interface::resetList(const char* name) {
    return owner_.resetList(name) ? kResultOk : kResultFalse;
}

tresult FAttributes::Interface::resetAllLists() {
    owner_.resetAllLists();
    return kResultOk;
}

tresult FAttributes::Interface::copyBinary(const char* name, void* destination, uint32_t size) {
    // kResultFalse covers a missing name, an entry that is no byte block, a block shorter than
    // size and a null destination.
    return owner_.getBinary(name, destination, size) ? kResultOk : kResultFalse;
}

const char* FAttributes::Interface::getAttributeName(int32_t index) {
    const FStringIDAttribute* entry = owner_.entries_.at(index);
    // The name belongs to the entry, so the pointer must not be kept after the entry is removed.
    return entry != nullptr ? entry->name() : nullptr;
}

} // namespace Brimvale
