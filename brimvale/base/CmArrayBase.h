#pragma once
// The storage shared by the Cm arrays.

#include "brimvale/base/CmContainer.h"
#include "brimvale/base/TArray.h"

namespace Brimvale {

/** Contiguous element pointers with a growth step (delta): a positive number of slots, -1 to
    double (an empty array gets 10), 0 for a fixed capacity. size() is the capacity, which only
    grows. Positional access is direct. */
class CmArrayBase : public CmContainer {
public:
    static constexpr int32_t kDefaultDelta = 10;
    static constexpr int32_t kDoubling = TArray<CmObject*>::kDoubling;

    int32_t delta() const { return elements_.delta(); }

    int32_t size() const override { return elements_.capacity(); }
    int32_t count() const override { return elements_.count(); }
    bool isEmpty() const override { return elements_.count() == 0; }
    /** Removes the first occurrence, by identity, of the iterator's current element. */
    bool removeCurrent(CmIterator* iterator) override;
    bool removeAt(int32_t index) override;
    /** Capacity and storage stay. */
    void removeAll() override;
    CmObject* at(int32_t index) const override;
    int32_t occurrencesOf(const CmObject* key) const override;

protected:
    CmArrayBase(int32_t capacity, int32_t delta) : elements_(capacity, delta) {}
    /** The other's capacity and delta; the elements are added by the concrete copy. */
    CmArrayBase(const CmArrayBase& other)
        : CmContainer(other), elements_(other.elements_.capacity(), other.elements_.delta()) {}
    ~CmArrayBase() override;

    /** Stores a non-null object at `index` (count appends), growing when full. */
    bool insertAt(int32_t index, CmObject* object);
    /** Index of the first element that is this very pointer; -1 when none. */
    int32_t indexOfIdentical(const CmObject* object) const {
        return elements_.indexOf(const_cast<CmObject*>(object));
    }
    /** Index of the first element whose isEqual(key) holds, from `from` on; -1 when none. */
    int32_t indexOfEqual(const CmObject* key, int32_t from) const;
    CmObject* element(int32_t index) const { return elements_.at(index); }
    void setDelta(int32_t delta) { elements_.setDelta(delta); }

private:
    TArray<CmObject*> elements_;
};

} // namespace Brimvale
