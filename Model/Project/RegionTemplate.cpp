/*
 * Holds the shared state of a timeline region and the edits that keep it in range. Both copy
 * methods go through copyBaseFieldsTo, which writes through the setters, so a derived kind's
 * setLength and setSelected overrides run on the copy too.
 */
#include "Model/Project/RegionTemplate.h"

#include <algorithm>

#include "Model/Project/FormatText.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

// Plain unsigned subtraction would wrap to a huge value here, and the min in clampAttackRelease
// would then limit nothing.
uint32_t saturatingDifference(uint32_t a, uint32_t b) {
    return a > b ? a - b : 0;
}

} // namespace

std::shared_ptr<RegionTemplate> RegionTemplate::shallowCopy() const {
    auto copy = std::make_shared<RegionTemplate>();
    copyBaseFieldsTo(*copy);
    return copy;
}

std::shared_ptr<RegionTemplate> RegionTemplate::deepCopy() const {
    return shallowCopy();
}

void RegionTemplate::copyBaseFieldsTo(RegionTemplate& copy) const {
    copy.setName(name(), false);
    copy.setPos(pos());
    copy.setLength(length());
    copy.setGain(gain_);
    copy.setMute(mute_);
    copy.setSelected(selected());
    copy.setAttackTicks(attackTicks_);
    copy.setReleaseTicks(releaseTicks_);
    copy.setFadeInType(fadeInType_);
    copy.setFadeOutType(fadeOutType_);
}

// 0 means equal start and length, not the same region.
int RegionTemplate::compare(const RegionTemplate& o) const {
    const uint32_t p = pos(), op = o.pos(), l = length(), ol = o.length();
    if (p != op) return p < op ? -1 : 1;
    if (l != ol) return l > ol ? -1 : 1;
    return 0;
}

std::string RegionTemplate::describeBaseFields() const {
    return formatText("pos=%u | length=%u | gain=%f | fadein=%u | fadeout=%u | selected=%i | recording=%i",
                      pos(), length(), double(gain_), attackTicks_, releaseTicks_, int(selected()),
                      int(recording()));
}

std::string RegionTemplate::description() const {
    return "<RegionTemplate | " + describeBaseFields() + ">";
}

std::optional<std::string> RegionTemplate::name() const {
    std::lock_guard guard(nameLock_);
    return name_;
}

void RegionTemplate::setName(std::optional<std::string> name, bool notifyUI) {
    {
        // The lock covers only the comparison and the swap; the notice is posted after it is
        // released.
        std::lock_guard guard(nameLock_);
        if (name_ && name == name_) return;
        name_ = std::move(name);
    }
    if (notifyUI) platform::NotificationCenter::defaultCenter().postAsync("trackContentChanged");
}

void RegionTemplate::setLength(uint32_t length) {
    if (length < kMaxLength) length_.store(length, std::memory_order_relaxed);
}

// Attack gives way first: with length 100, attack 80 and release 50 become 50 and 50; a release of
// 120 leaves 0 and 100.
void RegionTemplate::clampAttackRelease() {
    const uint32_t l = length();
    attackTicks_ = std::min(attackTicks_, saturatingDifference(l, releaseTicks_));
    releaseTicks_ = std::min(releaseTicks_, saturatingDifference(l, attackTicks_));
}

void RegionTemplate::moveByTicks(int32_t d) {
    // Signed 64 bits hold any position and its negation: from 10, a move of -25 is cut to -10 and
    // ends at 0.
    const int64_t p = pos();
    setPos(uint32_t(p + std::max<int64_t>(d, -p)));
}

} // namespace tonaro
