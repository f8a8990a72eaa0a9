/*
 * Keeps a list of meters and carries their values to the display, the control surface queries and
 * auto-trim. ReadFromDSP, or ReadMetersSend followed by ReadMetersReceive, brings values in
 * through the listener. UpdateDisplay then shows the flagged meters and derives the trim amount
 * from their peaks. AutoTrimExecute sends that amount and sets a pending flag, which the next
 * completed read turns into a reset of clips and peaks. Meter numbers are positions in fMeters, so
 * sorting or deleting can change them.
 */
#include "quarvilib/params/ZCMeterManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/params/meters/MeterGains.h"
#include "quarvilib/runtime/shell/qrShellUtils.h"
#include "quarvilib/params/meters/ZCParamExtensionMeterWithClip.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr int kBadIndex = -1;
constexpr double kAutoTrimMarginDb = 0.1;
constexpr int32_t kSuppliedOffset = -1;

ZCParamExtensionMeterWithClip* AsClipMeter(ZCParamExtensionMeter* meter) {
    return dynamic_cast<ZCParamExtensionMeterWithClip*>(meter);
}

/** Whether `next` continues the run that `current` is in. */
bool ContinuesRun(const ZCMeterManager::sMeter& current, const ZCMeterManager::sMeter& next) {
    const int32_t offset = current.meter->GetStatesReadOffset();
    // The supplied offset is ruled out first, since -1 + 1 = 0 would join such a meter to one at
    // offset 0. The 64-bit sum keeps the largest 32-bit offset from overflowing.
    return offset != kSuppliedOffset && int64_t(next.meter->GetStatesReadOffset()) == int64_t(offset) + 1;
}

} // namespace

// Parameter indices are not checked for duplicates; lookups by parameter find the first entry in
// list order.
void ZCMeterManager::AddMeter(ZCParamExtensionMeter* meter, unsigned long paramIndex) {
    if (meter == nullptr) return;
    meter->FinishCreate();
    sMeter entry;
    entry.meter = meter;
    entry.paramIndex = paramIndex;
    fMeters.push_back(entry);
}

int ZCMeterManager::DeleteMeter(unsigned long paramIndex) {
    const int index = GetMeterIndex(paramIndex);
    // Later meters move down by one, so after meter 2 is deleted the former meter 3 answers to 2.
    if (index >= 0) fMeters.erase(fMeters.begin() + index);
    return index;
}

int ZCMeterManager::GetMeterIndex(unsigned long paramIndex) const {
    const auto found = std::find_if(fMeters.begin(), fMeters.end(),
                                    [paramIndex](const sMeter& entry) { return entry.paramIndex == paramIndex; });
    return found == fMeters.end() ? kBadIndex : int(found - fMeters.begin());
}

ZCParamExtensionMeter* ZCMeterManager::GetExtensionMeter(unsigned int n) const {
    return isIndex(n) ? fMeters[n].meter : nullptr;
}

void ZCMeterManager::OptimizeMeterOrder() {
    // As unsigned, -1 becomes 4294967295 and sorts last. Sorting also lengthens the runs of
    // ReadFromDSP: offsets 5, 6, 4 need two reads, 4, 5, 6 only one. Meters with equal offsets may
    // end up in any order, and numbers obtained before the sort may no longer fit.
    std::sort(fMeters.begin(), fMeters.end(), [](const sMeter& a, const sMeter& b) {
        return uint32_t(a.meter->GetStatesReadOffset()) < uint32_t(b.meter->GetStatesReadOffset());
    });
}

int ZCMeterManager::SetMeterReadOffset(unsigned int n, unsigned int offset) {
    if (!isIndex(n)) return kBadIndex;
    fMeters[n].meter->SetStatesReadOffset(offset);
    return 0;
}

int ZCMeterManager::SetMeterReadMultiplier(unsigned int n, double multiplier) {
    if (!isIndex(n)) return kBadIndex;
    fMeters[n].meter->SetMultiplier(multiplier);
    return 0;
}

