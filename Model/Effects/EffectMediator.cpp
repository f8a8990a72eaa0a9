/*
 * Resolves target ids to effects and back, sets effect parameters, records automation for them,
 * and edits the effect chains of buses. A parameter change goes from the target id to the effect,
 * then to its setter, then to the automation store if the target is in write mode during playback,
 * and last to a posted notification. Lanes are keyed by target id, which encodes an effect's
 * place, so each insertion, deletion or move also renumbers or drops the affected lanes. Hosted
 * units take their own path: they report changes through blocks installed on their node, which
 * capture the id and must be installed again when the place changes. The song, store, controller
 * and transport come from replaceable services, with shared instances as the fallback.
 */
#include "Model/Effects/EffectMediator.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Effects/EffectCatalogue.h"
#include "Model/Effects/EffectParameters.h"
#include "Model/Effects/EffectTarget.h"
#include "Model/Effects/SNBrimvaleChambraSE.h"
#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Model/Effects/SNBrimvaleSmallEffect.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Effects/SNDravikLongDelay.h"
#include "Model/Effects/SNDravikNonLinearReverb.h"
#include "Model/Effects/SNDravikStereoDelay.h"
#include "Model/Effects/SNDravikTapeDelay.h"
#include "Model/Effects/SNPhaseInverter.h"
#include "Model/Effects/UnreadablePresetNotice.h"
#include "Model/File/FileManager.h"
#include "Model/File/PresetFileIO.h"
#include "Model/Project/HostedEditRefusal.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNDelay.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Effects/SNEffectIAA.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

using Kind = EffectTarget::Kind;

// The places addDefaultInserts() aims for: channel strip first, EQ right behind it.
constexpr uint32_t kStripSlot = 0;
constexpr uint32_t kEqSlot = 1;
constexpr uint8_t kMasterBusNumber = 1;
constexpr int32_t kEffectPresetType = 0;
constexpr int32_t kStepCurve = 0;
/** Hosted-unit changes reported this many ticks around the cursor keep their offset. */
constexpr float kMaxHostedOffsetTicks = 48.0f;
/** The undo step of a change made inside a hosted insert (as the tool bar keeps it). */
constexpr int32_t kUndoTypePluginEffect = 14;

/** Any thread. Keeps the unit's pending change as one undo step of the target's track, saved in
    the background; refused and told from the tap of an undo or a redo until it has run, as the
    reload replaces the unit's state. */
void keepHostedEditAsUndoStep(SNAudioUnitExtNode& node, int32_t target) {
    Project& project = Project::sharedInstance();
    // While an undo or redo is active the pending flag is still taken, so this change does not
    // linger and turn into an undo step after the rebuild. The user is told only if there was a
    // change to refuse.
    if (project.undoRedoActive()) {
        if (node.takeParamChangeFlag()) Project::tellEditRefusedWhileRebuilding();
        return;
    }
    if (!node.takeParamChangeFlag()) return;
    // The quotient by kStep is the track number. Ids below one kStep give track 0; without the
    // test a negative quotient could wrap to a large number in the uint16_t cast.
    const auto track = uint16_t(target >= EffectTarget::kStep ? target / EffectTarget::kStep : 0);
    project.saveInBackgroundWithUndoType(kUndoTypePluginEffect, track);
}

/** Built-in effect names that a hosted unit's short name must not take. */
constexpr std::array<const char*, 11> kReservedShortNames = {"Reverb",    "Delay",     "Filter",   "Amp Sim",
                                                             "Overdrive", "Chorus",    "Phaser",   "Flanger",
                                                             "Compressor", "Limiter", "Noise Gate"};

// Each member is looked at separately, so a caller can replace one service and leave the others on
// their shared instances.
EffectMediator::Services gServices;

Automator& automator() {
    return gServices.automator ? *gServices.automator : Automator::sharedInstance();
}

/** The song whose tracks the target ids name: the automation store's when it was given one. */
Song& song() {
    if (gServices.song) return *gServices.song;
    if (Song* given = automator().givenSong()) return *given;
    return Project::sharedInstance().song();
}

AudioController& audioController() {
    return gServices.audioController ? *gServices.audioController : AudioController::sharedInstance();
}

bool playing() {
    return gServices.playing ? gServices.playing() : Sequencer::sharedInstance().playing();
}

