/*
 * Renders a synth zone and keeps its parameters, starting from one process-wide layout whose
 * default components are shared between zones. A change first goes through prepareParameterChange
 * on the control side, which gives the zone its own copy of a component; commitChanges then puts
 * the copy in force, and the audio-thread write lands in it. Writes that find only a shared
 * default are dropped. Each process call updates the matrix, brings the phase memories up to date,
 * lets the base class render, and then saves the newest voice's envelope positions for the
 * monitors.
 */
#include "sonvar/voice/SynthZoneProcessor.h"

#include <algorithm>
#include <new>

#include "brimvale/base/FLock.h"
#include "sonvar/core/BlockContext.h"
#include "sonvar/core/LayerProcessor.h"
#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/core/ParameterTypeText.h"
#include "sonvar/core/Voice.h"
#include "sonvar/registry/AmpFilterEnvelopeTables.h"
#include "sonvar/registry/ModulatorParameterTables.h"
#include "sonvar/registry/OscillatorParameterTables.h"
#include "sonvar/registry/SynthZoneTables.h"
#include "sonvar/registry/VoiceParameterTables.h"
#include "sonvar/voice/Amplifier.h"
#include "sonvar/voice/Filter.h"
#include "sonvar/voice/LFO.h"
#include "sonvar/voice/ModulationMatrixLiveData.h"
#include "sonvar/voice/Noise.h"
#include "sonvar/voice/Pitch.h"
#include "sonvar/voice/RingModulator.h"
#include "sonvar/voice/StepModulator.h"
#include "sonvar/voice/SynthZoneVoiceProcessor.h"
#include "sonvar/voice/VoiceControl.h"
#include "sonvar/voice/XLFO.h"

