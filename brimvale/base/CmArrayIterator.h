#pragma once
// The iterator of the Cm arrays.

#include "brimvale/base/CmIterator.h"

namespace Brimvale {

class CmContainer;

/** A position in an array, by index. forward and backward move the position by n at once, also
    beyond the elements. */
class CmArrayIterator : public CmIterator {
public:
    explicit CmArrayIterator(const CmContainer* array) : array_(array) {}

    bool done() const override;
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() const override;
    void first() override { position_ = 0; }
    void last() override;
    CmObject* forward(int32_t n) override;
    CmObject* backward(int32_t n) override;

private:
    const CmContainer* array_;
    int32_t position_ = 0;
};

} // namespace Brimvale