// True for the exact dynamic type and false for derived classes. A true answer is what makes the
// static_casts to that type in this file valid.
template <typename T> bool isExactly(const SNEffectTemplate& effect) {
    return typeid(effect) == typeid(T);
}

const SNEffectAU* asHostedUnit(const SNEffectTemplate* effect) {
    return effect && isExactly<SNEffectAU>(*effect) ? static_cast<const SNEffectAU*>(effect) : nullptr;
}

bool isReservedShortName(const std::string& name) {
    for (const char* reserved : kReservedShortNames)
        if (name == reserved) return true;
    return false;
}

// Tries the short name, then the full name, then a localised generic one. A unit with short name
// "Reverb" and full name "Studio Reverb" shows as "Studio Reverb", so it is not mistaken for the
// built-in effect. The full name is not checked against the reserved list.
std::string hostedName(const SNEffectAU& effect) {
    const auto node = effect.node();
    std::string name = node ? node->shortName() : std::string();
    if (name.empty() || isReservedShortName(name)) name = node ? node->name() : std::string();
    return name.empty() ? platform::L("Audio Unit") : name;
}

void postParamChanged(int32_t targetId) {
    platform::postLater("effectParamChanged", platform::QueuePriority::Low, {{"effectTargetId", int64_t(targetId)}});
}

std::shared_ptr<SNBus> trackBus(uint32_t trackNumber) {
    const auto track = song().getTrackNumber(uint16_t(trackNumber));
    return track ? track->bus() : nullptr;
}

/** Whether two effects count as the same kind for a replacement. */
bool sameKind(const SNEffectTemplate& a, const SNEffectTemplate& b) {
    const SNEffectAU* ua = asHostedUnit(&a);
    const SNEffectAU* ub = asHostedUnit(&b);
    // Hosted units share one C++ class, so the class says nothing about which unit is loaded and
    // the blueprint ids decide. If one side is built in, or a unit has no node, the missing node
    // makes the answer false.
    if (ua || ub) {
        const auto na = ua ? ua->node() : nullptr, nb = ub ? ub->node() : nullptr;
        return na && nb && na->blueprintId() == nb->blueprintId();
    }
    return typeid(a) == typeid(b);
}

// Gives the first slot holding exactly this class, or -1. Slots that report no class are passed
// over.
int findExact(const SNBus& bus, const std::type_info& type) {
    for (uint16_t i = 0; i < bus.getEffectCount(); ++i)
        if (const std::type_info* t = bus.getEffectClassAtIndex(i); t && *t == type) return i;
    return -1;
}

} // namespace

EffectMediator& EffectMediator::sharedInstance() {
    static EffectMediator instance;
    return instance;
}

// Passing services with no member set brings the shared instances back.
void EffectMediator::setServicesForTesting(Services services) {
    gServices = std::move(services);
}

// Naming and classification

std::string EffectMediator::getNameOfEffect(const SNEffectTemplate& effect) {
    // Hosted units must be caught before the catalogue lookup: their name comes from the loaded
    // node, and getNameOfEffectClassName() answers an empty string for them.
    if (const SNEffectAU* unit = asHostedUnit(&effect)) return hostedName(*unit);
    if (isExactly<SNEffectIAA>(effect)) return platform::L("Inter-App Audio"); // the node carries no names
    const EffectCatalogue::Entry* entry = EffectCatalogue::entryOf(effect);
    return entry ? getNameOfEffectClassName(entry->className) : std::string();
}

// Empty for unknown classes, and for the two hosted ones, where the class name does not tell which
// unit is meant.
std::string EffectMediator::getNameOfEffectClassName(const std::string& className) {
    const EffectCatalogue::Entry* entry = EffectCatalogue::entryForClassName(className);
    if (!entry || entry->projectCode == EffectCatalogue::kInterAppCode ||
        entry->projectCode == EffectCatalogue::kAudioUnitCode)
        return {};
    return platform::L(entry->displayName);
}

// A null effect answers true. These casts, unlike isExactly(), also accept derived classes; a
// hosted unit has an interface only once its node exists.
bool EffectMediator::hasEffectUI(const SNEffectTemplate* effect) {
    if (!effect) return true;
    if (dynamic_cast<const SNPhaseInverter*>(effect)) return false;
    if (const auto* unit = dynamic_cast<const SNEffectAU*>(effect)) return unit->node() != nullptr;
    return true;
}

