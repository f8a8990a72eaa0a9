/*
 * Registers the queue's class record with CmLinkedList's record as its parent.
 */
#include "brimvale/base/CmQueue.h"

namespace Brimvale {

constinit MetaClass CmQueue::classRecord{MetaClass::Listed{}, "CmQueue", &createObject<CmQueue>,
                                         &CmLinkedList::classRecord};

} // namespace Brimvale
