#pragma once
// The typed hash table.

#include <cstddef>
#include <functional>
#include <memory>

#include "brimvale/base/THashTableIterator.h"

namespace Brimvale {

/** Buckets of singly linked chains; an element goes to the tail of the bucket its hash function
    picks. Without a hash function the table refuses adds and finds nothing. Positions (at,
    removeAt) count in iteration order over all buckets. */
template <class T> class THashTable : public TContainer<T> {
public:
    /** Answers a bucket index below the bucket count. */
    using HashFunction = std::function<uint32_t(const T& element, uint32_t bucketCount)>;
    static constexpr int32_t kDefaultBucketCount = 10;

    explicit THashTable(HashFunction hash, int32_t bucketCount = kDefaultBucketCount)
        : hash_(std::move(hash)), bucketCount_(bucketCount > 0 ? bucketCount : 1),
          buckets_(new TLinkedList<T>[size_t(bucketCount_)]) {}

    TContainer<T>* newInstance() const override { return new THashTable(hash_, kDefaultBucketCount); }
    int32_t count() const override { return count_; }
    int32_t capacity() const override { return bucketCount_; }
    bool add(const T& element) override {
        if (!hash_ || !bucketOf(element)->add(element)) return false;
        ++count_;
        return true;
    }
    bool remove(const T& element) override {
        if (!hash_ || !bucketOf(element)->remove(element)) return false;
        --count_;
        return true;
    }
    using TContainer<T>::remove;
    bool removeAt(int32_t index) override {
        int32_t bucket = 0;
        const int32_t inBucket = locate(index, bucket);
        if (inBucket < 0 || !buckets_[bucket].removeAt(inBucket)) return false;
        --count_;
        return true;
    }
    void removeAll() override {
        for (int32_t i = 0; i < bucketCount_; ++i)
            buckets_[i].removeAll();
        count_ = 0;
    }
    T& at(int32_t index) override {
        int32_t bucket = 0;
        const int32_t inBucket = locate(index, bucket);
        return inBucket < 0 ? this->null() : buckets_[bucket].at(inBucket);
    }
    using TContainer<T>::at;
    T& lookup(const T& element) override {
        if (!hash_) return this->null();
        TLinkedList<T>* chain = bucketOf(element);
        return chain->contains(element) ? chain->lookup(element) : this->null();
    }
    bool contains(const T& element) const override {
        return hash_ && const_cast<THashTable*>(this)->bucketOf(element)->contains(element);
    }
    int32_t occurrences(const T& element) const override {
        int32_t n = 0;
        for (int32_t i = 0; i < bucketCount_; ++i)
            n += buckets_[i].occurrences(element);
        return n;
    }
    TIterator<T>* newIterator() const override { return new THashTableIterator<T>(*this); }

    const TLinkedList<T>& bucket(int32_t index) const { return buckets_[index]; }

private:
    TLinkedList<T>* bucketOf(const T& element) {
        return &buckets_[hash_(element, uint32_t(bucketCount_)) % uint32_t(bucketCount_)];
    }
    /** The bucket and index in it of the element at `index` in iteration order; -1 outside. */
    int32_t locate(int32_t index, int32_t& bucket) const {
        if (index < 0 || index >= count_) return -1;
        for (bucket = 0; bucket < bucketCount_; ++bucket) {
            if (index < buckets_[bucket].count()) return index;
            index -= buckets_[bucket].count();
        }
        return -1;
    }

    HashFunction hash_;
    int32_t bucketCount_;
    int32_t count_ = 0;
    std::unique_ptr<TLinkedList<T>[]> buckets_;
};

} // namespace Brimvale