bool EffectMediator::isSendEffectWetByDefault(const std::type_info& type) {
    return type == typeid(SNDravikHallReverb) || type == typeid(SNDelay) || type == typeid(SNDravikNonLinearReverb) ||
           type == typeid(SNDravikLongDelay) || type == typeid(SNDravikStereoDelay) ||
           type == typeid(SNDravikTapeDelay) || type == typeid(SNBrimvaleChambraSE);
}

// Creation

void EffectMediator::prepareDefaultEffect(SNEffectTemplate& effect) {
    applyDefaultPreset(effect, defaultPresetPath(effect));
}

// An empty path means there is no default preset: hosted effects have none here, and for the
// others the file may be absent. applyDefaultPreset() takes it as "keep the current values".
std::filesystem::path EffectMediator::defaultPresetPath(const SNEffectTemplate& effect) {
    if (isExactly<SNEffectIAA>(effect) || isExactly<SNEffectAU>(effect)) return {};
    auto path = FileManager::sharedInstance().getEffectPath(getNameOfEffect(effect)) / "Factory" / "Default.tqpreset";
    return FileManager::pathExists(path) ? path : std::filesystem::path();
}

void EffectMediator::applyDefaultPreset(SNEffectTemplate& effect, const std::filesystem::path& preset) {
    // Runs before the early return, so an effect without a preset also gets two channels.
    effect.setChannels(2);
    if (preset.empty()) return;
    std::stringstream defaults;
    // The snapshot has to be taken before loading, since a load can throw with some values already
    // applied. Name and modified flag are kept apart because they are put back with their own
    // setters.
    effect.getParams(defaults);
    const std::string presetName = effect.presetName();
    const bool modified = effect.isPresetModified();
    try {
        PresetFileIO::loadPlugin(&effect, kEffectPresetType, preset);
    } catch (const std::exception& e) {
        // A damaged preset may fail after its values were applied: the effect goes back to
        // its built-in defaults, and the file stays as it is.
        effect.setParams(defaults);
        effect.setPresetName(presetName);
        effect.setIsPresetModified(modified);
        UnreadablePresetNotice::sharedInstance().report(preset, e.what());
    }
}

std::shared_ptr<SNEffectTemplate> EffectMediator::getDefaultEffectOfType(const SNEffectTemplate& like) {
    auto effect = like.copy();
    prepareDefaultEffect(*effect);
    return effect;
}

// Addressing

int32_t EffectMediator::getTargetId(const SNEffectTemplate* effect) {
    // Searches the master bus, then the send buses, then the tracks, comparing object identity,
    // and returns at the first hit. An effect that sits on none of them has no target id, so ids
    // can be asked for only while the effect is in a chain.
    if (!effect) return EffectTarget::kNone;
    AudioController& controller = audioController();
    if (const auto master = controller.getOutputBusNumber(kMasterBusNumber))
        if (const int16_t slot = master->getIndexOfEffect(effect); slot >= 0)
            return EffectTarget::outputBusSlot(kMasterBusNumber, uint32_t(slot));
    for (uint16_t i = 0; i < controller.getSendBusCount(); ++i)
        if (controller.getSendEffect(i).get() == effect) return EffectTarget::sendBus(i);
    Song& s = song();
    // Held until the function returns, so the track list stays put during the walk.
    platform::MonitorGuard lock(s.tracksLock());
    for (const auto& track : s.tracks()) {
        if (!track || !track->bus()) continue;
        if (const int16_t slot = track->bus()->getIndexOfEffect(effect); slot >= 0)
            return EffectTarget::trackSlot(track->trackNumber(), uint32_t(slot));
    }
    return EffectTarget::kNone;
}

// The inverse of getTargetId(). A send bus is addressed as a whole, so its slot number is not
// used; a missing bus or track gives nullptr.
std::shared_ptr<SNEffectTemplate> EffectMediator::getEffectWithTargetId(int32_t targetId) {
    const EffectTarget t = EffectTarget::decode(targetId);
    if (t.slot < 0) return nullptr;
    switch (t.kind) {
    case Kind::SendBus: return audioController().getSendEffect(t.owner);
    case Kind::OutputBus: {
        const auto bus = audioController().getOutputBusNumber(uint8_t(t.owner));
        return bus ? bus->getEffectAtIndex(uint16_t(t.slot)) : nullptr;
    }
    case Kind::Track: {
        const auto bus = trackBus(t.owner);
        return bus ? bus->getEffectAtIndex(uint16_t(t.slot)) : nullptr;
    }
    case Kind::None: break;
    }
    return nullptr;
}

