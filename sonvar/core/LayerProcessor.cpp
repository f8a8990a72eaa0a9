/*
 * Runs one layer in a tree of layers and zones: it stores the layer's parameters and passes
 * set-up, event links and audio blocks down to its children. Control calls edit the pending side
 * of the child lists, and commitChanges makes it active for the audio thread. MIDI-related
 * parameter changes only raise a flag; updateLayerParameterModule later switches the standard
 * module on or off to match. During a block, prepareContext combines the parent's tuning with the
 * layer's own, once, and every later call in that block reuses the result.
 */
#include "sonvar/core/LayerProcessor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EventList.h"
#include "sonvar/core/LinkContext.h"
#include "sonvar/core/MidiModuleProcessor.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/registry/SlotLayerTables.h"
#include "sonvar/voice/ModuleQuickControls.h"
#include "sonvar/voice/QuickControlComponent.h"
#include "sonvar/voice/StdLayerParameterAlgo.h"
#include "sonvar/voice/VariationGroups.h"
#include "sonvar/voice/ZoneManager.h"
#include "sonvar/voice/ZoneProcessor.h"

namespace Sonvar {

namespace {

// The standard module is needed as soon as one of these is off its default;
// areMidiParametersDefault checks them.
constexpr int32_t kMidiRelevant[] = {21, 22, 27, 28, 29, 30, 31, 32, 33, 34, 35, 41};
/** Layer parameters a quick control may target without the standard module. */
constexpr int32_t kPlainTargets[] = {23, 24, 25, 26, 38, 39, 50, 51, 52, 55, 57, 60, 61, 62, 63, 70, 71, 72};

int32_t plainInt(int32_t id, double normalized) {
    return int32_t(layerParameterTable().toPlain(id, normalized));
}

// An ID without a table row or type gets the plain value back unconverted.
double normalizedOf(int32_t id, double plain) {
    const ParameterDef* row = layerParameterTable().find(id);
    return row != nullptr && row->type != nullptr ? row->type->toNormalized(plain) : plain;
}

/** Keys of "Global Alternate Keys": digit runs, single or joined by a minus sign (blanks
    around it allowed); other characters separate entries. Long digit runs saturate. */
std::bitset<LayerProcessor::kKeys> parseAlternateKeys(const std::string& text) {
    // "36 - 38, 50" gives 36, 37, 38 and 50; "40-36" gives the same keys as "36-40"; "12-" gives
    // 12 alone; a number past the last key counts as the last key.
    std::bitset<LayerProcessor::kKeys> keys;
    size_t i = 0;
    auto readNumber = [&](int32_t& value) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
        value = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            value = std::min(value * 10 + (text[i] - '0'), 1000); // saturates well above 127
        return true;
    };
    auto clampKey = [](int32_t key) { return std::clamp(key, 0, LayerProcessor::kKeys - 1); };
    while (i < text.size()) {
        int32_t first = 0;
        if (!readNumber(first)) {
            ++i;
            continue;
        }
        // j only looks ahead: the blanks count as part of the entry only if a minus sign follows
        // them.
        size_t j = i;
        while (j < text.size() && text[j] == ' ') ++j;
        int32_t last = first;
        if (j < text.size() && text[j] == '-') {
            ++j;
            while (j < text.size() && text[j] == ' ') ++j;
            const size_t before = i;
            i = j;
            if (!readNumber(last)) {
                // No second number follows, so the entry is a single key and reading resumes right
                // behind it; the minus sign is then skipped as a separator.
                i = before;
                last = first;
            }
        }
        const int32_t low = clampKey(std::min(first, last));
        const int32_t high = clampKey(std::max(first, last));
        for (int32_t key = low; key <= high; ++key) keys.set(size_t(key));
    }
    return keys;
}

} // namespace

LayerProcessor::LayerProcessor()
    : ModuleContainerProcessor(*this, true), quickControls_(std::make_unique<QuickControlComponent>()),
      variations_(std::make_unique<VariationGroups>()) {
    const ParameterTable& table = layerParameterTable();
    // Defaults take the same path as later changes, so derived values such as fineFactor_ and
    // levelGain_ agree with the table from the start. That path also raises midiSettingsChanged_,
    // which is cleared below because nothing has moved off its default.
    for (int32_t i = 0; i < table.count; ++i) setParameterValue(table.rows[i].id, table.rows[i].defaultNormalized);
    midiSettingsChanged_ = false;
}

