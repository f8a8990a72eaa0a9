#pragma once
// A lock-free stack of memory blocks over a tagged head.

#include "brimvale/base/LockFree/TaggedPointer.h"

namespace LockFree {

/** Blocks whose first 8 bytes hold the link while they are stacked. Any thread may push and
    pop at once: each operation reads the head and retries a double-width compare-and-swap, whose
    counter refuses a stale head. Popped blocks must stay readable while the stack lives (a
    concurrent pop may still read their link); popAll detaches everything without that need. */
class TaggedStack final {
public:
    /** Audio thread. */
    void push(void* block);
    /** Audio thread. Pushes a chain already linked from `first` to `last`; `first` ends on top. */
    void pushChain(void* first, void* last);
    /** Audio thread. The top block, or null when empty. */
    void* pop();
    /** Audio thread. Detaches the whole stack; answers its top block (the chain follows the links). */
    void* popAll();

    /** The link stored in a stacked block. */
    static void* linkOf(void* block);
    static void setLink(void* block, void* next);

private:
    TaggedPointer readHead();

    TaggedPointer head_;
};

} // namespace LockFree
