// The algorithm's meters: reads through the host (one exchange per run, or the kept chain the
// host executes), the display of meter values in their parameters, and the idle refresh.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/ClockServices.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/params/meters/ZCParamExtensionMeterWithClip.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

using namespace ZPAPI_PROCESS_MEMORY;

namespace {

// Marks a meter that has no word in the process memory. Such a meter gets no place in a buffer;
// takeMeterValue is called for it with 0.0.
constexpr int32_t kSuppliedOffset = -1;
constexpr double kSmallChange = 1e-4;

bool IsSupplied(const ZCMeterManager::sMeter& entry) {
    return entry.meter->GetStatesReadOffset() == kSuppliedOffset;
}

/** Whether `next` continues a chain run that ends with `current`. */
bool ContinuesChainRun(const ZCParamExtensionMeter& current, const ZCParamExtensionMeter& next) {
    // Words share a buffer when their offsets follow one another and they agree on resetting, as a
    // buffer is either read or read and written. Offsets 10, 11, 12 with equal reset flags make
    // one run; 10, 12 make two. The sum is done in 64 bits so that the largest offset plus one
    // cannot overflow.
    return int64_t(next.GetStatesReadOffset()) == int64_t(current.GetStatesReadOffset()) + 1 &&
           next.IsReadResetGiven() == current.IsReadResetGiven();
}

// These overloads let readStateWord choose fractional or integer conversion by the type of its
// value.
int ConvertWord(const ZSConverters& converters, double value, void* at) {
    return converters.convertFrac(value, at);
}
int ConvertWord(const ZSConverters& converters, int32_t value, void* at) {
    return converters.convertInt(value, at);
}
int UnconvertWord(const ZSConverters& converters, const void* at, double& value) {
    return converters.unconvertFrac(at, value);
}
int UnconvertWord(const ZSConverters& converters, const void* at, int32_t& value) {
    return converters.unconvertInt(at, value);
}

double ToDecibels(double gain, double floor) {
    // The floor keeps the logarithm away from zero and must be positive. With a floor of 1e-6, a
    // gain of 0 gives -120 dB, and a gain of 0.1 gives -20 dB.
    return 20.0 * std::log10(std::max(gain, floor));
}

} // namespace

// The kept chain.

void cALGORITHM::MeterChain::BreakAtLastBuffer() {
    // Cuts off whatever was linked behind the chain's own last buffer while it was handed out, so
    // that later walks and frees stay within the chain's own buffers.
    if (fLast != nullptr) fLast->next = nullptr;
}

void cALGORITHM::MeterChain::Keep(Buffer* head, Buffer* last) {
    fHead = head;
    fLast = last;
}

void cALGORITHM::MeterChain::Free() {
    // The cut must come first, or freeing from the head would run on into buffers that belong to
    // someone else.
    BreakAtLastBuffer();
    fMemory.FreeBuffers(fHead);
    fLast = nullptr;
}

void cALGORITHM::MeterChain::RefreshIfRequested() {
    // exchange reads and clears the request in one step, so one request frees the chain once, and
    // a request that arrives afterwards is kept for the next call.
    if (fRefreshRequested.exchange(false, std::memory_order_relaxed)) Free();
}

void cALGORITHM::RefreshMetersBuffers() {
    fMeterChain.RefreshIfRequested();
}

// Words.

uint8_t* cALGORITHM::meterWord(const Buffer& buffer, unsigned int i) const {
    // Words are as wide as the processor's word, not as a C++ type, so the address is worked out
    // in bytes. Word 3 of a buffer with 4-byte words starts at byte 12.
    return static_cast<uint8_t*>(buffer.data) + std::size_t(i) * std::size_t(fMemory.GetDSPWordSize());
}

void cALGORITHM::writeReadResetValue(const ZCParamExtensionMeter& meter, uint8_t* word) const {
    fMemory.Converters().convertFrac(meter.GetReadResetValue(fIsNative), word);
}

void cALGORITHM::takeMeterValue(const ZCMeterManager::sMeter& entry, double value) {
    // ReadMeterSelf is called before the meter stores the value, so the algorithm's own handling
    // comes ahead of SetValueFromProcess.
    ReadMeterSelf(entry.paramIndex, entry.meter, value);
    entry.meter->SetValueFromProcess(value);
}

// Reading.

int cALGORITHM::SetMeterReadOffset(unsigned long paramIndex, unsigned int offset) {
    // -1 stands for an index outside the table. A parameter without an extension has no meter to
    // place, which counts as success.
    if (paramIndex >= fParams.size()) return -1;
    if (fParams[paramIndex].GetParamExtension() == nullptr) return 0;
    return fMeterManager.SetMeterReadOffset(unsigned(fMeterManager.GetMeterIndex(paramIndex)), offset);
}

