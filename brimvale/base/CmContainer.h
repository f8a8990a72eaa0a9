#pragma once
// The abstract container of CmObject pointers.

#include "brimvale/base/CmObject.h"

namespace Brimvale {

class CmIterator;

/** Holds CmObject pointers. The ownership mode decides how element references are counted:
    none (0) takes and drops no reference, owning (1) adopts the caller's reference on insertion
    and releases on removal, shared (2) retains on insertion and releases on removal. Copies of an
    owning container hold clones of the elements. Keys of the searches are compared by the key's
    isEqual. Nothing locks: callers that share a container hold their own lock. */
class CmContainer : public CmObject {
    BRIMVALE_CM_CLASS(CmContainer, CmObject)
public:
    static constexpr int16_t kNotOwning = 0;
    static constexpr int16_t kOwning = 1;
    static constexpr int16_t kShared = 2;

    CmContainer() = default;
    /** A copy starts empty; the concrete copy fills it with copyFrom. */
    CmContainer(const CmContainer& other) : CmObject(other) {}

    int16_t ownership() const { return ownership_; }
    /** May change at any time; the elements already held are not touched. */
    void setOwnership(int16_t mode) { ownership_ = mode; }

    /** Ownership (int16), count (int32), then every element through writeObject. */
    bool write(CmArchive& archive) override;
    /** Reads the form write writes, adding each object; false when an object cannot be read. */
    bool read(CmArchive& archive) override;
    /** "ownership" (unless 0) and the elements appended to the object list "obj". */
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    CmObject* clone() const override = 0;

    /** Per class: allocated slots of an array, buckets of a hash table, elements of a list. */
    virtual int32_t size() const = 0;
    virtual int32_t count() const { return size(); }
    virtual bool isEmpty() const { return count() == 0; }
    /** False for null. */
    virtual bool add(CmObject* object) = 0;
    /** Removes one element matching `object` (by identity or equality, per class). */
    virtual bool remove(CmObject* object) = 0;
    /** Removes the iterator's current element, found by identity. */
    virtual bool removeCurrent(CmIterator* iterator) = 0;
    virtual bool removeAt(int32_t index) = 0;
    virtual void removeAll() = 0;
    /** The element at a position in iteration order; null outside. */
    virtual CmObject* at(int32_t index) const;
    /** The first element equal to the key. */
    virtual CmObject* find(const CmObject* key) const;
    virtual bool contains(const CmObject* key) const;
    /** Whether this very object is held. */
    virtual bool containsIdentical(const CmObject* object) const;
    virtual int32_t occurrencesOf(const CmObject* key) const;
    /** Position of the first element equal to the key; -1 when none. */
    virtual int32_t indexOf(const CmObject* key) const;
    /** A new iterator on the first element, owned by the caller. */
    virtual CmIterator* newIterator() const = 0;
    /** Takes the other's ownership mode and adds its elements (clones of them when it owns them). */
    virtual void copyFrom(const CmContainer* other);

protected:
    /** Every insertion reports here: retains in shared mode. */
    void elementAdded(CmObject* object);
    /** Every removal reports here: releases in owning and shared mode. */
    void elementRemoved(CmObject* object);
    /** Adds an object handed over with a reference (read from an archive or attributes); the
        reference is dropped when the object is not added. */
    bool adopt(CmObject* object);

private:
    int16_t ownership_ = kNotOwning;
};

} // namespace Brimvale
