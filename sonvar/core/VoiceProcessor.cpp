/*
 * Ties a voice to its zone for the processor's lifetime: construction holds the zone and lists the
 * voice there, destruction undoes both, and later changes are passed on to the voice.
 */
#include "sonvar/core/VoiceProcessor.h"

#include "sonvar/core/Voice.h"
#include "sonvar/voice/ZoneProcessor.h"

namespace Sonvar {

VoiceProcessor::VoiceProcessor(const VoiceStartInfo& record) : voice_(record.voice) {
    if (voice_ == nullptr || record.zone == nullptr) return;
    zone_ = record.zone;
    zone_->retain();
    zone_->voices().pushBack(voice_);
}

VoiceProcessor::~VoiceProcessor() {
    if (zone_ == nullptr) return;
    // The list belongs to the zone, so the voice leaves it before the release, which may free the
    // zone.
    zone_->voices().remove(voice_);
    zone_->release();
}

void VoiceProcessor::restart(const VoiceStartInfo& record, int32_t /*startArg*/) {
    if (voice_ == nullptr) return;
    voice_->setKey(record.key);
    if (zone_ != nullptr) zone_->voices().moveToBack(voice_);
}

void VoiceProcessor::setVelocity(double velocity) {
    if (voice_ != nullptr) voice_->setVelocity(velocity);
}

void VoiceProcessor::setKey(int32_t key) {
    if (voice_ != nullptr) voice_->setKey(key);
}

void VoiceProcessor::setStartPosition(int64_t position) {
    if (voice_ != nullptr) voice_->setStartPosition(position);
}

} // namespace Sonvar
