#pragma once
// The common base of the list values inside an attribute tree.

#include "brimvale/base/CmObject.h"

namespace Brimvale {

/** A list value with a read cursor (starting at 0) that the attribute tree's reading operations
    advance and set back to 0 at the end. */
class FAttrList : public CmObject {
    BRIMVALE_CLASS(FAttrList, CmObject)
public:
    int32_t cursor() const { return cursor_; }
    void setCursor(int32_t cursor) { cursor_ = cursor; }
    virtual int32_t getCount() const = 0;

protected:
    FAttrList() = default;
    FAttrList(const FAttrList& other) : CmObject(other), cursor_(other.cursor_) {}

private:
    int32_t cursor_ = 0;
};

} // namespace Brimvale
