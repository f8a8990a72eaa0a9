/*
 * Builds and tears down a voice pool with one root manager for tests, where a record filled by
 * note() passes to play(), which returns a playing voice at a chosen level or null.
 */
#include "tests/sonvar/core/VoiceTesting.h"

namespace voicetest {

using Sonvar::Voice;
using Sonvar::VoiceManager;
using Sonvar::VoiceStartInfo;

VoiceRig::VoiceRig(int32_t voices) {
    Sonvar::VoiceDataPool::registerVoiceProcessorSize("TestVoiceProcessor", int32_t(sizeof(TestVoiceProcessor)));
    pool = new Sonvar::VoiceDataPool(voices);
    limiter = new Sonvar::VoiceResourceLimiter(*pool);
    notes = new Sonvar::AllocDataPool;
    root = new Sonvar::InstanceVoiceManager(*limiter, *pool, *notes);
    pool->addManager(root);
    pool->commitResize();
    zone = new TestZone;
}

VoiceRig::~VoiceRig() {
    // The tree goes while its root is still registered, and the pool forgets the root before the
    // last references are released.
    root->destroyTree();
    pool->removeManager(root);
    pool->commitResize();
    pool->update();
    root->release();
    notes->release();
    limiter->release();
    pool->release();
    zone->release();
}

VoiceManager* VoiceRig::addLayer(bool independent, VoiceManager* parent) {
    auto* manager = new VoiceManager(independent);
    manager->setParent(parent != nullptr ? parent : root, false);
    // The caller gets a borrowed pointer, since the rig drops its own reference here.
    manager->release();
    return manager;
}

VoiceStartInfo VoiceRig::note(int32_t key, int64_t position, int32_t noteId, float velocity, Sonvar::ZoneProcessor* in) {
    VoiceStartInfo record;
    record.key = key;
    record.startPosition = position;
    // The counter starts at 1, so two calls without an id get 1 and 2; an explicit id, 0 included,
    // leaves it alone.
    record.noteId = noteId >= 0 ? noteId : nextNoteId++;
    record.velocity = velocity;
    record.zone = in != nullptr ? in : zone;
    record.initialState = Voice::kStarting;
    return record;
}

Voice* VoiceRig::play(VoiceManager& manager, VoiceStartInfo record, float level) {
    Voice* voice = manager.allocateVoice(record);
    if (voice == nullptr || !voice->start(record, 0)) return nullptr;
    voice->setState(Voice::kPlaying);
    if (voice->processor() != nullptr) voice->processor()->setLevel(level);
    return voice;
}

void VoiceRig::nextBlock() {
    root->endBlock();
    root->beginBlock();
}

} // namespace voicetest