// Parameters

uint32_t EffectMediator::getParamForAutomationType(uint32_t type) {
    return EffectParameters::getParamForAutomationType(type);
}

uint32_t EffectMediator::getAutomationTypeForParam(uint32_t index) {
    return EffectParameters::getAutomationTypeForParam(index);
}

// A hosted unit is asked directly, with index as its own parameter number. For built-in effects an
// index the class does not support reads as 0.
float EffectMediator::getCurrentValueOfEffect(const SNEffectTemplate* effect, uint32_t index) {
    if (!effect) return 0.0f;
    if (const SNEffectAU* unit = asHostedUnit(effect)) return unit->getValueOfParameter(index);
    return EffectParameters::get(*effect, index).value_or(0.0f);
}

void EffectMediator::setEffectId(int32_t targetId, uint32_t index, float value, bool write, bool onlyIfEnabled) {
    if (targetId == EffectTarget::kNone || index == EffectParameters::kNoParam) return;
    const auto effect = getEffectWithTargetId(targetId);
    if (!effect || (onlyIfEnabled && !effect->enabled())) return;
    if (isExactly<SNEffectAU>(*effect)) {
        auto& unit = static_cast<SNEffectAU&>(*effect);
        // Hosted units leave the method in this branch, so it neither writes a lane nor posts
        // effectParamChanged for them. Their automation is recorded by the block from
        // updateAutomationTargetIdOfEffect().
        unit.setIsPresetModified(true);
        unit.setParameter(index, value, true);
        return;
    }
    // Must be read before the setter runs: it decides whether anything changed and later supplies
    // the lead-in point of a step lane. An equal value returns early, so the preset is not marked
    // modified.
    const float old = getCurrentValueOfEffect(effect.get(), index);
    if (old == value || old == kNoValue) return;
    effect->setIsPresetModified(true);
    if (!EffectParameters::isParameter(index)) return;
    // An index that does not apply to the class sets nothing but is still recorded.
    EffectParameters::set(*effect, index, value);
    if (write) writeAutomation(targetId, index, old, value);
    postParamChanged(targetId);
}

// Records a point only while playing, for a parameter that has an automation type, on a target in
// write mode.
void EffectMediator::writeAutomation(int32_t targetId, uint32_t index, float old, float value) {
    const uint32_t type = getAutomationTypeForParam(index);
    Automator& store = automator();
    if (!playing() || type == 0 || store.getModeForTarget(targetId) != kWriteMode) return;
    const int32_t curve = Automator::getDefaultCurveForType(type);
    const int32_t cursor = song().cursor();
    // The first point of an empty step lane would leave the time before it without a value, so the
    // old one goes in a tick earlier. With the cursor at 480, old 0 and new 1, the lane gets 0 at
    // 479 and 1 at 480. At cursor 0 there is no room before it.
    if (curve == kStepCurve && cursor > 0 && store.getValueCountForType(type, targetId) == 0)
        store.writeValue(old, uint32_t(cursor - 1), kStepCurve, type, targetId, false, false);
    store.writeValue(value, uint32_t(std::max(cursor, 0)), curve, type, targetId, curve != kStepCurve, false);
}

// Passes the present value as both old and new, so a step lane's lead-in point holds the same
// value as the point at the cursor.
void EffectMediator::writeCurrentValueOfEffectId(int32_t targetId, uint32_t index) {
    if (targetId == EffectTarget::kNone) return;
    const auto effect = getEffectWithTargetId(targetId);
    const float value = getCurrentValueOfEffect(effect.get(), index);
    if (value == kNoValue || (effect && isExactly<SNEffectAU>(*effect))) return;
    writeAutomation(targetId, index, value, value);
}

