#pragma once
// Typed values under names, as the algorithm runtime keeps its named key values.

#include <map>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ValueItem.h"

namespace qrQuarviV12_6_0_140 {

/** An ordered map from names (cut to 127 characters) to values. */
class ZCKeyValue final {
public:
    using Key = ZCFixedString<127>;

    /** The value under the name, a default one inserted when there is none. */
    ValueItem& operator[](const char* name) { return values_[Key(name)]; }
    bool exist(const char* name) const { return values_.count(Key(name)) != 0; }
    std::size_t size() const { return values_.size(); }
    /** The value under the name, or null; inserts nothing. */
    ValueItem* find(const char* name) {
        const auto found = values_.find(Key(name));
        return found != values_.end() ? &found->second : nullptr;
    }
    const ValueItem* find(const char* name) const { return const_cast<ZCKeyValue*>(this)->find(name); }
    /** In ascending byte order of the names. */
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }

private:
    std::map<Key, ValueItem> values_;
};

} // namespace qrQuarviV12_6_0_140
