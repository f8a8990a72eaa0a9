#pragma once
// The typed dictionary over a doubly linked list.

#include "brimvale/base/TAssociation.h"
#include "brimvale/base/TDLinkedList.h"

namespace Brimvale {

/** Associations in insertion order, looked up by key from the head. */
template <class K, class V> class TDictionary : public TDLinkedList<TAssociation<K, V>> {
public:
    using Association = TAssociation<K, V>;

    bool add(const K& key, const V& value) { return TDLinkedList<Association>::add(Association{key, value}); }
    using TDLinkedList<Association>::add;
    /** The value of the first association with `key`, or the null element's value. */
    V& lookupKey(const K& key) { return this->lookup(Association{key, V{}}).value; }
    TContainer<Association>* newInstance() const override { return new TDictionary; }
};

} // namespace Brimvale