namespace Sonvar {

namespace {

constexpr EnvelopePoint kFlatPoints[4] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.0f, 0.0f, 0.0f},
                                          {0.2f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
constexpr int32_t kRowFlag = 0x10000000;
// The two ids inside a matrix row that choose its sources, compared after the row bits are masked
// off. They decide which modulators the zone needs as its own.
constexpr int32_t kRowSource1 = 0x10001;
constexpr int32_t kRowSource2 = 0x20001;
constexpr int32_t kZeroLastLevel = 16;
constexpr int32_t kEnvelopePoints = 50;

// Row ids have 1 in their top four bits. Row 3's first source is 0x10000000 + (3 << 22) + 0x10001
// = 0x10C10001: shifted right by 28 it gives 1, bits 22-27 give 3, and the low 22 bits give
// 0x10001 back.
bool isRowId(int32_t id) {
    return (uint32_t(id) >> 28) == 1u;
}

// Envelopes 5 to 8 share one parameter table, as do the LFOs and the oscillators, so whatever
// differs between groups is set afterwards by full id. The filter envelope's member 16, for
// example, is 6 << 16 | 16 = 0x60010.
ComponentLayout* buildLayout() {
    auto* made = new ComponentLayout(OrbinZoneProcessor::kClassId);
    const ParameterTable& own = synthZoneParameterTable();
    made->addParameters(own.rows, own.count);
    struct GroupRow {
        const char* name;
        int32_t group;
        const ParameterTable& table;
        const char* typeName;
    };
    // The number in each row becomes the upper 16 bits of its parameters' ids. The list has to
    // match kGroups in the processor class, because the constructor asks the layout for a default
    // component for each number there; a new group needs an entry in both and a default below.
    const GroupRow groups[] = {
        {"LFO 1", 1, lfoParameterTable(), "LFO"},
        {"LFO 2", 2, lfoParameterTable(), "LFO"},
        {"Amp Env", 5, envelopeParameterTable(), "Envelope"},
        {"Filter Env", 6, envelopeParameterTable(), "Envelope"},
        {"Pitch Env", 7, envelopeParameterTable(), "Envelope"},
        {"User Env", 8, envelopeParameterTable(), "Envelope"},
        {"Osc 1", 11, oscParameterTable(), "Oscillator"},
        {"Osc 2", 12, oscParameterTable(), "Oscillator"},
        {"Osc 3", 13, oscParameterTable(), "Oscillator"},
        {"Ring Modulator", 14, ringModulatorParameterTable(), "RingModulator"},
        {"Noise", 15, noiseParameterTable(), "Noise"},
        {"Filter", 20, filterParameterTable(), "Filter"},
        {"StepMod", 30, stepModulatorParameterTable(), "StepModulator"},
        {"Amp", 50, amplifierParameterTable(), "Amplifier"},
        {"Pitch", 51, pitchParameterTable(), "Pitch"},
        {"VoiceControl", 52, voiceControlParameterTable(), "VoiceControl"},
        {"Send", 53, sendGainsParameterTable(), "Send Gains"},
        {"X-LFO", 55, xlfoParameterTable(), "XLFO"},
    };
    for (const GroupRow& g : groups) made->addComponentGroup(g.name, g.group, g.table.rows, g.table.count, g.typeName);
    made->buildGroupIndex();
    made->buildIdHash();
    // The filter, pitch and user envelopes end where they stop; pitch and user start flat.
    for (int32_t group : {6, 7, 8}) made->setParameterDefault(group << 16 | kZeroLastLevel, 0.0);
    // Groups 7 and 8 are also the ones whose default envelopes are built with flat = true below.
    // Keep the two in agreement, so that the points parameter and the component start from the
    // same shape.
    for (int32_t group : {7, 8}) made->setParameterType(group << 16 | kEnvelopePoints, flatEnvelopePointsType());
    // One default object per group, even where the type repeats. New zones point straight at these
    // objects, so a parameter written into one would be heard in other zones; makeComponentUnique
    // exists to prevent that.
    made->setDefaultComponent(1, new DefaultComponent<LFO>);
    made->setDefaultComponent(2, new DefaultComponent<LFO>);
    made->setDefaultComponent(5, new DefaultOrbinEnvelope(false));
    made->setDefaultComponent(6, new DefaultOrbinEnvelope(false));
    made->setDefaultComponent(7, new DefaultOrbinEnvelope(true));
    made->setDefaultComponent(8, new DefaultOrbinEnvelope(true));
    for (int32_t group : {11, 12, 13}) made->setDefaultComponent(group, new DefaultComponent<Osc>);
    made->setDefaultComponent(14, new DefaultComponent<RingModulator>);
    made->setDefaultComponent(15, new DefaultComponent<Noise>);
    made->setDefaultComponent(20, new DefaultComponent<Filter>);
    made->setDefaultComponent(30, new DefaultComponent<StepModulator>);
    made->setDefaultComponent(50, new DefaultComponent<Amplifier>);
    made->setDefaultComponent(51, new DefaultComponent<Pitch>);
    made->setDefaultComponent(52, new DefaultComponent<VoiceControl>);
    made->setDefaultComponent(53, new DefaultComponent<SendGains>);
    made->setDefaultComponent(55, new DefaultComponent<XLFO>);
    made->initDefaultComponents();
    return made;
}

std::atomic<ComponentLayout*> gLayout{nullptr};
Brimvale::Base::Thread::FLock gLayoutLock;

} // namespace

// The class lists its point storage as the first base, so the storage is constructed before
// MultiPointEnvelope receives its address. The order of the bases in the class decides this, not
// the order written here. The 8 passed on matches the storage's size.
DefaultOrbinEnvelope::DefaultOrbinEnvelope(bool flat)
    : MultiPointEnvelope(this->inlinePoints, 8, 128, true), flat_(flat) {
    if (flat) makeFlat(*this);
}

// Static, so that it serves both the shared default and the fresh envelopes from createInstance.
// The count must stay equal to the length of kFlatPoints.
void DefaultOrbinEnvelope::makeFlat(MultiPointEnvelope& envelope) {
    envelope.setPoints(kFlatPoints, 4);
}

// Returns an OrbinMPEnvelope instead of another DefaultOrbinEnvelope, since this class ignores
// data writes. A flat group's points are set again here because the new object does not take them
// over from the default.
ComponentBase* DefaultOrbinEnvelope::createInstance() const {
    auto* fresh = new OrbinMPEnvelope;
    if (flat_) makeFlat(*fresh);
    return fresh;
}

const ComponentLayout& OrbinZoneProcessor::layout() {
    return *ComponentLayout::publishedOnce(gLayout, gLayoutLock, buildLayout);
}

// Casts away const and changes the layout that all zones read, which is why it must run before the
// first zone. Id 101, the sub oscillator's level, reaches a zone only through the constructor's
// parameter loop, so an existing zone would keep its old level.
void OrbinZoneProcessor::setDefaultLevels() {
    auto& made = const_cast<ComponentLayout&>(layout());
    for (int32_t id : {kOsc1 << 16 | Osc::kLevel, kOsc2 << 16 | Osc::kLevel, kOsc3 << 16 | Osc::kLevel,
                       kNoise << 16 | Noise::kLevel, 101, kRingModulator << 16 | 10})
        made.setParameterDefault(id, 0.5);
}

// The zone starts on the shared defaults, with seen_ holding the same pointers so that the first
// commit reports real replacements only. The modulator marks start as shared and are cleared once
// something uses the modulator.
OrbinZoneProcessor::OrbinZoneProcessor() {
    const ComponentLayout& l = layout();
    Sonvar::ComponentBase* defaults[kGroupCount];
    for (int32_t i = 0; i < kGroupCount; ++i) defaults[i] = l.getDefaultComponent(kGroups[i]);
    setComponents(defaults, kGroupCount);
    for (int32_t i = 0; i < kGroupCount; ++i) seen_[i] = defaults[i];
    for (std::atomic<bool>& mark : shared_) mark.store(true);
    makeComponentUnique(kVoiceControl);
    // The send gains call back into the zone through setGain and setUseSlotGain. The user pointer
    // may therefore go only into the zone's own copy: in the shared default, one zone's pointer
    // would serve them all.
    if (auto* sends = static_cast<SendGains*>(makeComponentUnique(kSend)); sends != nullptr && !sends->isDefault())
        sends->setUser(this);
    // Puts the voice control and send copies in force before the constructor ends. Both
    // replacements fall into one commit, so componentVersion_ goes from 0 to 1, not to 2.
    commitChanges();
    const ParameterTable& own = synthZoneParameterTable();
    // The layout's row comes before the static table because setDefaultLevels changes the layout
    // alone. With it, id 101 starts at 0.5; the table's own default is used only if the layout has
    // no such id.
    for (int32_t i = 0; i < own.count; ++i) {
        const ParameterDef* row = l.findParameter(own.rows[i].id);
        setOwnParameter(own.rows[i].id, row != nullptr ? row->defaultNormalized : own.rows[i].defaultNormalized);
    }
    afterVoiceControlChange(kVoiceControl << 16 | VoiceControl::kPriority);
    // Half the frequency is one octave lower: 220 Hz where a factor of 1 would give 440 Hz.
    subOsc_.frequencyMultiplier = 0.5f;
}

OrbinZoneProcessor::~OrbinZoneProcessor() = default;

Brimvale::tresult OrbinZoneProcessor::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == iid) return answerInterface(this, obj);
    return ZoneProcessor::findInterface(asked, obj);
}