// Takes an automation type, not a parameter index. For a lane being written during playback,
// lifting the finger ends overwriting and switches the lane back to reading.
void EffectMediator::touchEndedForEffectId(int32_t targetId, uint32_t type) {
    Automator& store = automator();
    if (!playing() || !store.getWriteForType(type, targetId)) return;
    store.setOverwrite(false, type, targetId);
    store.setRead(true, true, type, targetId);
}

// The enabled state is set in any case, but the notification goes out only when it differs from
// before.
void EffectMediator::setEffect(SNEffectTemplate* effect, bool enabled) {
    if (!effect) return;
    const bool changed = effect->enabled() != enabled;
    effect->setEnabled(enabled);
    if (changed) platform::postLater("trackEffectChanged", platform::QueuePriority::Low);
}

// Chain changes

void EffectMediator::shiftSlots(int32_t id, uint32_t slot, uint32_t from, uint32_t to, int32_t offset) {
    // Top down when moving up, bottom up when moving down: every lane lands on a free id.
    const int32_t step = EffectTarget::slotStep(id);
    // Derives the id of slot j from the known id of slot: with id at slot 2, slot 4 is id + 2 *
    // step. The casts to signed matter when j is smaller than slot, where an unsigned difference
    // would wrap.
    const auto shift = [&](uint32_t j) { automator().shiftTargetIds(id + (int32_t(j) - int32_t(slot)) * step, offset); };
    // Direction is told by comparing with this target's own slot step, not by the sign of the
    // offset.
    if (offset == step) {
        // The counter is signed and wider because it has to pass below from to end the loop; an
        // unsigned one would wrap at from = 0 and run on.
        for (int64_t j = int64_t(to); j >= int64_t(from); --j) shift(uint32_t(j));
    } else {
        for (uint32_t j = from; j <= to; ++j) shift(j);
    }
}

void EffectMediator::addEffect(std::shared_ptr<SNEffectTemplate> effect, uint32_t index, SNBus* bus, bool replace) {
    if (!effect || !bus) return;
    const auto slot = uint16_t(std::min<uint32_t>(index, UINT16_MAX));
    // Has to be read before setEffect() takes the slot over. Asking to replace an empty slot finds
    // nothing here and is handled as an insertion.
    const auto old = replace ? bus->getEffectAtIndex(slot) : nullptr;
    const bool replacing = old != nullptr;
    const bool same = replacing && sameKind(*old, *effect);
    bus->setEffect(effect, slot, replacing);
    // The effect has a target id only once it is on the bus, so this follows setEffect().
    const int32_t id = getTargetId(effect.get());
    if (!replacing) {
        // The count already includes the new effect. Inserting at slot 1 of a chain of three gives
        // n = 4, so the lanes of slots 2 and 1 move to 3 and 2, in that order. An effect appended
        // at n - 1 has no followers and shifts nothing; n >= 2 keeps n - 2 from wrapping.
        const uint32_t n = bus->getEffectCount();
        // The lanes of slots n-2 down to the new one's move up with their effects.
        if (n >= 2 && slot <= n - 2 && id != EffectTarget::kNone)
            shiftSlots(id, slot, slot, n - 2, EffectTarget::slotStep(id));
    } else if (!same && id != EffectTarget::kNone) {
        // A replacement of another kind drops the lanes, because their parameter types belonged to
        // the old effect. One of the same kind skips this and keeps both lanes and mode.
        automator().setMode(Automator::kModeOff, id);
        automator().deleteAutomationWithType(Automator::kAnyType, id);
        platform::NotificationCenter::defaultCenter().post("automationChanged");
    }
    updateAutomationTargetIdOfEffect(effect.get());
    bus->setTempo(song().tempo());
}

