/*
 * Takes levels from the process side, keeps them for two readers, the plug-in's display and the
 * control surface, and loads and stores the meter's settings as XML. A level enters through
 * SetValueFromProcess or SetValue, which refresh the present value, the peak and the held
 * extremes, with Extreme deciding what counts as further out. GetValue takes a held extreme out
 * and, for the display, passes it through Smooth, so a read changes state. ReadFromXML has to run
 * before FinishCreate, which starts the values at the origin that the XML may set.
 */
#include "quarvilib/params/ZCParamExtensionMeter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "quarvilib/foundation/strings/NumberParsing.h"
#include "quarvilib/foundation/threads/UMicroseconds.h"
#include "quarvilib/foundation/utils/ClockServices.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/params/meters/MeterGains.h"
#include "quarvilib/runtime/filters/FilterConversions.h"
#include "quarvilib/params/meters/MeterXML.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// The position in each table is the number kept in fOrientation or fMeterType, so reordering names
// changes what stored numbers mean. A new entry also needs the upper bounds in WriteToXML raised.
constexpr const char* kOrientationNames[] = {"BottomLeft", "TopRight", "Center"};
constexpr const char* kMeterTypeNames[] = {"Input", "Output", "CompLim_Gain", "ExpGate_Gain", "Analysis", "Other"};

/** Ticks since the last step; a clock that did not move, or moved back, counts half a tick. */
double ElapsedTicks(double now, double last) {
    // Never returning zero matters to Smooth: a coefficient of 0 raised to the power 0 is 1, which
    // would freeze the shown value, while 0 raised to 0.5 is 0 and jumps to the target.
    const double elapsed = now - last;
    return elapsed > 0.0 ? elapsed : 0.5;
}

} // namespace

// Stores the origin directly, not through SetValue, so no peak time is stamped and the update mark
// stays as it was.
void ZCParamExtensionMeter::FinishCreate() {
    fStateValue = fOrigin;
    fHeld[eMeterCallerGUI] = fOrigin;
    fHeld[eMeterCallerControlSurface] = fOrigin;
    fSmoothedValue = fOrigin;
    fPeak = fOrigin;
}

QuarviMeterInfo ZCParamExtensionMeter::GetMeterInfo() const {
    QuarviMeterInfo info;
    info.meterType = fMeterType;
    info.orientation = fOrientation;
    info.hasClip = fHasClip ? 1 : 0;
    info.displayInControlSurface = fDisplayInControlSurface ? 1 : 0;
    info.orderInControlSurface = fOrderInControlSurface;
    return info;
}

void ZCParamExtensionMeter::SetValue(double value) {
    if (value != fStateValue.load()) fNeedsUpdate = true;
    fStateValue = value;
    SetPeakValue(value);
    // Goes through the virtual Extreme, so a derived meter that overrides it changes the held
    // values and the peak together.
    const auto rule = [this](double kept, double next) { return Extreme(kept, next); };
    fHeld[eMeterCallerGUI].update(rule, value);
    // Without the flag this slot takes no writes here and changes when the control surface reads
    // it.
    if (fDisplayInControlSurface) fHeld[eMeterCallerControlSurface].update(rule, value);
}

void ZCParamExtensionMeter::SetPeakValue(double value) {
    const double peak = fPeak;
    const double moved = Extreme(peak, value);
    // A level that merely equals the peak stops here, so the recorded time stays that of the first
    // arrival at that peak.
    if (moved == peak) return;
    fPeak = moved;
    if (!StampsPeakTime()) return;
    UMicroseconds now;
    now.ReadTime();
    fLastPeakTimeMillis = now.MilliSeconds();
}

double ZCParamExtensionMeter::GetValue(EMeterCallerRef caller) {
    // Any caller other than the control surface counts as the GUI, which keeps the index inside
    // the two-element array.
    const EMeterCallerRef reader = caller == eMeterCallerControlSurface ? eMeterCallerControlSurface : eMeterCallerGUI;
    // Swapping in the present value starts a new holding interval. After writes of 0.2, 0.9 and
    // 0.4 from an origin of 0, this read gets 0.9 and leaves 0.4, which the next read returns if
    // nothing is written between.
    double value = fHeld[reader].exchange(fStateValue);
    if (reader == eMeterCallerControlSurface) return value;
    double rise = 0.0, fall = 0.0;
    GUICoefficients(rise, fall);
    return Smooth(value, rise, fall);
}

