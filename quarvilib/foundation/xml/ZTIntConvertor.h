#pragma once
// The int view of an integer field of type T.

#include "quarvilib/foundation/xml/ZTIntConvertorBase.h"

namespace qrQuarviV12_6_0_140::XML {

/** Holds the field's value as an int, taken at construction, and writes set values back. */
template <typename T> class ZTIntConvertor final : public ZTIntConvertorBase {
public:
    explicit ZTIntConvertor(T& target) : fValue(static_cast<int>(target)), fTarget(&target) {}
    void set_int(int value) override { *fTarget = static_cast<T>(value); }
    int get_int() override { return fValue; }

private:
    int fValue;
    T* fTarget;
};

} // namespace qrQuarviV12_6_0_140::XML
