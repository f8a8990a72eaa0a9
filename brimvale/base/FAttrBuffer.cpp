/*
 * Defines FAttrBuffer's class record, initialised at compile time so that start-up code can read
 * it in any order.
 */
#include "brimvale/base/FAttrBuffer.h"

namespace Brimvale {

constinit MetaClass FAttrBuffer::classRecord{MetaClass::Listed{}, "FAttrBuffer", &createObject<FAttrBuffer>,
                                             &CmObject::classRecord};

} // namespace Brimvale