void ZCParamExtensionMeter::GUICoefficients(double& rise, double& fall) const {
    rise = fAttackCoefficient;
    fall = fReleaseCoefficient;
}

bool ZCParamExtensionMeter::IsWithinWidenedRange(double x) const {
    // The single-precision constant is slightly below the double 1e-5. With the range 0 to 1,
    // -0.000005 is inside and -0.00002 is not.
    constexpr double kMargin = double(1e-5f);
    return x >= fRangeMin - kMargin && x <= fRangeMax + kMargin;
}

// The check sees the raw x, before the multiplier. With minimum 0 and multiplier 0.5, 0.8 is
// stored as 0.4 and -0.1 is dropped; NaN fails the base class comparison and is dropped too.
void ZCParamExtensionMeter::SetValueFromProcess(double x) {
    if (IsLegalValue(x)) SetValue(fMultiplier * x);
}

double ZCParamExtensionMeter::Smooth(double& value, double riseCoefficient, double fallCoefficient) {
    const double shown = fSmoothedValue;
    // Landing exactly on the target ends the approach, which would otherwise keep closing a
    // fraction of the gap. SetNeedsUpdate relies on this, as it compares the two values for
    // equality.
    if (std::fabs(value - shown) <= kSmallChange) {
        fSmoothedValue = value;
        return value;
    }
    const double now = Utils::GetTickExact();
    const double coefficient = value > shown ? riseCoefficient : fallCoefficient;
    // The share of the old gap that remains after the elapsed ticks. Falling from 1.0 to 0.0 with
    // 0.95 over two ticks keeps 0.95 squared, so 0.9025 is shown. The clamp holds the result
    // between the shown value and the target, even for a coefficient above 1.
    const double kept = std::clamp(std::pow(coefficient, ElapsedTicks(now, fLastSmoothingTick)), 0.0, 1.0);
    fLastSmoothingTick = now;
    value += (shown - value) * kept;
    fSmoothedValue = value;
    return value;
}

// The held values and the recorded peak time are left alone.
void ZCParamExtensionMeter::ResetPeak() {
    fPeak = fOrigin;
    fNeedsUpdate = true;
}

void ZCParamExtensionMeter::SetNeedsUpdate(bool needsUpdate) {
    if (needsUpdate) fNeedsUpdate = true;
    else if (fSmoothedValue.load() == fHeld[eMeterCallerGUI].load()) fNeedsUpdate = false;
}

// Converted at the tick rate, so the result is a per-tick coefficient, the form that Smooth raises
// to the number of elapsed ticks.
void ZCParamExtensionMeter::SetAttackTimeMiliSec(double ms) {
    fAttackCoefficient = msToDspCoef(ms, kTicksPerSecond);
}

void ZCParamExtensionMeter::SetReleaseTimeMiliSec(double ms) {
    fReleaseCoefficient = msToDspCoef(ms, kTicksPerSecond);
}

// XML.

int ZCParamExtensionMeter::ReadFromXML(const XML::CXMLElement* element) {
    if (element == nullptr) return 0;
    // Sections may come in any order, unknown ones are skipped, and a setting that is absent keeps
    // the value it had.
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (MeterXML::Named(*child, "Description")) readDescription(*child);
        else if (MeterXML::Named(*child, "Dsp")) readDsp(*child);
        else if (MeterXML::Named(*child, "Range")) readRange(*child);
        else if (MeterXML::Named(*child, "Smoothing")) readSmoothing(*child);
    }
    return 0;
}

void ZCParamExtensionMeter::readDescription(const XML::CXMLElement& element) {
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        if (MeterXML::Named(*child, "Orientation")) {
            MeterXML::ReadChoice(*child, kOrientationNames, fOrientation);
        } else if (MeterXML::Named(*child, "MeterType")) {
            MeterXML::ReadChoice(*child, kMeterTypeNames, fMeterType);
        } else if (MeterXML::Named(*child, "DisplayInControlSurface")) {
            // The element's presence is the flag; its order child is optional, and without it the
            // order stays unchanged.
            fDisplayInControlSurface = true;
            if (const char* order = child->SubElementText("OrderInControlSurface")) fOrderInControlSurface = int32_t(ZUAtol(order));
        }
    }
}

