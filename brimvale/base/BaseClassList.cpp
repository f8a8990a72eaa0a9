// The one list of the base library's class records. The records are constant-initialised, so
// the registry can list them whenever it is made, whatever order static objects are made in.

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/CmArray.h"
#include "brimvale/base/CmDLinkedList.h"
#include "brimvale/base/CmIDLink.h"
#include "brimvale/base/CmIDLinkedList.h"
#include "brimvale/base/CmOrderedArray.h"
#include "brimvale/base/CmQueue.h"
#include "brimvale/base/CmStack.h"

namespace Brimvale {

void registerBaseClasses(ClassFactory& factory) {
    const MetaClass* const records[] = {
        &CmObject::classRecord,       &CmContainer::classRecord,  &CmArray::classRecord,
        &CmOrderedArray::classRecord, &CmLinkedList::classRecord, &CmDLinkedList::classRecord,
        &CmIDLinkedList::classRecord, &CmQueue::classRecord,      &CmStack::classRecord,
        &CmIDLink::classRecord,
    };
    for (const MetaClass* record : records)
        factory.registerClass(record);
}

} // namespace Brimvale
