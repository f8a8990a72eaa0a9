/*
 * Constant initialisation makes this record ready before any static constructor runs.
 */
#include "brimvale/base/FFloatList.h"

namespace Brimvale {

constinit MetaClass FFloatList::classRecord{MetaClass::Listed{}, "FFloatList", &createObject<FFloatList>, &CmObject::classRecord};

} // namespace Brimvale