// The sub oscillator is a plain member outside the component groups, so the zone passes the sample
// rate on itself, and only after the base class has accepted the set-up.
int32_t OrbinZoneProcessor::setupProcessing(Brimvale::Kmx::ProcessSetup& setup) {
    const int32_t result = ZoneProcessor::setupProcessing(setup);
    if (result == Brimvale::kResultOk) subOsc_.setSampleRate(setup.sampleRate);
    return result;
}

// Both X-LFO outputs lead to the same group, so using either one makes the whole X-LFO the zone's
// own. Zero can mean none because no group has that number.
int32_t OrbinZoneProcessor::modulatorGroupOf(int32_t source) {
    switch (source) {
    case kSourceLfo1: return kLfo1;
    case kSourceLfo2: return kLfo2;
    case kSourceXlfoX:
    case kSourceXlfoY: return kXlfo;
    case kSourceStepModulator: return kStepModulator;
    default: return 0;
    }
}

// The mask lets full row ids and ids already relative to a row through alike. The row itself does
// not matter, since a modulator is copied for the whole zone. Run this before the audio thread's
// setRowParameter, which sets the mark but makes no copy.
void OrbinZoneProcessor::prepareRowValue(int32_t id, double value) {
    const int32_t rowId = id & 0x3FFFFF;
    if (rowId != kRowSource1 && rowId != kRowSource2) return;
    const auto source = int32_t(ParameterTypeText::roundHalfAway(
        modulationSourceParameterTable().toPlain(ModulationSource::kSource, value)));
    // Its voices write the modulator's phase memory: never the layout's shared default.
    if (const int32_t group = modulatorGroupOf(source)) makeComponentUnique(group);
}

