/*
 * Registers the stack's class record with CmLinkedList's record as its parent.
 */
#include "brimvale/base/CmStack.h"

namespace Brimvale {

constinit MetaClass CmStack::classRecord{MetaClass::Listed{}, "CmStack", &createObject<CmStack>,
                                         &CmLinkedList::classRecord};

} // namespace Brimvale
