#include "brimvale/base/FObjectList.h"

namespace Brimvale {

constinit MetaClass FObjectList::classRecord{MetaClass::Listed{}, "FObjectList", &createObject<FObjectList>,
                                             &CmObject::classRecord};

} // namespace Brimvale
