/*
 * Holds an owned list of texts and uses the inherited integer as the index of the selected one.
 * Entries are CmString objects, which is why the list's items are cast back to that type. Methods
 * that alter the number of entries must also move the integer bounds, since toString and
 * fromString find an entry by the value's distance from the minimum. Reading and restoring fill
 * the list directly and treat the bounds in their own way.
 */
#include "brimvale/base/Binding/StringListValue.h"

#include <cstring>

#include "brimvale/base/CmArchive.h"
#include "brimvale/base/CmString.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/String.h"

namespace Brimvale::Binding {

namespace {

constexpr const char* kStringsAttribute = "Strings";

FUnknown* createAsInterface() {
    return static_cast<IValue2*>(new StringListValue);
}

/** The case-sensitive text comparison. */
int compareText(const CmString& entry, const char16_t* text) {
    return static_cast<const ConstString&>(entry).compare(ConstString(text));
}

bool sameText(const CmString* entry, const char16_t* text) {
    return entry != nullptr && text != nullptr && compareText(*entry, text) == 0;
}

} // namespace

constinit MetaClass StringListValue::classRecord{MetaClass::Listed{}, "UStringListValue",
                                                 &createObject<StringListValue>, &IntDefValue::classRecord};
constinit MetaClass StringListValue::classIdRecord{MetaClass::Listed{}, nullptr,
                                                   FUID{0x5730772A, 0x32DA4950, 0xBD57EC7C, 0x821EDC4E},
                                                   &createAsInterface, nullptr};

StringListValue::StringListValue() : IntDefValue(-1, -1, 0) {
    setStyle(3);
    entries_.setOwnership(CmContainer::kOwning);
}

StringListValue::StringListValue(const char16_t** texts) : StringListValue() {
    addStrings(texts);
}

StringListValue::StringListValue(const StringListValue& other) : IntDefValue(other), IStringList() {
    entries_.copyFrom(&other.entries_);
}

tresult StringListValue::findInterface(const FUID& iid, void** obj) {
    if (iid == IStringList::iid) return answerInterface(static_cast<IStringList*>(this), obj);
    return IntDefValue::findInterface(iid, obj);
}

// In a new list the value is -1, so raising the minimum to 0 lifts it to 0 and selects the first
// entry.
void StringListValue::entryAdded() {
    setIntMin(0);
    setIntMax(getCount() - 1);
    changed(kValueChanged);
}

void StringListValue::addString(const char16_t* text) {
    if (text == nullptr) return;
    entries_.addLast(new CmString(text, -1));
    entryAdded();
}

void StringListValue::addStringSorted(const char16_t* text) {
    if (text == nullptr) return;
    int32_t position = 0;
    // Passing over equal texts puts a new one behind its equals; the search takes for granted that
    // the entries are sorted already.
    while (position < getCount() &&
           compareText(*static_cast<CmString*>(entries_.at(position)), text) <= 0)
        ++position;
    entries_.insertAt(position, new CmString(text, -1));
    entryAdded();
}

void StringListValue::addStrings(const char16_t** texts) {
    for (; texts != nullptr && *texts != nullptr; ++texts)
        addString(*texts);
}

bool StringListValue::setStringAt(int32_t index, const char16_t* text) {
    if (index < 0 || index >= getCount() || text == nullptr) return false;
    if (sameText(static_cast<CmString*>(entries_.at(index)), text)) return true;
    entries_.replaceAt(index, new CmString(text, -1));
    changed(kValueChanged);
    return true;
}

void StringListValue::prependString(const char16_t* text) {
    if (text == nullptr) return;
    const bool wasEmpty = getCount() == 0;
    const int32_t selected = getIntValue();
    entries_.addFirst(new CmString(text, -1));
    setIntMin(0);
    setIntMax(getCount() - 1);
    // The maximum has to be raised first: with three entries and index 2 selected, the new index 3
    // would otherwise be cut back to 2. In a new list the raised minimum has already selected the
    // entry.
    if (!wasEmpty) setIntValue(selected + 1);
    changed(kValueChanged);
}

bool StringListValue::insertStringAt(int32_t index, const char16_t* text) {
    if (text == nullptr || index < 0 || index > getCount()) return false;
    auto* entry = new CmString(text, -1);
    if (!entries_.insertAt(index, entry)) {
        // The list takes over the entry only when the insertion succeeds, so the reference is
        // given up here.
        entry->release();
        return false;
    }
    entryAdded();
    return true;
}

void StringListValue::removeAllStrings() {
    entries_.removeAll();
    // Both bounds at -1 pull the value to -1 too, the state of a new list.
    setIntMin(-1);
    setIntMax(-1);
    changed(kValueChanged);
}

bool StringListValue::removeStringAt(int32_t index) {
    if (index < 0 || index >= getCount() || !entries_.removeAt(index)) return false;
    // The index is cut back only if it passes the new end: with three entries and 2 selected, any
    // removal leaves 1 selected.
    setIntMax(getCount() - 1);
    return true;
}

const char16_t* StringListValue::getStringAt(int32_t index) {
    auto* entry = static_cast<CmString*>(entries_.at(index));
    return entry != nullptr ? entry->text16() : nullptr;
}

int32_t StringListValue::indexOf(const char16_t* text) const {
    for (int32_t i = 0; i < entries_.count(); ++i) {
        if (sameText(static_cast<CmString*>(entries_.at(i)), text)) return i;
    }
    return -1;
}

bool StringListValue::write(CmArchive& archive) {
    // The selected index is not part of the stream; storeAttributes is the form that keeps it.
    archive.streamer().writeInt32(getCount());
    for (int32_t i = 0; i < getCount(); ++i)
        entries_.at(i)->write(archive);
    return true;
}

bool StringListValue::read(CmArchive& archive) {
    int32_t count = 0;
    archive.streamer().readInt32(count);
    for (int32_t i = 0; i < count; ++i) {
        auto* entry = new CmString;
        // A failed entry ends the loop, but those read before it stay in the list.
        if (!entry->read(archive)) {
            entry->release();
            break;
        }
        entries_.addLast(entry);
    }
    setIntMax(getCount() - 1);
    notifyChanged();
    changed(kValueChanged);
    return true;
}

bool StringListValue::storeAttributes(FAttributes* attributes) {
    if (!IntDefValue::storeAttributes(attributes)) return false;
    for (int32_t i = 0; i < getCount(); ++i)
        attributes->addString16(kStringsAttribute, getStringAt(i));
    return true;
}

bool StringListValue::restoreAttributes(FAttributes* attributes) {
    if (!IntDefValue::restoreAttributes(attributes)) return false;
    entries_.removeAll();
    for (int32_t i = 0; i < attributes->countAttributes(); ++i) {
        FStringIDAttribute* entry = attributes->getAttributeAt(i);
        // Added to the list directly, because addString would set the maximum to 0 after the first
        // entry and so cut a restored index of 2 back to 0.
        if (entry != nullptr && std::strcmp(entry->name(), kStringsAttribute) == 0 && entry->getString16() != nullptr)
            entries_.addLast(new CmString(entry->getString16(), -1));
    }
    return true;
}

void StringListValue::toString(String& out) {
    if (representationText(out)) return;
    // A new list has value and minimum at -1, so it asks for position 0, finds no entry and gives
    // the empty text.
    const char16_t* text = getStringAt(getIntValue() - getIntMin());
    out.assign(getIntValue() >= getIntMin() && text != nullptr ? text : u"");
}

void StringListValue::fromString(const char16_t* text) {
    if (text == nullptr || representationParsed(text) || getCount() == 0) return;
    // A text that matches no entry leaves the selection as it is.
    for (int32_t index = getIntMin(); index <= getIntMax(); ++index) {
        if (sameText(static_cast<CmString*>(entries_.at(index - getIntMin())), text)) {
            setIntValueAndNotify(index);
            return;
        }
    }
}

} // namespace Brimvale::Binding
