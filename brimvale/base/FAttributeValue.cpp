/*
 * Holds one value in a tagged union: flags_ carries the kind, the ownership mode and the entry
 * marks, and the union members share one slot. A setter that cannot reuse the old content releases
 * it through clear, fills the slot and calls store, which replaces every bit except the marks.
 * Text is either a CmString held here or, with kShared, a bare pointer the caller keeps alive;
 * ownedText turns the second form into the first when a getter needs it. Copying, writing and
 * reading each have to re-establish these ownership rules for the new value.
 */
#include "brimvale/base/FAttributeValue.h"

#include "brimvale/base/CmArchive.h"
#include "brimvale/base/CmDelegatingUnknown.h"
#include "brimvale/base/CmString.h"
#include "brimvale/base/IDuplicable.h"

namespace Brimvale {

constinit MetaClass FAttributeValue::classRecord{MetaClass::Listed{}, "FAttributeValue",
                                                 &createObject<FAttributeValue>, &CmObject::classRecord};

FAttributeValue::~FAttributeValue() {
    clear();
}

void FAttributeValue::clear() {
    const uint16_t k = kind();
    // For objects and interfaces either mode bit means one reference to give back; with neither
    // bit the pointer is borrowed and simply dropped. For text kShared means the reverse: the
    // pointer is the caller's and nothing is released.
    if ((k == kObject || k == kInterface) && (flags_ & (kShared | kOwned)) != 0 && pointer_ != nullptr) {
        if (k == kObject) {
            object_->release();
        } else {
            unknown_->release();
        }
    } else if (k == kString && (flags_ & kShared) == 0 && text_ != nullptr) {
        text_->release();
    }
    // The kind bits stay, so every caller must follow with store or new flags. The null keeps a
    // second clear from releasing again.
    pointer_ = nullptr;
}

void FAttributeValue::setInt(int64_t value) {
    clear();
    integer_ = value;
    store(kInteger);
}

void FAttributeValue::setFloat(double value) {
    clear();
    number_ = value;
    store(kDouble);
}

void FAttributeValue::setString8(const char* text, bool keepPointer) {
    // A text object already held is refilled rather than replaced. A kept pointer cannot take this
    // path, because text_ would then be read from the caller's characters.
    if (!keepPointer && kind() == kString && (flags_ & kShared) == 0 && text_ != nullptr) {
        text_->assign(text);
        store(kString);
        return;
    }
    clear();
    if (keepPointer) {
        pointer_ = text;
        store(kString | kShared);
    } else {
        text_ = new CmString(text, -1);
        store(kString);
    }
}

void FAttributeValue::setString16(const char16_t* text, bool keepPointer) {
    if (!keepPointer && kind() == kString && (flags_ & kShared) == 0 && text_ != nullptr) {
        text_->assign(text);
        store(kString | kWide);
        return;
    }
    clear();
    if (keepPointer) {
        pointer_ = text;
        store(kString | kShared | kWide);
    } else {
        text_ = new CmString(text, -1);
        store(kString | kWide);
    }
}

void FAttributeValue::setObject(CmObject* object, uint16_t mode) {
    // Without this test clear could drop the last reference to the very object being stored. The
    // ownership mode already in force stays, even if another one is passed.
    if (kind() == kObject && object_ == object) return;
    clear();
    mode &= (kShared | kOwned);
    // Only kShared alone adds a reference. kOwned takes over the caller's, and mode 0 stores a
    // borrowed pointer that clear will not release.
    if (mode == kShared && object != nullptr) object->retain();
    object_ = object;
    store(uint16_t(kObject | mode));
}

void FAttributeValue::setInterface(FUnknown* unknown, uint16_t mode) {
    if (kind() == kInterface && unknown_ == unknown) return;
    clear();
    mode &= (kShared | kOwned);
    if (mode == kShared && unknown != nullptr) unknown->retain();
    unknown_ = unknown;
    store(uint16_t(kInterface | mode));
}

bool FAttributeValue::isWide() const {
    if (kind() == kString) {
        // For a kept pointer the flag is the only record of the width. A held CmString is asked
        // directly, since getString8 and getString16 may have converted it after kWide was stored.
        if ((flags_ & kShared) != 0) return (flags_ & kWide) != 0;
        return text_ != nullptr && text_->isWide();
    }
    if (kind() == kObject) {
        auto* text = dynamic_cast<CmString*>(object_);
        return text != nullptr && text->isWide();
    }
    return false;
}

CmString* FAttributeValue::ownedText() {
    if (kind() == kObject) return dynamic_cast<CmString*>(object_);
    if (kind() != kString) return nullptr;
    if ((flags_ & kShared) != 0) {
        if (pointer_ == nullptr) return nullptr;
        // The width is saved and pointer_ is read before text_ overwrites it, because both occupy
        // the same slot. The store then drops kShared, so that clear releases the new CmString.
        const uint16_t wide = flags_ & kWide;
        text_ = wide != 0 ? new CmString(static_cast<const char16_t*>(pointer_), -1)
                          : new CmString(static_cast<const char*>(pointer_), -1);
        store(uint16_t(kString | wide));
    }
    return text_;
}

const char* FAttributeValue::getString8() {
    // Only a kept pointer of the right width is returned as it is. A kept 16-bit text asked for
    // here is copied and converted, and from then on the value no longer refers to the caller's
    // memory.
    if (kind() == kString && (flags_ & kShared) != 0 && (flags_ & kWide) == 0)
        return static_cast<const char*>(pointer_);
    CmString* text = ownedText();
    return text != nullptr ? text->text8() : nullptr;
}

const char16_t* FAttributeValue::getString16() {
    if (kind() == kString && (flags_ & kShared) != 0 && (flags_ & kWide) != 0)
        return static_cast<const char16_t*>(pointer_);
    CmString* text = ownedText();
    return text != nullptr ? text->text16() : nullptr;
}

int64_t FAttributeValue::getInt64() {
    if (kind() == kInteger) return integer_;
    // A double is not truncated but answers 0. Text such as "12" is scanned and gives 12; reading
    // it through getString16 may leave a held text wide.
    if (kind() != kString) return 0;
    const char16_t* text = getString16();
    int64_t value = 0;
    return text != nullptr && ConstString::scanInt64(text, value, true) ? value : 0;
}

double FAttributeValue::getDouble() {
    if (kind() == kDouble) return number_;
    // An integer of 3 answers 0 here; FAttributes::getFloat is the call that converts it.
    if (kind() != kString) return 0;
    const char16_t* text = getString16();
    if (text == nullptr) return 0;
    double value = 0;
    return ConstString(text).scanFloat(value) ? value : 0;
}

void FAttributeValue::copyFrom(const FAttributeValue& other) {
    const uint16_t k = other.kind();
    const uint16_t mode = other.flags_ & (kShared | kOwned);
    // The marks go in first because each store below preserves them. The union is overwritten
    // without clear, so this value must be empty on entry.
    setMarks(other.flags_);
    if (k == kObject) {
        if (mode == kOwned && other.object_ != nullptr) {
            // A class may answer null from clone, as FAttributeListImp does. The copy then holds
            // null with kOwned, which clear accepts.
            object_ = other.object_->clone();
        } else {
            object_ = other.object_;
            if (mode == kShared && object_ != nullptr) object_->retain();
        }
        store(uint16_t(kObject | mode));
    } else if (k == kInterface) {
        if (mode == kOwned && other.unknown_ != nullptr) {
            // Without a duplicable interface an owned interface is shared.
            void* duplicable = nullptr;
            if (other.unknown_->findInterface(IDuplicable::iid, &duplicable) == kResultOk && duplicable != nullptr) {
                FUnknown* copy = static_cast<IDuplicable*>(duplicable)->duplicate();
                // The reference gained by the query ends here, whether or not a duplicate was
                // made.
                static_cast<IDuplicable*>(duplicable)->release();
                if (copy != nullptr) {
                    unknown_ = copy;
                    store(uint16_t(kInterface | kOwned));
                    return;
                }
            }
        }
        unknown_ = other.unknown_;
        // An owned interface that could not be duplicated ends up with a second reference and
        // kShared, so each value releases its own. A borrowed one stays borrowed.
        if (mode != 0 && unknown_ != nullptr) unknown_->retain();
        store(uint16_t(kInterface | (mode != 0 ? kShared : 0)));
    } else if (k == kString && (other.flags_ & kShared) == 0) {
        if (other.text_ == nullptr) {
            store(kString);
        } else if (other.text_->isWide()) {
            text_ = new CmString(other.text_->text16(), -1);
            store(uint16_t(kString | kWide));
        } else {
            text_ = new CmString(other.text_->text8(), -1);
            store(kString);
        }
    } else {
        // Numbers, plain values and kept text pointers own nothing, so the slot is copied as raw
        // bits. A copied kept text therefore still depends on the caller's memory.
        integer_ = other.integer_;
        store(uint16_t(other.flags_ & ~kMarks));
    }
}

CmObject* FAttributeValue::clone() const {
    auto* copy = new FAttributeValue;
    copy->copyFrom(*this);
    return copy;
}

bool FAttributeValue::write(CmArchive& archive) {
    FStreamer& streamer = archive.streamer();
    const uint16_t k = kind();
    if (k == kString) {
        // A kept text goes out as a copy, so that reading finds the text object it expects.
        const bool wide = isWide();
        // The flags precede the value because read picks its branch from them. kShared is dropped,
        // as a kept pointer means nothing to a reader, and kWide is taken from the text's present
        // width.
        if (!streamer.writeInt16u(uint16_t((flags_ & ~(kShared | kWide)) | (wide ? kWide : 0)))) return false;
        CmString* text = (flags_ & kShared) != 0 ? nullptr : text_;
        if (text != nullptr) return archive.writeObject(text, true);
        CmString* copy = wide ? new CmString(static_cast<const char16_t*>(pointer_), -1)
                              : new CmString(static_cast<const char*>(pointer_), -1);
        const bool written = archive.writeObject(copy, true);
        copy->release();
        return written;
    }
    if (!streamer.writeInt16u(flags_)) return false;
    switch (k) {
    case kObject:
        return archive.writeObject(object_, (flags_ & 0x0800) == 0);
    case kInterface: {
        auto* wrapper = new CmDelegatingUnknown(unknown_);
        const bool written = wrapper->write(archive);
        wrapper->release();
        return written;
    }
    case kInteger:
    case kPlainValue:
        return streamer.writeInt64(integer_);
    case kDouble:
        return streamer.writeDouble(number_);
    default:
        return true;
    }
}

bool FAttributeValue::read(CmArchive& archive) {
    FStreamer& streamer = archive.streamer();
    uint16_t flags = 0;
    if (!streamer.readInt16u(flags)) {
        archive.reportError(kReadError);
        return false;
    }
    clear();
    // The old content had to be cleared under its old kind before this. Taking the raw flags
    // restores the marks, which the later store calls keep.
    flags_ = flags;
    switch (kind()) {
    case kObject:
        object_ = archive.readObject("CmObject", true);
        // Whatever mode was written, the object just read belongs to this value, which must
        // release it.
        store(uint16_t(kObject | kOwned));
        return object_ != nullptr;
    case kString: {
        CmObject* object = archive.readObject("CmString", true);
        text_ = dynamic_cast<CmString*>(object);
        // An object of another class is given back at once; the value is left as a text without
        // content and the read fails.
        if (text_ == nullptr && object != nullptr) object->release();
        store(uint16_t(kString | (text_ != nullptr && text_->isWide() ? kWide : 0)));
        return text_ != nullptr;
    }
    case kInterface: {
        auto* wrapper = new CmDelegatingUnknown;
        const bool read = wrapper->read(archive) && wrapper->component() != nullptr;
        if (read) {
            unknown_ = wrapper->component();
            // The value needs its own reference, because releasing the wrapper gives up the
            // wrapper's. A failed read leaves a null interface with no mode bit.
            unknown_->retain();
        }
        wrapper->release();
        store(uint16_t(kInterface | (read ? kShared : 0)));
        return read;
    }
    case kInteger:
    case kPlainValue:
        return streamer.readInt64(integer_);
    case kDouble:
        return streamer.readDouble(number_);
    default:
        archive.reportError(kReadError);
        return false;
    }
}

} // namespace Brimvale
