/*
 * Holds the class record alone; the list's behaviour comes from the FAttrValueList template.
 */
#include "brimvale/base/FIntList.h"

namespace Brimvale {

constinit MetaClass FIntList::classRecord{MetaClass::Listed{}, "FIntList", &createObject<FIntList>, &CmObject::classRecord};

} // namespace Brimvale