// Row ids are dealt with first, because their upper bits hold a row and not a component group.
bool OrbinZoneProcessor::prepareParameterChange(int32_t id, double value) {
    if (isRowId(id)) {
        prepareRowValue(id, value);
        return true;
    }
    // Writing the trigger count also turns fixed pitch off, as setOwnParameter does for id 120.
    // That changes the pitch component although 120 is the zone's own parameter, so a copy is
    // needed when fixed pitch is on.
    if (id == 120 && component<Pitch>(kPitch).fixedPitch) makeComponentUnique(kPitch);
    if (id == (kVoiceControl << 16 | VoiceControl::kTriggerNoteOff) && value >= 0.5) reserveNoteOffTable();
    return ZoneProcessor::prepareParameterChange(id, value);
}

Sonvar::ComponentBase* OrbinZoneProcessor::makeComponentUnique(int32_t group) {
    // Group 4096 shifted by 16 is 0x10000000, the first id that isRowId accepts, so larger numbers
    // would no longer name a component.
    if (group >= 4096) return nullptr;
    Sonvar::ComponentBase* before = getComponentForParameter(group << 16);
    // Noted before the base class makes the copy, because afterwards a new copy and one the zone
    // already had look the same. Without this test, each later call would reset the LFO's
    // retrigger setting to its default.
    const bool freshLfo = (group == kLfo1 || group == kLfo2) && before != nullptr && before->isDefault();
    Sonvar::ComponentBase* made = ZoneProcessor::makeComponentUnique(group);
    if (freshLfo && made != nullptr && !made->isDefault()) {
        auto* lfo = static_cast<LFO*>(made);
        // Set before the default is applied, so that setParameter already sees the two-state mode.
        lfo->twoStateRetrigger = true;
        const ParameterDef* row = layout().findParameter(group << 16 | LFO::kRetriggerId);
        if (row != nullptr) lfo->setParameter(LFO::kRetriggerId, row->defaultNormalized);
    }
    markUsed(group);
    return made;
}

// Marks move only from shared to used; after construction nothing sets them back. A modulator
// therefore keeps running once it was copied, written to or chosen by a row, even if the row later
// picks another source.
void OrbinZoneProcessor::markUsed(int32_t group) {
    switch (group) {
    case kLfo1: shared_[kSharedLfo1].store(false); break;
    case kLfo2: shared_[kSharedLfo2].store(false); break;
    case kXlfo: shared_[kSharedXlfo].store(false); break;
    case kStepModulator: shared_[kSharedStepModulator].store(false); break;
    default: break;
    }
}

// Compares pointers after the base class has committed, and raises the version at most once per
// commit: three replaced components still add 1. Voices compare this number to know when their
// component pointers are out of date.
void OrbinZoneProcessor::commitChanges() {
    ZoneProcessor::commitChanges();
    bool moved = false;
    for (int32_t i = 0; i < kGroupCount; ++i) {
        Sonvar::ComponentBase* now = componentAt(i);
        if (now != seen_[i]) {
            seen_[i] = now;
            moved = true;
        }
    }
    if (moved) ++componentVersion_;
}

