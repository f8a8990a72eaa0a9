/*
 * Looks up parameter rows by index, id or name with linear scans, and converts values using the
 * range of the row found. The conversions go through descriptorOf and so through indexOfId, which
 * gives them the same choice of row.
 */
#include "brimvale/sdk/pluginset/ParameterInfoAccessor.h"

#include <cstring>

namespace Brimvale::Param::inline BRIMVALE_SIDE {

double ParameterInfoAccessor::normalize(uint32_t id, double plain) {
    const ParameterDescriptor* d = descriptorOf(id);
    // On a range of -60 to 12, plain -24 gives 36 / 72 = 0.5.
    return d != nullptr ? (plain - d->minimum) / (d->maximum - d->minimum) : 0.0;
}

double ParameterInfoAccessor::denormalize(uint32_t id, double normalized) {
    const ParameterDescriptor* d = descriptorOf(id);
    return d != nullptr ? d->minimum + normalized * (d->maximum - d->minimum) : 0.0;
}

int32_t ParameterInfoAccessor::idAt(int32_t index) {
    const ParameterDescriptor* d = descriptorAt(index);
    // A result of 0 is ambiguous when the table also has a row with id 0.
    return d != nullptr ? int32_t(d->id) : 0;
}

tresult ParameterInfoAccessor::indexOfId(uint32_t id, int32_t& index) {
    // With duplicate ids the first row wins; on a miss the caller's index is left unchanged.
    for (int32_t i = 0; i < count_; ++i) {
        if (table_[i].id == id) {
            index = i;
            return kResultOk;
        }
    }
    return kResultFalse;
}

const ParameterDescriptor* ParameterInfoAccessor::descriptorAt(int32_t index) {
    return index >= 0 && index < count_ ? &table_[index] : nullptr;
}

const ParameterDescriptor* ParameterInfoAccessor::descriptorOf(uint32_t id) {
    int32_t index = 0;
    return indexOfId(id, index) == kResultOk ? &table_[index] : nullptr;
}

tresult ParameterInfoAccessor::findIdByName(const char* name, uint32_t& id) const {
    if (name == nullptr) return kResultFalse;
    for (int32_t i = 0; i < count_; ++i) {
        // The length limit stops the comparison at the end of a name that fills its whole array
        // without a terminator.
        if (std::strncmp(table_[i].name, name, ParameterDescriptor::kTextBytes) == 0) {
            id = table_[i].id;
            return kResultOk;
        }
    }
    return kResultFalse;
}

} // namespace Brimvale::Param::inline BRIMVALE_SIDE