void ZCParamExtensionMeter::readDsp(const XML::CXMLElement& element) {
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        if (MeterXML::Named(*child, "ReadResetVal")) {
            ZCFixedString<63> type;
            // An entry without a Type can't be assigned to either side, so it is skipped before
            // the value counts as given.
            if (!child->GetAttrib("Type", type)) continue;
            fReadResetGiven = true;
            if (type == "Native") fReadResetNative = MeterXML::Number(*child);
            else if (type == "DSP") fReadResetDSP = MeterXML::Number(*child);
        } else if (MeterXML::Named(*child, "StateOffset")) {
            fStatesReadOffset = int32_t(ZUAtol(child->GetText().c_str()));
        } else if (MeterXML::Named(*child, "Multiplier")) {
            fMultiplier = MeterXML::Number(*child);
        }
    }
}

void ZCParamExtensionMeter::readRange(const XML::CXMLElement& element) {
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        if (MeterXML::Named(*child, "Min")) fRangeMin = MeterXML::Number(*child);
        else if (MeterXML::Named(*child, "Max")) fRangeMax = MeterXML::Number(*child);
        else if (MeterXML::Named(*child, "Origin")) fOrigin = MeterXML::Number(*child);
    }
}

// Coefficient and time entries write the same two members, so whichever comes later in the element
// wins.
void ZCParamExtensionMeter::readSmoothing(const XML::CXMLElement& element) {
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        if (MeterXML::Named(*child, "AttackTimeCoeff")) fAttackCoefficient = MeterXML::Number(*child);
        else if (MeterXML::Named(*child, "ReleaseTimeCoeff")) fReleaseCoefficient = MeterXML::Number(*child);
        else if (MeterXML::Named(*child, "AttackTimeMilisec")) SetAttackTimeMiliSec(MeterXML::Number(*child));
        else if (MeterXML::Named(*child, "ReleaseTimeMilisec")) SetReleaseTimeMiliSec(MeterXML::Number(*child));
    }
}

XML::CXMLElement* ZCParamExtensionMeter::WriteToXML(XML::CXMLElement* element) const {
    if (element == nullptr) return element;
    element->SetAttrib("Type", "Meter");
    XML::CXMLElement& description = MeterXML::AppendChild(*element, "Description");
    // A number outside the table is left out of the XML instead of indexing past the array.
    if (fOrientation >= 0 && fOrientation <= 2)
        description.push_back(new XML::CXMLElement("Orientation", kOrientationNames[fOrientation]));
    if (fMeterType >= 0 && fMeterType <= 5)
        description.push_back(new XML::CXMLElement("MeterType", kMeterTypeNames[fMeterType]));
    if (fDisplayInControlSurface)
        MeterXML::AppendChild(description, "DisplayInControlSurface")
            .push_back(new XML::CXMLElement("OrderInControlSurface", int(fOrderInControlSurface), std::dec));
    XML::CXMLElement& smoothing = MeterXML::AppendChild(*element, "Smoothing");
    // A time read in milliseconds is written back as its coefficient, since the time itself isn't
    // kept.
    MeterXML::AppendNumber(smoothing, "AttackTimeCoeff", fAttackCoefficient);
    MeterXML::AppendNumber(smoothing, "ReleaseTimeCoeff", fReleaseCoefficient);
    XML::CXMLElement& range = MeterXML::AppendChild(*element, "Range");
    MeterXML::AppendNumber(range, "Min", fRangeMin);
    MeterXML::AppendNumber(range, "Max", fRangeMax);
    MeterXML::AppendNumber(range, "Origin", fOrigin);
    XML::CXMLElement& dsp = MeterXML::AppendChild(*element, "Dsp");
    // Both entries share one name and are told apart by Type, as readDsp expects.
    MeterXML::AppendNumber(dsp, "ReadResetVal", fReadResetNative).AddAttrib("Type", "Native");
    MeterXML::AppendNumber(dsp, "ReadResetVal", fReadResetDSP).AddAttrib("Type", "DSP");
    MeterXML::AppendNumber(dsp, "Multiplier", fMultiplier);
    return element;
}

} // namespace qrQuarviV12_6_0_140