int32_t OrbinZoneProcessor::process(BlockContext& context) {
    // The matrix is updated before the base class renders, so the voices of this block work with
    // the current rows.
    matrix_.update();
    const bool quality = !context.ecoMode;
    for (int32_t group : {kOsc1, kOsc2, kOsc3}) component<Osc>(group).quality = quality;
    subOsc_.quality = quality;
    // Start comes before rebase. A fresh table still has start 0, so late in a session the rebase
    // would see a huge distance; started here, it sees distance 0. The initial version ~0 makes
    // the first block run this.
    if (phaseMemoryVersion_ != componentVersion_) startPhaseMemory(context.blockStart + context.nestedOffset);
    rebasePhaseMemory(context.blockStart + context.nestedOffset);
    const int32_t result = ZoneProcessor::process(context);
    // The newest voice's envelope positions for the monitors; kept here, not in the components,
    // which may be the layout's shared defaults.
    for (int32_t i = 0; i < OrbinZoneVoiceProcessor::kEnvelopes; ++i)
        envelopePositions_[i] = newestVoice_ != nullptr ? float(newestVoice_->envelope(i).getPlaybackPosition()) : 0.0f;
    return result;
}

// A start of 0 means that the table has not counted yet; tables already running keep their start
// when another component changes. Recording the version first keeps this to one run per change.
void OrbinZoneProcessor::startPhaseMemory(int64_t position) {
    phaseMemoryVersion_ = componentVersion_;
    auto start = [position](PhaseMemoryTable& table) {
        if (table.newestStart == 0) table.newestStart = position;
    };
    // Only the zone's own components, each from the block it became the zone's: the layout's
    // shared defaults are never written.
    if (!component<LFO>(kLfo1).isDefault()) start(component<LFO>(kLfo1).trigger.tables[0]);
    if (!component<LFO>(kLfo2).isDefault()) start(component<LFO>(kLfo2).trigger.tables[0]);
    if (!component<XLFO>(kXlfo).isDefault())
        for (PhaseMemoryTable& table : component<XLFO>(kXlfo).trigger.tables) start(table);
    if (!component<StepModulator>(kStepModulator).isDefault())
        start(component<StepModulator>(kStepModulator).trigger.tables[0]);
}

void OrbinZoneProcessor::rebasePhaseMemory(int64_t position) {
    auto rebase = [position](PhaseMemoryTable& table) {
        const int64_t distance = position - table.newestStart;
        // Also leaves the table alone when the position has jumped backwards, since the distance
        // is then negative.
        if (distance < 0x100000) return;
        // One age step is 32 samples. At a distance of 0x100000 samples the ages drop by 32768:
        // 40000 becomes 7232, and 1000 becomes 0. Without the limit at 0, the second would wrap in
        // 16 bits to 33768 and look recent instead of old.
        const int64_t lower = distance >> 5;
        for (PhaseMemoryEntry& entry : table.entries)
            entry.age = uint16_t(std::max<int64_t>(0, int64_t(entry.age) - lower));
        table.newestStart = position;
    };
    if (runsModulator(kSharedLfo1)) rebase(component<LFO>(kLfo1).trigger.tables[0]);
    if (runsModulator(kSharedLfo2)) rebase(component<LFO>(kLfo2).trigger.tables[0]);
    if (runsModulator(kSharedXlfo))
        for (PhaseMemoryTable& table : component<XLFO>(kXlfo).trigger.tables) rebase(table);
    if (runsModulator(kSharedStepModulator)) rebase(component<StepModulator>(kStepModulator).trigger.tables[0]);
}

// Splits ids into three ranges: matrix rows, the zone's own parameters below 0x10000, and
// component parameters with the group in the upper bits. The row test comes first, as row ids
// would otherwise pass for component ids.
void OrbinZoneProcessor::setParameterValue(int32_t id, double value) {
    if (isRowId(id)) {
        setRowParameter((id >> 22) & 0x3F, id & 0x3FFFFF, value);
        return;
    }
    if (id < 0x10000) {
        setOwnParameter(id, value);
        return;
    }
    // A write the control side did not prepare would land in the layout's shared default.
    if (Sonvar::ComponentBase* target = getComponentForParameter(id); target == nullptr || target->isDefault()) return;
    // The base class stores the value first, because afterVoiceControlChange reads the result back
    // from the component instead of taking it as an argument.
    ZoneProcessor::setParameterValue(id, value);
    afterVoiceControlChange(id);
    if ((id >> 16) == kLfo1 || (id >> 16) == kLfo2 || (id >> 16) == kXlfo || (id >> 16) == kStepModulator)
        markUsed(id >> 16);
}

