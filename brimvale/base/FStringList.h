#pragma once
// A list of UTF-16 texts inside an attribute tree.

#include <cstddef>
#include <vector>

#include "brimvale/base/FAttrList.h"

namespace Brimvale {

/** Owning its strings, each text is a heap copy freed with the list; otherwise the pointers stay
    someone else's. A clone always owns copies of every text. */
class FStringList final : public FAttrList {
    BRIMVALE_CM_CLASS(FStringList, FAttrList)
public:
    explicit FStringList(bool ownsStrings = true) : ownsStrings_(ownsStrings) {}
    FStringList& operator=(const FStringList&) = delete;
    ~FStringList() override;

    bool ownsStrings() const { return ownsStrings_; }
    int32_t getCount() const override { return int32_t(texts_.size()); }
    /** Stores the pointer as it is: a copy made by the caller when the list owns its strings. */
    void add(char16_t* text) { texts_.push_back(text); }
    /** The element at `index`; null outside (or for a null element). */
    const char16_t* at(int32_t index) const {
        return index >= 0 && index < getCount() ? texts_[size_t(index)] : nullptr;
    }
    CmObject* clone() const override { return new FStringList(*this); }

    /** A heap copy of `text` (null stays null) that an owning list frees. */
    static char16_t* copyText(const char16_t* text);

private:
    FStringList(const FStringList& other);

    std::vector<char16_t*> texts_;
    bool ownsStrings_;
};

} // namespace Brimvale
