#include "brimvale/base/CmIDLink.h"

namespace Brimvale {

constinit MetaClass CmIDLink::classRecord{MetaClass::Listed{}, "CmIDLink", &createObject<CmIDLink>,
                                          &CmObject::classRecord};

} // namespace Brimvale
