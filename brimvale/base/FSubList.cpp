#include "brimvale/base/FSubList.h"

#include "brimvale/base/FAttributes.h"

namespace Brimvale {

constinit MetaClass FSubList::classRecord{MetaClass::Listed{}, "FSubList", &createObject<FSubList>,
                                          &CmObject::classRecord};

FAttributes* FSubList::attributesAt(int32_t index) const {
    return dynamic_cast<FAttributes*>(at(index));
}

} // namespace Brimvale
