#include "Sonnery/Sound/SNSoundCache.h"

namespace tonaro {
namespace {

bool isNeutral(const SNStretchParams& p) {
    return (p.pitch == 0 || p.pitch == 1) && (p.stretch == 0 || p.stretch == 1);
}

} // namespace

SNSoundCache::SNSoundCache(SNSound* sound, uint64_t pos, const SNStretchParams* params)
    : sound_(sound), position_(pos), readPageStartFrame_(pos), lastReadFrame_(pos) {
    if (areElastiqueParamsEnabled(params)) elastiqueParams_ = *params;
}

bool SNSoundCache::areElastiqueParamsEnabled(const SNStretchParams* p) {
    if (!p) return false;
    if (p->stretch != 1) return p->stretch != 0 && p->pitch != 0;
    return p->pitch != 1 && p->pitch != 0;
}

bool SNSoundCache::areElastiqueParamPtrs(const SNStretchParams* a, const SNStretchParams* b) {
    if (!a && !b) return true;
    if (!a || !b) {
        const SNStretchParams* given = a ? a : b;
        return given->pitch == 1 && given->stretch == 1;
    }
    if (isNeutral(*a) && isNeutral(*b)) return true;
    if (a->pitch != b->pitch || a->stretch != b->stretch || a->algo != b->algo) return false;
    if (a->pitch == 1 || a->algo != 0) return true;
    return a->formantShift == b->formantShift && a->formantOrder == b->formantOrder;
}

bool SNSoundCache::areElastiqueParamsEqualTo(const SNStretchParams* params) const {
    return areElastiqueParamPtrs(&elastiqueParams_, params);
}

void SNSoundCache::setPosition(uint64_t frame) {
    if (frame == position()) return;
    position_.store(frame, std::memory_order_release);
    if (allowFilling()) moveTo(frame);
}

void SNSoundCache::invalidateSound() {
    sound_.store(nullptr, std::memory_order_release);
}

bool SNSoundCache::precache() {
    if (!sound_.load(std::memory_order_acquire)) return false;
    moveTo(position());
    return true;
}

void SNSoundCache::jumpToPos(uint64_t frame) {
    moveTo(frame);
}

bool SNSoundCache::fillNextPage() {
    return false;
}

void SNSoundCache::clear() {
    moveTo(position());
}

void SNSoundCache::resetElastique() {}

void SNSoundCache::freeUnusedMem() {}

void SNSoundCache::moveTo(uint64_t frame) {
    readPageStartFrame_.store(frame, std::memory_order_release);
    lastReadFrame_.store(frame, std::memory_order_release);
}

} // namespace tonaro
