/*
 * Runs a set of zones with their own voice manager, nested under the slot's. commitChanges hooks
 * that manager into the slot's tree, while process decides per block whether to relink, skip or
 * play. For the length of process the shared block context points at this program's voice manager
 * and key set, and the caller's values are put back before it returns. endBlock follows only the
 * blocks that really ran.
 */
#include "sonvar/core/ProgramProcessor.h"

#include "sonvar/core/EventList.h"
#include "sonvar/core/LinkContext.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/core/VoiceManager.h"
#include "sonvar/core/VoiceManagerComponent.h"
#include "sonvar/registry/VoiceParameterTables.h"
#include "sonvar/voice/NoteEvents.h"
#include "sonvar/voice/ZoneManager.h"

namespace Sonvar {

using Brimvale::Kmx::Event;

ProgramProcessor::ProgramProcessor() : manager_(new ZoneManager), voiceManager_(new VoiceManager(true)) {
    manager_->setOwner(this);
    setZoneManager(manager_);
    // The qualified call goes straight to the layer. This parameter is pinned at 1:
    // setParameterValue replaces whatever value arrives for it.
    LayerProcessor::setParameterValue(kZavuvuvaManagement, 1.0);
}

ProgramProcessor::~ProgramProcessor() {
    manager_->beginTeardown(); // the tree's parents may be gone already
    // The base outlives this destructor body, so it must let go of the zone manager before that is
    // deleted below.
    setZoneManager(nullptr);
    // While linked, the slot's tree is walked by the audio thread: it takes the manager out.
    if (voiceManager_->parent() != nullptr) voiceManager_->deferDetach();
    // The voice manager is reference counted and only this program's reference goes here; the zone
    // manager is owned outright and deleted.
    voiceManager_->release();
    delete manager_;
}

Brimvale::tresult ProgramProcessor::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == iid) return answerInterface(this, obj);
    return LayerProcessor::findInterface(asked, obj);
}

void ProgramProcessor::attachToSlot(SlotProcessor* slot, VoiceManager* slotManager) {
    slot_ = slot;
    // Only publishes the pointer; the linking itself happens in commitChanges, whose acquire load
    // pairs with this store.
    slotManager_.store(slotManager, std::memory_order_release);
}

bool ProgramProcessor::hasVoices() const {
    return voiceManager_->getVoiceCount() > 0;
}

void ProgramProcessor::setParameterValue(int32_t parameterId, double value) {
    // The upper 16 bits of an id select the group, the lower 16 the parameter: 0x50002 is
    // parameter 2 of group 5. Ids of the voice manager's group do not reach the layer.
    if ((parameterId >> 16) == kVoiceManagerGroup) {
        applyVoiceManagerParameter(parameterId & 0xFFFF, value);
        return;
    }
    LayerProcessor::setParameterValue(parameterId, parameterId == kZavuvuvaManagement ? 1.0 : value);
}

void ProgramProcessor::applyVoiceManagerParameter(int32_t id, double value) {
    // The cast drops any fraction, so a plain value of 7.9 becomes 7. Ids without a case below are
    // ignored.
    const auto plain = int32_t(voiceManagerParameterTable().toPlain(id, value));
    switch (id) {
    case VoiceManagerComponent::kPolyphony: voiceManager_->setPolyphony(plain); break;
    case VoiceManagerComponent::kVoiceMode: voiceManager_->setVoiceModeStealer(plain); break;
    case VoiceManagerComponent::kTriggerMode: voiceManager_->setTriggerMode(plain); break;
    case VoiceManagerComponent::kProtectedNotes: voiceManager_->setProtectedNotes(plain); break;
    default: break;
    }
}

int32_t ProgramProcessor::setupLinks(LinkContext& link) {
    for (int32_t& counter : holdCounters_) counter = 0;
    return LayerProcessor::setupLinks(link);
}

void ProgramProcessor::commitChanges() {
    VoiceManager* const slotManager = slotManager_.load(std::memory_order_acquire);
    // Comparing the parents makes repeated commits harmless: the link is made once, and again only
    // if the slot's manager changes. Without a slot manager the present parent stays.
    if (slotManager != nullptr && voiceManager_->parent() != slotManager)
        voiceManager_->setParent(slotManager, true);
    ModuleProcessor::commitChanges(); // the layer's own commit runs inside the relink
}

void ProgramProcessor::prepareBlock(BlockContext& context) {
    manager_->removeFlagged(context);
    LayerProcessor::prepareBlock(context);
}

