/*
 * Loads the audio units of a project one after another. Records wait in two queues;
 * initAUsAfterLoading starts the run, initNextAU takes one record, and the restore methods put a
 * node into its effect or track. A step ends when SNAudioUnitExtConnected or
 * SNAudioUnitExtConnectionFailed runs, and the next begins until finalizeAudioUnitLoading closes
 * the run. lock_ guards the state of the run and is recursive because these methods call each
 * other while holding it; the queue locks are taken inside it, never the other way round. A
 * separate cache keeps live nodes for a reload.
 */
#include "Model/Project/AudioUnitLoader.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "Model/Audio/AudioController.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioUnitToLoad.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Input/SNAudioUnitStateArchive.h"
#include "Sonnery/Sonnery.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "hostrel/host/PluginStartMarks.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"
#include "platform/Thread.h"

namespace tonaro {

using platform::L;

namespace {

// Fills a pattern in a single pass, so a plug-in name that itself contains "%u" is copied as it
// is. "%@ (%u of %u)..." with "Synth", 2 and 5 gives "Synth (2 of 5)...".
std::string format(const std::string& pattern, const std::string& text, unsigned a = 0, unsigned b = 0) {
    // The patterns hold one "%@" followed by at most two "%u".
    std::string out;
    unsigned numbers[2] = {a, b};
    int next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 2, "%@") == 0) {
            out += text;
            ++i;
        } else if (pattern.compare(i, 2, "%u") == 0 && next < 2) {
            // The numbers are used in order; a third "%u" would fail the test on next and stay in
            // the text.
            out += std::to_string(numbers[next++]);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

void showAlert(const std::string& title, const std::string& text) {
    PopupContent content;
    content.title = title;
    content.text = text;
    content.icon = "popup_icon_error";
    content.hasOkBtn = true;
    content.okButtonText = L("OK");
    // Callers hold lock_, so the message is handed to a queue instead of being shown from here.
    // The block owns its copy of the content.
    platform::DispatchQueue::global().async([content] { PopupPresenter::shared().showMessage(content, false); });
}

/** A text with "%u" for the count, then "%@" for the plural ending. */
std::string countedText(std::string text, uint32_t count) {
    // The count is put in here, which leaves only "%@" for format: a count of 1 removes it, any
    // other count, 0 included, puts in the plural ending.
    const std::size_t at = text.find("%u");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
    return format(text, count == 1 ? std::string() : L("s"));
}

// Null counts as not frozen, which covers an effect for which the song finds no track.
bool isFrozen(const TrackTemplate* track) { return track && track->frozenByTrack(); }

} // namespace

AudioUnitLoader& AudioUnitLoader::sharedInstance() {
    static AudioUnitLoader* instance = new AudioUnitLoader(); // lives for the process
    return *instance;
}

AudioUnitLoader::AudioUnitLoader() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Passes the address of the notice: SNAudioUnitExtConnected takes a null pointer as the
    // loader's own order to end the step, so a real notice must never arrive as null.
    connectedToken_ = center.observe("SNAudioUnitExtConnected", nullptr,
                                     [this](const platform::Notification& n) { SNAudioUnitExtConnected(&n); });
    failedToken_ = center.observe("SNAudioUnitExtConnectionFailed", nullptr,
                                  [this](const platform::Notification& n) { SNAudioUnitExtConnectionFailed(n); });
}

AudioUnitLoader::~AudioUnitLoader() = default;

SNAudioUnitExt* AudioUnitLoader::host() {
    // Does not create the audio root just to ask for its host. The result is null until the root
    // exists, and callers have to check it.
    Sonnery* root = Sonnery::instanceIfCreated();
    return root ? root->audioUnitExt() : nullptr;
}

// A song set on the loader goes before that of the shared project.
Song* AudioUnitLoader::song() const { return song_ ? song_ : &Project::sharedInstance().song(); }

// Queueing

void AudioUnitLoader::add(Queue& queue, std::mutex& lock, RecordPtr record, uint32_t blueprintId) {
    // A null record is dropped here, so the code that takes records out can use them without a
    // test.
    if (!record) return;
    std::lock_guard<std::mutex> guard(lock);
    // Records are grouped by the decimal text of their blueprint id; areAllAUsToLoadCached
    // compares with the same text, so both must change together.
    queue[std::to_string(blueprintId)].push_back(std::move(record));
}