double cALGORITHM::GetMeterReadResetValue(unsigned int n) const {
    const ZCParamExtensionMeter* meter = fMeterManager.GetExtensionMeter(n);
    return meter != nullptr ? meter->GetReadResetValue(fIsNative) : 0.0;
}

void cALGORITHM::ReadMeters(ZCMeterManager::sMeter* run, unsigned int count, bool readReset) {
    if (!fProcessActive || run == nullptr || count == 0) return;
    // The first meter's offset stands for the whole run: the caller must pass meters whose words
    // lie one after another, as word i is taken to be that of run[i].
    const int offset = run[0].meter->GetStatesReadOffset();
    if (offset == kSuppliedOffset) {
        takeMeterValue(run[0], 0.0);
        return;
    }
    const ZSConverters& converters = fMemory.Converters();
    if (readReset) {
        // One exchange does both jobs. The buffer goes out filled with the reset values and comes
        // back holding the readings, so the values must be written before sending and converted
        // after it.
        Buffer* buffer = PrepareStatesReadWriteBuffer(offset, int(count));
        if (buffer == nullptr) return;
        for (unsigned int i = 0; i < count; ++i) writeReadResetValue(*run[i].meter, meterWord(*buffer, i));
        if (fMemory.SendBuffers(buffer, kExecuteStandBy) == 0) {
            for (unsigned int i = 0; i < count; ++i) {
                double value = 0.0;
                converters.unconvertFrac(meterWord(*buffer, i), value);
                if (!fIsNative || run[i].meter->IsLegalValue(value)) takeMeterValue(run[i], value);
            }
        }
        fMemory.FreeBuffers(buffer);
        return;
    }
    // Without the combined exchange, the read is placed at the head of the chain and the resets
    // follow it, so the words are read before they are overwritten.
    Buffer* reads = PrepareStatesReadBuffer(offset, int(count));
    Buffer* chain = reads;
    for (unsigned int i = 0; i < count && chain != nullptr; ++i) {
        if (!run[i].meter->IsReadResetGiven()) continue;
        Buffer* reset = PrepareStatesWriteBuffer(offset + int(i), 1);
        // Nothing has been sent yet, so giving up here leaves the meters and the process memory as
        // they were; the reads and the resets made so far are freed together.
        if (reset == nullptr) {
            fMemory.FreeBuffers(chain);
            return;
        }
        writeReadResetValue(*run[i].meter, meterWord(*reset, 0));
        chain = fMemory.ChainOrFree(chain, reset);
    }
    // Null means that the read buffer could not be made or that chaining failed, in which case
    // ChainOrFree has already freed the buffers.
    if (chain == nullptr) return;
    if (fMemory.SendBuffers(chain, kExecuteStandBy) == 0) {
        for (unsigned int i = 0; i < count; ++i) {
            double value = 0.0;
            // reads is still a buffer of the chain, so its words must be converted before the
            // chain is freed below.
            converters.unconvertFrac(meterWord(*reads, i), value);
            if (run[i].meter->IsLegalValue(value)) takeMeterValue(run[i], value);
        }
    }
    fMemory.FreeBuffers(chain);
}

// Gives the host the chain to execute. It is built when none is kept and then handed out again on
// later calls; ReadMetersReceive picks up the values afterwards. The chain remains the
// algorithm's, so the receiver must not free it.
cALGORITHM::Buffer* cALGORITHM::ReadMetersSend(std::vector<ZCMeterManager::sMeter>& meters) {
    fMeterChain.BreakAtLastBuffer();
    if (!fProcessActive) return nullptr;
    if (fMeterChain.Head() == nullptr) {
        Buffer* last = nullptr;
        Buffer* head = buildMeterChain(meters);
        // The last buffer is remembered because the chain may come back with more linked behind
        // it, and BreakAtLastBuffer needs to know where to cut.
        for (Buffer* buffer = head; buffer != nullptr; buffer = buffer->next) last = buffer;
        fMeterChain.Keep(head, last);
    }
    return fMeterChain.Head();
}

