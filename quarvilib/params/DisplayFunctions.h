#pragma once
// The framework's display functions, which write a parameter's value text from its real-world
// value (the state is not used), and the two bound to one parameter record. None writes past
// the text's capacity.

#include "quarvilib/params/ZTDisplayFunc.h"

namespace qrQuarviV12_6_0_140 {

class ZCFixedStringBase;
class ZCParam_Base;

/** Empties the text. */
void DisplayNothing(double state, double realWorld, ZCFixedStringBase& text);

// Append the value with 0 to 4 decimals ("%.*f", at most 31 characters of the number).
void DisplayFloat0(double state, double realWorld, ZCFixedStringBase& text);
void DisplayFloat1(double state, double realWorld, ZCFixedStringBase& text);
void DisplayFloat2(double state, double realWorld, ZCFixedStringBase& text);
void DisplayFloat3(double state, double realWorld, ZCFixedStringBase& text);
void DisplayFloat4(double state, double realWorld, ZCFixedStringBase& text);
/** As DisplayFloat1 above -99.9; else the text becomes "-Inf". */
void DisplayVuHold(double state, double realWorld, ZCFixedStringBase& text);
/** "On" above 0, else "Off". */
void DisplayOnOff(double state, double realWorld, ZCFixedStringBase& text);
/** "In" above 0, else "Out". */
void DisplayInOut(double state, double realWorld, ZCFixedStringBase& text);
/** "In" when the value truncated is not 0, else "Out". */
void DisplayInOutDefaultOut(double state, double realWorld, ZCFixedStringBase& text);
/** "Out" when the value truncated is not 0, else "In". */
void DisplayInOutDefaultIn(double state, double realWorld, ZCFixedStringBase& text);
/** DisplayFloat1, then " dB". */
void DisplayGainWithDB(double state, double realWorld, ZCFixedStringBase& text);
/** DisplayFloat0 or DisplayFloat1, then " Hz" or " KHz" (the value is not divided). */
void DisplayFloat0WithHz(double state, double realWorld, ZCFixedStringBase& text);
void DisplayFloat1WithHz(double state, double realWorld, ZCFixedStringBase& text);
void DisplayFloat0WithKHz(double state, double realWorld, ZCFixedStringBase& text);
void DisplayFloat1WithKHz(double state, double realWorld, ZCFixedStringBase& text);
/** "-" when the value truncated is 1, else "+". */
void DisplayPhaseDefaultPlus(double state, double realWorld, ZCFixedStringBase& text);
/** DisplayFloat2, then ":1". */
void DisplayRatioFloat2(double state, double realWorld, ZCFixedStringBase& text);

/** Hands out the record's value text, which its algorithm writes itself: an empty record text
    empties the text; the record's own text is left as it is; any other becomes a copy. */
class DisplayTheSame final {
public:
    /** `record` is the ZCParam_Base part of the parameter record; it must outlive the function. */
    explicit DisplayTheSame(void* record);
    void operator()(double state, double realWorld, ZCFixedStringBase& text) const;
    static ZTDisplayFunc DisplayFunctionFactory(void* record) { return DisplayTheSame(record); }

private:
    const ZCParam_Base* fRecord;
};

/** The record's display string whose index is the value truncated; an empty text for a value
    without one. */
class DisplayRealWorldString final {
public:
    explicit DisplayRealWorldString(void* record);
    void operator()(double state, double realWorld, ZCFixedStringBase& text) const;
    static ZTDisplayFunc DisplayFunctionFactory(void* record) { return DisplayRealWorldString(record); }

private:
    const ZCParam_Base* fRecord;
};

} // namespace qrQuarviV12_6_0_140