uint32_t AudioUnitLoader::count(const Queue& queue, std::mutex& lock) {
    std::lock_guard<std::mutex> guard(lock);
    uint32_t n = 0;
    for (const auto& [key, records] : queue) n += uint32_t(records.size());
    return n;
}

void AudioUnitLoader::addAudioUnitEffectToInit(RecordPtr record, uint32_t blueprintId) {
    add(auEffectsToInit_, effectsLock_, std::move(record), blueprintId);
}

void AudioUnitLoader::addAudioUnitInstrToInit(RecordPtr record, uint32_t blueprintId) {
    add(auInstrToInit_, instrLock_, std::move(record), blueprintId);
}

uint32_t AudioUnitLoader::countOfAudioUnitsToInit() const {
    // The two locks are taken one after the other, so a record added in between may or may not be
    // counted. initNextAU counts anew for each step.
    return count(auEffectsToInit_, effectsLock_) + count(auInstrToInit_, instrLock_);
}

AudioUnitLoader::RecordPtr AudioUnitLoader::getNextAUEffectToInit() {
    std::lock_guard<std::mutex> guard(effectsLock_);
    if (auEffectsToInit_.empty()) return nullptr;
    auto first = auEffectsToInit_.begin();
    // front() is valid because a key never stays with an empty list: add creates it together with
    // a record, and both takers erase it with its last one.
    RecordPtr record = first->second.front();
    first->second.erase(first->second.begin());
    if (first->second.empty()) auEffectsToInit_.erase(first);
    return record;
}

// Takes the record with the lowest slot across all blueprint ids, so a record in slot 0 goes
// before one in slot 2 whatever their keys are. On a tie the first one found stays. Records whose
// slot is kNoSlot or higher are passed over and remain queued.
AudioUnitLoader::RecordPtr AudioUnitLoader::getNextAUInstrToInit() {
    std::lock_guard<std::mutex> guard(instrLock_);
    Queue::iterator bestKey = auInstrToInit_.end();
    std::size_t bestIndex = 0;
    for (auto it = auInstrToInit_.begin(); it != auInstrToInit_.end(); ++it) {
        for (std::size_t i = 0; i < it->second.size(); ++i) {
            const uint8_t slot = it->second[i]->slot();
            if (slot < kNoSlot && (bestKey == auInstrToInit_.end() || slot < bestKey->second[bestIndex]->slot())) {
                bestKey = it;
                bestIndex = i;
            }
        }
    }
    if (bestKey == auInstrToInit_.end()) return nullptr;
    // Taken even with id 0: the step counts it done instead of finding it again for ever.
    RecordPtr record = bestKey->second[bestIndex];
    bestKey->second.erase(bestKey->second.begin() + std::ptrdiff_t(bestIndex));
    if (bestKey->second.empty()) auInstrToInit_.erase(bestKey);
    return record;
}

// Running

void AudioUnitLoader::initAUsAfterLoading() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // reset does nothing while the host forbids disconnecting, so this has to be allowed before
    // the run starts.
    if (SNAudioUnitExt* h = host()) h->setAllowDisconnecting(true);
    // Zero makes initNextAU treat its first step as a new batch, with a new total and, where
    // needed, a new popup.
    ausToLoad_ = 0;
    initNextAU();
}

bool AudioUnitLoader::isLoading() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Counts the units still to finish, the one in progress included. Records that were only
    // queued do not count until initNextAU has run.
    return auInitializeCount_ > 0;
}

void AudioUnitLoader::waitUntilLoadingIsComplete() {
    // Gives up after kWaitSteps sleeps without telling the caller, who can ask isLoading. It must
    // not be called with lock_ held: the notices that end a step need that lock and could not get
    // it from another thread.
    for (int i = 0; i < kWaitSteps && isLoading(); ++i) platform::Thread::sleepFor(kWaitStep);
}

void AudioUnitLoader::reset() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    SNAudioUnitExt* h = host();
    // While the host forbids disconnecting, the queues, the counters and the cache all stay as
    // they are.
    if (h && !h->allowDisconnecting()) return;
    auInitializeCount_ = 0;
    auNotFound_ = false;
    // With no record in progress and no expected id, a late notice of the dropped unit no longer
    // matches anything.
    auInitializing_.reset();
    expectedUniqueId_ = 0;
    {
        std::lock_guard<std::mutex> effects(effectsLock_);
        auEffectsToInit_.clear();
    }
    {
        std::lock_guard<std::mutex> instr(instrLock_);
        auInstrToInit_.clear();
    }
    clearCachedAudioUnits();
}