int ZCMeterManager::GetMeterPeak(unsigned int n, double* peak) const {
    if (!isIndex(n)) return kBadIndex;
    if (peak != nullptr) *peak = fMeters[n].meter->GetPeak();
    return 0;
}

int ZCMeterManager::GetMeterLastPeakTime(unsigned int n, double* millis) const {
    if (!isIndex(n)) return kBadIndex;
    if (millis != nullptr) *millis = fMeters[n].meter->GetLastPeakTimeMillis();
    return 0;
}

int ZCMeterManager::GetMeterInfo(unsigned int n, QuarviMeterInfo& info) const {
    if (!isIndex(n)) return kBadIndex;
    const QuarviMeterInfo own = fMeters[n].meter->GetMeterInfo();
    info.meterType = own.meterType;
    info.orientation = own.orientation;
    info.hasClip = own.hasClip;
    info.displayInControlSurface = own.displayInControlSurface;
    info.orderInControlSurface = own.orderInControlSurface;
    info.index = int32_t(n);
    // Without a listener the call still succeeds, but info.name keeps whatever the caller had in
    // it.
    if (fListener == nullptr) return 0;
    ZCFixedString<QuarviMeterInfo::kNameCapacity> label;
    fListener->GetParamLabelString(fMeters[n].paramIndex, label);
    // No length is tested here: the capacity of the local string is what bounds the copy, and name
    // needs room for the terminator as well.
    std::memcpy(info.name, label.c_str(), label.size());
    info.name[label.size()] = '\0';
    return 0;
}

int ZCMeterManager::GetMeterValue(unsigned int n, double* value, int* clip) {
    // Cleared before the index test, so a bad n also leaves clip at 0. GetClipValue relies on
    // this, as it only ever lights the flag itself.
    if (clip != nullptr) *clip = 0;
    if (!isIndex(n)) return kBadIndex;
    const double read = fMeters[n].meter->GetValue(eMeterCallerControlSurface);
    if (value != nullptr) *value = read;
    return clip != nullptr ? GetClipValue(n, read, *clip) : 0;
}

int ZCMeterManager::GetClipValue(unsigned int n, double value, int& clip) const {
    if (!isIndex(n)) return kBadIndex;
    const ZCParamExtensionMeterWithClip* meter = AsClipMeter(fMeters[n].meter);
    if (meter == nullptr || !meter->HasClip()) return 0;
    if (meter->IsValueOverClipLevel(value)) clip = 1;
    // The listener is asked after the level test, so it sees the lit flag and has the last word on
    // it.
    return fListener != nullptr ? fListener->GetClipValue_Self(fMeters[n].paramIndex, clip) : 0;
}

int ZCMeterManager::ResetClip(unsigned int n) {
    // The cast of a null pointer is null, so a bad index and a meter of another kind both end in
    // -1.
    ZCParamExtensionMeterWithClip* meter = AsClipMeter(GetExtensionMeter(n));
    if (meter == nullptr) return kBadIndex;
    meter->ResetClip();
    return 0;
}

int ZCMeterManager::ResetPeak(unsigned int n) {
    ZCParamExtensionMeter* meter = GetExtensionMeter(n);
    if (meter == nullptr) return kBadIndex;
    meter->ResetPeak();
    return 0;
}

void ZCMeterManager::ResetAllClip() {
    for (const sMeter& entry : fMeters)
        if (ZCParamExtensionMeterWithClip* meter = AsClipMeter(entry.meter)) meter->ResetClip();
}

// A pending auto-trim reset stays pending and is still carried out at the next read.
void ZCMeterManager::ResetAllPeak() {
    for (const sMeter& entry : fMeters) entry.meter->ResetPeak();
    fAutoTrimAmount = 0.0;
}

void ZCMeterManager::ResetAllValue() {
    for (const sMeter& entry : fMeters) entry.meter->ResetValue();
    fAutoTrimAmount = 0.0;
}

void ZCMeterManager::SetNeedsUpdate(bool needsUpdate) {
    for (const sMeter& entry : fMeters) entry.meter->SetNeedsUpdate(needsUpdate);
}

