#include "Model/Project/RegionTemplate.h"

#include <algorithm>

#include "Model/Project/FormatText.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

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
    copy.setName(name_, false);
    copy.setPos(pos_);
    copy.setLength(length_);
    copy.setGain(gain_);
    copy.setMute(mute_);
    copy.setSelected(selected_);
    copy.setAttackTicks(attackTicks_);
    copy.setReleaseTicks(releaseTicks_);
    copy.setFadeInType(fadeInType_);
    copy.setFadeOutType(fadeOutType_);
}

int RegionTemplate::compare(const RegionTemplate& o) const {
    if (pos_ != o.pos_) return pos_ < o.pos_ ? -1 : 1;
    if (length_ != o.length_) return length_ > o.length_ ? -1 : 1;
    return 0;
}

std::string RegionTemplate::describeBaseFields() const {
    return formatText("pos=%u | length=%u | gain=%f | fadein=%u | fadeout=%u | selected=%i | recording=%i", pos_,
                      length_, double(gain_), attackTicks_, releaseTicks_, int(selected_), int(recording()));
}

std::string RegionTemplate::description() const {
    return "<RegionTemplate | " + describeBaseFields() + ">";
}

void RegionTemplate::setName(std::optional<std::string> name, bool notifyUI) {
    if (name_ && name == name_) return;
    name_ = std::move(name);
    if (notifyUI) platform::NotificationCenter::defaultCenter().postAsync("trackContentChanged");
}

void RegionTemplate::setLength(uint32_t length) {
    if (length < kMaxLength) length_ = length;
}

void RegionTemplate::clampAttackRelease() {
    attackTicks_ = std::min(attackTicks_, saturatingDifference(length_, releaseTicks_));
    releaseTicks_ = std::min(releaseTicks_, saturatingDifference(length_, attackTicks_));
}

void RegionTemplate::moveByTicks(int32_t d) {
    pos_ = uint32_t(int64_t(pos_) + std::max<int64_t>(d, -int64_t(pos_)));
}

} // namespace tonaro
