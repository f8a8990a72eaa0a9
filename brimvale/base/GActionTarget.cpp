#include "brimvale/base/GActionTarget.h"

namespace Brimvale {

tresult GActionTarget::findInterface(const FUID& iid, void** obj) {
    if (iid == IActionTarget::iid) return answerInterface(static_cast<IActionTarget*>(this), obj);
    return CmObject::findInterface(iid, obj);
}

} // namespace Brimvale