void AudioUnitLoader::showProgressPopup() {
    PopupContent content;
    content.title = L("Loading Plugins");
    content.icon = "popup_icon_progress";
    content.cancelBlock = [this] {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        // Asks for a new popup in the next step, since cancelling ends this one while the batch
        // may go on.
        makeNewPopup_ = true;
        SNAudioUnitExtConnected(nullptr); // skip the unit in progress
    };
    const uint32_t total = batchTotal_, remaining = auInitializeCount_;
    popup_ = PopupPresenter::shared().showProgress(
        content, [total, remaining] { return total ? float(total - remaining + 1) / float(total) : 1.0f; }, true);
    if (popupPause_ > 0) platform::Thread::sleepFor(popupPause_);
}

void AudioUnitLoader::updateProgressText(const NodePtr& blueprint) {
    const std::string name = blueprint ? blueprint->name() : L("Audio Unit");
    // The unit in progress is still part of auInitializeCount_, hence the + 1: with a batch of 3
    // and 3 left it reads "1 of 3", with 2 left "2 of 3".
    const std::string text = format(L("%@ (%u of %u)..."), name, batchTotal_ - auInitializeCount_ + 1, batchTotal_);
    if (popup_) popup_->setText(text);
    // The observer gets the text even when no popup is open, as in a run served from the cache.
    if (progressObserver_) progressObserver_(text);
}

// Runs one step of the queue. It either waits for the notice of the unit it started or ends the
// step itself, which leads back into this method for the next record.
void AudioUnitLoader::initNextAU() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Counted from the queues and not carried over, so records added during the run are included.
    auInitializeCount_ = countOfAudioUnitsToInit();
    if (auInitializeCount_ == 0) {
        finalizeAudioUnitLoading();
        return;
    }
    // Stays in force over all steps; finalizeAudioUnitLoading lifts it, so each way out of the run
    // has to pass through there.
    if (Sonnery* root = Sonnery::instanceIfCreated()) root->setResumePrevented(true);
    // Marks this step, so that the delayed task below can tell whether its unit is still the
    // current one.
    const uint32_t generation = ++generation_;
    // Reads the wish for a new popup and clears it at once, so that it holds for one step only.
    const bool newPopup = std::exchange(makeNewPopup_, false);
    const bool newBatch = ausToLoad_ == 0;
    if (newBatch) ausToLoad_ = batchTotal_ = auInitializeCount_;
    // Has to be asked before a record is taken below, because the comparison covers only what is
    // still in the queues.
    if ((newBatch || newPopup) && !areAllAUsToLoadCached()) showProgressPopup();

    RecordPtr record = getNextAUEffectToInit();
    // Effects go first; the other queue gets its turn when no effect with a target comes out.
    if (!record || !record->hasTarget()) record = getNextAUInstrToInit();
    if (!record || !record->hasTarget()) {
        // Nothing that can be taken is left: count the rest done rather than stall idle.
        reset();
        finalizeAudioUnitLoading();
        return;
    }
    auInitializing_ = record;
    expectedUniqueId_ = 0;
    // Id 0 names no blueprint, so there is nothing to restore and the step ends at once.
    if (record->blueprintId() == 0) {
        SNAudioUnitExtConnected(nullptr);
        return;
    }
    SNAudioUnitExt* h = host();
    NodePtr blueprint = h ? h->getBlueprintNodeWithId(record->blueprintId()) : nullptr;
    // A missing host counts as a plug-in not found too. The restore below still runs and leaves a
    // placeholder that holds the saved state.
    if (!blueprint) {
        auNotFound_ = true;
        ++auNotFoundCount_;
    }
    updateProgressText(blueprint);
    // A damaged state is left to the node, which keeps the saved bytes for the project's saves
    // until the user changes the unit; the unit starts at its defaults and the user hears of it
    // at the end of the run.
    const std::vector<uint8_t>& state = record->stateToLoad();
    // An empty state is not damage, and the state of a unit without a blueprint is not examined,
    // as that unit is reported as not found.
    if (blueprint && !state.empty() && !SNAudioUnitStateArchive::unarchive(state)) ++unreadableStateCount_;
    bool noticeExpected = false;
    try {
        // True means that a unit is starting and its notice will end the step. After an exception
        // the value is still false, so the last line of this method moves the queue on.
        noticeExpected = restoreIntoTarget(*record, blueprint);
    } catch (const std::exception& e) {
        // The unit stays unloaded; the queue goes on, and its end closes the popup.
        std::fprintf(stderr, "audio unit loading: restoring %s failed: %s\n", record->name().c_str(), e.what());
    }
    if (noticeExpected)
        if (NodePtr node = nodeOfRecord(*record)) expectedUniqueId_ = node->uniqueId();
    if (ausToLoad_ > 0) --ausToLoad_;
    platform::DispatchQueue::global(platform::QueuePriority::Low)
        .after(platform::Seconds(kSkipOfferDelay), [this, generation, alive = std::weak_ptr<char>(alive_)] {
            // The weak pointer comes first: with the loader gone, neither lock_ nor any other
            // member may be touched. A changed generation means that a later step owns the popup
            // by now.
            const auto keep = alive.lock();
            if (!keep) return;
            std::lock_guard<std::recursive_mutex> g(lock_);
            if (generation_ == generation) makeAudioUnitLoadingPopupClosable();
        });
    // Without a notice to wait for, or an id to recognise it by, nothing else would end this step.
    // It has to stay the last statement, because it may run the following steps before it returns.
    if (!noticeExpected || expectedUniqueId_ == 0) SNAudioUnitExtConnected(nullptr);
}

