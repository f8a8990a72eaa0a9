/*
 * Turns normalised parameter values into the plain fields a phrase player reads, and back again,
 * and turns byte blocks into phrases. Values pass through the parameter table and are then scaled,
 * while phrase bytes are decoded in a local object and handed to an exchange slot, from which the
 * audio thread adopts them. The user steps are also kept in their editable form, because the slot
 * holds only their converted pattern. Streamed data joins the same path as raw bytes in
 * setStateData.
 */
#include "sonvar/voice/PhrasorState.h"

#include <algorithm>
#include <cmath>

#include "sonvar/core/ParameterType.h"
#include "sonvar/registry/PhraseModuleTables.h"

namespace Sonvar {

namespace {

constexpr double kTempoScaleSixteenths[PhrasorState::kTempoScaleCount] = {
    0.125, 1.0 / 6, 0.1875, 0.25, 1.0 / 3, 0.375, 0.5, 2.0 / 3, 0.75, 1.0, 4.0 / 3, 1.5,
    2.0,   8.0 / 3, 3.0,    4.0,  16.0 / 3, 6.0, 8.0, 32.0 / 3, 12.0, 12.0, 16.0,
};
constexpr float kSixteenthsPerWhole = 16.0f;

double plainOf(int32_t id, double normalized) {
    return phrasorStateParameterTable().toPlain(id, normalized);
}

// An id without a table row or type gets its plain value back unscaled.
double normalizedFromPlain(int32_t id, double plain) {
    const ParameterDef* row = phrasorStateParameterTable().find(id);
    return row != nullptr && row->type != nullptr ? row->type->toNormalized(plain) : plain;
}

} // namespace

bool PhrasorState::isStateId(int32_t id) {
    return std::find(std::begin(kStateIds), std::end(kStateIds), id) != std::end(kStateIds);
}

// Clamping keeps the lookup inside the table: -1 reads entry 0 (0.125) and 40 reads entry 22
// (16.0).
double PhrasorState::tempoScaleSixteenths(int32_t index) {
    return kTempoScaleSixteenths[std::clamp(index, 0, kTempoScaleCount - 1)];
}

bool PhrasorState::setStateParameter(int32_t id, double normalized) {
    const double plain = plainOf(id, normalized);
    const bool on = plain >= 0.5;
    switch (id) {
    case kSwingId: swing = float(plain / 100.0); return true;
    case kTempoId: tempo = float(plain); return true;
    case kTempoScaleId:
        // The normalised value is kept because noteScale holds only a reciprocal, from which
        // getParameter could not simply recover the entry.
        tempoScaleValue_ = normalized;
        // Longer entries give smaller scales: entry 9 is 1.0 sixteenth and gives 1.0, entry 6 is
        // 0.5 and gives 2.0.
        noteScale = float(1.0 / tempoScaleSixteenths(int32_t(plain)));
        return true;
    case kVelocityScaleId: velocityScale = float(plain / 100.0); return true;
    case kGateScaleId: gateScale = float(plain / 100.0); return true;
    case kOctaveRangeId: octaveRange = int32_t(plain); return true;
    case kFilenameId: return true;
    case kFilterNoisesId: filterNoisesValue_ = normalized; filterNoises = on; return true;
    case kMuteId: muteValue_ = normalized; mute = on; return true;
    case kEnablePhraseId: enablePhraseValue_ = normalized; enablePhrase = on; return true;
    case kTempoSyncId: tempoSyncValue_ = normalized; tempoSync = on; return true;
    case kUserModeId:
        userModeValue_ = normalized;
        // Only a switch from on to off raises the flag, so this test has to run before userMode is
        // overwritten.
        if (userMode && !on) userControllersReset = true;
        userMode = on;
        return true;
    case kTriggerPadId: triggerPadMask = int32_t(plain); return true;
    case kUserArpModeId: userArpMode = int32_t(plain); return true;
    // The plain value counts sixteenths: 16 becomes 1.0 whole note and 1 becomes 0.0625, the
    // default. Sending the same length again does not raise the changed flag, but a flag already
    // raised stays up.
    case kPatternLengthId: {
        const float length = float(plain) / kSixteenthsPerWhole;
        if (length != patternLength) patternLengthChanged = true;
        patternLength = length;
        return true;
    }
    case kTimeId: time = float(plain); return true;
    case kWrapId: wrap = int32_t(plain); return true;
    case kKeyReplaceId: keyReplace = float(plain); return true;
    default: return false; // 19, 104, 105 come as data
    }
}

// Inverts the scaling of setStateParameter, so a swing of 0.25 goes back through the table as 25.
// Switches return the stored normalised value instead, since a bool would turn 0.7 into 1.0. Data
// ids and the filename give 0.0.
double PhrasorState::normalizedOf(int32_t id) const {
    switch (id) {
    case kSwingId: return normalizedFromPlain(id, double(swing) * 100.0);
    case kTempoId: return normalizedFromPlain(id, tempo);
    case kTempoScaleId: return tempoScaleValue_;
    case kVelocityScaleId: return normalizedFromPlain(id, double(velocityScale) * 100.0);
    case kGateScaleId: return normalizedFromPlain(id, double(gateScale) * 100.0);
    case kOctaveRangeId: return normalizedFromPlain(id, octaveRange);
    case kFilterNoisesId: return filterNoisesValue_;
    case kMuteId: return muteValue_;
    case kEnablePhraseId: return enablePhraseValue_;
    case kTempoSyncId: return tempoSyncValue_;
    case kUserModeId: return userModeValue_;
    case kTriggerPadId: return normalizedFromPlain(id, triggerPadMask);
    case kUserArpModeId: return normalizedFromPlain(id, userArpMode);
    case kPatternLengthId: return normalizedFromPlain(id, double(patternLength) * kSixteenthsPerWhole);
    case kTimeId: return normalizedFromPlain(id, time);
    case kWrapId: return normalizedFromPlain(id, wrap);
    case kKeyReplaceId: return normalizedFromPlain(id, keyReplace);
    default: return 0.0;
    }
}

double PhrasorState::getParameter(int32_t id) {
    return normalizedOf(id);
}

bool PhrasorState::setStateData(int32_t id, const uint8_t* bytes, int32_t size) {
    switch (id) {
    case kArpDataId: {
        ArpeggioData read;
        // Decoding into a local means that refused bytes leave the current phrase in place.
        if (!read.setData(bytes, size)) return false;
        handIn(phraseSlot, new PhrasorArpeggio(read.phrase()));
        return true;
    }
    case kUserArpDataId: {
        UsrArpData read;
        // Decoding starts from a copy of the current steps, and userSteps is replaced only once
        // the bytes are accepted.
        read.steps() = userSteps;
        if (!read.setData(bytes, size)) return false;
        userSteps = read.steps();
        handIn(stepSlot, convertUserPattern(userSteps));
        return true;
    }
    // Accepted without reading the bytes or storing anything.
    case kFilenameId:
    case kUserArpNameId: return true;
    default: return false;
    }
}

// A failed read changes nothing, and the result of setStateData is dropped here;
// setParameterDataBytes is the variant that reports it.
void PhrasorState::setParameterData(int32_t id, Brimvale::IBStream* stream) {
    std::vector<uint8_t> bytes;
    if (readStreamBytes(stream, bytes)) setStateData(id, bytes.data(), int32_t(bytes.size()));
}

int32_t PhrasorState::getParameterData(int32_t id, Brimvale::IBStream* stream) {
    if (id == kUserArpDataId) {
        UsrArpData data;
        data.steps() = userSteps;
        return writeStreamBytes(stream, data) ? 0 : -1;
    }
    if (id == kArpDataId) {
        ArpeggioData data;
        // With no phrase handed in yet, the default-constructed data is written.
        if (const PhrasorArpeggio* newest = phraseSlot.newest()) static_cast<PhrasorArpeggio&>(data.phrase()) = *newest;
        return writeStreamBytes(stream, data) ? 0 : -1;
    }
    return -1;
}

// Looks at the newest phrase, so it can be true before the audio thread has adopted it. A phrase
// without events counts as none.
bool PhrasorState::hasPhraseEvents() const {
    const PhrasorArpeggio* newest = const_cast<PhraseSlot&>(phraseSlot).newest();
    return newest != nullptr && newest->eventCount() > 0;
}

} // namespace Sonvar