LayerProcessor::~LayerProcessor() {
    // Children can outlive the layer, so none may keep a parent pointer to it. The pending side is
    // walked here.
    for (int32_t i = 0; i < subLayers_.count(); ++i) subLayers_.pendingAt(i)->setParent(nullptr);
    for (int32_t i = 0; i < zones_.count(); ++i) zones_.pendingAt(i)->setParent(nullptr);
    if (standardModule_ != nullptr) {
        standardModule_->setZoneManager(nullptr);
        standardModule_->setParent(nullptr);
        standardModule_->release();
    }
}

Brimvale::tresult LayerProcessor::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == iid) return answerInterface(this, obj);
    // The cast matters: the caller must receive the address of the container base, not that of the
    // layer.
    if (asked == ModuleContainerProcessor::iid)
        return answerInterface(static_cast<ModuleContainerProcessor*>(this), obj);
    return ModuleProcessor::findInterface(asked, obj);
}

// Children (control side)

void LayerProcessor::markContentChangedUp() {
    contentChanged_ = true;
    if (auto* parentLayer = dynamic_cast<LayerProcessor*>(parent())) parentLayer->setContentChanged();
}

bool LayerProcessor::insertSubLayerProcessor(int32_t index, LayerProcessor* layer) {
    // An index equal to the count is valid and appends.
    if (layer == nullptr || index < 0 || index > subLayers_.count()) return false;
    layer->setParent(this);
    layer->setZoneManager(zoneManager());
    // Committed while the layer is not yet in the list, so the audio thread cannot reach it
    // through this parent during the call.
    layer->commitChanges();
    subLayers_.insertAt(index, layer);
    if (ZoneManager* manager = zoneManager()) manager->requestRebuild();
    if (subLayers_.count() == 1 && zones_.count() == 0) markContentChangedUp();
    return true;
}

bool LayerProcessor::removeSubLayerProcessor(int32_t index) {
    if (index < 0 || index >= subLayers_.count()) return false;
    // The layer stays on the active side until the next commit, so the mark is what tells the
    // audio thread before then that it is leaving.
    subLayers_.pendingAt(index)->setRemoved(true);
    subLayers_.removeAt(index);
    if (ZoneManager* manager = zoneManager()) manager->requestRebuild();
    if (subLayers_.count() == 0 && zones_.count() == 0) markContentChangedUp();
    return true;
}

// Zone indices must equal positions in the pending list. An insertion at 2 into five zones
// renumbers 2 to 5 and leaves 0 and 1 as they are.
void LayerProcessor::renumberZones(int32_t from) {
    for (int32_t i = std::max(0, from); i < zones_.count(); ++i) zones_.pendingAt(i)->setZoneIndex(i);
}

bool LayerProcessor::insertZoneProcessor(int32_t index, ZoneProcessor* zone) {
    if (zone == nullptr || index < 0 || index > zones_.count()) return false;
    zone->setParent(this);
    zone->setZoneManager(zoneManager());
    zones_.insertAt(index, zone);
    renumberZones(index);
    if (ZoneManager* manager = zoneManager()) manager->requestRebuild();
    if (zones_.count() == 1 && subLayers_.count() == 0) markContentChangedUp();
    return true;
}

bool LayerProcessor::removeZoneProcessor(int32_t index) {
    if (index < 0 || index >= zones_.count()) return false;
    // Marked only: the audio thread takes it out of its key table at the commit that drops it.
    zones_.pendingAt(index)->setRemoved(true);
    zones_.removeAt(index);
    renumberZones(index);
    if (ZoneManager* manager = zoneManager()) manager->requestRebuild();
    if (zones_.count() == 0 && subLayers_.count() == 0) markContentChangedUp();
    return true;
}

// The two pending getters show the list as last edited; getZoneProcessor and getSubLayerProcessor
// show the committed one, which can still hold a removed child or lack a new one. An index out of
// range gives null.
LayerProcessor* LayerProcessor::getPendingSubLayerProcessor(int32_t index) const {
    return index >= 0 && index < subLayers_.count() ? subLayers_.pendingAt(index) : nullptr;
}

ZoneProcessor* LayerProcessor::getPendingZoneProcessor(int32_t index) const {
    return index >= 0 && index < zones_.count() ? zones_.pendingAt(index) : nullptr;
}

