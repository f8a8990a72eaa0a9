#include "brimvale/base/StringObject.h"

namespace Brimvale {

tresult StringObject::findInterface(const FUID& iid, void** obj) {
    if (iid == IStringResult::iid) return answerInterface(static_cast<IStringResult*>(this), obj);
    if (iid == IString::iid) return answerInterface(static_cast<IString*>(this), obj);
    return FObject::findInterface(iid, obj);
}

} // namespace Brimvale