// Restoring

bool AudioUnitLoader::restoreIntoTarget(AudioUnitToLoad& record, const NodePtr& blueprint) {
    // get_if gives null when the target is of another kind, and the second test rules out an empty
    // pointer. If neither kind fits, false ends the step without a restore.
    if (auto* effect = std::get_if<std::shared_ptr<SNEffectAU>>(&record.target()); effect && *effect) {
        if (!blueprint) {
            restoreMissing(record);
            return false;
        }
        return restoreInsert(**effect, record, blueprint);
    }
    if (auto* track = std::get_if<std::shared_ptr<MidiTrack>>(&record.target()); track && *track) {
        if (!blueprint) {
            restoreMissing(record);
            return false;
        }
        return record.isMidiEffect() ? restoreMidiEffect(**track, record, blueprint)
                                     : restoreInstrument(*track, record, blueprint);
    }
    return false;
}

// Connects a node for the insert and hands it the saved state. The result is true only if a unit
// was started; a frozen track or a failed connection gives false, and then no notice is awaited.
bool AudioUnitLoader::restoreInsert(SNEffectAU& effect, AudioUnitToLoad& record, const NodePtr& blueprint) {
    SNAudioUnitExt* h = host();
    NodePtr node = h ? h->connectNode(blueprint) : nullptr;
    if (!node) return false;
    effect.setNode(node);
    // The node records and keeps the user's changes under the insert's place.
    EffectMediator::updateAutomationTargetIdOfEffect(&effect);
    bool instantiated = false;
    // The lookup goes by the effect itself, as the record of an insert does not name its track.
    if (isFrozen(song()->getTrackWithInsertEffect(&effect).get())) {
        h->disconnectNode(node); // a frozen track needs no unit
    } else {
        node->createAudioUnitAsync();
        instantiated = true;
    }
    const auto& state = record.stateToLoad();
    // Done for a frozen track as well, so that its unconnected node still carries the saved state.
    node->loadStateOnConnection(state.data(), state.size());
    effect.setPresetName(record.name());
    node->setIsFactoryPreset(record.isFactoryPreset());
    return instantiated;
}

bool AudioUnitLoader::restoreMidiEffect(MidiTrack& track, AudioUnitToLoad& record, const NodePtr& blueprint) {
    SNAudioUnitExt* h = host();
    bool expected = false;
    if (isFrozen(&track)) {
        NodePtr node = h ? h->connectNode(blueprint) : nullptr;
        if (node) {
            // The track is frozen and plays without the unit; the node is only needed to hold the
            // state and is disconnected at once.
            h->disconnectNode(node);
            const auto& state = record.stateToLoad();
            node->loadStateOnConnection(state.data(), state.size());
        }
        track.setAuxMidiEffect(node, record.slot());
    } else {
        track.setAuxMidiEffectFromBlueprint(blueprint, record.slot());
        // An empty slot after the call means that no unit was made, and waiting for its notice
        // would stall the queue.
        expected = track.getMidiEffect(record.slot()) != nullptr;
    }
    if (NodePtr node = track.getMidiEffect(record.slot())) {
        const auto& state = record.stateToLoad();
        node->loadStateOnConnection(state.data(), state.size());
        node->setPresetName(record.name());
        node->setIsFactoryPreset(record.isFactoryPreset());
    }
    // Follows the placing of the effect, since the saved on or off state is applied to whatever
    // the slot holds.
    track.enableMidiEffect(record.enabled(), record.slot());
    return expected;
}