void EffectMediator::deleteEffectAtIndex(uint32_t index, SNBus* bus) {
    if (!bus) return;
    AudioController& controller = audioController();
    const bool send = controller.isSendBus(bus);
    // The bus's place and the send count are read up front, before the removal further down
    // changes them.
    const uint32_t sendIndex = send ? controller.getIndexOfSendBus(bus) : 0;
    const uint32_t sendCount = controller.getSendBusCount();
    const auto effect = bus->getEffectAtIndex(uint16_t(send ? 0 : index));
    const int32_t id = getTargetId(effect.get());
    if (id != EffectTarget::kNone) {
        // The removed effect's lanes must go before the followers move down, or the next effect's
        // lanes would land on an id that still has some. Deleting slot 1 of four moves the lanes
        // of 2 to 1 and then of 3 to 2.
        automator().deleteAutomationWithType(Automator::kAnyType, id);
        automator().setMode(Automator::kModeOff, id);
    }
    const uint32_t n = bus->getEffectCount();
    // The reverse of an insertion: the followers' lanes move one slot down.
    if (n >= 2 && index + 1 <= n - 1 && id != EffectTarget::kNone)
        shiftSlots(id, index, index + 1, n - 1, -EffectTarget::slotStep(id));
    if (send) {
        // The send buses after this one move down a place; their effects' lanes go with them.
        if (sendIndex + 1 < sendCount)
            automator().shiftTargetIds(EffectTarget::sendBus(sendIndex + 1), EffectTarget::kStep);
        controller.removeSendBus(controller.getSendBus(sendIndex));
    } else {
        bus->setEffect(nullptr, uint16_t(index), true);
    }
}

void EffectMediator::moveEffectFromIndex(uint32_t from, uint32_t to, SNBus* bus) {
    if (from == to || !bus) return;
    // This shared pointer keeps the effect alive between its removal from the bus and its
    // insertion at the new place.
    const auto effect = bus->getEffectAtIndex(uint16_t(from));
    if (!effect) return;
    Automator& store = automator();
    const int32_t oldId = getTargetId(effect.get());
    // Saved now because deleteEffectAtIndex() switches the target's mode off.
    const int32_t mode = store.getModeForTarget(oldId);
    std::vector<Automator::LanePtr> lanes;
    // Collects the lanes before the deletion drops them from the store; the pointers keep them for
    // re-adding. Wildcard-type lanes, lanes of other targets and empty ones are left out.
    if (oldId != EffectTarget::kNone)
        for (const auto& lane : store.getAutomations(Automator::kAnyType, oldId, true))
            if (lane->type != Automator::kAnyType && lane->targetId == oldId && lane->count() > 0) lanes.push_back(lane);
    // The new index counts in the chain with the effect already taken out. Moving A from 0 to 2 in
    // A B C D first leaves B C D and then gives B C A D, so A ends at index 2.
    deleteEffectAtIndex(from, bus);
    addEffect(effect, to, bus, false);
    const int32_t newId = getTargetId(effect.get());
    for (const auto& lane : lanes) {
        // The lane needs its new id before it is added, since the old one may by now belong to a
        // neighbour.
        lane->targetId = newId;
        store.addAutomation(lane.get());
    }
    store.setMode(mode, newId);
    updateAutomationTargetIdOfEffect(effect.get());
}

// The blocks capture the id by value, so they go on writing to the old place until this runs again
// after the effect has moved. Built-in effects are skipped because setEffectId() records for them.
void EffectMediator::updateAutomationTargetIdOfEffect(SNEffectTemplate* effect) {
    if (!effect || !isExactly<SNEffectAU>(*effect)) return;
    const int32_t id = getTargetId(effect);
    const auto node = static_cast<SNEffectAU&>(*effect).node();
    if (id == EffectTarget::kNone || !node) return;
    auto refusal = std::make_shared<HostedEditRefusal>();
    // The node stores this block, so a shared pointer to the node inside it would form a cycle and
    // keep the node alive; hence the weak one.
    node->setParamChangedBlock([id, refusal, weak = std::weak_ptr<SNAudioUnitExtNode>(node)](
                                   uint32_t parameterId, float value, double offsetSeconds) {
        if (const auto unit = weak.lock(); unit && refusal->refused(*unit)) return;
        Automator& store = automator();
        // The unit's parameter id serves directly as the lane type, without the mapping built-in
        // parameters go through, and 0 is not recorded.
        if (parameterId == 0 || !playing() || store.getModeForTarget(id) != kWriteMode) return;
        const int32_t cursor = song().cursor();
        const float ticks = song().convertSecondsToTicks(float(offsetSeconds));
        int64_t position = cursor;
        // The fraction of a tick is cut off. At cursor 960 an offset of 12.7 ticks writes at 972,
        // while -60 is out of range and writes at 960. At cursor 5 an offset of -12 would fall
        // before the start, so 5 is used.
        if (std::fabs(ticks) < kMaxHostedOffsetTicks && cursor + int64_t(ticks) >= 0) position = cursor + int64_t(ticks);
        store.writeValue(value, uint32_t(std::max<int64_t>(position, 0)), kStepCurve, parameterId, id, true, false);
    });
    // Each gesture in the unit's editor becomes one undo step.
    node->setEditEndedBlock([id, weak = std::weak_ptr<SNAudioUnitExtNode>(node)] {
        if (const auto unit = weak.lock()) keepHostedEditAsUndoStep(*unit, id);
    });
}