ZoneProcessor* LayerProcessor::getZoneProcessor(int32_t index) const {
    return index >= 0 && index < zones_.activeCount() ? zones_.active()[index] : nullptr;
}

LayerProcessor* LayerProcessor::getSubLayerProcessor(int32_t index) const {
    return index >= 0 && index < subLayers_.activeCount() ? subLayers_.active()[index] : nullptr;
}

QuickControl* LayerProcessor::getQuickControl(int32_t index) const {
    return index >= 0 && index < kQuickControls ? quickControls_->quickControl(index) : nullptr;
}

// Parameters

void LayerProcessor::mirrorSettings() {
    if (standardModule_ == nullptr) return;
    StdLayerParameterAlgo::Settings& s = standardModule_->settings();
    s.octave = octave_;
    s.transpose = coarse_;
    s.lowKey = lowKey_;
    s.highKey = highKey_;
    s.lowVelocity = lowVelocity_;
    s.highVelocity = highVelocity_;
    s.repedalOn = repedalling_;
    s.keySwitchOn = zavuvuvaManagement_;
    s.keySwitchStart = keySwitchStartKey_;
    s.keySwitchTranspose = transposeKeySwitches_;
    s.keySwitchMode = keySwitchMode_;
    s.defaultKeySwitch = defaultKeySwitch_;
    s.midiMute = midiMute_;
    s.velocityCurve = velocityCurve_;
    s.sostenutoOn = sostenuto_;
    s.sustainOn = sustain_;
}

// Takes normalized values; switches are on from 0.5. The first switch handles the MIDI-related
// parameters the standard module mirrors, and everything else falls through to the second.
void LayerProcessor::setParameterValue(int32_t id, double value) {
    const bool on = value >= 0.5;
    bool midiChanged = true;
    switch (id) {
    case kOctave: octave_ = plainInt(id, value); break;
    case kCoarse: coarse_ = plainInt(id, value); break;
    case kLowVelocity: lowVelocity_ = plainInt(id, value); break;
    case kHighVelocity: highVelocity_ = plainInt(id, value); break;
    case kLowKey: lowKey_ = plainInt(id, value); break;
    case kHighKey: highKey_ = plainInt(id, value); break;
    case kKeySwitchStartKey: keySwitchStartKey_ = plainInt(id, value); break;
    case kKeySwitchMode: keySwitchMode_ = plainInt(id, value); break;
    case kDefaultKeySwitch: defaultKeySwitch_ = plainInt(id, value); break;
    case kVelocityCurve:
        // The exact normalized value is kept beside the rounded-down integer, so reading the
        // parameter returns what was set.
        velocityCurveNormalized_ = value;
        velocityCurve_ = plainInt(id, value);
        break;
    case kMidiMute: midiMute_ = on; break;
    case kRepedalling: repedalling_ = on; break;
    case kSostenuto: sostenuto_ = on; break;
    case kSustain: sustain_ = on; break;
    case kTransposeKeySwitches: transposeKeySwitches_ = on; break;
    case kZavuvuvaManagement: zavuvuvaManagement_ = on; break;
    default: midiChanged = false; break;
    }
    if (midiChanged) {
        mirrorSettings();
        // Only flagged here: the module is created or retired later, under the layer lock, in
        // updateLayerParameterModule.
        midiSettingsChanged_ = true;
        return;
    }
    switch (id) {
    case kFine:
        fineCents_ = layerParameterTable().toPlain(id, value);
        // 1200 cents make an octave, so 50 cents give a factor of about 1.029.
        fineFactor_ = std::exp2(fineCents_ / 1200.0);
        break;
    case kLevel:
        // The gain is derived from decibels, -6 dB giving about 0.501; the normalized value is
        // kept so that it can be read back exactly.
        levelNormalized_ = value;
        levelGain_ = std::pow(10.0, layerParameterTable().toPlain(id, value) / 20.0);
        break;
    case kPan: pan_ = layerParameterTable().toPlain(id, value) / 100.0; break;
    case kLayerMute: setMuteFlag(value >= 0.5); break;
    case kLayerSolo: setSolo(value >= 0.5); break;
    case kPropagateQuickControls:
    case kDisableSoundEditing: break;
    // Bypass is the bit of value 2; the other layer flags must survive the change.
    case kBypassInserts: layerFlags_ = value >= 0.5 ? (layerFlags_ | 2) : (layerFlags_ & ~2); break;
    case kHoldMidiControllers: holdControllers_ = plainInt(id, value); break;
    // setupLinks turns this and the next three settings into the effective velocity values, so a
    // change acts from the next link pass.
    case kVelocityFade: velocityFade_ = value >= 0.5; signalChange(); break;
    case kVelocityControllerMode: velocityControllerMode_ = plainInt(id, value); signalChange(); break;
    case kInheritVelocitySettings: inheritVelocitySettings_ = value >= 0.5; signalChange(); break;
    case kVelocityController: velocityController_ = plainInt(id, value); signalChange(); break;
    // collectGarbage picks up contentChanged_ and hands it on to the children as a mode bit.
    case kPreloadLevel: preloadLevel_ = plainInt(id, value); contentChanged_ = true; break;
    case kDesiredPreloadLevel: desiredPreloadLevel_ = plainInt(id, value); contentChanged_ = true; break;
    default:
        // The upper 16 bits of the ID choose the component and the lower 16 its own parameter:
        // 0x20005 is parameter 5 of the quick controls.
        if ((id >> 16) == 2) quickControls_->setParameter(id & 0xFFFF, value);
        if ((id >> 16) == 4) variations_->setParameter(id & 0xFFFF, value);
        if (id == 0x40001) signalChange();
        break;
    }
}

