/*
 * Fills each new user-arpeggio value with UsrArpData::kDefaultSteps default steps before the
 * caller receives it.
 */
#include "sonvar/registry/ParameterTypeUsrArpDataVintarro.h"

namespace Sonvar {

Brimvale::Binding::Value* ParameterTypeUsrArpDataVintarro::createValue() {
    auto* value = new UsrArpDataValue;
    value->content().steps().assign(size_t(UsrArpData::kDefaultSteps), UserStep{});
    return value;
}

} // namespace Sonvar
