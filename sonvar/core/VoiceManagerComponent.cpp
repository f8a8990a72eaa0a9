/*
 * Keeps the voice settings of a layer or a program and carries them into the voice managers it
 * owns. A parameter change updates the stored value and then the current manager, if there is one,
 * so a manager made or taken later gets the same settings through configure. Mode changes move
 * managers between current_, spare_, previous_, reserve_ and retired_, each of which holds its own
 * reference. A new current_ reaches the link context only in attach.
 */
#include "sonvar/core/VoiceManagerComponent.h"

#include <algorithm>

#include "sonvar/core/LinkContext.h"
#include "sonvar/core/VoiceManager.h"
#include "sonvar/registry/VoiceParameterTables.h"

namespace Sonvar {

namespace {

enum VoiceManagerMode : int32_t { kVoiceManagerOff = 0, kVoiceManagerOn = 1, kVoiceManagerProgram = 2 };

constexpr int32_t kKeyPolyphonyAny = 32; // the list's last entry
constexpr int32_t kKeyStealer = 6;
constexpr int32_t kKeyStealerLowAmplitude = 7;

void dropVoiceManager(VoiceManager*& manager) {
    if (manager == nullptr) return;
    manager->release();
    manager = nullptr;
}

} // namespace

VoiceManagerComponent::VoiceManagerComponent() : reserve_(new VoiceManager(false)) {}

// The reserve_ from the constructor is not independent, so it is dropped here. kProgramLevel has
// to be set before newManager runs, since newManager reads that flag to decide whether the manager
// is independent.
VoiceManagerComponent* VoiceManagerComponent::createForProgram() {
    auto* component = new VoiceManagerComponent;
    dropVoiceManager(component->reserve_);
    component->flags_ |= kProgramLevel;
    component->spare_ = component->newManager();
    component->current_ = component->newManager();
    return component;
}

VoiceManagerComponent::~VoiceManagerComponent() {
    if (current_ != nullptr) current_->deferDetach();
    dropVoiceManager(current_);
    dropVoiceManager(spare_);
    dropVoiceManager(previous_);
    dropVoiceManager(reserve_);
    dropVoiceManager(retired_);
}

// While sustain handling is off, the chosen mode stays in sustainMode_ and managers are told
// kSustainInactive, so switching handling on again brings the mode back.
int32_t VoiceManagerComponent::effectiveSustainMode() const {
    return sustainHandling_ ? sustainMode_ : VoiceManager::kSustainInactive;
}

VoiceManager* VoiceManagerComponent::newManager() const {
    auto* manager = new VoiceManager((flags_ & kProgramLevel) != 0);
    configure(*manager);
    return manager;
}

void VoiceManagerComponent::configure(VoiceManager& m) const {
    VoiceManager* manager = &m;
    manager->setKeyPolyphony(keyPolyphony_);
    // Mono mode overrides the limit without touching polyphony_: with polyphony_ at 64 the manager
    // gets 1, and 64 again once mono is off.
    manager->setPolyphony((flags_ & kMonoFlag) != 0 ? 1 : polyphony_);
    manager->setVoiceGroupsOn((flags_ & kVoiceGroupsFlag) != 0);
    manager->setVoiceModeStealer(voiceMode_);
    manager->setTriggerMode(triggerMode_);
    manager->setNoteFadeOutMs(noteFadeOutMs_);
    manager->setKeyStealer((flags_ & kLowAmplitudeFlag) != 0 ? kKeyStealerLowAmplitude : kKeyStealer);
    manager->setRetriggerVoices(retriggerVoices_);
    manager->setIndependentTrunk(independentTrunk_);
    manager->setPlayRelease(playRelease_);
    manager->setProtectedNotes(protectedNotes_);
    manager->setSustainMode(effectiveSustainMode());
    applyGroupTable(*manager);
}

// The reserve was built before any settings arrived, so it is configured when taken. It serves
// once; later calls find reserve_ null and build a manager.
VoiceManager* VoiceManagerComponent::takeReserve() {
    VoiceManager* manager = reserve_;
    reserve_ = nullptr;
    if (manager == nullptr) return newManager();
    configure(*manager);
    return manager;
}

// One retired manager is held at a time: the one kept from an earlier switch is let go just before
// current_ takes its place. The reference moves with the pointer, so it needs no extra retain.
void VoiceManagerComponent::retireCurrent() {
    if (current_ == nullptr) return;
    current_->detach();
    if (retired_ != nullptr) retired_->release();
    retired_ = current_;
    current_ = nullptr;
}

void VoiceManagerComponent::applyGroupTable(VoiceManager& manager) const {
    const auto& entries = groups_.entries();
    // The clamp keeps i inside the manager's groups, as the pointer from voiceGroup is used
    // without a null check. A shorter table leaves the remaining groups as they were.
    const int32_t count = std::min(int32_t(entries.size()), VoiceManager::kVoiceGroups);
    for (int32_t i = 0; i < count; ++i) {
        VoiceManager::VoiceGroup& group = *manager.voiceGroup(i);
        group.maxVoices = entries[size_t(i)].maxVoices;
        group.exclusiveGroup = entries[size_t(i)].exclusiveGroup;
        group.stealerType = entries[size_t(i)].stealerType;
    }
}

void VoiceManagerComponent::replaceCurrent(VoiceManager* manager) {
    VoiceManager* old = current_;
    current_ = manager;
    if (old != nullptr) old->release();
}

void VoiceManagerComponent::createManager() {
    replaceCurrent(newManager());
}

void VoiceManagerComponent::setVoiceManagerMode(int32_t mode) {
    // For a program, Off is only noted here, and current_ stays in use until attach swaps in the
    // spare. The other modes bring back previous_, whose reference moves to current_, or make a
    // manager if there is none.
    if ((flags_ & kProgramLevel) != 0) {
        if (mode == kVoiceManagerOff) {
            pendingSwitch_ = true;
        } else if (previous_ != nullptr) {
            replaceCurrent(previous_);
            previous_ = nullptr;
        } else if (current_ == nullptr) {
            createManager();
        }
        return;
    }
    if (mode == kVoiceManagerOn) {
        if (current_ == nullptr) current_ = takeReserve();
        flags_ &= ~kProgramMode;
        return;
    }
    // Off and Program both leave current_ null; kProgramMode alone tells attach which of them
    // applies.
    retireCurrent();
    if (mode == kVoiceManagerProgram)
        flags_ |= kProgramMode;
    else
        flags_ &= ~kProgramMode;
}

void VoiceManagerComponent::setParameter(int32_t id, double normalized) {
    const double plain = voiceManagerParameterTable().toPlain(id, normalized);
    // Switches read the normalized value, not the plain one: 0.5 is on, 0.49 is off.
    const bool on = normalized >= 0.5;
    VoiceManager* manager = current_;
    switch (id) {
    case kVoiceManagerMode: setVoiceManagerMode(int32_t(plain)); return;
    case kPolyphony:
        polyphony_ = int32_t(plain);
        // In mono mode the new limit is only stored, as the manager has to stay at 1.
        if (manager != nullptr && (flags_ & kMonoFlag) == 0) manager->setPolyphony(polyphony_);
        return;
    case kKeyPolyphony:
        // The list index counts from zero: 0 gives 1, 31 gives 32, and 32 or above gives -1.
        keyPolyphony_ = int32_t(plain) >= kKeyPolyphonyAny ? -1 : int32_t(plain) + 1;
        if (manager != nullptr) manager->setKeyPolyphony(keyPolyphony_);
        return;
    case kVoiceMode:
        voiceMode_ = int32_t(plain);
        if (manager != nullptr) manager->setVoiceModeStealer(voiceMode_);
        return;
    case kTriggerMode:
        triggerMode_ = int32_t(plain);
        if (manager != nullptr) manager->setTriggerMode(triggerMode_);
        return;
    case kMonoMode:
        flags_ = on ? flags_ | kMonoFlag : flags_ & ~kMonoFlag;
        if (manager != nullptr) manager->setPolyphony(on ? 1 : polyphony_);
        return;
    case kNoteFadeOut:
        noteFadeOutMs_ = plain;
        if (manager != nullptr) manager->setNoteFadeOutMs(noteFadeOutMs_);
        return;
    case kLowAmplitudeStealing:
        flags_ = on ? flags_ | kLowAmplitudeFlag : flags_ & ~kLowAmplitudeFlag;
        if (manager != nullptr) manager->setKeyStealer(on ? kKeyStealerLowAmplitude : kKeyStealer);
        return;
    case kProtectedNotes:
        protectedNotes_ = int32_t(plain);
        if (manager != nullptr) manager->setProtectedNotes(protectedNotes_);
        return;
    case kVoiceGroups:
        flags_ = on ? flags_ | kVoiceGroupsFlag : flags_ & ~kVoiceGroupsFlag;
        if (manager != nullptr) manager->setVoiceGroupsOn(on);
        return;
    case kSustainMode:
        sustainMode_ = int32_t(plain);
        if (manager != nullptr) manager->setSustainMode(effectiveSustainMode());
        return;
    case kSustainHandling:
        sustainHandling_ = on;
        if (manager != nullptr) manager->setSustainMode(effectiveSustainMode());
        return;
    case kRetriggerVoices:
        retriggerVoices_ = on;
        if (manager != nullptr) manager->setRetriggerVoices(on);
        return;
    case kIndependentTrunk:
        independentTrunk_ = on;
        if (manager != nullptr) manager->setIndependentTrunk(on);
        return;
    case kPlayRelease:
        playRelease_ = on;
        if (manager != nullptr) manager->setPlayRelease(on);
        return;
    default: return; // "Voice Manager Layer" belongs to the layer processor
    }
}

void VoiceManagerComponent::setParameterData(int32_t id, Brimvale::IBStream* stream) {
    if (id != kVoiceGroupTable || !groups_.readFromStream(stream)) return;
    if (current_ != nullptr) applyGroupTable(*current_);
}

int32_t VoiceManagerComponent::setParameterDataBytes(int32_t id, const uint8_t* bytes, int32_t count) {
    if (id != kVoiceGroupTable) return -1;
    if (groups_.setData(bytes, count) && current_ != nullptr) applyGroupTable(*current_);
    return 0;
}

// Reads into a temporary so that groups_ stays as it is; a stream that cannot be read counts as
// different.
bool VoiceManagerComponent::isParameterDataEqual(int32_t id, Brimvale::IBStream* stream) {
    if (id != kVoiceGroupTable) return false;
    VoiceGroupsData read;
    return read.readFromStream(stream) && read.sameSettings(groups_);
}

bool VoiceManagerComponent::attach(LinkContext& context) {
    if (pendingSwitch_) {
        if (previous_ != nullptr) previous_->release();
        previous_ = current_;
        current_ = nullptr;
        if (spare_ == nullptr) spare_ = newManager();
        // spare_ and current_ will point at the same manager, and each needs its own reference
        // because each is released separately.
        spare_->retain();
        current_ = spare_;
        pendingSwitch_ = false;
    }
    // A manager must not become its own parent, which would happen if the context already carried
    // it.
    if (current_ != nullptr && current_ != context.voiceManager) {
        current_->setParent(context.voiceManager, true);
        context.voiceManager = current_;
        return true;
    }
    if ((flags_ & kProgramMode) != 0 && context.voiceManager != nullptr) {
        context.voiceManager = context.voiceManager->findIndependentManager();
        return true;
    }
    return false;
}

} // namespace Sonvar
