#pragma once
// The storage of the number lists of an attribute tree.

#include <cstddef>
#include <vector>

#include "brimvale/base/FAttrList.h"

namespace Brimvale {

/** Elements of one number type, copied by value. */
template <class Value> class FAttrValueList : public FAttrList {
public:
    int32_t getCount() const override { return int32_t(values_.size()); }
    void add(Value value) { values_.push_back(value); }
    /** The element at `index`; 0 outside. */
    Value at(int32_t index) const {
        return index >= 0 && index < getCount() ? values_[size_t(index)] : Value(0);
    }

protected:
    FAttrValueList() = default;
    FAttrValueList(const FAttrValueList&) = default;

private:
    std::vector<Value> values_;
};

} // namespace Brimvale