bool AudioUnitLoader::restoreInstrument(const std::shared_ptr<MidiTrack>& track, AudioUnitToLoad& record,
                                        const NodePtr& blueprint) {
    SNAudioUnitExt* h = host();
    InstrLibrary& library = InstrLibrary::sharedInstance();
    std::shared_ptr<Instrument> instr;
    bool expected = false;
    if (isFrozen(track.get())) {
        NodePtr node = h ? h->connectNode(blueprint) : nullptr;
        if (node) {
            h->disconnectNode(node);
            const auto& state = record.stateToLoad();
            node->loadStateOnConnection(state.data(), state.size());
        }
        // Without a node the blueprint serves to build the instrument, and the next line then sets
        // its node to null, so the shared blueprint does not stay behind as the track's own unit.
        instr = library.createInstrFromAudioUnitNode(node ? node : blueprint, nullptr);
        if (instr) instr->setAuNode(node);
    } else {
        instr = library.createInstrFromAudioUnitNode(blueprint, track.get());
        // Only an instrument that really has a node can send the notice that ends the step.
        expected = instr && instr->auNode();
    }
    if (instr) track->setInstr(instr, true);
    if (NodePtr node = instr ? instr->auNode() : nullptr) {
        const auto& state = record.stateToLoad();
        node->loadStateOnConnection(state.data(), state.size());
        node->setPresetName(record.name());
        node->setIsFactoryPreset(record.isFactoryPreset());
    }
    // Runs in both cases and after setInstr, so that the automation targets are worked out with
    // the new instrument in place.
    TrackMediator::updateAutomationTargetIdOfTrack(track.get());
    return expected;
}

// Puts an unconnected node with the saved id and state where the plug-in belongs. The caller has
// already checked that the target is a non-null effect or track; both are used here without
// another test.
void AudioUnitLoader::restoreMissing(AudioUnitToLoad& record) {
    auto placeholder = std::make_shared<SNAudioUnitExtNode>(record.blueprintId());
    const auto& state = record.stateToLoad();
    placeholder->loadStateOnConnection(state.data(), state.size());
    if (auto* effect = std::get_if<std::shared_ptr<SNEffectAU>>(&record.target())) {
        placeholder->setType(SNAudioUnitExtNode::kEffect);
        (*effect)->setNode(placeholder); // passes audio through; saving keeps the state
        return;
    }
    auto& track = std::get<std::shared_ptr<MidiTrack>>(record.target());
    // The placeholder stays in the track, unconnected, so that saving keeps its state.
    if (record.isMidiEffect()) {
        placeholder->setType(SNAudioUnitExtNode::kMidiProcessor);
        track->setAuxMidiEffect(placeholder, record.slot());
        track->enableMidiEffect(record.enabled(), record.slot());
    } else {
        placeholder->setType(SNAudioUnitExtNode::kInstrument);
        // No track is passed, as for a frozen one: the instrument only carries the placeholder.
        auto instr = InstrLibrary::sharedInstance().createInstrFromAudioUnitNode(placeholder, nullptr);
        if (instr) {
            instr->setAuNode(placeholder);
            track->setInstr(instr, true);
        }
    }
}

// Looks the node up in the target each time, so it finds what the restore has put there. Null is
// possible at every stage: an empty slot, a track without an instrument, an effect without a node.
AudioUnitLoader::NodePtr AudioUnitLoader::nodeOfRecord(const AudioUnitToLoad& record) const {
    if (auto* effect = std::get_if<std::shared_ptr<SNEffectAU>>(&record.target()); effect && *effect)
        return (*effect)->node();
    if (auto* track = std::get_if<std::shared_ptr<MidiTrack>>(&record.target()); track && *track) {
        if (record.isMidiEffect()) return (*track)->getMidiEffect(record.slot());
        auto instr = (*track)->instr();
        return instr ? instr->auNode() : nullptr;
    }
    return nullptr;
}

// Notices

