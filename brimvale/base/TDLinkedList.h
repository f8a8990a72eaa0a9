#pragma once
// The typed doubly linked list.

#include "brimvale/base/TNodeList.h"

namespace Brimvale {

/** As TLinkedList, with backward links. */
template <class T> class TDLinkedList : public TNodeList<T, TDLinkedListNode<T>> {
public:
    TContainer<T>* newInstance() const override { return new TDLinkedList; }
};

template <class T> using TDLinkedListIterator = TNodeListIterator<T, TDLinkedListNode<T>>;

} // namespace Brimvale