// Values held in plain form are converted back, so a stepped parameter reads as the position of
// its step, not necessarily as the number last set.
double LayerProcessor::getParameterValue(int32_t id) {
    switch (id) {
    case kOctave: return normalizedOf(id, octave_);
    case kCoarse: return normalizedOf(id, coarse_);
    case kFine: return normalizedOf(id, fineCents_);
    case kPreloadedBytes: return normalizedOf(id, 0.0);
    case kLowVelocity: return normalizedOf(id, lowVelocity_);
    case kHighVelocity: return normalizedOf(id, highVelocity_);
    case kLowKey: return normalizedOf(id, lowKey_);
    case kHighKey: return normalizedOf(id, highKey_);
    case kVelocityCurve: return velocityCurveNormalized_;
    case kMidiMute: return midiMute_ ? 1.0 : 0.0;
    case kRepedalling: return repedalling_ ? 1.0 : 0.0;
    case kSostenuto: return sostenuto_ ? 1.0 : 0.0;
    case kZavuvuvaManagement: return zavuvuvaManagement_ ? 1.0 : 0.0;
    case kKeySwitchStartKey: return normalizedOf(id, keySwitchStartKey_);
    case kTransposeKeySwitches: return transposeKeySwitches_ ? 1.0 : 0.0;
    case kLevel: return levelNormalized_;
    // Pan is stored as a fraction, while the table works in percent.
    case kPan: return normalizedOf(id, pan_ * 100.0);
    case kSustain: return sustain_ ? 1.0 : 0.0;
    case kLayerMute: return muteFlag() ? 1.0 : 0.0;
    case kLayerSolo: return isSoloed() ? 1.0 : 0.0;
    case kKeySwitchMode: return normalizedOf(id, keySwitchMode_);
    case kDefaultKeySwitch: return normalizedOf(id, defaultKeySwitch_);
    default: return 0.0;
    }
}

void LayerProcessor::setParameterData(int32_t id, Brimvale::IBStream* stream) {
    if (id != kGlobalAlternateKeys) {
        ModuleProcessor::setParameterData(id, stream);
        return;
    }
    std::string text;
    if (stream != nullptr) {
        char buffer[256];
        int32_t read = 0;
        while (stream->read(buffer, int32_t(sizeof buffer), &read) == Brimvale::kResultOk && read > 0)
            text.append(buffer, size_t(read));
    }
    // The text ends at the first zero byte, if there is one; the rest is dropped.
    if (const size_t end = text.find('\0'); end != std::string::npos) text.resize(end);
    // Empty text, which a null stream also yields, clears the keys; if none are set there is no
    // change to signal.
    if (text.empty() && alternateKeys_.none()) return;
    alternateKeys_ = parseAlternateKeys(text);
    signalChange();
}

bool LayerProcessor::areMidiParametersDefault() {
    for (int32_t id : kMidiRelevant) {
        const ParameterDef* row = layerParameterTable().find(id);
        // An exact comparison, with a missing table row counting as not default, so doubt leads to
        // keeping the module.
        if (row == nullptr || getParameterValue(id) != row->defaultNormalized) return false;
    }
    return true;
}

