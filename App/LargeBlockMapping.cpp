#include "App/LargeBlockMapping.h"

#include <malloc.h>

namespace tonaro {

bool LargeBlockMapping::keepLargeBlocksMapped() {
    // A threshold set by hand is never raised again.
    return mallopt(M_MMAP_THRESHOLD, int(kMappedFrom)) == 1;
}

} // namespace tonaro