// Makes one buffer for each run of neighbouring words, passing over supplied meters. Meters at
// offsets -1, 10, 11 and 20 with equal reset flags give two buffers, one of two words from 10 and
// one of a single word from 20. The order of the words follows the order of the meters, which
// ReadMetersReceive relies on.
cALGORITHM::Buffer* cALGORITHM::buildMeterChain(const std::vector<ZCMeterManager::sMeter>& meters) const {
    Buffer* chain = nullptr;
    std::size_t start = 0;
    while (start < meters.size()) {
        if (IsSupplied(meters[start])) {
            ++start;
            continue;
        }
        std::size_t end = start + 1;
        while (end < meters.size() && ContinuesChainRun(*meters[end - 1].meter, *meters[end].meter)) ++end;
        const ZCParamExtensionMeter& first = *meters[start].meter;
        const bool resets = first.IsReadResetGiven();
        const int count = int(end - start);
        Buffer* buffer = resets ? PrepareStatesReadWriteBuffer(first.GetStatesReadOffset(), count)
                                : PrepareStatesReadBuffer(first.GetStatesReadOffset(), count);
        // A partial chain would no longer match the meters word for word, so what was built is
        // freed and null is returned.
        if (buffer == nullptr) {
            fMemory.FreeBuffers(chain);
            return nullptr;
        }
        if (resets)
            for (std::size_t i = start; i < end; ++i) writeReadResetValue(*meters[i].meter, meterWord(*buffer, unsigned(i - start)));
        // ChainOrFree joins two chains, so the first buffer is taken as it is.
        chain = chain == nullptr ? buffer : fMemory.ChainOrFree(chain, buffer);
        if (chain == nullptr) return nullptr;
        start = end;
    }
    return chain;
}

void cALGORITHM::ReadMetersReceive(std::vector<ZCMeterManager::sMeter>& meters) {
    // The host has had the chain since ReadMetersSend, so foreign buffers are cut off before it is
    // walked or freed.
    fMeterChain.BreakAtLastBuffer();
    RefreshMetersBuffers();
    if (!fProcessActive) return;
    const ZSConverters& converters = fMemory.Converters();
    auto entry = meters.begin();
    for (Buffer* buffer = fMeterChain.Head(); buffer != nullptr; buffer = buffer->next) {
        for (int32_t i = 0; i < buffer->count; ++i) {
            // Supplied meters have no word in the chain and are stepped over, so that the n-th
            // word meets the n-th meter that was given one. This holds only while the meters come
            // in the order used for building.
            entry = std::find_if_not(entry, meters.end(), IsSupplied);
            if (entry == meters.end()) break;
            uint8_t* word = meterWord(*buffer, unsigned(i));
            double value = 0.0;
            converters.unconvertFrac(word, value);
            // The reading has overwritten the reset value in this word. It is put back because the
            // same buffer is sent again next time, and this must wait until the reading has been
            // converted.
            if (entry->meter->IsReadResetGiven()) writeReadResetValue(*entry->meter, word);
            if (entry->meter->IsLegalValue(value)) takeMeterValue(*entry, value);
            ++entry;
        }
    }
    for (const ZCMeterManager::sMeter& supplied : meters)
        if (IsSupplied(supplied)) takeMeterValue(supplied, 0.0);
}

// Reads one word and, with reset set, leaves value in its place. When the process is inactive, no
// buffer can be made or sending fails, the caller gets back the value it passed in, so that value
// doubles as the fallback.
template <typename Value> Value cALGORITHM::readStateWord(int index, short reset, Value value) {
    if (!fProcessActive) return value;
    Buffer* buffer = reset != 0 ? PrepareStatesReadWriteBuffer(index, 1) : PrepareStatesReadBuffer(index, 1);
    if (buffer == nullptr) return value;
    if (reset != 0) ConvertWord(fMemory.Converters(), value, buffer->data);
    Value answer = value;
    if (fMemory.SendBuffers(buffer, kExecuteStandBy) == 0) UnconvertWord(fMemory.Converters(), buffer->data, answer);
    fMemory.FreeBuffers(buffer);
    return answer;
}

double cALGORITHM::ReadVU(int index, short reset, double value) {
    return readStateWord(index, reset, value);
}

int32_t cALGORITHM::ReadVU(int index, short reset, int32_t value) {
    return readStateWord(index, reset, value);
}

// Moves from previous towards value by exponential decay, with separate bases for falling and
// rising. Falling from 1 to 0 with a base of 0.5 gives 0.5 after one tick and 0.25 after two. The
// caller keeps lastTime between calls.
double cALGORITHM::ReleaseVU(double value, double previous, double& lastTime, double releaseBase, double attackBase) {
    // A difference this small is taken over at once, and lastTime is left as it was.
    if (std::fabs(value - previous) <= kSmallChange) return value;
    const double now = Utils::GetTickCount();
    double base = 0.0;
    if (value < previous && releaseBase > 0.0) base = releaseBase;
    else if (value > previous && attackBase > 0.0) base = attackBase;
    const double elapsed = std::max(now - lastTime, 0.0);
    // With no base for the direction the factor is practically zero and the result is value
    // itself. The upper limit of 1 keeps a base above 1 from pushing the result away from value
    // beyond previous.
    const double factor = base > 0.0 ? std::clamp(std::pow(base, elapsed), DBL_MIN, 1.0) : DBL_MIN;
    lastTime = now;
    return value + (previous - value) * factor;
}

