#pragma once
// The typed singly linked list.

#include "brimvale/base/TNodeList.h"

namespace Brimvale {

/** Appends at the tail; searches linearly from the head. */
template <class T> class TLinkedList : public TNodeList<T, TLinkedListNode<T>> {
public:
    TContainer<T>* newInstance() const override { return new TLinkedList; }
};

template <class T> using TLinkedListIterator = TNodeListIterator<T, TLinkedListNode<T>>;

} // namespace Brimvale
