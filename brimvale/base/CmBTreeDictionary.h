#pragma once
// A B-tree of associations with at most one per key.

#include "brimvale/base/CmBTree.h"

namespace Brimvale {

class CmAssociation;

/** Holds CmAssociations ordered by their keys and refuses a second one whose key compares equal
    to a held one. The dictionary owns its associations; its ownership mode applies to their keys
    and values, which insertion does not touch and removal passes through the ownership rule.
    Searches take a key and wrap it in a temporary association. */
class CmBTreeDictionary : public CmBTree {
    BRIMVALE_CM_CLASS(CmBTreeDictionary, CmBTree)
public:
    /** Order 3. */
    CmBTreeDictionary() = default;
    explicit CmBTreeDictionary(int32_t order) : CmBTree(order) {}
    /** The other's order and ownership, with associations of its own (see copyFrom). */
    CmBTreeDictionary(const CmBTreeDictionary& other);
    /** As removeAll. */
    ~CmBTreeDictionary() override;

    CmObject* clone() const override { return new CmBTreeDictionary(*this); }

    /** Only a CmAssociation whose key no held one compares equal to. */
    bool add(CmObject* association) override;
    /** Removes the association of the key: it goes, then its key and value through the
        ownership rule. */
    bool remove(CmObject* key) override;
    /** The held key that compares equal to `key` (not the value). */
    CmObject* find(const CmObject* key) const override;
    bool contains(const CmObject* key) const override;
    int32_t occurrencesOf(const CmObject* key) const override;
    /** Keys and values through the ownership rule, then every association. */
    void removeAll() override;
    /** Takes the other's ownership mode and adds new associations: owning ones hold clones of the
        key and value, shared ones the same key and value retained, others the same pointers. */
    void copyFrom(const CmContainer* other) override;
};

} // namespace Brimvale
