/*
 * Implements the container operations that need nothing but an iterator and the virtual add, so
 * that concrete containers can inherit them. Lookups run through forEachElement, whose visitor
 * answers false to stop early. References follow the ownership mode: elementAdded and
 * elementRemoved apply it, and adopt handles objects that arrive with a reference already counted.
 * Restoring runs in mode 0 and sets the stored mode last.
 */
#include "brimvale/base/CmContainer.h"

#include <memory>

#include "brimvale/base/CmArchive.h"
#include "brimvale/base/CmIterator.h"
#include "brimvale/base/FAttributes.h"

namespace Brimvale {

constinit MetaClass CmContainer::classRecord{MetaClass::Listed{}, "CmContainer", nullptr,
                                             &CmObject::classRecord};

namespace {

constexpr const char* kOwnershipAttribute = "ownership";
constexpr const char* kObjectsAttribute = "obj";

/** Visits the elements in iteration order until `visit` answers false; answers whether all were. */
template <class Visit> bool forEachElement(const CmContainer& container, Visit visit) {
    const std::unique_ptr<CmIterator> iterator(container.newIterator());
    while (!iterator->done()) {
        if (!visit(iterator->next())) return false;
    }
    return true;
}

} // namespace

void CmContainer::elementAdded(CmObject* object) {
    if (object != nullptr && ownership_ == kShared) object->retain();
}

void CmContainer::elementRemoved(CmObject* object) {
    // The mode at the time of removal counts, not the one in force when the element came in.
    if (object != nullptr && (ownership_ == kOwning || ownership_ == kShared)) object->release();
}

bool CmContainer::adopt(CmObject* object) {
    if (add(object)) return true;
    // The container did not take the reference, so it is dropped here; a refused null has none.
    if (object != nullptr) object->release();
    return false;
}

CmObject* CmContainer::at(int32_t index) const {
    if (index < 0 || index >= count()) return nullptr;
    CmObject* found = nullptr;
    int32_t position = 0;
    forEachElement(*this, [&](CmObject* element) {
        // For index 2, positions 0 and 1 are passed and the third element ends the walk.
        if (position++ < index) return true;
        found = element;
        return false;
    });
    return found;
}

CmObject* CmContainer::find(const CmObject* key) const {
    if (key == nullptr) return nullptr;
    CmObject* found = nullptr;
    forEachElement(*this, [&](CmObject* element) {
        if (!key->isEqual(element)) return true;
        found = element;
        return false;
    });
    return found;
}

bool CmContainer::contains(const CmObject* key) const {
    return find(key) != nullptr;
}

bool CmContainer::containsIdentical(const CmObject* object) const {
    if (object == nullptr) return false;
    // The walk breaks off at the object itself, so an incomplete walk means it is held.
    return !forEachElement(*this, [object](CmObject* element) { return element != object; });
}

int32_t CmContainer::occurrencesOf(const CmObject* key) const {
    if (key == nullptr) return 0;
    int32_t n = 0;
    forEachElement(*this, [&](CmObject* element) {
        n += key->isEqual(element) ? 1 : 0;
        return true;
    });
    return n;
}

int32_t CmContainer::indexOf(const CmObject* key) const {
    if (key == nullptr) return -1;
    int32_t position = 0;
    const bool none = forEachElement(*this, [&](CmObject* element) {
        if (key->isEqual(element)) return false;
        ++position;
        return true;
    });
    // A complete walk found no match; otherwise position is the number of elements before the
    // match.
    return none ? -1 : position;
}

void CmContainer::copyFrom(const CmContainer* other) {
    if (other == nullptr) return;
    ownership_ = other->ownership_;
    forEachElement(*other, [this](CmObject* element) {
        if (ownership_ == kOwning) {
            // A clone brings its own reference, which the container takes over. An element whose
            // clone answers null is left out of the copy.
            adopt(element->clone());
        } else {
            add(element);
        }
        return true;
    });
}

bool CmContainer::write(CmArchive& archive) {
    FStreamer& streamer = archive.streamer();
    streamer.writeInt16(ownership_);
    streamer.writeInt32(count());
    return forEachElement(*this,
                          [&archive](CmObject* element) { return archive.writeObject(element, true); });
}

bool CmContainer::read(CmArchive& archive) {
    // Objects arrive with a reference. Adding them in shared mode would retain once more, giving 2
    // where 1 is due, so mode 0 holds until the loop ends.
    ownership_ = kNotOwning;
    FStreamer& streamer = archive.streamer();
    int16_t ownership = kNotOwning;
    int32_t n = 0;
    streamer.readInt16(ownership);
    streamer.readInt32(n);
    bool complete = true;
    for (int32_t i = 0; i < n && complete; ++i) {
        CmObject* object = archive.readObject("CmObject", true);
        // The first unreadable object ends the loop; those added before it stay.
        complete = object != nullptr;
        if (complete) adopt(object);
    }
    ownership_ = ownership;
    return complete;
}

bool CmContainer::storeAttributes(FAttributes* attributes) {
    if (attributes == nullptr) return false;
    if (ownership_ != kNotOwning) attributes->setInt(kOwnershipAttribute, ownership_);
    return forEachElement(*this, [attributes](CmObject* element) {
        return attributes->appendObject(kObjectsAttribute, element, false);
    });
}

bool CmContainer::restoreAttributes(FAttributes* attributes) {
    if (attributes == nullptr) return false;
    ownership_ = kNotOwning;
    int16_t ownership = kNotOwning;
    // storeAttributes leaves out mode 0, so a missing attribute means 0.
    if (!attributes->getInt16(kOwnershipAttribute, ownership)) ownership = kNotOwning;
    while (CmObject* object = attributes->nextObject(kObjectsAttribute, nullptr))
        adopt(object);
    ownership_ = ownership;
    return true;
}

} // namespace Brimvale
