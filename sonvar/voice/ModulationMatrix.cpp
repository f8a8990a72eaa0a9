/*
 * Turns a table of modulation rows into one sum per destination for a voice. Setters write raw
 * parameters into a row and raise dirty_; update() then resolves the active rows into input kinds,
 * slots, scales and an evaluation order, and evaluate() walks that order for one voice. Changes
 * therefore need an update() before the next evaluate() to take full effect. Smoothing and held
 * samples live in the voice's own row records, which startNote() resets, so the matrix itself
 * carries no per-note state.
 */
#include "sonvar/voice/ModulationMatrix.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "brimvale/base/FLock.h"
#include "sonvar/core/ComponentLayout.h"
#include "sonvar/core/ModulationModule.h"
#include "sonvar/registry/ModulatorParameterTables.h"
#include "sonvar/voice/QuickControl.h"
#include "sonvar/voice/VoiceSampleRate.h"

namespace Sonvar {

namespace {

// Added to a slot of 0 to kMaxNoteExpressionType, this gives the type ids 100001 to 100008 that
// are looked up in the expression cache.
constexpr int32_t kNoteExpressionTypeBase = 100001;
constexpr int32_t kMaxNoteExpressionType = 7;
// Both bits must be set in an event's kind for it to bypass smoothing, hence the comparison with
// the whole mask rather than a test for non-zero.
constexpr int32_t kExpressionAtOffset = NoteExpressionCache::kAtOffset | 0x2;
// The two constants belong together: sinh(3.1336) * 0.087287 is about 1, so full depth stays full
// depth while small depths get finer control. Depth 0.5 becomes about 0.2.
constexpr float kPitchDepthCurve = 3.1336f;
constexpr float kPitchDepthScale = 0.087287024f;

/** Moves w toward c: a jump of at most `jump`, then `factor` of the excess. */
float smoothToward(float w, float c, float jump, float factor) {
    const float d = c - w;
    if (std::fabs(d) <= jump) return c;
    // With w = 0, c = 1, jump 0.1 and factor 0.5 the result is 0.1 + 0.5 * 0.9 = 0.55. A factor of
    // 1 lands on c at once, and a factor from 0 to 1 cannot overshoot.
    return d > 0.0f ? w + jump + factor * (d - jump) : w - jump + factor * (d + jump);
}

/** The integer of a UTF-16 text, 0 when it is not one. */
int32_t integerOfText(const uint8_t* bytes, int32_t count) {
    // An odd last byte is ignored. Units are assembled from single bytes, low byte first, so the
    // data needs no alignment.
    const int32_t units = count / 2;
    int32_t i = 0;
    auto unit = [&](int32_t at) { return char16_t(bytes[2 * at] | (bytes[2 * at + 1] << 8)); };
    while (i < units && unit(i) == u' ') ++i;
    bool negative = false;
    if (i < units && (unit(i) == u'-' || unit(i) == u'+')) negative = unit(i++) == u'-';
    int64_t value = 0;
    bool digits = false;
    for (; i < units && unit(i) >= u'0' && unit(i) <= u'9'; ++i) {
        // Saturates at INT32_MAX on every digit, which keeps the 64-bit product from overflowing
        // however long the text is. The sign is applied afterwards, so the lowest result is
        // -INT32_MAX. Parsing stops at the first non-digit: "12ab" gives 12.
        value = std::min<int64_t>(value * 10 + (unit(i) - u'0'), INT32_MAX);
        digits = true;
    }
    if (!digits) return 0;
    return int32_t(negative ? -value : value);
}

// These are the indices of the pitch entries in the destination menu plus 21, Grain Formant. They
// must follow any reordering of that menu.
bool isPitchDestination(int32_t d) {
    switch (d) {
    case 1: case 20: case 21: case 23: case 29: case 35: case 93: case 106: case 119: return true;
    default: return false;
    }
}

bool readsSource(const ModulationMatrixRow& row, int32_t source) {
    return row.source1.sourceIndex == source || row.source2.sourceIndex == source;
}

} // namespace

// Disconnecting gives back the reference and the consumer count that connectModule took.
ModulationSource::~ModulationSource() {
    connectModule(nullptr, 0, false);
}

void ModulationSource::setParameter(int32_t id, double n) {
    const ParameterTable& table = modulationSourceParameterTable();
    switch (id) {
    // The second source's menu has one entry more, so converting its value with the shared table's
    // type could select a different source.
    case kSource: {
        const ParameterType* type = isSecond ? secondModulationSourceType() : table.find(kSource)->type;
        sourceIndex = int32_t(type->toPlain(n));
        break;
    }
    case kPolarity: bipolar = n >= 0.5; break;
    case kMinimum: minimum = float(n); break;
    case kMaximum: maximum = float(n); break;
    case kFunction: function = int32_t(table.toPlain(id, n)); break;
    case kOffset: offset = float(n * 2.0 - 1.0); break;
    case kRange: range = float(n); break;
    case kSmoothing: smoothing = int16_t(table.toPlain(id, n)); break;
    default: break;
    }
}

// The two data parameters arrive outside setParameter. The number in info is stored atomically and
// read by prepare(); a transfer function is published here and comes into use when prepareShape()
// adopts it. Null bytes reset either one. Returns 0 when the id is handled, -1 otherwise.
int32_t ModulationSource::setParameterDataBytes(int32_t id, const uint8_t* bytes, int32_t count) {
    if (id == kInfo) {
        info.store(bytes != nullptr && count > 0 ? integerOfText(bytes, count) : 0, std::memory_order_release);
        return 0;
    }
    if (id == kFuncData) {
        transfer_.publish(bytes != nullptr ? TransferFunction::create(bytes, count) : nullptr);
        return 0;
    }
    return -1;
}

bool ModulationSource::connectModule(ModulationModule* next, int32_t output, bool bipolarOutput) {
    // The output is narrowed as it is when stored, so an unchanged connection compares equal and
    // the caller can skip a new preparation.
    if (next == module_ && int16_t(output) == moduleOutput_ && bipolarOutput == moduleBipolar_) return false;
    // The new module is retained before the old one is released. When only the output or polarity
    // changes both are the same module, and releasing first could drop its last reference.
    if (next != nullptr) {
        next->addConsumers(1);
        next->retain();
    }
    if (module_ != nullptr) {
        module_->addConsumers(-1);
        module_->release();
    }
    module_ = next;
    moduleOutput_ = int16_t(output);
    moduleBipolar_ = bipolarOutput;
    return true;
}

// Resolves the chosen source into a kind and an input slot, so that evaluation needs no menu
// logic. Sources without a case of their own keep kSlot and read the voice slot with their own
// index. A choice that cannot be served becomes kNeutral, which multiplies by 1.
void ModulationSource::prepare(const QuickControlFinder* quickControls, bool compatibility, float sampleRate) {
    const int32_t s = sourceIndex;
    const int32_t number = info.load(std::memory_order_acquire);
    bool bipolarInput = !isUnipolarSource(s);
    kind = Kind::kSlot;
    inputSlot = s;
    quickControl_ = nullptr;
    switch (s) {
    case kSourcePitchBend: kind = Kind::kController; inputSlot = kControllerPitchBend; break;
    case kSourceModWheel: kind = Kind::kController; inputSlot = kControllerModWheel; break;
    case kSourceAftertouch: kind = Kind::kController; inputSlot = kControllerAftertouch; break;
    case kSourceMidiController:
        kind = Kind::kController;
        inputSlot = std::clamp(number, 0, int32_t(kMaxController));
        break;
    case kSourceQuickControl:
        // The pointer is cached until the next prepare(), and kQuickControl is set only when it is
        // non-null, so rawInput() can use it unchecked.
        quickControl_ = quickControls != nullptr ? quickControls->findQuickControl(number) : nullptr;
        kind = quickControl_ != nullptr ? Kind::kQuickControl : Kind::kNeutral;
        break;
    case kSourceModulationModule:
        kind = module_ != nullptr && moduleOutput_ < module_->outputCount() ? Kind::kModule : Kind::kNeutral;
        // Polarity comes from the connection, because it depends on the module output and not on
        // the source index.
        bipolarInput = moduleBipolar_;
        break;
    case kSourceNoteExpression:
        kind = Kind::kNoteExpression;
        inputSlot = std::clamp(number, 0, kMaxNoteExpressionType);
        break;
    case kSourceSampleAndHold: {
        kind = isSecond ? Kind::kSampleHold : Kind::kNeutral;
        sampleHoldMode = number;
        // Indexed by the hold mode, so the order must follow the modes from kOnNoteOn to
        // kOnSustain. Other numbers fall back to the kSourceNone slot.
        static constexpr int32_t kTriggerSlots[5] = {kSourceNone, kSourceLfo1, kSourceLfo2, kSourceModWheel,
                                                     kSustainPedalSlot};
        const bool known = number >= kOnNoteOn && number <= kOnSustain;
        inputSlot = known ? kTriggerSlots[number] : kSourceNone;
        // LFO triggers fire on crossing zero, the wheel and pedal on crossing the middle of their
        // 0..1 range.
        triggerThreshold = number == kOnNoteOn || number == kOnLfo1 || number == kOnLfo2 ? 0.0f : 0.5f;
        break;
    }
    default:
        if (s <= kSourceNone || s > kSourceXlfoY) kind = Kind::kNeutral;
        break;
    }
    compatibility_ = compatibility;
    prepareShape(compatibility, bipolarInput);
    prepareSmoothing(sampleRate);
}

void ModulationSource::prepareShape(bool /*compatibility*/, bool bipolarInput) {
    shapeTable_ = nullptr;
    // A custom function is adopted only while it is selected. With none in use the table stays
    // null and the source is shaped linearly.
    if (function == kCustom) {
        transfer_.adopt();
        if (const TransferFunction* custom = transfer_.inUse()) shapeTable_ = custom->table();
    } else {
        shapeTable_ = transferShapeTable(function);
    }
    scale_ = range;
    shift_ = offset;
    // Maps -1..1 onto 0..range before the offset is added: with range 1 and offset 0, x = -1 gives
    // 0 and x = 1 gives 1.
    if (bipolarInput) {
        scale_ = range * 0.5f;
        shift_ = scale_ + offset;
    }
    outMinimum_ = minimum;
    outRange_ = maximum - minimum;
    // Stretches the output from 0..1 to -1..1: minimum 0 and maximum 1 become a start of -1 and a
    // span of 2.
    if (bipolar) {
        outRange_ *= 2.0f;
        outMinimum_ = 2.0f * outMinimum_ - 1.0f;
    }
    // Without a table both linear steps fold into one, leaving shape() a multiply and an add. A
    // bipolar input with bipolar output and default settings folds to minimum 0 and range 1, so x
    // passes unchanged. This path does not clamp.
    if (shapeTable_ == nullptr) {
        outMinimum_ += outRange_ * shift_;
        outRange_ *= scale_;
    }
}

// Zero sets both values to 1, so smoothToward() reaches its target at once; a negative setting
// takes the voice-wide constants, which is why update() watches them for changes.
void ModulationSource::prepareSmoothing(float sampleRate) {
    if (smoothing == 0) {
        smoothingJump = smoothingFactor = 1.0f;
    } else if (smoothing < 0) {
        smoothingJump = voiceRate().jumpLimit;
        smoothingFactor = voiceRate().excessFraction;
    } else {
        // Smoothing 100 at a sample rate of 48000 gives 4.8 / 4800 = 0.001 as the jump and 0.01 as
        // the factor.
        smoothingJump = std::clamp(4.8f / (float(smoothing) * sampleRate * 0.001f), 0.0f, 1.0f);
        smoothingFactor = std::clamp(10.0f * smoothingJump, 0.0f, 1.0f);
    }
}

// Has three table paths besides the linear one. The normal path applies range and offset before
// the lookup; the compatibility paths look up the magnitude, restore the sign and add the offset
// afterwards.
float ModulationSource::shape(float x) const {
    if (shapeTable_ == nullptr) return outMinimum_ + outRange_ * x;
    if (!compatibility_) {
        const float u = std::clamp(scale_ * x + shift_, 0.0f, 1.0f) * 4096.0f;
        return outMinimum_ + outRange_ * lookUpTransfer(shapeTable_, u);
    }
    // The ends bypass the table and yield plus or minus range exactly. minimum and maximum play no
    // part in this branch.
    if (bipolar) {
        float v;
        if (x >= 1.0f) v = range;
        else if (x <= -1.0f) v = -range;
        else v = std::copysign(lookUpTransfer(shapeTable_, std::min(std::fabs(range * x), 1.0f) * 4096.0f), x);
        return v + offset;
    }
    const float v = std::clamp(scale_ * x, -1.0f, 1.0f);
    const float a = std::copysign(lookUpTransfer(shapeTable_, std::fabs(v) * 4096.0f), v) + shift_;
    return outMinimum_ + outRange_ * a;
}

float ModulationSource::smoothed(float target, ModulationVoiceState& /*voice*/, ModulationRowRecord& record) const {
    const int32_t which = isSecond ? 1 : 0;
    float& w = record.smoothedValue[which];
    // The first value of a note is taken as it is; otherwise the note would begin with a glide
    // from the record's initial value.
    if (!record.started[which]) {
        record.started[which] = true;
        w = target;
    } else {
        w = smoothToward(w, target, smoothingJump, smoothingFactor);
    }
    return w;
}

// Without a cache, a note entry or a matching event the input is 0, and the smoothing state is
// left as it was.
float ModulationSource::noteExpressionInput(ModulationVoiceState& voice, ModulationRowRecord& record) const {
    if (voice.expressionCache == nullptr || voice.noteEntry == nullptr) return 0.0f;
    const auto found = voice.expressionCache->lookupInNote(
        *voice.noteEntry, uint32_t(kNoteExpressionTypeBase + inputSlot), voice.sampleOffset);
    if (!found) return 0.0f;
    const int32_t which = isSecond ? 1 : 0;
    float& w = record.smoothedValue[which];
    const float target = float(found->value);
    if (voice.direct && (found->kind & kExpressionAtOffset) == kExpressionAtOffset) {
        record.started[which] = true;
        w = target;
        return w;
    }
    // Unlike smoothed(), this path starts at 0 and moves toward the target on later calls.
    if (!record.started[which]) {
        record.started[which] = true;
        w = 0.0f;
        return w;
    }
    const float previous = w;
    // The event's weight caps the step in both directions: from 0 toward 1 with a weight of 0.25
    // the result is at most 0.25. The weight must not be negative, since std::clamp needs ordered
    // bounds.
    w = std::clamp(smoothToward(w, target, smoothingJump, smoothingFactor), previous - found->weight,
                   previous + found->weight);
    return w;
}

// Only controllers and note expressions are smoothed. Module and quick control pointers are used
// unchecked because prepare() verified them, so a changed connection must be prepared before the
// next evaluation.
float ModulationSource::rawInput(ModulationVoiceState& voice, ModulationRowRecord& record) const {
    switch (kind) {
    case Kind::kSlot: {
        const float* value = voice.slots[inputSlot];
        return value != nullptr ? *value : 0.0f;
    }
    case Kind::kController:
        return smoothed(voice.controllers != nullptr ? voice.controllers[inputSlot] : 0.0f, voice, record);
    case Kind::kQuickControl:
        // Turns 0..1 into -1..1, as expected of a bipolar source; a bypassed control sits at the
        // centre, 0.
        return quickControl_->isBypassed() ? 0.0f : float(2.0 * quickControl_->value() - 1.0);
    case Kind::kModule: return module_->value(moduleOutput_, voice.moduleSlot);
    case Kind::kNoteExpression: return noteExpressionInput(voice, record);
    default: return 0.0f;
    }
}

float ModulationSource::evaluate(float factor, ModulationVoiceState& voice, ModulationRowRecord& record) const {
    // Returning the factor makes an unset source act as 1, so a row with one source still works.
    // Sample and hold is handled by sampleAndHold(), which the matrix calls instead.
    if (kind == Kind::kNeutral || kind == Kind::kSampleHold) return factor;
    return shape(rawInput(voice, record)) * factor;
}

float ModulationSource::sampleAndHold(float first, ModulationVoiceState& voice, ModulationRowRecord& record) const {
    // Follows the first source while the note is held and freezes the last value on release.
    if (sampleHoldMode == kUntilRelease) {
        if (!voice.released) {
            record.held = first;
            record.hasHeld = true;
        }
        return record.held;
    }
    const float* trigger = voice.slots[inputSlot];
    if (trigger == nullptr) return record.held;
    const float t = *trigger;
    const float b = triggerThreshold;
    const float previous = record.previousTrigger;
    const bool modWheel = sampleHoldMode == kOnModWheel;
    // Captures on an upward crossing; the mod wheel also captures on the way down, so moving from
    // 0.4 to 0.6 and back samples twice.
    if ((previous < b && b < t) || (modWheel && t < b && b < previous)) {
        record.held = first;
        record.hasHeld = true;
    }
    record.previousTrigger = t;
    // Gives a new note a value before any crossing. The pedal mode does so only with the pedal
    // already down, and the wheel mode waits for a crossing.
    if (!record.hasHeld && !modWheel && (sampleHoldMode != kOnSustain || t > b)) {
        record.held = first;
        record.hasHeld = true;
    }
    return record.held;
}

void ModulationDestination::setParameter(int32_t id, double n) {
    switch (id) {
    case kDestination:
        destinationIndex = int32_t(modulationDestinationParameterTable().toPlain(id, n));
        break;
    case kDepth: depth = float(n * 2.0 - 1.0); break;
    case kBypass: bypass = n >= 0.5; break;
    default: break;
    }
}

bool ModulationMatrixRow::isActive() const {
    const int32_t d = destination.destinationIndex;
    // The range check also guards the later indexing by destination. Two unset sources are
    // excluded because their product of 1 would add the bare depth as a constant.
    return !destination.bypass && d > kDestinationNone && d < kModulationDestinationCount && destination.depth != 0.0f &&
           (source1.sourceIndex != kSourceNone || source2.sourceIndex != kSourceNone);
}

// The upper 16 bits of the id are the group, the lower 16 the parameter. A normalized 0.5 stands
// for depth or offset 0. These values must agree with a fresh row's members, because
// setRowParameter() drops a default sent to an unused row.
double ModulationMatrixRow::defaultOf(int32_t id) {
    const int32_t group = id >> 16;
    const int32_t parameter = id & 0xFFFF;
    if (group == kDestinationGroup) return parameter == ModulationDestination::kDepth ? 0.5 : 0.0;
    switch (parameter) {
    case ModulationSource::kMaximum: case ModulationSource::kRange: return 1.0;
    case ModulationSource::kOffset: return 0.5;
    default: return 0.0;
    }
}

const ComponentLayout& ModulationMatrixRow::layout() {
    static std::atomic<ComponentLayout*> published{nullptr};
    static Brimvale::Base::Thread::FLock lock;
    return *ComponentLayout::publishedOnce(published, lock, [] {
        auto* made = new ComponentLayout(Brimvale::FUID(0x22A1AE95, 0x917F4FB8, 0xBBE2C4C3, 0x4B209B11));
        const ParameterTable& sources = modulationSourceParameterTable();
        const ParameterTable& destinations = modulationDestinationParameterTable();
        // Works on a copy so that swapping the Source type leaves the shared table, which Source1
        // uses, unchanged.
        std::vector<ParameterDef> second(sources.rows, sources.rows + sources.count);
        for (ParameterDef& row : second)
            if (row.id == ModulationSource::kSource) row.type = secondModulationSourceType();
        made->addComponentGroup("Source1", kSource1Group, sources.rows, sources.count, nullptr);
        made->addComponentGroup("Source2", kSource2Group, second.data(), int32_t(second.size()), nullptr);
        made->addComponentGroup("Destination", kDestinationGroup, destinations.rows, destinations.count, nullptr);
        made->buildGroupIndex();
        made->buildIdHash();
        return made;
    });
}

ModulationVoiceState::ModulationVoiceState() {
    for (int32_t s = 0; s <= kModulationSourceCount; ++s) slots[s] = &sources[s];
    // Bus sources alias the destination sums: source 23 reads sum 74. A row can thus read what
    // earlier rows of the same pass wrote to a bus. The slots point into this object, so a
    // memberwise copy would go on reading the original.
    for (int32_t s = kSourceBus1; s <= kSourceBus16; ++s) slots[s] = &destinationSums[kDestinationBus1 + s - kSourceBus1];
    // Must follow the loops, since it redirects the mod wheel slot and fills the pedal slot.
    setControllers(nullptr);
}

// Keeps pointers into the array, which must outlive its use here and reach at least element 64,
// the sustain pedal in MIDI numbering.
void ModulationVoiceState::setControllers(const float* values) {
    controllers = values;
    slots[kSourceModWheel] = values != nullptr ? &values[ModulationSource::kControllerModWheel] : &sources[kSourceNone];
    slots[kSustainPedalSlot] = values != nullptr ? &values[64] : &sources[kSourceNone];
}

void ModulationVoiceState::startNote() {
    for (ModulationRowRecord& record : rows) record = ModulationRowRecord{};
    released = false;
}

ModulationMatrix::ModulationMatrix(int32_t rowCount) : rowCount_(std::clamp(rowCount, 0, kMaxRows)) {}

bool ModulationMatrix::hasRow(int32_t row) const {
    return row >= 0 && row < rowCount_ && rows_[row].inUse.load(std::memory_order_acquire);
}

int32_t ModulationMatrix::setRowParameter(int32_t row, int32_t id, double normalized) {
    if (row < 0 || row >= rowCount_) return 0;
    const int32_t group = id >> 16;
    if (group != ModulationMatrixRow::kSource1Group && group != ModulationMatrixRow::kSource2Group &&
        group != ModulationMatrixRow::kDestinationGroup)
        return 0;
    ModulationMatrixRow& r = rows_[row];
    if (!r.inUse.load(std::memory_order_acquire)) {
        // Defaults leave an unused row unused, so loading a full set of default parameters does
        // not bring every row into play.
        if (normalized == ModulationMatrixRow::defaultOf(id)) return 0;
        r.inUse.store(true, std::memory_order_release);
    }
    const int32_t parameter = id & 0xFFFF;
    if (group == ModulationMatrixRow::kSource1Group) r.source1.setParameter(parameter, normalized);
    else if (group == ModulationMatrixRow::kSource2Group) r.source2.setParameter(parameter, normalized);
    else r.destination.setParameter(parameter, normalized);
    // Raised after the parameter is written, so an update() that sees the flag also sees the new
    // value.
    dirty_.store(true, std::memory_order_release);
    return 1;
}

int32_t ModulationMatrix::setRowParameterData(int32_t row, int32_t id, const uint8_t* bytes, int32_t count) {
    if (row < 0 || row >= rowCount_) return -1;
    const int32_t group = id >> 16;
    const int32_t parameter = id & 0xFFFF;
    if (group != ModulationMatrixRow::kSource1Group && group != ModulationMatrixRow::kSource2Group) return -1;
    if (parameter != ModulationSource::kFuncData && parameter != ModulationSource::kInfo) return -1;
    ModulationMatrixRow& r = rows_[row];
    if (!r.inUse.load(std::memory_order_acquire)) {
        // An unused row is brought into use only by data of at least this size; a single UTF-16
        // unit, 2 bytes, is too short for the number. A row already in use accepts any count, and
        // null to clear.
        const int32_t least = parameter == ModulationSource::kFuncData ? 5 : 3;
        if (bytes == nullptr || count < least) return -1;
        r.inUse.store(true, std::memory_order_release);
    }
    ModulationSource& source = group == ModulationMatrixRow::kSource1Group ? r.source1 : r.source2;
    const int32_t result = source.setParameterDataBytes(parameter, bytes, count);
    dirty_.store(true, std::memory_order_release);
    return result;
}

void ModulationMatrix::connectModule(int32_t row, int32_t which, ModulationModule* module, int32_t output,
                                     bool bipolar) {
    if (row < 0 || row >= rowCount_ || (which != 1 && which != 2)) return;
    ModulationMatrixRow& r = rows_[row];
    // Disconnecting from an unused row has nothing to undo and must not bring it into use.
    if (!r.inUse.load(std::memory_order_acquire) && module == nullptr) return;
    ModulationSource& source = which == 1 ? r.source1 : r.source2;
    if (!source.connectModule(module, output, bipolar)) return;
    r.inUse.store(true, std::memory_order_release);
    dirty_.store(true, std::memory_order_release);
}

void ModulationMatrix::setCompatibility(bool on) {
    if (on == compatibility_) return;
    compatibility_ = on;
    dirty_.store(true, std::memory_order_release);
}

void ModulationMatrix::setQuickControlFinder(const QuickControlFinder* finder) {
    // Marks the matrix dirty even for the same finder, because the sources cache the quick
    // controls it returned.
    quickControls_ = finder;
    dirty_.store(true, std::memory_order_release);
}

void ModulationMatrix::update() {
    const VoiceRateConstants& rate = voiceRate();
    const bool smoothingChanged = rate.jumpLimit != preparedJump_ || rate.excessFraction != preparedExcess_;
    // The flag is cleared before preparing, so a change arriving meanwhile raises it again for the
    // next call. The exchange comes first in the condition and so runs even when the rate alone
    // has changed.
    if (!dirty_.exchange(false, std::memory_order_acq_rel) && !smoothingChanged) return;
    preparedJump_ = rate.jumpLimit;
    preparedExcess_ = rate.excessFraction;
    prepare();
}

// Cutoff shares the pitch curve except in compatibility mode, where its depth stays linear.
float ModulationMatrix::effectiveDepthOf(int32_t destination, float depth, bool compatibility) {
    if (isPitchDestination(destination) || (destination == kDestinationCutoff && !compatibility))
        return std::sinh(kPitchDepthCurve * depth) * kPitchDepthScale;
    return depth;
}

// Names the source whose own settings a destination modulates, or -1. Destination 75, Bus 2, gives
// 23 + 75 - 74 = 24.
int32_t ModulationMatrix::sourceFedBy(int32_t d) {
    if (d == 46 || d == 47) return kSourceLfo1;
    if (d == 48 || d == 49) return kSourceLfo2;
    if (d >= 50 && d <= 53) return kSourceAmpEnvelope;
    if (d == 54 || d == 55 || d == 57) return kSourceFilterEnvelope;
    if (d >= 58 && d <= 64) return kSourcePitchEnvelope;
    if (d >= 65 && d <= 71) return kSourceUserEnvelope;
    if (d == 72 || d == 73) return kSourceStepModulator;
    if (d >= kDestinationBus1 && d <= kDestinationBus16) return kSourceBus1 + d - kDestinationBus1;
    if (d == 90) return kSourceXlfoX;
    if (d == 91) return kSourceXlfoY;
    return -1;
}

// Puts a row that feeds a source ahead of the first row reading it; other rows are appended. If
// row 0 reads Bus 1 and row 1 writes it, the order becomes 1, 0. Otherwise row 0 would read the
// bus while its sum is still 0.
void ModulationMatrix::insertInOrder(int32_t rowIndex) {
    int32_t at = activeCount_;
    const int32_t fed = sourceFedBy(rows_[rowIndex].destination.destinationIndex);
    if (fed >= 0) {
        for (int32_t p = 0; p < activeCount_; ++p) {
            if (readsSource(rows_[order_[p]], fed)) {
                at = p;
                break;
            }
        }
    }
    // Shifts the tail right by one; the ranges overlap, so copying must start at the end.
    // prepare() inserts a row at most once, which bounds the count.
    std::copy_backward(order_ + at, order_ + activeCount_, order_ + activeCount_ + 1);
    order_[at] = rowIndex;
    ++activeCount_;
}

void ModulationMatrix::prepare() {
    std::fill(std::begin(sourceUsed_), std::end(sourceUsed_), false);
    std::fill(std::begin(destinationUsed_), std::end(destinationUsed_), false);
    activeCount_ = 0;
    const float sampleRate = float(voiceRate().sampleRate);
    for (int32_t i = 0; i < rowCount_; ++i) {
        ModulationMatrixRow& r = rows_[i];
        if (!r.inUse.load(std::memory_order_acquire) || !r.isActive()) continue;
        r.source1.prepare(quickControls_, compatibility_, sampleRate);
        r.source2.prepare(quickControls_, compatibility_, sampleRate);
        r.effectiveDepth = effectiveDepthOf(r.destination.destinationIndex, r.destination.depth, compatibility_);
        insertInOrder(i);
        for (const ModulationSource* s : {&r.source1, &r.source2}) {
            if (s->sourceIndex >= 0 && s->sourceIndex <= kModulationSourceCount) sourceUsed_[s->sourceIndex] = true;
            // A hold trigger counts as a used source although no row names it. The upper bound
            // leaves out the pedal slot, which lies beyond the flags.
            if (s->kind == ModulationSource::Kind::kSampleHold && s->inputSlot >= 1 &&
                s->inputSlot <= kModulationSourceCount)
                sourceUsed_[s->inputSlot] = true;
        }
        destinationUsed_[r.destination.destinationIndex] = true;
    }
}

int32_t ModulationMatrix::activeRow(int32_t position) const {
    return position >= 0 && position < activeCount_ ? order_[position] : -1;
}

void ModulationMatrix::evaluate(ModulationVoiceState& voice) {
    // Starts each pass from zero, which also empties the buses, so they carry nothing over from
    // the previous pass.
    std::fill(std::begin(voice.destinationSums), std::end(voice.destinationSums), 0.0f);
    for (int32_t p = 0; p < activeCount_; ++p) {
        const int32_t index = order_[p];
        const ModulationMatrixRow& r = rows_[index];
        // Indexed by row and not by position, so a voice keeps its smoothing and held values when
        // the order changes.
        ModulationRowRecord& record = voice.rows[index];
        const float first = r.source1.evaluate(1.0f, voice, record);
        const float second = r.source2.kind == ModulationSource::Kind::kSampleHold
                                 ? r.source2.sampleAndHold(first, voice, record)
                                 : r.source2.evaluate(first, voice, record);
        record.first = first;
        // Rows with the same destination add up. For Pan, sources at 0.5 and 0.8 with depth 0.5
        // contribute 0.2.
        voice.destinationSums[r.destination.destinationIndex] += second * r.effectiveDepth;
    }
}

// Visits rows whether or not they are in use or active.
void ModulationMatrix::collectRetired() {
    for (int32_t i = 0; i < rowCount_; ++i) {
        rows_[i].source1.collectRetired();
        rows_[i].source2.collectRetired();
    }
}

} // namespace Sonvar