void cALGORITHM::ResetAllClip() {
    // Clip marks are cleared in the meter objects first and then, through the call below, on the
    // process side.
    fMeterManager.ResetAllClip();
    int first = 0;
    int second = 0;
    fMemory.Call(kClearAllClips, &first, nullptr, &second);
}

// Showing.

void cALGORITHM::UpdateMeterDisplay(unsigned long paramIndex, ZCParamExtensionMeter* meter) {
    if (meter == nullptr || paramIndex >= fParams.size()) return;
    sCONTROL_PARAM& param = fParams[paramIndex];
    // The bar position follows the current value: gain to decibels, limited to the parameter's
    // range, then to a state.
    double level = ToDecibels(meter->GetValue(eMeterCallerGUI), fMeterFloor);
    param.LimitRealWorld(level);
    param.dState[fActiveSetup] = RealWorldToState(paramIndex, level);
    // For a meter the two stored numbers differ in meaning: dState holds the current level,
    // dRealWorld the peak in decibels, not limited to the range. Do not derive one from the other.
    param.dRealWorld[fActiveSetup] = ToDecibels(meter->GetPeak(), fMeterFloor);
    if (const auto* clipMeter = dynamic_cast<const ZCParamExtensionMeterWithClip*>(meter)) {
        param.m_CurrentImageIndex[0] = clipMeter->GetClip() ? 1 : 0;
        param.m_CurrentImageIndex[1] = -1;
    }
    // Marks the parameter for the next idle pass; the meter's own flag can then be cleared without
    // losing the update.
    param.ToUpdate = kDisplayRefreshLevel;
    meter->SetNeedsUpdate(false);
}

void cALGORITHM::GetParamLabelString(unsigned long paramIndex, ZCFixedStringBase& label) const {
    if (paramIndex < fParams.size()) fParams[paramIndex].GetLabelString(label);
    else label.clear();
}

int cALGORITHM::DoIdle(short level) {
    ++fDoIdleCalls;
    // The meters come before the loop, so a parameter that their update marks is refreshed in this
    // same call.
    fMeterManager.UpdateDisplay();
    int remembered = 0;
    for (unsigned long index = 0; index < fParams.size(); ++index) {
        // Parameters marked below the given level are left for a call with a lower level.
        if (fParams[index].ToUpdate < level) continue;
        // An error does not stop the pass. The last one is remembered, and it is returned unless
        // the pre-draw step fails too, whose error takes precedence.
        if (const int result = UpdateDisplay(index); result != 0) remembered = result;
    }
    const int predraw = PerformPreDrawGraphicRelatedActions();
    return predraw != 0 ? predraw : remembered;
}

int cALGORITHM::UpdateDisplay(unsigned long paramIndex) {
    if (paramIndex >= fParams.size()) return kParamIndexOutOfRange;
    // Idle work does not wait for the lock. When it is taken, the refresh is given up with an
    // error code.
    if (!fParamLock.tryobtain()) return eFailedToLockAlg;
    UpdateDisplaySelf(paramIndex);
    // Released before the text is made and the controls are updated, so neither runs with this
    // hold on the parameter lock.
    fParamLock.release();
    sCONTROL_PARAM& param = fParams[paramIndex];
    const ZTParamFlags flags = param.GetFlags();
    if (!flags.test(eFlagNoDisplay) && param.GetDisplayFunc()) {
        // The text is cleared before the display function fills it; with eFlagKeepValueText the
        // function is handed the earlier text instead.
        if (!flags.test(eFlagKeepValueText)) param.mValueString.clear();
        param.GetDisplayFunc()(param.dState[fActiveSetup], param.dRealWorld[fActiveSetup], param.mValueString);
    }
    // The controls bound to the parameter show its new value.
    if (const CStandardGUI_X* gui = GetGUIPtr(kPrimaryGUIName); gui != nullptr && !gui->HasGUIFlag(CStandardGUI_X::kNoImages))
        param.UpdateControllers();
    return 0;
}

} // namespace qrQuarviV12_6_0_140