void OrbinZoneProcessor::afterVoiceControlChange(int32_t id) {
    if ((id >> 16) != kVoiceControl) return;
    const VoiceControl& control = component<VoiceControl>(kVoiceControl);
    switch (id & 0xFFFF) {
    case VoiceControl::kUnisonEnable:
    case VoiceControl::kUnisonVoices:
        // Either parameter recomputes the count from both settings, so their order of arrival does
        // not matter. With four voices stored and unison off the zone gets 1; switching it on
        // gives 4.
        setUnisonVoices(control.unisonOn ? int32_t(control.unisonVoices) : 1);
        break;
    case VoiceControl::kTriggerNoteOff:
        // The table comes from the control side; an unprepared switch-on waits for it.
        if (!control.triggerNoteOff || hasNoteOffTable()) setNoteOffTrigger(control.triggerNoteOff);
        break;
    case VoiceControl::kVariationGroup: setModeGroup(control.variationGroup + 1); break;
    default: break;
    }
}

void OrbinZoneProcessor::setOwnParameter(int32_t id, double v) {
    const bool on = v >= 0.5;
    // Maps 0..1 to -1..1 with 0.5 as no offset: 0.75 gives 0.5.
    const float b = float(2.0 * v - 1.0);
    if (id >= 10 && id <= 14) {
        // The ids follow the Bypass enum's order, so 12 lands on index 2, kLfoBypass. Reordering
        // the enum would change what these parameters do.
        bypass_[id - 10] = on;
        return;
    }
    switch (id) {
    // Six types, 0 to 5. A value of 0.4 gives 2, and 0.5 gives 2.5, which rounds away from zero to
    // 3.
    case 100: subOsc_.setSubOscType(int32_t(ParameterTypeText::roundHalfAway(v * 5.0))); return;
    case 101: subOsc_.setParameter(Osc::kLevel, v); return;
    case 104: subOsc_.setParameter(Osc::kOn, v); return;
    case 106: subOsc_.setParameter(Osc::kPhase, v); return;
    case 107: subOsc_.setParameter(Osc::kRetriggerMode, v); return;
    case 102: setMuteFlag(on); return;
    case 103: setSolo(on); return;
    case 105: ZoneProcessor::setUseSlotGain(on); return;
    case 110: audioInputOn_ = on; return;
    case 111: audioInputLevel_ = float(v); return;
    case 120: {
        triggerCount_ = int32_t(synthZoneParameterTable().toPlain(120, v));
        // The copy was made on the control side; a shared pitch keeps its default (off).
        if (auto& pitch = component<Pitch>(kPitch); pitch.fixedPitch && !pitch.isDefault()) pitch.setFixedPitch(false);
        return;
    }
    case 130:
        // Kept in the zone for the voices and handed to the matrix as well; the two must change
        // together.
        compatibility_ = on;
        matrix_.setCompatibility(on);
        return;
    case 202: offsets_[kAmpSustain] = b; return;
    case 212: offsets_[kFilterSustain] = b; return;
    case 250: offsets_[kCutoffOffset] = b; return;
    case 251: offsets_[kResonanceOffset] = b; return;
    case 320: setPreview(on); return;
    default: break;
    }
    // Times: b; pitch and user levels and sustains: 2b.
    struct OffsetId {
        int32_t id;
        Offset offset;
        bool doubled;
    };
    static constexpr OffsetId kOffsets[] = {
        {200, kAmpAttack, false},       {201, kAmpDecay, false},        {203, kAmpRelease, false},
        {210, kFilterAttack, false},    {211, kFilterDecay, false},     {213, kFilterRelease, false},
        {220, kPitchAttack, false},     {221, kPitchDecay, false},      {223, kPitchRelease, false},
        {222, kPitchSustain, true},     {224, kPitchStart, true},       {225, kPitchAttackLevel, true},
        {226, kPitchReleaseLevel, true}, {230, kUserAttack, false},     {231, kUserDecay, false},
        {233, kUserRelease, false},     {232, kUserSustain, true},      {234, kUserStart, true},
        {235, kUserAttackLevel, true},  {236, kUserReleaseLevel, true},
    };
    // At a value of 0.75, id 200 stores 0.5 and id 222 stores 1.0, so doubled offsets span -2 to
    // 2. An id not in the list changes nothing.
    for (const OffsetId& o : kOffsets) {
        if (o.id == id) offsets_[o.offset] = o.doubled ? 2.0f * b : b;
    }
}

