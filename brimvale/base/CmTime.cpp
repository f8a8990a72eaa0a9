/*
 * Registers CmTime with CmObject's record as parent and answers queries for ITime's id itself,
 * passing other ids to CmObject.
 */
#include "brimvale/base/CmTime.h"

namespace Brimvale {

constinit MetaClass CmTime::classRecord{MetaClass::Listed{}, "CmTime", &createObject<CmTime>,
                                        &CmObject::classRecord};

tresult CmTime::findInterface(const FUID& iid, void** obj) {
    if (iid == ITime::iid) return answerInterface(static_cast<ITime*>(this), obj);
    return CmObject::findInterface(iid, obj);
}

} // namespace Brimvale