void AudioUnitLoader::SNAudioUnitExtConnected(const platform::Notification* notification) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (notification) {
        // Only the unit of the record in progress ends it; other units' notices are not ours.
        const auto id = uint32_t(notification->userInfo.intValue("uniqueId"));
        // An expected id of 0 means that no notice is awaited, so even a notice with id 0 cannot
        // end a step.
        if (!auInitializing_ || expectedUniqueId_ == 0 || id != expectedUniqueId_) return;
    }
    // Reached when the popup is cancelled after the last unit is done: there is nothing to skip,
    // only the popup to close.
    if (auInitializeCount_ == 0) {
        finalizeAudioUnitLoading();
        return;
    }
    if (auInitializing_) {
        if (NodePtr node = nodeOfRecord(*auInitializing_)) {
            const auto& state = auInitializing_->stateToLoad();
            // Only a node with a running unit can take the state now. Nodes of frozen tracks and
            // placeholders got theirs during the restore.
            if (!state.empty() && node->auAudioUnit()) {
                node->loadState(state.data(), state.size());
                // Values replaced or held to their range: told with the unreadable ones.
                if (node->loadedDamagedValues()) ++unreadableStateCount_;
            }
        }
        // Cleared before the next step starts, because initNextAU sets both for its own record.
        auInitializing_.reset();
        expectedUniqueId_ = 0;
    }
    // The finished record has already left its queue, so this agrees with the new count in
    // initNextAU: of 3 units one was taken, 2 remain queued, and 3 drops to 2.
    if (--auInitializeCount_ == 0) finalizeAudioUnitLoading();
    else initNextAU();
}

void AudioUnitLoader::SNAudioUnitExtConnectionFailed(const platform::Notification& notification) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const auto id = uint32_t(notification.userInfo.intValue("uniqueId"));
    SNAudioUnitExt* h = host();
    // May be null if the host no longer knows the id; the step still ends by the id alone, and the
    // alert then has no name.
    NodePtr node = h ? h->getConnectedNodeWithUniqueId(id) : nullptr;
    const bool embedded = node && node->embedded();
    // A plug-in whose last start took the app down is left out until the user chooses it again;
    // its refusal names it.
    const bool stopped =
        embedded && qrQuarviV12_6_0_140::PluginStartMarks::shared().isMarked(node->compDesc().componentSubType);
    // Taken off the list before the run may be finalized below, which would otherwise raise a
    // second alert for the same plug-in.
    if (stopped) untoldStops_.erase(node->compDesc().componentSubType);
    if (auInitializing_ && expectedUniqueId_ != 0 && id == expectedUniqueId_) {
        // Ends the step as a success does, but loads no state, since there is no unit to take it.
        auInitializing_.reset();
        expectedUniqueId_ = 0;
        if (auInitializeCount_ > 0) {
            if (--auInitializeCount_ == 0) finalizeAudioUnitLoading();
            else initNextAU();
        }
    }
    // One alert stands for all failures until finalizeAudioUnitLoading sets the flag again. Units
    // outside the current step get here as well.
    if (!showErrors_) return;
    showErrors_ = false;
    if (stopped) {
        showAlert(L("Plug-in Error"), stoppedText(node->name()));
        return;
    }
    showAlert(L(embedded ? "Plug-in Error" : "Audio Unit Error"),
              format(L("An error occurred while loading the plug-in\n%@\nPlease reload the project or restart Tonaro."),
                     node ? node->name() : std::string()));
}

std::string AudioUnitLoader::stoppedText(const std::string& name) {
    return format(L("The plug-in\n%@\nstopped Tonaro the last time it was started and was not loaded. Choose "
                    "it again from the list of effects to try it once more."),
                  name);
}

void AudioUnitLoader::tellStops(std::vector<std::pair<uint32_t, std::string>> stops) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Kept by subtype, so a plug-in reported twice is told once, under the name given last. The
    // alerts come when the run is finalized.
    for (auto& [subType, name] : stops) untoldStops_[subType] = std::move(name);
}