bool LayerProcessor::quickControlNeedsModule() const {
    const ModuleQuickControls* controls = quickControls();
    const ModuleQuickControls::Sinks* sinks = controls != nullptr ? controls->pendingSinks() : nullptr;
    if (sinks == nullptr) return false;
    for (const QuickControlSink& sink : *sinks) {
        // IDs outside 0 to 0xFFFF belong to components, not to the layer's own parameters, and
        // never call for the module.
        if (sink.parameterId < 0 || sink.parameterId >= 0x10000) continue;
        // A sink aimed at 23 can do without the module; one aimed at 21 cannot.
        if (std::find(std::begin(kPlainTargets), std::end(kPlainTargets), sink.parameterId) == std::end(kPlainTargets))
            return true;
    }
    return false;
}

void LayerProcessor::updateLayerParameterModule() {
    if (!midiSettingsChanged_) return;
    std::lock_guard<Brimvale::Base::Thread::FLock> locked(layerLock_);
    // Cleared before the work, because the branches below raise it again when the module cannot be
    // let go yet.
    midiSettingsChanged_ = false;
    const bool needed = midiModuleRequired_ || !areMidiParametersDefault() || quickControlNeedsModule();
    // The module is created once and kept; switching it off only marks it removed, and this branch
    // revives the same object.
    if (needed && !standardEnabled_) {
        if (standardModule_ == nullptr) {
            standardModule_ = new StdLayerParameterAlgo;
            standardModule_->setParent(this);
        }
        // Brings over the changes made while there was no module to mirror them to.
        mirrorSettings();
        standardModule_->setRemoved(false);
        standardModule_->setZoneManager(zoneManager());
        standardEnabled_ = true;
        signalChange();
    } else if (!needed && standardEnabled_) {
        // A registered module keeps its zone manager for now, since the manager still runs it; the
        // link is cut once it is no longer registered.
        standardModule_->setRemoved(true);
        if (standardModule_->isRegistered())
            midiSettingsChanged_ = true; // still run by the zone manager: retried at the next update
        else
            standardModule_->setZoneManager(nullptr);
        standardEnabled_ = false;
        signalChange();
    } else if (!standardEnabled_ && standardModule_ != nullptr && standardModule_->zoneManager() != nullptr) {
        // Finishes an earlier switch-off: the flag keeps coming back until the module is
        // unregistered and its manager link can go.
        if (standardModule_->isRegistered())
            midiSettingsChanged_ = true;
        else
            standardModule_->setZoneManager(nullptr);
    }
}

// Links and set-up

void LayerProcessor::setZoneManager(ZoneManager* manager) {
    // The variation pool belongs to the manager, so it has to change along with it; null takes it
    // away.
    variations_->setPool(manager != nullptr ? &manager->variationPool() : nullptr);
    setContainerZoneManager(manager);
    // Uses the pending lists, so children that are not committed yet get the manager too.
    for (int32_t i = 0; i < subLayers_.count(); ++i) subLayers_.pendingAt(i)->setZoneManager(manager);
    for (int32_t i = 0; i < zones_.count(); ++i) zones_.pendingAt(i)->setZoneManager(manager);
    // A module being retired is passed over here: it keeps the manager it is registered with until
    // updateLayerParameterModule releases it.
    if (standardEnabled_ && standardModule_ != nullptr) standardModule_->setZoneManager(manager);
    ModuleProcessor::setZoneManager(manager);
}

int32_t LayerProcessor::setupProcessing(Brimvale::Kmx::ProcessSetup& setup) {
    const int32_t result = ModuleProcessor::setupProcessing(setup);
    setupContainerProcessing(setup);
    // Pending children are set up as well, so they are ready when a commit makes them active.
    // Their results are ignored; the caller gets the layer's own.
    for (int32_t i = 0; i < subLayers_.count(); ++i) subLayers_.pendingAt(i)->setupProcessing(setup);
    for (int32_t i = 0; i < zones_.count(); ++i) zones_.pendingAt(i)->setupProcessing(setup);
    updateLayerParameterModule();
    return result;
}

int32_t LayerProcessor::setProcessing(bool state) {
    const int32_t result = ModuleProcessor::setProcessing(state);
    setContainerProcessing(state);
    for (int32_t i = 0; i < subLayers_.count(); ++i) subLayers_.pendingAt(i)->switchProcessing(state);
    return result;
}

