/*
 * Keeps elements in chains of nodes, one chain per bucket, chosen by a hash function or the
 * element's own hash. Equal elements may be held more than once, and a new one goes to the end of
 * its chain. Lookup by key reads a single bucket, so objects that compare equal must hash alike
 * and keep their hash while held. Growth moves the nodes to a larger array without touching
 * references.
 */
#include "brimvale/base/CmHashTable.h"

#include <cstddef>

#include "brimvale/base/CmHashTableIterator.h"

namespace Brimvale {

constinit MetaClass CmHashTable::classRecord{MetaClass::Listed{}, "CmHashTable", &createObject<CmHashTable>,
                                             &CmContainer::classRecord};

CmHashTable::CmHashTable(int32_t buckets) {
    // Zero or less leaves the table without buckets; add makes the first one.
    if (buckets > 0) {
        buckets_ = new Bucket[size_t(buckets)];
        bucketCount_ = buckets;
    }
}

CmHashTable::CmHashTable(const CmHashTable& other) : CmHashTable(other.bucketCount_) {
    // Set before copying, because the growth rule and the placing of elements in add depend on
    // them.
    grow_ = other.grow_;
    hashFunction_ = other.hashFunction_;
    copyFrom(&other);
}

CmHashTable::~CmHashTable() {
    removeAll();
    delete[] buckets_;
}

int32_t CmHashTable::bucketOf(const CmObject* object) const {
    // Zero buckets would mean a division by zero below, so callers rule that out first.
    const uint32_t n = uint32_t(bucketCount_);
    const auto index = hashFunction_ != nullptr ? uint32_t(hashFunction_(object, n)) : object->hash(n);
    // A hash function answering outside the table still names a bucket.
    return int32_t(index % n);
}

void CmHashTable::append(Bucket& bucket, Node* node) {
    // During rehash the node still points into its old chain.
    node->next = nullptr;
    (bucket.last != nullptr ? bucket.last->next : bucket.first) = node;
    bucket.last = node;
    ++bucket.count;
}

bool CmHashTable::unlink(Bucket& bucket, const CmObject* element) {
    Node* before = nullptr;
    for (Node* node = bucket.first; node != nullptr; before = node, node = node->next) {
        if (node->element != element) continue;
        (before != nullptr ? before->next : bucket.first) = node->next;
        // Removing the tail moves last back, or to null when the chain becomes empty, so that
        // append keeps working.
        if (bucket.last == node) bucket.last = before;
        --bucket.count;
        delete node;
        return true;
    }
    return false;
}

bool CmHashTable::rehash(int32_t buckets) {
    const int32_t n = buckets < 2 ? 1 : buckets;
    auto* fresh = new Bucket[size_t(n)];
    Bucket* old = buckets_;
    const int32_t oldCount = bucketCount_;
    // Installed before the move, since bucketOf computes with the new count.
    buckets_ = fresh;
    bucketCount_ = n;
    int32_t counted = 0;
    for (int32_t i = 0; i < oldCount; ++i) {
        for (Node* node = old[i].first; node != nullptr;) {
            // append clears the link, so the rest of the old chain is remembered first.
            Node* next = node->next;
            append(buckets_[bucketOf(node->element)], node);
            ++counted;
            node = next;
        }
    }
    delete[] old;
    count_ = counted;
    return true;
}

bool CmHashTable::add(CmObject* object) {
    if (object == nullptr) return false;
    if (bucketCount_ == 0) rehash(1);
    // Integer division: with 8 buckets, 15 elements give 1 and stay, 16 give 2 and the table grows
    // before the insertion.
    if (grow_ && count_ / bucketCount_ >= 2) rehash(bucketCount_ * kGrowthFactor);
    append(buckets_[bucketOf(object)], new Node{nullptr, object});
    ++count_;
    elementAdded(object);
    return true;
}

bool CmHashTable::remove(CmObject* key) {
    if (key == nullptr || bucketCount_ == 0) return false;
    Bucket& bucket = buckets_[bucketOf(key)];
    for (Node* node = bucket.first; node != nullptr; node = node->next) {
        if (!node->element->isEqual(key)) continue;
        // unlink deletes the node, so the element is saved; it is released last because that may
        // destroy it.
        CmObject* element = node->element;
        unlink(bucket, element);
        --count_;
        elementRemoved(element);
        return true;
    }
    return false;
}

bool CmHashTable::removeIdentical(CmObject* element) {
    // Goes through the buckets instead of hashing, so the element is found even if its hash
    // changed.
    for (int32_t i = 0; i < bucketCount_; ++i) {
        if (!unlink(buckets_[i], element)) continue;
        --count_;
        elementRemoved(element);
        return true;
    }
    return false;
}

bool CmHashTable::removeCurrent(CmIterator* iterator) {
    if (iterator == nullptr) return false;
    CmObject* element = iterator->current();
    if (element == nullptr) return false;
    auto* own = dynamic_cast<CmHashTableIterator*>(iterator);
    // The iterator steps on first, as the node it stands on is about to be deleted.
    if (own != nullptr && own->table_ == this) own->next();
    return removeIdentical(element);
}

bool CmHashTable::removeAt(int32_t index) {
    CmObject* element = at(index);
    return element != nullptr && removeIdentical(element);
}

void CmHashTable::freeNodes() {
    for (int32_t i = 0; i < bucketCount_; ++i) {
        Bucket& bucket = buckets_[i];
        Node* node = bucket.first;
        // Detached first, so the bucket no longer points to nodes being deleted; the bucket array
        // itself stays for reuse.
        bucket = Bucket{};
        while (node != nullptr) {
            Node* next = node->next;
            elementRemoved(node->element);
            delete node;
            node = next;
        }
    }
}

void CmHashTable::removeAll() {
    freeNodes();
    count_ = 0;
}

CmObject* CmHashTable::find(const CmObject* key) const {
    if (key == nullptr || bucketCount_ == 0) return nullptr;
    for (Node* node = buckets_[bucketOf(key)].first; node != nullptr; node = node->next) {
        if (node->element->isEqual(key)) return node->element;
    }
    return nullptr;
}

bool CmHashTable::containsIdentical(const CmObject* object) const {
    if (object == nullptr || bucketCount_ == 0) return false;
    for (Node* node = buckets_[bucketOf(object)].first; node != nullptr; node = node->next) {
        if (node->element == object) return true;
    }
    return false;
}

int32_t CmHashTable::occurrencesOf(const CmObject* key) const {
    if (key == nullptr) return 0;
    int32_t n = 0;
    // Reads the whole table, unlike find, so equal elements in other buckets count too.
    for (int32_t i = 0; i < bucketCount_; ++i) {
        for (Node* node = buckets_[i].first; node != nullptr; node = node->next)
            n += node->element->isEqual(key) ? 1 : 0;
    }
    return n;
}

CmIterator* CmHashTable::newIterator() const {
    return new CmHashTableIterator(this);
}

} // namespace Brimvale