void AudioUnitLoader::showUntoldStops() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    SNAudioUnitExt* h = host();
    // The list is emptied before the first alert, so each stop is told once even if this runs
    // again. The loop works on the old content.
    for (const auto& [subType, markedName] : std::exchange(untoldStops_, {})) {
        // Named as the lists of effects name it.
        std::string name = markedName;
        for (const int type : {SNAudioUnitExtNode::kEffect, SNAudioUnitExtNode::kInstrument,
                               SNAudioUnitExtNode::kMusicEffect, SNAudioUnitExtNode::kMidiProcessor})
            for (const NodePtr& blueprint : h ? h->getBlueprintNodesOfType(type, false, true) : std::vector<NodePtr>()) {
                // The marked name stays when there is no host or no blueprint with this subtype.
                if (blueprint && blueprint->compDesc().componentSubType == subType) name = blueprint->name();
            }
        showAlert(L("Plug-in Error"), stoppedText(name));
    }
}

// Finishing and popups

void AudioUnitLoader::finalizeAudioUnitLoading() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    showUntoldStops();
    if (auNotFound_) showAUnotFoundPopup();
    if (unreadableStateCount_ > 0) showUnreadableStatesPopup();
    if (Sonnery* root = Sonnery::instanceIfCreated()) {
        // Lifts what initNextAU has set before the engine is taken out of idle.
        root->setResumePrevented(false);
        root->setIdle(false);
    }
    closeAudioUnitLoadingPopup();
    showErrors_ = true;
    platform::post("trackListChanged");
}

void AudioUnitLoader::showAUnotFoundPopup() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (auNotFoundCount_ > 0) {
        showAlert(L("Audio Unit not found"),
                  countedText(L("The project may sound different because %u plug-in%@ could not be found. Quit "
                                "Tonaro, install the Audio Units from the App Store and open the original Tonaro "
                                "project again."),
                              auNotFoundCount_));
    }
    // Starts the next run from zero; otherwise its message would count the units of this one
    // again.
    auNotFoundCount_ = 0;
    auNotFound_ = false;
}

void AudioUnitLoader::showUnreadableStatesPopup() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    showAlert(
        L("Plug-in Settings Damaged"),
        countedText(L("The saved settings of %u plug-in%@ could not be read: they start with their default "
                      "settings. The project keeps the saved ones until you change the plug-in's settings."),
                    unreadableStateCount_));
    unreadableStateCount_ = 0;
}

PopupPresenter::PopupPtr AudioUnitLoader::getAudioUnitLoadingPopup() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Null also when the popup is still held but has left the screen, so nobody offers a button on
    // a closed one.
    return popup_ && PopupPresenter::shared().isShown(popup_) ? popup_ : nullptr;
}

void AudioUnitLoader::makeAudioUnitLoadingPopupClosable() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // The count includes the unit in progress: with 2 left there is another one to skip to, with 1
    // left the button can only close.
    if (auto popup = getAudioUnitLoadingPopup()) popup->offerCancel(auInitializeCount_ > 1 ? L("Skip") : L("Close"));
}

void AudioUnitLoader::closeAudioUnitLoadingPopup() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (popup_) PopupPresenter::shared().dismiss(popup_);
    popup_.reset();
    // Sent even if no popup was open, for instance after a run that the cache covered.
    platform::postLater("trackSelected", platform::QueuePriority::Low);
}

// Reuse across an in-place reload

void AudioUnitLoader::cacheAudioUnits() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Starts empty, so nodes left over from an earlier reload are not offered again.
    clearCachedAudioUnits();
    // Keeps the audio unit inserts of one bus; other kinds of effect fail the cast, and nodes
    // without a blueprint id are left out because the lookups could never match them.
    auto cacheInsertsOf = [this](const SNBus* bus) {
        if (!bus) return;
        for (uint16_t i = 0; i < bus->getEffectCount(); ++i) {
            auto effect = std::dynamic_pointer_cast<SNEffectAU>(bus->getEffectAtIndex(i));
            NodePtr node = effect ? effect->node() : nullptr;
            if (node && node->blueprintId() != 0)
                cachedAUEffects_.push_back(
                    std::make_shared<AudioUnitToLoad>(node, node->blueprintId(), nullptr, 0, std::string()));
        }
    };
    AudioController& audio = AudioController::sharedInstance();
    cacheInsertsOf(audio.getOutputBusNumber(1).get());
    for (uint16_t i = 0; i < audio.getSendBusCount(); ++i) {
        auto effect = std::dynamic_pointer_cast<SNEffectAU>(audio.getSendEffect(i));
        NodePtr node = effect ? effect->node() : nullptr;
        if (node && node->blueprintId() != 0)
            cachedAUEffects_.push_back(
                std::make_shared<AudioUnitToLoad>(node, node->blueprintId(), nullptr, 0, std::string()));
    }
    Song* s = song();
    // Held for the whole loop so that the track list does not change while it is walked.
    platform::MonitorGuard tracks(s->tracksLock());
    for (const auto& track : s->tracks()) {
        if (auto midi = std::dynamic_pointer_cast<MidiTrack>(track)) {
            auto instr = midi->instr();
            NodePtr node = instr && instr->type() == Instrument::kAudioUnit ? instr->auNode() : nullptr;
            if (node && node->blueprintId() != 0)
                cachedAUInstr_.push_back(std::make_shared<AudioUnitToLoad>(node, node->blueprintId(), nullptr, 0,
                                                                           track->name().value_or("")));
            for (uint8_t slot = 0; slot < midi->getMidiEffectCount(); ++slot) {
                NodePtr effectNode = midi->getMidiEffect(slot);
                if (!effectNode || effectNode->blueprintId() == 0) continue;
                auto record = std::make_shared<AudioUnitToLoad>(effectNode, effectNode->blueprintId(), nullptr, 0,
                                                                std::string());
                // Instruments and MIDI effects share one cache; this mark keeps
                // getCachedAUInstrForID from handing out one for the other.
                record->setIsMidiEffect(true);
                record->setEnabled(effectNode->enabled());
                cachedAUInstr_.push_back(std::move(record));
            }
        }
        cacheInsertsOf(track->bus().get());
    }
}