void EffectMediator::addDefaultInsertsForTrack(TrackTemplate* track) {
    DefaultInsertPresets presets;
    if (track) addDefaultInserts(*track, presets);
}

void EffectMediator::addDefaultInsertsForTracks(const std::vector<std::shared_ptr<TrackTemplate>>& tracks) {
    // One set of preset paths serves all the tracks, so the file lookup is done at most once per
    // insert class instead of once per track.
    DefaultInsertPresets presets;
    for (const auto& track : tracks)
        if (track) addDefaultInserts(*track, presets);
}

template <typename Effect>
std::shared_ptr<Effect> EffectMediator::newDisabledInsert(std::optional<std::filesystem::path>& preset) {
    auto effect = std::make_shared<Effect>();
    // An unset optional means "not looked up yet", while a set but empty path means "looked up, no
    // preset", which spares repeating the search.
    if (!preset) preset = defaultPresetPath(*effect);
    applyDefaultPreset(*effect, *preset);
    // Comes after the preset is applied, so the insert starts switched off whatever the preset
    // set.
    effect->setEnabled(false);
    return effect;
}

void EffectMediator::addDefaultInserts(TrackTemplate& track, DefaultInsertPresets& presets) {
    SNBus* bus = track.bus().get();
    if (!bus) return;
    const int eq = findExact(*bus, typeid(SNBrimvaleVeritone));
    const int strip = findExact(*bus, typeid(SNBrimvaleChannelStrip));
    // Both orders of the pair in the first two slots are accepted, and such a chain is left
    // untouched.
    if ((eq == 0 && strip == 1) || (eq == 1 && strip == 0)) return;
    // With the strip already at 0 the EQ goes behind it. Otherwise the EQ takes 0 for now: on an
    // empty chain, inserting the strip at 0 afterwards pushes the EQ to 1.
    const uint32_t eqSlot = strip == int(kStripSlot) ? kEqSlot : kStripSlot;
    if (eq >= 2) {
        // For A B EQ strip this gives EQ A B strip, and the strip's move below then makes it strip
        // EQ A B.
        moveEffectFromIndex(uint32_t(eq), eqSlot, bus);
    } else if (eq < 0) {
        addEffect(newDisabledInsert<SNBrimvaleVeritone>(presets.eq), eqSlot, bus, false);
    }
    if (strip >= 2) {
        // Wherever the EQ's move has left it.
        const int now = findExact(*bus, typeid(SNBrimvaleChannelStrip));
        if (now >= 0) moveEffectFromIndex(uint32_t(now), kStripSlot, bus);
    } else if (strip < 0) {
        addEffect(newDisabledInsert<SNBrimvaleChannelStrip>(presets.strip), kStripSlot, bus, false);
    }
}

void EffectMediator::restartEffectsOfTheSet(const std::vector<std::shared_ptr<SNBus>>& buses) {
    for (const std::shared_ptr<SNBus>& bus : buses) {
        if (!bus) continue;
        // Loops over a copy of the chain whose shared pointers keep each effect alive, even if it
        // leaves the bus meanwhile.
        for (const std::shared_ptr<SNEffectTemplate>& effect : bus->copyEffectsToArray()) {
            // The first matching class decides how an effect restarts. Those that match none of
            // the three are just marked to be cleared.
            if (auto* strip = dynamic_cast<SNBrimvaleChannelStrip*>(effect.get()))
                strip->restartModules();
            else if (auto* reverb = dynamic_cast<SNBrimvaleChambraSE*>(effect.get()))
                reverb->restartEffect();
            else if (auto* small = dynamic_cast<SNBrimvaleSmallEffect*>(effect.get()))
                small->restartAlgorithm();
            else
                effect->setRequireClear(true); // lines, envelopes and oscillators from rest
        }
    }
}

} // namespace tonaro
