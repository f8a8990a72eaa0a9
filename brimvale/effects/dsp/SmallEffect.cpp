#include "brimvale/effects/dsp/SmallEffect.h"

#include <algorithm>
#include <cstring>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

void SmallEffect::getParameterName(int64_t index, char* out, size_t outSize) {
    if (out == nullptr || outSize == 0 || index < 0 || index >= parameterCount) return;
    // Indices past the table's rows (a request id without a row) have an empty name.
    const char* name = index < int64_t(table.size()) ? table[size_t(index)].name : "";
    const size_t length = std::min(strnlen(name, SmallEffectParameter::kNameSize - 1), outSize - 1);
    std::memcpy(out, name, length);
    out[length] = '\0';
}

void SmallEffect::applyDefaults() {
    for (const SmallEffectParameter& row : table)
        setParameter(row.id, row.defaultValue);
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