AudioUnitLoader::NodePtr AudioUnitLoader::getCachedAUEffect(const AudioUnitToLoad& record) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (record.blueprintId() == 0) return nullptr;
    for (auto it = cachedAUEffects_.begin(); it != cachedAUEffects_.end(); ++it) {
        const AudioUnitToLoad& cached = **it;
        auto* node = std::get_if<std::shared_ptr<SNAudioUnitExtNode>>(&cached.target());
        // The id alone is not enough: the saved state must be equal and not empty, and the unit
        // must still be running. Otherwise a reused effect could sound different from the saved
        // one.
        if (cached.blueprintId() != record.blueprintId() || cached.stateToLoad().empty() ||
            cached.stateToLoad() != record.stateToLoad() || !node || !*node || !(*node)->auAudioUnit())
            continue;
        NodePtr found = *node;
        // Each cached node is handed out once, so two inserts with the same plug-in and state
        // cannot share one. The copy in found keeps it alive past the erase.
        cachedAUEffects_.erase(it);
        return found;
    }
    return nullptr;
}

// Matches by id and kind only and does not compare states, unlike getCachedAUEffect; the first
// match is taken out of the cache.
AudioUnitLoader::NodePtr AudioUnitLoader::getCachedAUInstrForID(uint32_t blueprintId, bool midiEffect) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (blueprintId == 0) return nullptr;
    for (auto it = cachedAUInstr_.begin(); it != cachedAUInstr_.end(); ++it) {
        if ((*it)->blueprintId() != blueprintId || (*it)->isMidiEffect() != midiEffect) continue;
        auto* node = std::get_if<std::shared_ptr<SNAudioUnitExtNode>>(&(*it)->target());
        NodePtr found = node ? *node : nullptr;
        cachedAUInstr_.erase(it);
        return found;
    }
    return nullptr;
}

void AudioUnitLoader::clearCachedAudioUnits() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Gives up the cache's share of each node; one that nothing else holds is destroyed here.
    cachedAUEffects_.clear();
    cachedAUInstr_.clear();
}

bool AudioUnitLoader::areAllAUsToLoadCached() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Compares numbers per blueprint id: two queued records with id 7 and one cached node give
    // false. An empty queue is covered. States are not compared, so true only decides that no
    // popup is opened, not that each node will be reused.
    auto covered = [](const Queue& queue, std::mutex& lock, const std::vector<RecordPtr>& cache) {
        std::lock_guard<std::mutex> g(lock);
        for (const auto& entry : queue) {
            const std::string& key = entry.first;
            const std::size_t cached = std::size_t(std::count_if(
                cache.begin(), cache.end(), [&key](const RecordPtr& r) { return std::to_string(r->blueprintId()) == key; }));
            if (cached < entry.second.size()) return false;
        }
        return true;
    };
    return covered(auEffectsToInit_, effectsLock_, cachedAUEffects_) &&
           covered(auInstrToInit_, instrLock_, cachedAUInstr_);
}

} // namespace tonaro
