/*
 * Defines the class record that names CmDate and its creating function.
 */
#include "brimvale/base/CmDate.h"

namespace Brimvale {

constinit MetaClass CmDate::classRecord{MetaClass::Listed{}, "CmDate", &createObject<CmDate>,
                                        &CmObject::classRecord};

} // namespace Brimvale