int32_t LayerProcessor::setupLinks(LinkContext& link) {
    // The link is changed on the way down and restored at the end, so the caller's next child
    // starts from the same values.
    const LinkContext saved = link;
    // With the low two bits at 2, the module is required only if MIDI modules are active;
    // otherwise bit 0 decides, so 1 and 3 require it and 0 does not.
    const bool required = (link.flags & 3) == 2 ? getActiveMidiModuleCount() > 0 : (link.flags & 1) != 0;
    if (required != midiModuleRequired_) midiSettingsChanged_ = true;
    midiModuleRequired_ = required;
    // This layer answers the request itself, so its children are not asked for a module again.
    if (required || standardEnabled_) link.flags = 0;
    if (inheritVelocitySettings_) {
        // The low byte holds the mode and 0x100 the fade: 0x102 means mode 2 with fade. A value of
        // 0 as a whole reads as mode 0 with fade on.
        effectiveVelocityFade_ = (saved.velocitySettings & 0x100) != 0 || saved.velocitySettings == 0;
        effectiveVelocityMode_ = saved.velocitySettings & 0xFF;
        effectiveVelocityController_ = -1;
    } else {
        effectiveVelocityFade_ = velocityFade_;
        effectiveVelocityMode_ = velocityControllerMode_;
        effectiveVelocityController_ = velocityController_;
        // Packed in the form read above, for children that inherit their velocity settings.
        link.velocitySettings = velocityControllerMode_ | (velocityFade_ ? 0x100 : 0);
    }
    ModuleProcessor::setupLinks(link);
    // A module that has been switched off stays linked until it is idle, so it can finish what it
    // still has in hand.
    if (StdLayerParameterAlgo* standard = standardModule_;
        standard != nullptr && !(!standardEnabled_ && standard->isIdle())) {
        EventList* override = standard->getInputOverrideList();
        link.inputEvents = override != nullptr ? override : link.inputEvents;
        link.outputEvents = &standard->getOutputEventList();
        standard->setupLinks(link);
        // The module's output becomes the input of everything linked after it, which puts it ahead
        // of the layer's children.
        link.inputEvents = link.outputEvents;
    }
    if (hasActiveChildren()) {
        setupContainerLinks(link);
    } else {
        // Without children, the container is still linked while some bus has either of the low two
        // silence bits clear.
        uint64_t silence = 3;
        for (int32_t i = 0; i < getActiveBusCount(); ++i) silence &= getBusProcessor(i)->savedSilence();
        if (silence != 3) setupContainerLinks(link);
    }
    link = saved;
    return 0;
}

void LayerProcessor::setupChildLinks(LinkContext& link) {
    const int32_t flags = link.flags;
    for (LayerProcessor* layer : subLayers_) {
        // Each sub-layer starts from the same flags; zones get 0.
        link.flags = flags;
        layer->setupLinks(link);
    }
    link.flags = 0;
    for (ZoneProcessor* zone : zones_) zone->setupLinks(link);
}

// Audio thread

int32_t LayerProcessor::prepareContext(BlockContext& context, int32_t mode) {
    // The work is done once per block. For a block of 256 samples starting at 512 the end becomes
    // 768, so a second call at 512 skips to the copying below.
    if (context.blockStart + context.nestedOffset >= processedEnd()) {
        // The parent goes first and leaves its tuning, mute state and outputs in the context,
        // which this layer then builds on.
        if (ModuleProcessor* up = parent()) up->prepareContext(context, mode);
        const BlockTuning* parentTuning = context.tuning;
        layerContext_ = context;
        processIfDue(layerContext_);
        layerContext_.layerMuted = context.layerMuted || muteFlag() || midiMute_;
        publishAuxBusses(layerContext_);
        // Pitch and gain factors multiply and pan offsets add: a parent gain of 0.5 and a layer
        // gain of 0.5 give 0.25. A parent pitch factor of 0 counts as unset.
        tuning_.pitchFactor = parentTuning != nullptr && parentTuning->pitchFactor != 0.0
                                  ? fineFactor_ * parentTuning->pitchFactor
                                  : fineFactor_;
        tuning_.panOffset = pan_ + (parentTuning != nullptr ? parentTuning->panOffset : 0.0);
        tuning_.gainFactor = levelGain_ * (parentTuning != nullptr ? parentTuning->gainFactor : 1.0);
        tuning_.index = parentTuning != nullptr ? parentTuning->index : 0;
        // Points to a member, so it remains valid after the call, for the children and for later
        // calls in the block.
        layerContext_.tuning = &tuning_;
        // -1 means no key switch is selected, which is also the answer while the module is off.
        currentKeySwitch_ = zavuvuvaManagement_ && standardEnabled_ ? standardModule_->selectedKeySwitch() : -1;
        setProcessedEnd(context.blockStart + context.nestedOffset + context.processData.numSamples);
    }
    // Reached on the first and on repeated calls alike, so every caller gets the same prepared
    // state.
    BlockTuning* tuning = layerContext_.tuning;
    context.tuning = tuning;
    context.layerMuted = layerContext_.layerMuted;
    context.processData.outputs = layerContext_.processData.outputs;
    context.processData.numOutputs = layerContext_.processData.numOutputs;
    for (int32_t i = 0; i < BlockContext::kAuxBusses; ++i) context.auxBusses[i] = layerContext_.auxBusses[i];
    return 0;
}

