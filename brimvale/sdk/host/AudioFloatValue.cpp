/*
 * Answers the float-value interface itself and passes every other interface id to AudioValue.
 */
#include "brimvale/sdk/host/AudioFloatValue.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

tresult AudioFloatValue::findInterface(const FUID& iid, void** obj) {
    if (iid == Binding::IFloatValue::iid) return answerInterface(static_cast<Binding::IFloatValue*>(this), obj);
    return AudioValue::findInterface(iid, obj);
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
