/*
 * Stores key and value pairs as associations in the B-tree and searches with a temporary
 * association that carries just the key. Two layers of references are handled apart: the tree's
 * removal deals with the associations, while this code passes their keys and values through
 * elementRemoved. Removal and clearing read the ownership mode before they change anything,
 * because it decides how both layers are released.
 */
#include "brimvale/base/CmBTreeDictionary.h"

#include <memory>

#include "brimvale/base/CmAssociation.h"
#include "brimvale/base/CmIterator.h"

namespace Brimvale {

constinit MetaClass CmBTreeDictionary::classRecord{MetaClass::Listed{}, "CmBTreeDictionary",
                                                   &createObject<CmBTreeDictionary>, &CmBTree::classRecord};

namespace {

/** A search key: the given key with no value. */
CmAssociation probeFor(const CmObject* key) {
    return CmAssociation(const_cast<CmObject*>(key), nullptr);
}

} // namespace

CmBTreeDictionary::CmBTreeDictionary(const CmBTreeDictionary& other) : CmBTree(other.order()) {
    copyFrom(&other);
}

CmBTreeDictionary::~CmBTreeDictionary() {
    // Once the base destructor runs, this class's overrides are out of reach, so keys and values
    // have to be dropped here.
    removeAll();
}

bool CmBTreeDictionary::add(CmObject* object) {
    auto* association = dynamic_cast<CmAssociation*>(object);
    if (association == nullptr || !association->isTypeOf("CmAssociation", true)) return false;
    // A refused object stays with the caller, since false comes back before the tree sees it.
    if (contains(association->key())) return false;
    return CmBTree::add(association);
}

bool CmBTreeDictionary::remove(CmObject* key) {
    if (key == nullptr) return false;
    const CmAssociation probe = probeFor(key);
    Node* node = nullptr;
    int32_t index = 0;
    if (!locateEqual(&probe, node, index)) return false;
    auto* association = static_cast<CmAssociation*>(node->keys[index]);
    // Taken first: in owning and shared mode removal releases the association.
    CmObject* heldKey = association->key();
    CmObject* heldValue = association->value();
    // In mode 0 the tree's removal drops no reference, so the one taken over in add is released
    // below, while the key and value stay with their owner.
    const bool adopted = ownership() == kNotOwning;
    removeLocated(node, index);
    elementRemoved(heldKey);
    elementRemoved(heldValue);
    if (adopted) association->release();
    return true;
}

CmObject* CmBTreeDictionary::find(const CmObject* key) const {
    if (key == nullptr) return nullptr;
    const CmAssociation probe = probeFor(key);
    Node* node = nullptr;
    int32_t index = 0;
    if (!locateEqual(&probe, node, index)) return nullptr;
    return static_cast<CmAssociation*>(node->keys[index])->key();
}

bool CmBTreeDictionary::contains(const CmObject* key) const {
    if (key == nullptr) return false;
    const CmAssociation probe = probeFor(key);
    Node* node = nullptr;
    int32_t index = 0;
    return locateEqual(&probe, node, index);
}

int32_t CmBTreeDictionary::occurrencesOf(const CmObject* key) const {
    if (key == nullptr) return 0;
    const CmAssociation probe = probeFor(key);
    return CmBTree::occurrencesOf(&probe);
}

void CmBTreeDictionary::removeAll() {
    const int16_t mode = ownership();
    // Keys and values go first, while the associations that point to them still exist.
    if (mode == kOwning || mode == kShared) {
        const std::unique_ptr<CmIterator> iterator(newIterator());
        while (!iterator->done()) {
            auto* association = static_cast<CmAssociation*>(iterator->next());
            elementRemoved(association->key());
            elementRemoved(association->value());
        }
    }
    // Owning mode makes the tree release the associations whatever the mode was. Mode 0, for
    // example, becomes 1 here and 0 again below.
    setOwnership(kOwning);
    CmBTree::removeAll();
    setOwnership(mode == kOwning || mode == kShared ? mode : kNotOwning);
}

void CmBTreeDictionary::copyFrom(const CmContainer* other) {
    if (other == nullptr) return;
    const int16_t mode = other->ownership();
    setOwnership(mode);
    const std::unique_ptr<CmIterator> iterator(other->newIterator());
    while (!iterator->done()) {
        const auto* association = dynamic_cast<const CmAssociation*>(iterator->next());
        // The source may be another kind of container; elements that are not associations are
        // skipped.
        if (association == nullptr) continue;
        CmAssociation* copy = nullptr;
        if (mode == kOwning) {
            copy = static_cast<CmAssociation*>(association->clone());
        } else {
            copy = new CmAssociation(association->key(), association->value());
            // Insertion counts just the association, so references to its key and value are taken
            // here.
            if (mode == kShared && copy->key() != nullptr) copy->key()->retain();
            if (mode == kShared && copy->value() != nullptr) copy->value()->retain();
        }
        const bool added = add(copy);
        // Shared mode retained the association on insertion; the dictionary keeps only that one.
        if (!added || mode == kShared) copy->release();
    }
}

} // namespace Brimvale
