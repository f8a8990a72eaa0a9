#pragma once
// What a read of a file into the song holds open while it runs.

#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "platform/LaterPostBatch.h"

namespace tonaro {

/** While a file is read into the song (one thread): the new tracks' buses are sorted once and
    the later notices posted once each, when the read ends. */
struct SongReadBatch {
    SNRouter::BusBatch buses{Sonnery::sharedInstance().router()};
    platform::LaterPostBatch notices;
};

} // namespace tonaro
