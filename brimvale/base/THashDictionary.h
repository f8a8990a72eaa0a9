#pragma once
// The typed dictionary over a hash table.

#include <utility>

#include "brimvale/base/TAssociation.h"
#include "brimvale/base/THashTable.h"

namespace Brimvale {

/** Associations hashed by key. */
template <class K, class V> class THashDictionary : public THashTable<TAssociation<K, V>> {
public:
    using Association = TAssociation<K, V>;
    using KeyHash = std::function<uint32_t(const K& key, uint32_t bucketCount)>;

    explicit THashDictionary(KeyHash hash, int32_t bucketCount = THashTable<Association>::kDefaultBucketCount)
        : THashTable<Association>(associationHash(hash), bucketCount), keyHash_(std::move(hash)) {}

    bool add(const K& key, const V& value) { return THashTable<Association>::add(Association{key, value}); }
    using THashTable<Association>::add;
    /** The value of the first association with `key`, or the null element's value. */
    V& lookupKey(const K& key) { return this->lookup(Association{key, V{}}).value; }
    TContainer<Association>* newInstance() const override { return new THashDictionary(keyHash_); }

private:
    using HashFunction = typename THashTable<Association>::HashFunction;

    /** Hashes an association by its key; none without a key hash. */
    static HashFunction associationHash(const KeyHash& hash) {
        if (!hash) return HashFunction();
        return [hash](const Association& a, uint32_t n) { return hash(a.key, n); };
    }

    KeyHash keyHash_;
};

} // namespace Brimvale
