// Copies and comparisons of the module-container documents, and their child lists.

#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/documents/LayerDoc.h"
#include "sonvar/documents/ProgramDoc.h"
#include "sonvar/documents/SlotDoc.h"

namespace Sonvar {

namespace {

/** Copies the container part into `target` (a new document of the class when null); null when
    the target is of another class. */
template <class Doc> IObjectDoc* cloneContainer(Doc& source, IObjectDoc* target) {
    // Null has to be tested before the cast, because casting null gives null again and would look
    // like a target of the wrong class.
    Doc* copy = target == nullptr ? new Doc : dynamic_cast<Doc*>(target);
    if (copy != nullptr) source.cloneModules(*copy);
    return copy;
}

// A null `other` or one of another class fails the cast and compares unequal; `isEqualModules`
// runs just for two documents of the same class.
template <class Doc> bool containerEquals(Doc& doc, IObjectDoc* other) {
    Doc* same = dynamic_cast<Doc*>(other);
    return same != nullptr && doc.isEqualModules(*same);
}

} // namespace

IObjectDoc* LayerDoc::clone(IObjectDoc* target) { return cloneContainer(*this, target); }
bool LayerDoc::isEqual(IObjectDoc* other) { return containerEquals(*this, other); }
IObjectDoc* ProgramDoc::clone(IObjectDoc* target) { return cloneContainer(*this, target); }
bool ProgramDoc::isEqual(IObjectDoc* other) { return containerEquals(*this, other); }
IObjectDoc* SlotDoc::clone(IObjectDoc* target) { return cloneContainer(*this, target); }
bool SlotDoc::isEqual(IObjectDoc* other) { return containerEquals(*this, other); }
IObjectDoc* InstanceDoc::clone(IObjectDoc* target) { return cloneContainer(*this, target); }
bool InstanceDoc::isEqual(IObjectDoc* other) { return containerEquals(*this, other); }

void SlotDoc::setProgram(IProgramDoc* program) {
    if (program == program_) return;
    // The new program is retained before the old one is released, so it survives even when the old
    // one held the last other reference to it.
    if (program != nullptr) program->retain();
    IProgramDoc* old = program_;
    program_ = program;
    // `program_` already names the new program here, so code set off by detaching or releasing the
    // old one no longer finds it in this slot.
    if (old != nullptr) {
        old->setParent(nullptr);
        old->release();
    }
    if (program != nullptr) program->setParent(this);
}

// The list holds one reference per entry, which `removeSlot` gives back; null is ignored.
void InstanceDoc::appendSlot(ISlotDoc* slot) {
    if (slot == nullptr) return;
    slot->retain();
    slots_.push_back(slot);
    slot->setParent(this);
}

bool InstanceDoc::removeSlot(int32_t index) {
    ISlotDoc* slot = getSlot(index);
    if (slot == nullptr) return false;
    // Erasing drops just the pointer. The list's reference lives on in `slot` until the release
    // below, which must stay last because the calls before it still use the slot.
    slots_.erase(slots_.begin() + index);
    slot->setParent(nullptr);
    slot->setRemoved(true);
    slot->release();
    return true;
}

} // namespace Sonvar
