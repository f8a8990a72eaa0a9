#pragma once
// The meters of an algorithm: reading them from process memory in runs of neighbouring offsets,
// the queries of the plug-in C API, the display refresh at idle time, and auto-trim.
#include <cstddef>
#include <vector>

#include "quarvilib/params/ZCParamExtensionMeter.h"
#include "quarvilib/params/meters/QuarviMeterInfo.h"

namespace qrQuarviV12_6_0_140 {

class ZCFixedStringBase;
namespace ZPAPI_PROCESS_MEMORY {
struct BUFFER_HEADER;
}

/** Refers to the meters (their parameter records own them). Meter n is the n-th entry in reading
    order; operations taking n answer -1 for n past the last meter, else 0 unless noted. Takes no
    lock: the meters' values are relaxed atomics, and the list is changed only while the
    algorithm is being set up. Reads and refreshes allocate nothing. */
class ZCMeterManager {
public:
    /** The longest run of consecutive offsets handed to one ReadMeters. */
    static constexpr std::size_t kRunCapacity = 50;

    /** One registered meter: its extension (not owned), its parameter and its auto-trim window. */
    struct sMeter {
        ZCParamExtensionMeter* meter = nullptr;
        unsigned long paramIndex = 0;
        bool autoTrim = false;
        double autoTrimLowGain = 0.0;
        double autoTrimHighGain = 0.0;
    };

    /** Reads and shows the meters on the manager's request (the algorithm). */
    class Listener {
    public:
        virtual ~Listener() = default;
        /** Shows one meter (reads it for the GUI) and clears its needs-update. */
        virtual void UpdateMeterDisplay(unsigned long paramIndex, ZCParamExtensionMeter* meter) = 0;
        /** Reads `count` meters of consecutive offsets, starting with the first, into their
            SetValueFromProcess; `readReset` when every one of them writes a reset value back. */
        virtual void ReadMeters(sMeter* run, unsigned int count, bool readReset) = 0;
        /** Told of a clip state reported for a parameter; may change it; its answer is passed on. */
        virtual int GetClipValue_Self(unsigned long paramIndex, int& clip) const {
            (void)paramIndex;
            (void)clip;
            return 0;
        }
        /** Applies an auto-trim of trimDb decibels. */
        virtual void Meters_ExecuteTrim(double trimDb) { (void)trimDb; }
        virtual void GetParamLabelString(unsigned long paramIndex, ZCFixedStringBase& label) const = 0;
        /** Starts an asynchronous read of all meters: the chain the host is to execute. */
        virtual ZPAPI_PROCESS_MEMORY::BUFFER_HEADER* ReadMetersSend(std::vector<sMeter>& meters) = 0;
        /** Takes in what the host read into that chain. */
        virtual void ReadMetersReceive(std::vector<sMeter>& meters) = 0;
    };

    // Setting up.

    void FinishCreate(Listener* listener) { fListener = listener; }
    Listener* GetListener() const { return fListener; }
    /** FinishCreate of the meter, then an entry without auto-trim. */
    void AddMeter(ZCParamExtensionMeter* meter, unsigned long paramIndex);
    /** Removes the parameter's entry (the meter stays alive); its former index, or -1. */
    int DeleteMeter(unsigned long paramIndex);
    /** The index of the parameter's meter, or -1. */
    int GetMeterIndex(unsigned long paramIndex) const;
    /** Null for a bad index. */
    ZCParamExtensionMeter* GetExtensionMeter(unsigned int n) const;
    /** Sorts by read offset taken as unsigned, so that the supplied meters (-1) come last. */
    void OptimizeMeterOrder();
    const std::vector<sMeter>& GetMeters() const { return fMeters; }
    std::size_t GetNumMeters() const { return fMeters.size(); }

    // Per meter.

    int SetMeterReadOffset(unsigned int n, unsigned int offset);
    int SetMeterReadMultiplier(unsigned int n, double multiplier);
    int GetMeterPeak(unsigned int n, double* peak) const;
    int GetMeterLastPeakTime(unsigned int n, double* millis) const;
    /** The meter's record with its index and, given a listener, the label cut to 63 characters. */
    int GetMeterInfo(unsigned int n, QuarviMeterInfo& info) const;
    /** The control surface's read, and the clip state when asked for. */
    int GetMeterValue(unsigned int n, double* value, int* clip);
    /** Lights `clip` for a clip meter's value at its level (never clears it) and answers the
        listener's GetClipValue_Self; 0 for other meters. */
    int GetClipValue(unsigned int n, double value, int& clip) const;
    /** -1 also for a meter without clip indicator. */
    int ResetClip(unsigned int n);
    int ResetPeak(unsigned int n);
    void ResetAllClip();
    /** ResetAllPeak and ResetAllValue also forget the auto-trim amount. */
    void ResetAllPeak();
    void ResetAllValue();
    /** Every meter's SetNeedsUpdate. */
    void SetNeedsUpdate(bool needsUpdate);

    // Reading and showing.

    /** Hands the meters to the listener's ReadMeters in runs of consecutive offsets, each at
        most kRunCapacity long; a supplied meter (-1) is a run of its own. Then a pending
        auto-trim reset. */
    void ReadFromDSP();
    ZPAPI_PROCESS_MEMORY::BUFFER_HEADER* ReadMetersSend();
    /** The listener's ReadMetersReceive, then a pending auto-trim reset; 0. */
    int ReadMetersReceive();
    /** Shows each meter that needs it and measures the auto-trim amount from their peaks. */
    void UpdateDisplay();

    // Auto-trim.

    /** The meter takes part with its peak limited to +-windowDb. */
    int AutoTrimRegister(unsigned int n, double windowDb);
    /** Hands the amount, less a 0.1 dB margin, to the listener; the peaks are reset at the next
        read, once the trim has reached the process. 0. */
    int AutoTrimExecute();
    void AutoTrimReset(bool resetClips);
    /** Decibels; 0 when there is nothing to trim. */
    double GetAutoTrimAmount() const { return fAutoTrimAmount; }
    bool IsAutoTrimResetPending() const { return fAutoTrimResetPending; }

private:
    bool isIndex(unsigned int n) const { return n < fMeters.size(); }
    void performPendingAutoTrimReset();

    std::vector<sMeter> fMeters;
    Relaxed<double> fAutoTrimAmount{0.0};
    Relaxed<bool> fAutoTrimResetPending{false};
    Listener* fListener = nullptr; // not owned
};

} // namespace qrQuarviV12_6_0_140