double OrbinZoneProcessor::getParameterValue(int32_t id) {
    if (id == 120) return synthZoneParameterTable().find(120)->type->toNormalized(double(triggerCount_));
    if (id == 121 || id == 122) return newestVoice_ != nullptr ? double(newestVoice_->lfoPhase(id - 121)) : 0.0;
    // Row values and the remaining own parameters are not read back here and give 0. Ids 120 to
    // 122 must be tested above this line, or they would be caught by it.
    if (id < 0x10000 || isRowId(id)) return 0.0;
    // Groups 5 to 8 map to indices 0 to 3 of the positions saved by process. A position of 3.5,
    // halfway past point 3, reads as about 0.027.
    if ((id & 0xFFFF) == MultiPointEnvelope::kPlaybackPositionId && (id >> 16) >= kAmpEnvelope && (id >> 16) <= kUserEnvelope)
        return double(envelopePositions_[(id >> 16) - kAmpEnvelope]) / 128.0;
    return ZoneProcessor::getParameterValue(id);
}

int32_t OrbinZoneProcessor::getParameterData(int32_t id, Brimvale::IBStream* stream) {
    if (id != kLiveDataId) return ZoneProcessor::getParameterData(id, stream);
    if (stream == nullptr) return -1;
    ModulationMatrixLiveData live;
    // With no newest voice the sums keep their initial values, and the block is still written with
    // the voice count.
    if (const OrbinZoneVoiceProcessor* voice = newestVoice_)
        std::copy(std::begin(voice->modulation().destinationSums), std::end(voice->modulation().destinationSums),
                  std::begin(live.sums));
    live.voiceCount = synthVoices_;
    uint8_t bytes[ModulationMatrixLiveData::kSize];
    if (!live.getData(bytes)) return -1;
    int32_t written = 0;
    if (stream->write(bytes, ModulationMatrixLiveData::kSize, &written) != Brimvale::kResultOk ||
        written != ModulationMatrixLiveData::kSize)
        return -1;
    return 0;
}

// The low byte holds the mode and bit 0x100 the fade switch, so 0x101 means kController with
// velocity fades in effect.
int32_t OrbinZoneProcessor::velocityMode() const {
    return links().velocitySettings & 0xFF;
}

bool OrbinZoneProcessor::velocityFadeApplies() const {
    return (links().velocitySettings & 0x100) != 0;
}

// A crossfade widens the range so that notes in the fade zone still sound: a low limit of 40 with
// a fade of 10 accepts from 30. The result may fall below 0, which the comparisons here tolerate.
int32_t OrbinZoneProcessor::getVelocityLow() const {
    if (velocityMode() == kIgnoreRange) return 0;
    const int32_t low = ZoneProcessor::getVelocityLow();
    const Amplifier& amp = component<Amplifier>(kAmplifier);
    return amp.crossfadeVelocity && velocityFadeApplies() ? low - amp.velFadeLo : low;
}

int32_t OrbinZoneProcessor::getVelocityHigh() const {
    if (velocityMode() == kIgnoreRange) return 127;
    const int32_t high = ZoneProcessor::getVelocityHigh();
    const Amplifier& amp = component<Amplifier>(kAmplifier);
    return amp.crossfadeVelocity && velocityFadeApplies() ? high + amp.velFadeHi : high;
}

// Decides on the played velocity. For ordinary notes kController passes here because
// resolveNoteVelocity tests the range with the controller's value instead; release-triggered notes
// keep their velocity and are tested here.
bool OrbinZoneProcessor::acceptsVelocity(int32_t velocity, bool releaseTriggered) const {
    const int32_t mode = velocityMode();
    if (mode == kContinuous || mode == kIgnoreRange || (mode == kController && !releaseTriggered)) return true;
    return velocity >= getVelocityLow() && velocity <= getVelocityHigh();
}