void ProgramProcessor::relink(BlockContext& context) {
    // The lists are emptied first because setupLinks below fills them anew. The rebuild and update
    // flags fall only at the end, once the links stand.
    manager_->clearLists();
    LayerProcessor::commitChanges();
    LinkContext link;
    link.inputEvents = static_cast<EventList*>(context.processData.inputEvents);
    link.voiceManager = voiceManager_;
    if (context.slotProcessor != nullptr) link.monitor = context.slotProcessor->monitor();
    setupLinks(link);
    manager_->clearRebuild();
    update_ = false;
    forceRefresh_ = false;
}

void ProgramProcessor::handleResets(BlockContext& context) {
    auto* events = static_cast<EventList*>(context.processData.inputEvents);
    const int32_t count = events != nullptr ? events->eventCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        const Event* event = events->eventAt(i);
        if (event == nullptr || event->type != NoteEvents::kController) continue;
        const int32_t number = NoteEvents::controllerNumber(*event);
        // In MIDI, controller 120 is All Sound Off and 123 is All Notes Off. Each one in the block
        // is handled in order, so with both present lastReset_ keeps the later one.
        if (number != 120 && number != 123) continue;
        const bool sound = number == 120;
        voiceManager_->releaseAllSustained(sound);
        manager_->reset(sound ? 1 : 0);
        lastReset_ = sound ? 1 : 0;
        for (int32_t& state : noteTable_) state = 0;
    }
}

int32_t ProgramProcessor::process(BlockContext& context) {
    if (isFinished()) return 0;
    // The manager's change mark is consumed here but lives on in update_, which only relink
    // clears. A change that arrives during a release is therefore not lost; it waits until
    // relinking is allowed.
    if (manager_->isChanged() || manager_->needsRebuild()) {
        manager_->clearChanged();
        update_ = true;
    }
    // With nothing to relink and no busy zone the block is skipped, and ran_ makes endBlock skip
    // it too.
    if (!update_ && !manager_->isBusy()) {
        ran_ = false;
        return 0;
    }
    ran_ = true;
    VoiceManager* const outerManager = context.voiceManager;
    BlockTuning* const outerTuning = context.tuning;
    voiceManager_->setPolyphonyCap(context.polyphony);
    // Flips between the two key sets, 0, 1, 0 and so on, so the previous block's set stays intact
    // while this one is filled.
    noteBuffer_ ^= 1;
    noteBuffers_[noteBuffer_].reset();
    // A releasing program keeps its old links so that its tails play out undisturbed, unless a
    // refresh is forced.
    if (update_ && (!isReleasing() || forceRefresh_)) relink(context);
    applyOwnParameterChanges(context);
    handleResets(context);
    const bool retrigger = voiceManager_->isRetriggerInTree(false, true);
    const bool mono = voiceManager_->isMonoInTree(false, true);
    manager_->setModeFlags((mono ? ZoneManager::kMonoMode : 0) | (retrigger ? ZoneManager::kRetriggerMode : 0));
    // Zones find their voice manager through the context, so the swap has to precede
    // prepareContext and the zones' process call.
    context.voiceManager = voiceManager_;
    Brimvale::Kmx::ProcessData& data = context.processData;
    Brimvale::Kmx::BusBuffers* const outputs = data.outputs;
    const int32_t outputCount = data.numOutputs;
    prepareContext(context, 0);
    // Zones play into their linked busses; the program's busses mix into the slot's outputs.
    data.outputs = outputs;
    data.numOutputs = outputCount;
    std::bitset<kKeys>* const outerRelease = context.releaseKeys;
    std::bitset<kKeys>& released = noteBuffers_[noteBuffer_];
    // The zones report released keys into this set. The caller's pointer is put back right after,
    // before the keys are evaluated.
    context.releaseKeys = &released;
    manager_->process(context);
    context.releaseKeys = outerRelease;
    // Keys a pedal kept sounding: one voice of each stays, chosen by the voice manager's sustain
    // mode ("Hold Last" where no manager has one).
    if (released.any()) {
        constexpr int32_t kHoldLast = 1;
        for (int32_t key = 0; key < kKeys; ++key)
            if (released.test(size_t(key))) voiceManager_->applySustainMode(key, kHoldLast, false, 0, 0.0f);
    }
    context.voiceManager = outerManager;
    context.tuning = outerTuning;
    markProcessed(context);
    return 0;
}

void ProgramProcessor::endBlock(BlockContext& context) {
    // Without this test a skipped block would be post-processed although no zone had run in it.
    if (!ran_) return;
    manager_->postProcess(context);
    LayerProcessor::endBlock(context);
}

} // namespace Sonvar
