#pragma once
// The extension that makes a parameter a meter: the value the process side last wrote, a held
// extreme per reader, a smoothed display value, a peak, and how the meter is read and shown.
#include <cstdint>

#include "quarvilib/params/ZCParamExtension.h"
#include "quarvilib/params/meters/QuarviMeterInfo.h"
#include "quarvilib/params/meters/Relaxed.h"

namespace qrQuarviV12_6_0_140 {

/** Who reads a meter: the plug-in's own display gets smoothed values, the control surface (the
    host) raw held ones. Each keeps its own held extreme. */
enum EMeterCallerRef : int32_t { eMeterCallerGUI = 0, eMeterCallerControlSurface = 1 };

/** A level meter: values are linear, held at their maximum between reads. The values written by
    the process reads and read by the display live in relaxed atomics (see Relaxed); the
    description members are set once, when the parameter is read. No per-setup data. */
class ZCParamExtensionMeter : public ZCParamExtension {
public:
    static constexpr double kSmallChange = 1e-4;
    static constexpr double kTicksPerSecond = 60.0;

    explicit ZCParamExtensionMeter(ZTResContainerType*& container = sNoContainer) : ZCParamExtension(container) {}

    int ReadFromXML(const XML::CXMLElement* element) override;
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;
    std::unique_ptr<ZCParamExtension> CreateCopy() const override { return std::make_unique<ZCParamExtensionMeter>(*this); }
    std::unique_ptr<Data> CreateData() const override { return nullptr; }

    /** Index -1, type, orientation, clip indicator, control-surface flag and order, no name. */
    virtual QuarviMeterInfo GetMeterInfo() const;
    /** A new value: marks the display, raises peak and held values by the meter's rule. */
    virtual void SetValue(double value);
    /** The caller's held value, which restarts from the present value; smoothed for the GUI. */
    virtual double GetValue(EMeterCallerRef caller);
    virtual double GetStateValue() const { return fStateValue; }
    virtual double GetSmoothValueNoReset() const { return fSmoothedValue; }
    /** SetValue of multiplier times x when IsLegalValue(x); else nothing. */
    virtual void SetValueFromProcess(double x);
    virtual void SetPeakValue(double value);
    /** At or above the range minimum. */
    virtual bool IsLegalValue(double x) const { return x >= fRangeMin; }
    /** Moves the smoothed value towards `value` by the coefficient of its direction per elapsed
        tick and answers it; never past either end. */
    virtual double Smooth(double& value, double riseCoefficient, double fallCoefficient);

    /** Every value back to the origin; called when the manager takes the meter. */
    void FinishCreate();
    double GetPeak() const { return fPeak; }
    double GetLastPeakTimeMillis() const { return fLastPeakTimeMillis; }
    int GetMeterType() const { return fMeterType; }
    int GetOrientation() const { return fOrientation; }
    bool HasClip() const { return fHasClip; }
    bool GetDisplayInControlSurface() const { return fDisplayInControlSurface; }
    void ResetValue() { SetValue(fOrigin); }
    void ResetPeak();
    /** True marks the display; false clears the mark only once the display caught up. */
    void SetNeedsUpdate(bool needsUpdate);
    bool GetNeedsUpdate() const { return fNeedsUpdate; }

    void SetAttackTimeMiliSec(double ms);
    void SetReleaseTimeMiliSec(double ms);
    double GetAttackCoefficient() const { return fAttackCoefficient; }
    double GetReleaseCoefficient() const { return fReleaseCoefficient; }
    void SetStatesReadOffset(unsigned int offset) { fStatesReadOffset = int32_t(offset); }
    int32_t GetStatesReadOffset() const { return fStatesReadOffset; }
    /** The native value when `native`, else the DSP one. */
    double GetReadResetValue(bool native) const { return native ? fReadResetNative : fReadResetDSP; }
    bool IsReadResetGiven() const { return fReadResetGiven; }
    double GetMultiplier() const { return fMultiplier; }
    void SetMultiplier(double multiplier) { fMultiplier = multiplier; }
    double GetRangeMin() const { return fRangeMin; }
    double GetRangeMax() const { return fRangeMax; }
    double GetOrigin() const { return fOrigin; }

protected:
    /** The kept extreme after `value`: the larger one for a level meter. */
    virtual double Extreme(double kept, double value) const { return value > kept ? value : kept; }
    /** Whether raising the peak records its time. */
    virtual bool StampsPeakTime() const { return true; }
    /** The coefficients a GUI read smooths with, rising first. */
    virtual void GUICoefficients(double& rise, double& fall) const;
    double HeldValue(EMeterCallerRef caller) const { return fHeld[caller]; }
    void SetHeldValue(EMeterCallerRef caller, double value) { fHeld[caller] = value; }
    void SetStateValue(double value) { fStateValue = value; }
    void MarkNeedsUpdate() { fNeedsUpdate = true; }
    /** Inside the range widened by the single-precision 1e-5 at both ends. */
    bool IsWithinWidenedRange(double x) const;

    // Description, fixed once read.
    int32_t fMeterType = 5;
    int32_t fOrientation = 0;
    bool fDisplayInControlSurface = false;
    int32_t fOrderInControlSurface = 0;
    bool fHasClip = false;
    bool fReadResetGiven = false;
    double fReadResetNative = -1.0;
    double fReadResetDSP = 0.0;
    int32_t fStatesReadOffset = -1;
    double fMultiplier = 1.0;
    double fRangeMin = 0.0;
    double fRangeMax = 1.0;
    double fOrigin = 0.0;
    double fAttackCoefficient = 0.0;
    double fReleaseCoefficient = 0.95;

    // Values, shared between the reading and the showing threads.
    Relaxed<double> fStateValue{0.0};
    Relaxed<double> fHeld[2] = {0.0, 0.0};
    Relaxed<bool> fNeedsUpdate{true};
    Relaxed<double> fPeak{0.0};
    Relaxed<double> fLastPeakTimeMillis{0.0};
    Relaxed<double> fSmoothedValue{0.0};
    Relaxed<double> fLastSmoothingTick{0.0};

private:
    void readDescription(const XML::CXMLElement& element);
    void readDsp(const XML::CXMLElement& element);
    void readRange(const XML::CXMLElement& element);
    void readSmoothing(const XML::CXMLElement& element);
};

} // namespace qrQuarviV12_6_0_140