bool OrbinZoneProcessor::resolveNoteVelocity(BlockContext& context, float& velocity, bool releaseTriggered) {
    // Cleared for each note, so that its voices do not follow a controller left over from an
    // earlier one.
    controllerInUse_ = -1;
    const int32_t mode = velocityMode();
    if (mode != kController && mode != kContinuous && mode != kIgnoreRange) return true;
    if (mode == kController && releaseTriggered) return true;
    const auto* layer = dynamic_cast<const LayerProcessor*>(parent());
    const int32_t number = layer != nullptr ? layer->getEffectiveVelocityController() : -1;
    if (controllerMonitor(context) != nullptr && number >= 0 && number < IMIDIMonitorControllerContainer::kControllers) {
        // Pitch bend runs from -1 to 1, so a bend of -0.5 becomes velocity 0. Without a monitor, a
        // layer parent or a valid number, the played velocity stays.
        velocity = std::clamp(controllerValue(context, number, velocity), 0.0f, 1.0f);
        controllerInUse_ = number;
    }
    if (mode != kController) return true;
    // Back to the 0..127 scale of the limits, rounded: 0.5 gives 64. Only kController can reject a
    // note here.
    const int32_t scaled = int32_t(velocity * 127.0f + 0.5f);
    return scaled >= getVelocityLow() && scaled <= getVelocityHigh();
}

float OrbinZoneProcessor::controllerValue(const BlockContext& context, int32_t number, float fallback) const {
    const float* values = controllerValues(context);
    if (values == nullptr || number < 0 || number >= IMIDIMonitorControllerContainer::kControllers) return fallback;
    return values[number];
}

const float* OrbinZoneProcessor::controllerValues(const BlockContext& context) const {
    const MIDIMonitor* monitor = controllerMonitor(context);
    if (monitor == nullptr) return nullptr;
    // Without a slot, channel 0 is used. The address is that of controller 0, so callers index it
    // by controller number.
    const int32_t channel = context.slotProcessor != nullptr ? context.slotProcessor->midiChannel() : 0;
    return monitor->valueAddress(std::clamp(channel, 0, MIDIMonitor::kChannels - 1), 0);
}

void OrbinZoneProcessor::setRowParameter(int32_t row, int32_t id, double value) {
    matrix_.setRowParameter(row, id, value);
    // An id has room for rows 0 to 63 but the zone has 32, so the source is read back only for a
    // row that exists. Reading it from the matrix gives the source index already decoded.
    if ((id == kRowSource1 || id == kRowSource2) && row >= 0 && row < kMatrixRows) {
        const ModulationSource& source = id == kRowSource1 ? matrix_.row(row).source1 : matrix_.row(row).source2;
        // Only the mark moves here: the component copy comes from the control side.
        if (const int32_t group = modulatorGroupOf(source.sourceIndex)) markUsed(group);
    }
}

void OrbinZoneProcessor::setRowParameterData(int32_t row, int32_t id, Brimvale::IBStream* stream) {
    if (stream == nullptr) return;
    uint8_t bytes[4096];
    // Stays 0 if the stream delivers nothing, so the matrix then gets an empty block. One call
    // passes on at most 4096 bytes.
    int32_t read = 0;
    stream->read(bytes, int32_t(sizeof(bytes)), &read);
    matrix_.setRowParameterData(row, id, bytes, read);
}

// Must match the type built by createVoiceProcessor, which constructs into memory of this size and
// allocates none itself.
int32_t OrbinZoneProcessor::getVoiceProcessorSize() const {
    return int32_t(sizeof(OrbinZoneVoiceProcessor));
}

VoiceProcessor* OrbinZoneProcessor::createVoiceProcessor(void* memory, Voice& voice, const VoiceStartInfo& record) {
    return new (memory) OrbinZoneVoiceProcessor(*this, voice, record);
}

// Only the newest voice matters here; an older one ending changes nothing. Clearing the pointer
// keeps process and the getters from reading a voice that is gone, and zeroing the positions
// spares the monitors its last values. No older voice takes its place until setNewestVoice is
// called.
void OrbinZoneProcessor::voiceGone(OrbinZoneVoiceProcessor* voice) {
    if (newestVoice_ != voice) return;
    newestVoice_ = nullptr;
    std::fill(std::begin(envelopePositions_), std::end(envelopePositions_), 0.0f);
}

} // namespace Sonvar
