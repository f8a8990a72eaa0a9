#pragma once
// The Cm container for fast membership: separate chaining over a fixed number of buckets.

#include "brimvale/base/CmContainer.h"

namespace Brimvale {

class CmHashTableIterator;

/** Each element sits in the bucket that its hash (or the installed hash function) names; a bucket
    keeps insertion order. size() answers the bucket count, count() the elements. The bucket count
    changes only through rehash, which add calls under the grow flag. Lookups compute the bucket
    from the key, so only equal objects that hash equally are found. */
class CmHashTable : public CmContainer {
    BRIMVALE_CM_CLASS(CmHashTable, CmContainer)
public:
    /** Answers the bucket index of `object` among `buckets` buckets. */
    using HashFunction = int32_t (*)(const CmObject* object, uint32_t buckets);

    static constexpr int32_t kDefaultBuckets = 10;
    static constexpr int32_t kGrowthFactor = 10;

    /** 10 buckets. */
    CmHashTable() : CmHashTable(kDefaultBuckets) {}
    /** `buckets` buckets when above 0, else none (the first add makes one). */
    explicit CmHashTable(int32_t buckets);
    /** The other's bucket count, grow flag and hash function, then its elements. */
    CmHashTable(const CmHashTable& other);
    ~CmHashTable() override;

    CmObject* clone() const override { return new CmHashTable(*this); }

    /** Installs (null: clears) the hash function; elements already held stay where they are. */
    void setHashFunction(HashFunction function) { hashFunction_ = function; }
    /** When set, add first multiplies the bucket count by 10 once the table holds at least twice
        as many elements as buckets. */
    void setGrowFlag(bool grow) { grow_ = grow; }
    bool growFlag() const { return grow_; }
    /** Rebuilds the table with `buckets` buckets (below 2: one), keeping the iteration order
        within each new bucket; answers true. */
    bool rehash(int32_t buckets);

    int32_t size() const override { return bucketCount_; }
    int32_t count() const override { return count_; }
    bool isEmpty() const override { return count_ == 0; }
    /** Appends at the end of the object's bucket; the same object may be held twice. */
    bool add(CmObject* object) override;
    /** Removes the first element of the key's bucket that isEqual the key. */
    bool remove(CmObject* key) override;
    /** Removes the iterator's current element (identity); an iterator of this table moves on to
        the element after it first. */
    bool removeCurrent(CmIterator* iterator) override;
    bool removeAt(int32_t index) override;
    /** Every element through the ownership rule; the buckets stay. */
    void removeAll() override;
    CmObject* find(const CmObject* key) const override;
    bool contains(const CmObject* key) const override { return find(key) != nullptr; }
    /** Whether the object's bucket holds that very pointer. */
    bool containsIdentical(const CmObject* object) const override;
    /** Counts equal elements over the whole table. */
    int32_t occurrencesOf(const CmObject* key) const override;
    CmIterator* newIterator() const override;

private:
    friend class CmHashTableIterator;

    struct Node {
        Node* next;
        CmObject* element;
    };
    struct Bucket {
        int32_t count = 0;
        Node* first = nullptr;
        Node* last = nullptr;
    };

    int32_t bucketOf(const CmObject* object) const;
    static void append(Bucket& bucket, Node* node);
    /** Unlinks and frees the first node of the bucket holding `element`; false when none does. */
    bool unlink(Bucket& bucket, const CmObject* element);
    /** Removes the node holding `element`, searching the buckets from the first. */
    bool removeIdentical(CmObject* element);
    void freeNodes();

    Bucket* buckets_ = nullptr;
    int32_t bucketCount_ = 0;
    int32_t count_ = 0;
    bool grow_ = false;
    HashFunction hashFunction_ = nullptr;
};

} // namespace Brimvale
