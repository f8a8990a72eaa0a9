#include "quarvilib/params/DisplayFunctions.h"

#include <cmath>
#include <cstdio>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/params/ZCParam_Base.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr double kVuHoldFloor = -99.9;

/** Appends the value with `decimals` decimals through a 32-byte work buffer, then `suffix`. */
void appendNumber(double value, int decimals, ZCFixedStringBase& text, const char* suffix = "") {
    char work[32];
    std::snprintf(work, sizeof work, "%.*f", decimals, value);
    text << work << suffix;
}

void replaceText(ZCFixedStringBase& text, const char* word) {
    text.clear();
    text << word;
}

/** The value truncated toward zero is not 0 (NaN counts as 0). */
bool truncatesToNonZero(double value) { return std::fabs(value) >= 1.0; }

} // namespace

void DisplayNothing(double, double, ZCFixedStringBase& text) { text.clear(); }

void DisplayFloat0(double, double realWorld, ZCFixedStringBase& text) { appendNumber(realWorld, 0, text); }
void DisplayFloat1(double, double realWorld, ZCFixedStringBase& text) { appendNumber(realWorld, 1, text); }
void DisplayFloat2(double, double realWorld, ZCFixedStringBase& text) { appendNumber(realWorld, 2, text); }
void DisplayFloat3(double, double realWorld, ZCFixedStringBase& text) { appendNumber(realWorld, 3, text); }
void DisplayFloat4(double, double realWorld, ZCFixedStringBase& text) { appendNumber(realWorld, 4, text); }

void DisplayVuHold(double, double realWorld, ZCFixedStringBase& text) {
    if (realWorld > kVuHoldFloor)
        appendNumber(realWorld, 1, text);
    else
        replaceText(text, "-Inf");
}

void DisplayOnOff(double, double realWorld, ZCFixedStringBase& text) {
    replaceText(text, realWorld > 0.0 ? "On" : "Off");
}

void DisplayInOut(double, double realWorld, ZCFixedStringBase& text) {
    replaceText(text, realWorld > 0.0 ? "In" : "Out");
}

void DisplayInOutDefaultOut(double, double realWorld, ZCFixedStringBase& text) {
    replaceText(text, truncatesToNonZero(realWorld) ? "In" : "Out");
}

void DisplayInOutDefaultIn(double, double realWorld, ZCFixedStringBase& text) {
    replaceText(text, truncatesToNonZero(realWorld) ? "Out" : "In");
}

void DisplayGainWithDB(double, double realWorld, ZCFixedStringBase& text) { appendNumber(realWorld, 1, text, " dB"); }

void DisplayFloat0WithHz(double, double realWorld, ZCFixedStringBase& text) {
    appendNumber(realWorld, 0, text, " Hz");
}

void DisplayFloat1WithHz(double, double realWorld, ZCFixedStringBase& text) {
    appendNumber(realWorld, 1, text, " Hz");
}

void DisplayFloat0WithKHz(double, double realWorld, ZCFixedStringBase& text) {
    appendNumber(realWorld, 0, text, " KHz");
}

void DisplayFloat1WithKHz(double, double realWorld, ZCFixedStringBase& text) {
    appendNumber(realWorld, 1, text, " KHz");
}

void DisplayPhaseDefaultPlus(double, double realWorld, ZCFixedStringBase& text) {
    replaceText(text, std::trunc(realWorld) == 1.0 ? "-" : "+");
}

void DisplayRatioFloat2(double, double realWorld, ZCFixedStringBase& text) { appendNumber(realWorld, 2, text, ":1"); }

DisplayTheSame::DisplayTheSame(void* record) : fRecord(static_cast<const ZCParam_Base*>(record)) {}

void DisplayTheSame::operator()(double, double, ZCFixedStringBase& text) const {
    const ZCFixedStringBase& own = fRecord->mValueString;
    if (&text == &own) return;
    text = own;
}

DisplayRealWorldString::DisplayRealWorldString(void* record) : fRecord(static_cast<const ZCParam_Base*>(record)) {}

void DisplayRealWorldString::operator()(double, double realWorld, ZCFixedStringBase& text) const {
    const auto& names = fRecord->m_svDisplayNames;
    const double index = std::trunc(realWorld);
    if (index >= 0.0 && index < static_cast<double>(names.size()))
        text = names[static_cast<std::size_t>(index)];
    else
        text.clear();
}

} // namespace qrQuarviV12_6_0_140
