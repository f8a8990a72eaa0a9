/*
 * Stores named values in attributes_ and turns them back into the type the caller asks for. The
 * setters pass null text on as empty text and report whether the list accepted the value. The
 * getters look the entry up by name: numbers can also come from text entries, and objects and
 * interfaces can stand in for one another. write and read archive the id first, then a count and
 * that many entries, so both must keep the same order.
 */
#include "brimvale/base/FMessage.h"

#include <cstring>

#include "brimvale/base/CmArchive.h"
#include "brimvale/base/CmString.h"
#include "brimvale/base/StringStreamEncoding.h"

namespace Brimvale {

namespace {

// Either bit keeps an entry out of the archive; write applies this mask both when counting and
// when writing.
constexpr uint16_t kNotArchived = 0x0040 | 0x0200;

// Serves both id records, so a message created by the IMessage id also arrives as its IMessage2
// base.
FUnknown* createAsInterface() {
    return static_cast<IMessage2*>(new FMessage);
}

} // namespace

constinit MetaClass FMessage::classRecord{MetaClass::Listed{}, "FMessage", &createObject<FMessage>,
                                          &CmObject::classRecord};
constinit MetaClass FMessage::messageIdRecord{MetaClass::Listed{}, nullptr, IMessage::iid, &createAsInterface,
                                              nullptr};
constinit MetaClass FMessage::message2IdRecord{MetaClass::Listed{}, nullptr, IMessage2::iid, &createAsInterface,
                                               nullptr};

FMessage::FMessage(const FMessage& other)
    : CmObject(other), IMessage2(), IObjectMessage(), id_(other.id_), attributes_(other.attributes_) {}

tresult FMessage::findInterface(const FUID& iid, void** obj) {
    if (iid == IMessage::iid || iid == IMessage2::iid) return answerInterface(static_cast<IMessage2*>(this), obj);
    return CmObject::findInterface(iid, obj);
}

CmObject* FMessage::getObject(const char* name) {
    FStringIDAttribute* entry = attributes_.find(name);
    if (entry == nullptr) return nullptr;
    // An entry set through setInterface may still be a CmObject behind its interface, so that is
    // tried second. No reference is added here for the caller.
    if (CmObject* object = entry->getObject()) return object;
    FUnknown* unknown = entry->getInterface();
    return unknown != nullptr ? CmObject::castFrom(unknown) : nullptr;
}

bool FMessage::setObject(const char* name, CmObject* object, int32_t ownership) {
    return attributes_.setObject(name, object, int16_t(ownership));
}

bool FMessage::isMessageID(const char* id) {
    // getMessageID never answers null, so only the argument needs the test. A message without an
    // id matches the empty string.
    return id != nullptr && std::strcmp(getMessageID(), id) == 0;
}

const char* FMessage::getMessageID() {
    const char* text = id_.isEmpty() ? nullptr : id_.text8();
    return text != nullptr ? text : "";
}

tresult FMessage::setMessageID(const char* id) {
    id_.assign(id != nullptr ? id : "");
    return kResultOk;
}

tresult FMessage::setInt(const char* name, int64_t value) {
    return attributes_.setInt(name, value) ? kResultOk : kResultFalse;
}

tresult FMessage::setFloat(const char* name, double value) {
    return attributes_.setFloat(name, value) ? kResultOk : kResultFalse;
}

// Null for an entry that holds no text, which keeps getInt and getFloat from scanning other kinds
// of value. The dynamic_cast gives null for a missing object as well.
const char16_t* FMessage::textOf(FStringIDAttribute& entry) {
    const bool text = (entry.flags() & FAttributeValue::kString) != 0 ||
                      dynamic_cast<CmString*>(entry.getObject()) != nullptr;
    return text ? entry.getString16() : nullptr;
}

tresult FMessage::getInt(const char* name, int64_t& value) {
    // Cleared first, so a missing name gives 0 with kResultFalse, while an entry that is neither
    // an integer nor readable text gives 0 with kResultOk. Callers tell the two apart by the
    // result alone.
    value = 0;
    FStringIDAttribute* entry = attributes_.find(name);
    if (entry == nullptr) return kResultFalse;
    if ((entry->flags() & FAttributeValue::kInteger) != 0) {
        value = entry->getInt64();
    } else if (const char16_t* text = textOf(*entry)) {
        // The reset makes the value 0 whatever a failed scan left in it.
        if (!ConstString::scanInt64(text, value, true)) value = 0;
    }
    return kResultOk;
}

tresult FMessage::getFloat(const char* name, double& value) {
    value = 0;
    FStringIDAttribute* entry = attributes_.find(name);
    if (entry == nullptr) return kResultFalse;
    if ((entry->flags() & FAttributeValue::kDouble) != 0) {
        value = entry->getDouble();
    } else if (const char16_t* text = textOf(*entry)) {
        // The same rule as in getInt: a failed scan counts as 0, and the result is still
        // kResultOk.
        if (!ConstString(text).scanFloat(value, 0, true)) value = 0;
    }
    return kResultOk;
}

tresult FMessage::setString8(const char* name, const char* text) {
    return attributes_.setString8(name, text != nullptr ? text : "", false) ? kResultOk : kResultFalse;
}

const char* FMessage::getString8(const char* name) {
    FStringIDAttribute* entry = attributes_.find(name);
    // Null means that no entry has this name.
    return entry != nullptr ? entry->getString8() : nullptr;
}

tresult FMessage::setInterface(const char* name, FUnknown* object) {
    return attributes_.setInterface(name, object, FStrIDAttributeList::kShared) ? kResultOk : kResultFalse;
}

FUnknown* FMessage::getInterface(const char* name) {
    FStringIDAttribute* entry = attributes_.find(name);
    if (entry == nullptr) return nullptr;
    // The reverse of getObject: an entry without an interface answers its object through the
    // FObject base.
    if (FUnknown* unknown = entry->getInterface()) return unknown;
    CmObject* object = entry->getObject();
    return object != nullptr ? static_cast<FObject*>(object) : nullptr;
}

tresult FMessage::setString(const char* name, const char16_t* text) {
    return attributes_.setString16(name, text != nullptr ? text : u"", false) ? kResultOk : kResultFalse;
}

const char16_t* FMessage::getString(const char* name) {
    FStringIDAttribute* entry = attributes_.find(name);
    return entry != nullptr ? entry->getString16() : nullptr;
}

bool FMessage::write(CmArchive& archive) {
    if (!writeString(id_, archive)) return false;
    int32_t count = 0;
    // The count precedes the entries in the stream, so they are counted in a pass of their own.
    // With three entries, one marked 0x40, the count is 2 and two entries follow; a different test
    // in the second loop would put read out of step.
    for (int32_t i = 0; i < attributes_.count(); ++i) {
        const FStringIDAttribute* entry = attributes_.at(i);
        if (entry != nullptr && (entry->flags() & kNotArchived) == 0) ++count;
    }
    if (!archive.streamer().writeInt32(count)) return false;
    for (int32_t i = 0; i < attributes_.count(); ++i) {
        FStringIDAttribute* entry = attributes_.at(i);
        if (entry != nullptr && (entry->flags() & kNotArchived) == 0 && !entry->write(archive)) return false;
    }
    return true;
}

bool FMessage::read(CmArchive& archive) {
    String id;
    if (!readString(id, archive)) return false;
    // The id is replaced as soon as it is read, so it stays changed when a later step fails.
    id_.assign(id.isEmpty() ? "" : id.text8());
    int32_t count = 0;
    if (!archive.streamer().readInt32(count)) return false;
    if (count <= 0) return true;
    // Old entries are dropped only once a positive count is known, and before the first new entry
    // is added.
    attributes_.ensureContainer().removeAll();
    for (int32_t i = 0; i < count; ++i) {
        auto* entry = new FStringIDAttribute("", 0);
        if (!entry->read(archive)) {
            // The container does not have this entry yet, so it is released here; entries added in
            // earlier rounds stay.
            entry->release();
            return false;
        }
        attributes_.ensureContainer().add(entry);
    }
    return true;
}

} // namespace Brimvale