void ZCMeterManager::ReadFromDSP() {
    if (fListener != nullptr) {
        std::size_t start = 0;
        while (start < fMeters.size()) {
            // Each run holds at least one meter, so the loop always advances. Offsets 4, 5, 6, 9,
            // -1, -1 give runs of 3, 1, 1 and 1; 120 consecutive offsets give 50, 50 and 20.
            std::size_t end = start + 1;
            while (end < fMeters.size() && end - start < kRunCapacity && ContinuesRun(fMeters[end - 1], fMeters[end]))
                ++end;
            // One meter without read-reset turns it off for its whole run, because the flag is
            // passed once per run.
            const bool readReset = std::all_of(fMeters.begin() + long(start), fMeters.begin() + long(end),
                                               [](const sMeter& entry) { return entry.meter->IsReadResetGiven(); });
            fListener->ReadMeters(&fMeters[start], unsigned(end - start), readReset);
            start = end;
        }
    }
    performPendingAutoTrimReset();
}

ZPAPI_PROCESS_MEMORY::BUFFER_HEADER* ZCMeterManager::ReadMetersSend() {
    return fListener != nullptr ? fListener->ReadMetersSend(fMeters) : nullptr;
}

int ZCMeterManager::ReadMetersReceive() {
    if (fListener != nullptr) fListener->ReadMetersReceive(fMeters);
    // The reset belongs here and not in ReadMetersSend, where the values have only been requested.
    performPendingAutoTrimReset();
    return 0;
}

void ZCMeterManager::performPendingAutoTrimReset() {
    // AutoTrimReset clears the flag, so one executed trim leads to one reset.
    if (fAutoTrimResetPending) AutoTrimReset(true);
}

void ZCMeterManager::UpdateDisplay() {
    constexpr double kNone = -1.0;
    double loudest = kNone;
    for (const sMeter& entry : fMeters) {
        if (!entry.meter->GetNeedsUpdate()) continue;
        // Shown before its peak is taken, so a peak changed by the listener's read counts in this
        // pass.
        if (fListener != nullptr) fListener->UpdateMeterDisplay(entry.paramIndex, entry.meter);
        if (entry.autoTrim)
            loudest = std::clamp(std::max(loudest, entry.meter->GetPeak()), entry.autoTrimLowGain, entry.autoTrimHighGain);
    }
    // If no auto-trim meter was refreshed, the previous amount stays. Zero is left out because it
    // has no finite decibel value. The sign is inverted: a loudest peak of 0.5, about -6 dB, asks
    // for about +6 dB.
    if (loudest != kNone && loudest != 0.0) fAutoTrimAmount = -qrShellUtils::GainTodb(loudest);
}

int ZCMeterManager::AutoTrimRegister(unsigned int n, double windowDb) {
    if (!isIndex(n)) return kBadIndex;
    // The absolute value keeps the low gain from exceeding the high one, as std::clamp requires;
    // -6 and 6 both mean a window from -6 to +6 dB.
    const double window = std::fabs(windowDb);
    fMeters[n].autoTrim = true;
    fMeters[n].autoTrimLowGain = qrShellUtils::dbToGain(-window);
    fMeters[n].autoTrimHighGain = qrShellUtils::dbToGain(window);
    return 0;
}

int ZCMeterManager::AutoTrimExecute() {
    // The atomic is read once, so the test and the subtraction use the same amount.
    const double amount = fAutoTrimAmount;
    if (amount == 0.0) return 0;
    // The margin always lowers the result: 6.0 is sent as 5.9, and -3.0 as -3.1.
    fAutoTrimAmount = amount - kAutoTrimMarginDb;
    if (fListener != nullptr) fListener->Meters_ExecuteTrim(fAutoTrimAmount);
    fAutoTrimResetPending = true;
    return 0;
}

void ZCMeterManager::AutoTrimReset(bool resetClips) {
    if (resetClips) ResetAllClip();
    // The peaks of all meters are reset, including those not registered for auto-trim.
    for (const sMeter& entry : fMeters) entry.meter->ResetPeak();
    fAutoTrimAmount = 0.0;
    fAutoTrimResetPending = false;
}

} // namespace qrQuarviV12_6_0_140
