/*
 * Answers queries for the data-value interface from the save-data base, passes other queries to
 * the binding value, and announces a change only after the bytes were read.
 */
#include "sonvar/assignments/RAMSaveDataValue.h"

namespace Sonvar {

Brimvale::tresult RAMSaveDataValue::findInterface(const Brimvale::FUID& id, void** obj) {
    if (id == UDataValueBase::iid) return answerInterface(static_cast<UDataValueBase*>(this), obj);
    return Value::findInterface(id, obj);
}

bool RAMSaveDataValue::readFromStream(Brimvale::IBStream* stream) {
    if (!RAMSaveData::readFromStream(stream)) return false;
    changed(kValueChanged);
    return true;
}

} // namespace Sonvar
