#include "brimvale/base/IDSet.h"

namespace Brimvale {

IDSet::IDSet(int32_t firstId, uint32_t size) : BitSet(size), firstId_(firstId), initialSize_(int32_t(size)) {}

} // namespace Brimvale
