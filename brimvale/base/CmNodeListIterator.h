#pragma once
// The iterator of the Cm linked lists.

#include <memory>

#include "brimvale/base/CmIterator.h"
#include "brimvale/base/TIterator.h"

namespace Brimvale {

/** Walks the node chain of a list from head to tail; a singly linked list finds the node before
    the current one by walking from the head. */
class CmNodeListIterator final : public CmIterator {
public:
    /** Takes over the chain's own iterator. */
    explicit CmNodeListIterator(TIterator<CmObject*>* nodes) : nodes_(nodes) {}

    bool done() const override { return nodes_->done(); }
    CmObject* next() override { return nodes_->next(); }
    CmObject* previous() override { return nodes_->previous(); }
    CmObject* current() const override { return nodes_->current(); }
    void first() override { nodes_->first(); }
    void last() override { nodes_->last(); }

private:
    std::unique_ptr<TIterator<CmObject*>> nodes_;
};

} // namespace Brimvale