void LayerProcessor::commitChanges() {
    ModuleProcessor::commitChanges();
    commitContainerChanges();
    // Zones leaving with this commit leave their key tables first, here on the audio thread.
    for (ZoneProcessor* zone : zones_) {
        // This walks the active list as it was before the commit; afterwards a removed zone could
        // no longer be found in it.
        if (zone->isRemoved() && zone->isZoneRegistered() && zone->zoneManager() != nullptr)
            zone->zoneManager()->unregisterZone(zone);
    }
    subLayers_.commit();
    zones_.commit();
    // Runs after the lists are committed, so children that have just become active commit their
    // own changes in the same pass.
    for (LayerProcessor* layer : subLayers_) layer->commitChanges();
    for (ZoneProcessor* zone : zones_) zone->commitChanges();
}

void LayerProcessor::prepareBlock(BlockContext& context) {
    prepareContainerBlock(context);
    for (LayerProcessor* layer : subLayers_) layer->prepareBlock(context);
}

int32_t LayerProcessor::process(BlockContext& context) {
    if (!needsProcessing(context)) return 0;
    Brimvale::Kmx::ProcessData& data = context.processData;
    // Saved because prepareContext puts the layer's prepared outputs in their place.
    Brimvale::Kmx::BusBuffers* const outputs = data.outputs;
    const int32_t outputCount = data.numOutputs;
    prepareContext(context, 0);
    // The children's target is the first plain bus; the busses themselves mix into the outputs.
    data.outputs = outputs;
    data.numOutputs = outputCount;
    const int32_t result = processContainer(context, 0, true);
    markProcessed(context);
    return result;
}

int32_t LayerProcessor::processChildren(BlockContext& context) {
    for (LayerProcessor* layer : subLayers_) {
        // A failing sub-layer ends the whole pass with its result, while a zone returning non-zero
        // only ends the zone loop.
        if (const int32_t result = layer->process(context); result != 0) return result;
    }
    Brimvale::Kmx::IEventList* const input = context.processData.inputEvents;
    for (ZoneProcessor* zone : zones_) {
        if (zone->process(context) != 0) break;
        // Each zone must start from the layer's event list, whatever the one before it left in the
        // context.
        context.processData.inputEvents = input;
    }
    relinkRequest_ = false;
    return 0;
}

void LayerProcessor::collectGarbage(int32_t mode) {
    updateLayerParameterModule();
    // The flag becomes bit 0 of the mode, once, and so reaches the container and everything below
    // in this pass.
    if (contentChanged_) {
        contentChanged_ = false;
        mode |= 1;
    }
    collectContainerGarbage(mode);
    if (collectsRetired(mode)) {
        subLayers_.collect();
        zones_.collect();
    }
    // Sub-layers are visited in every mode, since each has its own module update and content flag
    // to handle; zones and the standard module only when retired items are collected.
    for (int32_t i = 0; i < subLayers_.count(); ++i) subLayers_.pendingAt(i)->collectGarbage(mode);
    if (collectsRetired(mode)) {
        for (int32_t i = 0; i < zones_.count(); ++i) zones_.pendingAt(i)->collectGarbage(mode);
        if (standardModule_ != nullptr) standardModule_->collectGarbage(mode);
    }
    ModuleProcessor::collectGarbage(mode);
}

} // namespace Sonvar
