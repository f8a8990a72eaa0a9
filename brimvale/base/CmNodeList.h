#pragma once
// The node-chain list behind the Cm singly and doubly linked lists.

#include "brimvale/base/CmContainer.h"
#include "brimvale/base/CmNodeListIterator.h"

namespace Brimvale {

/** Element pointers in a chain of nodes, in insertion order: adds at the tail, removes the first
    node holding the very pointer, searches from the head by the elements' isEqual. size() is the
    element count. `Chain` is TLinkedList or TDLinkedList of CmObject pointers. */
template <class Chain> class CmNodeList : public CmContainer {
public:
    int32_t size() const override { return nodes_.count(); }
    int32_t count() const override { return nodes_.count(); }
    bool isEmpty() const override { return nodes_.count() == 0; }

    /** Appends at the tail. */
    bool add(CmObject* object) override {
        if (object == nullptr || !nodes_.add(object)) return false;
        elementAdded(object);
        return true;
    }
    /** Unlinks the first node holding this very pointer. */
    bool remove(CmObject* object) override {
        if (object == nullptr || !nodes_.remove(object)) return false;
        elementRemoved(object);
        return true;
    }
    bool removeCurrent(CmIterator* iterator) override {
        return iterator != nullptr && remove(iterator->current());
    }
    /** Removes the first node holding the element at `index`. */
    bool removeAt(int32_t index) override { return remove(at(index)); }
    void removeAll() override {
        while (nodes_.count() > 0) {
            CmObject* object = nodes_.at(0);
            nodes_.removeAt(0);
            elementRemoved(object);
        }
    }
    CmObject* at(int32_t index) const override { return nodes_.at(index); }
    CmObject* find(const CmObject* key) const override {
        if (key == nullptr) return nullptr;
        for (auto* node = nodes_.head(); node != nullptr; node = node->next) {
            if (node->element->isEqual(key)) return node->element;
        }
        return nullptr;
    }
    bool contains(const CmObject* key) const override { return find(key) != nullptr; }
    bool containsIdentical(const CmObject* object) const override {
        return object != nullptr && nodes_.contains(const_cast<CmObject*>(object));
    }
    int32_t occurrencesOf(const CmObject* key) const override {
        if (key == nullptr) return 0;
        int32_t n = 0;
        for (auto* node = nodes_.head(); node != nullptr; node = node->next)
            n += node->element->isEqual(key) ? 1 : 0;
        return n;
    }
    CmIterator* newIterator() const override { return new CmNodeListIterator(nodes_.newIterator()); }

protected:
    CmNodeList() = default;
    /** Starts empty; the concrete copy adds the elements with copyFrom. */
    CmNodeList(const CmNodeList& other) : CmContainer(other) {}
    ~CmNodeList() override { removeAll(); }

    Chain nodes_;
};

} // namespace Brimvale
