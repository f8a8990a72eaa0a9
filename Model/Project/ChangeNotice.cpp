/*
 * Sets up a coalesced task without delay that hands the sender to the main-turn notices.
 */
#include "Model/Project/ChangeNotice.h"

#include "Model/Project/MainTurnNotices.h"

namespace tonaro {

ChangeNotice::ChangeNotice(MainTurnNotices& notices, platform::QueuePriority priority, const void* sender)
    : post_(priority, [&notices, sender] { notices.changedBy(sender); }, platform::Seconds(0)) {}

} // namespace tonaro
