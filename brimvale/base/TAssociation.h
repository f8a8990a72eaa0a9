#pragma once
// A key and a value, equal when the keys are equal.

namespace Brimvale {

/** The element of the typed dictionaries. */
template <class K, class V> struct TAssociation {
    K key{};
    V value{};

    bool operator==(const TAssociation& other) const { return key == other.key; }
};

} // namespace Brimvale
