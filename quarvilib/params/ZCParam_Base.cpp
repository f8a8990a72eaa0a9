/*
 * Keeps a parameter's state and real-world value for each setup and converts between the two
 * through a pair of scale functions. SetScale has to come first: it checks its arguments, installs
 * the pair with its constants and then derives the state step, falling back to a plain 0..1 scale
 * when the arguments are unusable. SetScaleDefaults relies on that pair to bring initial and reset
 * values into agreement in both units, and starts every setup at the initial value. GetScale turns
 * the stored constants back into the arguments of a scale. Without a scale, conversions give 0.
 */
#include "quarvilib/params/ZCParam_Base.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/params/DisplayFunctions.h"
#include "quarvilib/params/ScaleFunctions.h"
#include "quarvilib/params/ScaleTypeNames.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// The share of one state in the range 0..1000. It has to remain the reciprocal of kMaxState,
// because GetScaleLog undoes the power with kMaxState itself.
constexpr double kScaleStepFactor = 0.001;

// NaN is tested first because std::clamp would pass it through, its comparisons with NaN being
// false. Infinite values end up at 0 or kMaxState.
double limitState(double state) { return std::isnan(state) ? 0.0 : std::clamp(state, 0.0, kMaxState); }

// An empty list passes, so scales that need entries check for them separately.
bool allFinite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool allStates(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return v >= 0.0 && v <= kMaxState; });
}

// Entry i of one list belongs to entry i of the other, hence the equal lengths.
bool pairedLists(const std::vector<double>& states, const std::vector<double>& realWorlds) {
    return !states.empty() && states.size() == realWorlds.size() && allStates(states);
}

// The address check covers a caller that passes the parameter's own text as source or target.
void copyText(const ZCFixedStringBase& source, ZCFixedStringBase& target) {
    if (&source != &target) target = source;
}

} // namespace

ZCParam_Base::ZCParam_Base() { ResetMembers(); }

// Delegating first gives defaults to whatever copy_members does not set.
ZCParam_Base::ZCParam_Base(const ZCParam_Base& other) : ZCParam_Base() { copy_members(other); }

ZCParam_Base& ZCParam_Base::operator=(const ZCParam_Base& other) {
    if (this != &other) copy_members(other);
    return *this;
}

// The name, the texts, the scale type name and the display function are not touched and keep what
// they hold.
void ZCParam_Base::ResetMembers() {
    for (int setup = 0; setup < kNumSetups; ++setup) {
        bDisabled[setup] = 0;
        dState[setup] = 0.0;
        dRealWorld[setup] = 0.0;
    }
    dInitialState = dInitialRealWorld = dResetState = dResetRealWorld = 0.0;
    ParamType = eParamTypeNotSet;
    fFlags.clear();
    fScale = sSCALE_INFO();
    ToUpdate = 0;
    ScaleFunc = InverseScaleFunc = nullptr;
    m_nStatesNum = kDefaultNumStates;
    m_dStateStep = 1.0;
    m_bForceUpdate = false;
}

// Copy construction and assignment both depend on this list, so a new member has to be added here
// or copies will miss it.
void ZCParam_Base::copy_members(const ZCParam_Base& other) {
    std::copy(std::begin(other.bDisabled), std::end(other.bDisabled), bDisabled);
    m_sName = other.m_sName;
    std::copy(std::begin(other.dState), std::end(other.dState), dState);
    std::copy(std::begin(other.dRealWorld), std::end(other.dRealWorld), dRealWorld);
    dInitialState = other.dInitialState;
    dInitialRealWorld = other.dInitialRealWorld;
    dResetState = other.dResetState;
    dResetRealWorld = other.dResetRealWorld;
    ParamType = other.ParamType;
    fFlags = other.fFlags;
    fScale = other.fScale;
    mLabelString = other.mLabelString;
    mUnitsString = other.mUnitsString;
    mValueString = other.mValueString;
    ToUpdate = other.ToUpdate;
    m_scale_type = other.m_scale_type;
    ScaleFunc = other.ScaleFunc;
    InverseScaleFunc = other.InverseScaleFunc;
    m_nStatesNum = other.m_nStatesNum;
    m_dStateStep = other.m_dStateStep;
    fDisplayFunc = other.fDisplayFunc;
    m_sDisplayFuncName = other.m_sDisplayFuncName;
    m_bForceUpdate = other.m_bForceUpdate;
}

// An index outside the two setups returns before an array is touched. Initial and reset values are
// not per setup and need no copy.
void ZCParam_Base::CopySetup(EPluginSetup from, EPluginSetup to) {
    if (from < eSetupA || from > eSetupB || to < eSetupA || to > eSetupB) return;
    bDisabled[to] = bDisabled[from];
    dState[to] = dState[from];
    dRealWorld[to] = dRealWorld[from];
}

double ZCParam_Base::RealWorldToState(double realWorld) const { return HasScale() ? inverse(realWorld) : 0.0; }

// Limits by way of the state, so falling scales work too and the result is a value the scale can
// produce. On a linear scale from -20 to 20, 30 is held at state 1000 and comes back as 20.
void ZCParam_Base::LimitRealWorld(double& realWorld) const {
    realWorld = HasScale() ? forward(limitState(inverse(realWorld))) : 0.0;
}

// Rounds to the nearest multiple of the step, halves upwards. With a step of 250, state 380 gives
// floor(1.52 + 0.5) = 2 and so 500. The range is not limited here.
double ZCParam_Base::QuantizeState(double state) const {
    return m_dStateStep * std::floor(state / m_dStateStep + 0.5);
}

bool ZCParam_Base::ValidateRealWorld(double realWorld) const {
    double first = 0.0;
    double last = 0.0;
    if (IsContinuous()) {
        first = forward(0.0);
        last = forward(kMaxState);
    } else if (IsScaleType(m_scale_type.c_str(), kScaleToggleMap)) {
        last = m_nStatesNum - 1;
    } else {
        first = forward(0.0);
        last = forward(m_nStatesNum - 1);
    }
    // A scale may fall, with its first value above its last, so the ends are sorted before the
    // margin is added on both sides.
    return std::min(first, last) - kValidationMargin <= realWorld && realWorld <= std::max(first, last) + kValidationMargin;
}

int ZCParam_Base::SetScale(double a, double b, double resolution, int numStates, double var,
                           const ZCFixedStringBase& scaleType, ZTScaleFunc forwardFunc, ZTScaleFunc inverseFunc,
                           std::vector<double> states, std::vector<double> realWorlds) {
    // The name must be stored before the check, because isSoundScale reads it from the member.
    // After a failed check the fallback replaces it.
    m_scale_type = scaleType;
    if (!isSoundScale(a, b, resolution, numStates, var, states, realWorlds)) {
        fallBackToUnitScale();
        return eOutOfRangeNumber;
    }
    // The count is stored before applyScale, since discrete scales overwrite it with their own.
    // The step comes last because it needs the final count and type.
    m_nStatesNum = numStates;
    applyScale(a, b, resolution, var, forwardFunc, inverseFunc, states, realWorlds);
    updateStateStep();
    return eNoErr;
}

bool ZCParam_Base::isSoundScale(double a, double b, double resolution, int numStates, double var,
                                const std::vector<double>& states, const std::vector<double>& realWorlds) const {
    const char* type = m_scale_type.c_str();
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(resolution) || !std::isfinite(var) ||
        !allFinite(states) || !allFinite(realWorlds))
        return false;
    // For this type the resolution is the number of states, so it must be a whole number that
    // applyScale can cast without loss; numStates plays no part.
    if (IsScaleType(type, kScaleToggle))
        return resolution >= 1.0 && resolution <= kDefaultNumStates && resolution == std::floor(resolution);
    if (IsScaleType(type, kScaleToggleRanges)) return !realWorlds.empty();
    if (IsScaleType(type, kScaleToggleMap)) return pairedLists(states, realWorlds);
    // setQuantize divides by the resolution, so zero must be refused. The toggle types above have
    // returned already, as they do not use it that way.
    if (!(resolution > 0.0)) return false;
    // Linear and logarithmic are named besides IsContinuous because applyScale marks them
    // continuous only after this check. The minimum of two states keeps updateStateStep from
    // dividing by zero.
    const bool continuous = IsScaleType(type, kScaleLinear) || IsScaleType(type, kScaleLogarithmic) || IsContinuous();
    if (continuous && numStates < 2) return false;
    // The logarithmic factor is a power of b / a, which needs positive ends. Equal ends would make
    // it 1 and give every state the same value.
    if (IsScaleType(type, kScaleLogarithmic)) return a > 0.0 && b > 0.0 && a != b;
    if (IsScaleType(type, kScaleLinearRanges) || IsScaleType(type, kScaleLinearRangesWithRounding))
        return pairedLists(states, realWorlds);
    return true;
}

// Moves the lists into fScale, so they must not be used afterwards; SetScale passes its own
// by-value copies.
void ZCParam_Base::applyScale(double a, double b, double resolution, double var, ZTScaleFunc forwardFunc,
                              ZTScaleFunc inverseFunc, std::vector<double>& states, std::vector<double>& realWorlds) {
    const char* type = m_scale_type.c_str();
    if (IsScaleType(type, kScaleLinear)) {
        SetScaleLin(a, b, resolution);
    } else if (IsScaleType(type, kScaleLogarithmic)) {
        SetScaleLog(a, b, resolution);
    } else if (IsScaleType(type, kScaleToggle)) {
        SetScaleToggle(static_cast<int>(resolution));
    } else if (IsScaleType(type, kScaleLinearRanges) || IsScaleType(type, kScaleLinearRangesWithRounding)) {
        fScale.m_dvRealWorld = std::move(realWorlds);
        fScale.m_dvState = std::move(states);
        setQuantize(resolution);
        // Both range types share the forward function and differ in the inverse alone.
        setScalePair(LinearRangesScale, IsScaleType(type, kScaleLinearRanges) ? InverseLinearRangesScale
                                                                               : InverseLinearRangesScaleWithRounding);
    } else if (IsScaleType(type, kScaleToggleRanges)) {
        setDiscreteChoices(realWorlds);
        setScalePair(ToggleRangesScale, InverseToggleRangesScale);
    } else if (IsScaleType(type, kScaleToggleMap)) {
        setDiscreteChoices(realWorlds);
        fScale.m_dvState = std::move(states);
        setScalePair(ToggleMapScale, InverseToggleMapScale);
    } else if (IsScaleType(type, kScaleSTDFreq)) {
        setQuantize(resolution);
        setScalePair(FrqScale, InverseFrqScale);
    } else {
        // Any other type name gets var in all three constants and the caller's functions. The
        // dummy pair replaces missing ones, so neither pointer ends up null.
        fScale.a = fScale.b = fScale.c = var;
        setQuantize(resolution);
        setScalePair(forwardFunc ? forwardFunc : DummyScale, inverseFunc ? inverseFunc : InverseDummyScale);
    }
}

// Keeps the reciprocal next to the resolution, for example 10 for 0.1. The resolution must not be
// zero.
void ZCParam_Base::setQuantize(double resolution) {
    fScale.Quantize = resolution;
    fScale.OverQuantize = 1.0 / resolution;
}

void ZCParam_Base::setScalePair(ZTScaleFunc forwardFunc, ZTScaleFunc inverseFunc) {
    ScaleFunc = forwardFunc;
    InverseScaleFunc = inverseFunc;
}

void ZCParam_Base::setDiscreteChoices(std::vector<double>& realWorlds) {
    ParamType = eParamTypeDiscrete;
    // The size is read before the list is moved away below. It also replaces the number of states
    // given to SetScale.
    const auto n = static_cast<int32_t>(realWorlds.size());
    fScale.a = n;
    fScale.b = fScale.c = 0.0;
    m_nStatesNum = n;
    fScale.Quantize = fScale.OverQuantize = 1.0;
    fScale.m_dvRealWorld = std::move(realWorlds);
}

void ZCParam_Base::updateStateStep() {
    // Five states on a continuous scale lie 1000 / 4 = 250 apart. A discrete state is an index, so
    // its step is 1, which also avoids the division when there is a single choice.
    m_dStateStep = ParamType != eParamTypeDiscrete ? kMaxState / (m_nStatesNum - 1) : 1.0;
}

void ZCParam_Base::fallBackToUnitScale() {
    m_nStatesNum = kDefaultNumStates;
    // This also stores the linear type name, so the refused one does not remain. The count is set
    // before it and the step derived after it.
    SetScaleLin(0.0, 1.0, 1.0);
    updateStateStep();
}

// Fills just the outputs the scale type uses and leaves the others alone: a linear scale does not
// touch var, the functions or the lists. Callers should therefore initialise them all.
void ZCParam_Base::GetScale(double& min, double& max, double& resolution, int& numStates, double& var,
                            ZCFixedStringBase& scaleType, ZTScaleFunc& forwardFunc, ZTScaleFunc& inverseFunc,
                            std::vector<double>& states, std::vector<double>& realWorlds) const {
    copyText(m_scale_type, scaleType);
    numStates = m_nStatesNum;
    const char* type = m_scale_type.c_str();
    if (IsScaleType(type, kScaleLinear)) {
        GetScaleLin(min, max, resolution);
    } else if (IsScaleType(type, kScaleLogarithmic)) {
        GetScaleLog(min, max, resolution);
    } else if (IsScaleType(type, kScaleToggle) || IsScaleType(type, kScaleToggleRanges) ||
               IsScaleType(type, kScaleToggleMap)) {
        // Toggle types return the number of states as the resolution, matching what SetScale
        // expects for a plain toggle; the range is that of the indices.
        resolution = m_nStatesNum;
        min = 0.0;
        max = m_nStatesNum - 1;
        if (!IsScaleType(type, kScaleToggle)) realWorlds = fScale.m_dvRealWorld;
        if (IsScaleType(type, kScaleToggleMap)) states = fScale.m_dvState;
    } else if (IsScaleType(type, kScaleLinearRanges) || IsScaleType(type, kScaleLinearRangesWithRounding)) {
        states = fScale.m_dvState;
        realWorlds = fScale.m_dvRealWorld;
        resolution = fScale.Quantize;
    } else {
        min = fScale.a;
        max = fScale.b;
        var = fScale.c;
        resolution = fScale.Quantize;
        states = fScale.m_dvState;
        realWorlds = fScale.m_dvRealWorld;
        forwardFunc = ScaleFunc;
        inverseFunc = InverseScaleFunc;
    }
}

// Expects a and b in their stored form, the start value and the change per state, not the two ends
// of the range.
void ZCParam_Base::setContinuousScale(double a, double b, double resolution, bool logarithmic) {
    ParamType = eParamTypeContinuous;
    fScale.a = a;
    fScale.b = b;
    fScale.c = 0.0;
    setQuantize(resolution);
    // A resolution above 1 selects the extended forward function; the inverse is the same either
    // way.
    const bool whole = resolution > 1.0;
    if (logarithmic)
        setScalePair(whole ? ExtendedResLogScale : LogScale, InverseLogScale);
    else
        setScalePair(whole ? ExtendedResLinearScale : LinearScale, InverseLinearScale);
    m_scale_type = logarithmic ? kScaleLogarithmic : kScaleLinear;
}

void ZCParam_Base::SetScaleLin(double min, double max, double resolution) {
    // Stores the change per state: -20 to 20 gives 0.04, from which GetScaleLin regains -20 + 0.04
    // / 0.001 = 20.
    setContinuousScale(min, (max - min) * kScaleStepFactor, resolution, false);
}

void ZCParam_Base::GetScaleLin(double& min, double& max, double& resolution) const {
    min = fScale.a;
    max = fScale.a + fScale.b / kScaleStepFactor;
    resolution = fScale.Quantize;
}

void ZCParam_Base::SetScaleLog(double min, double max, double resolution) {
    // Stores the factor per state: 20 to 20000 is a ratio of 1000, whose 0.001th power is about
    // 1.0069. Applied 1000 times, it leads back to 20000 in GetScaleLog.
    setContinuousScale(min, std::pow(max / min, kScaleStepFactor), resolution, true);
}

void ZCParam_Base::GetScaleLog(double& min, double& max, double& resolution) const {
    min = fScale.a;
    max = fScale.a * std::pow(fScale.b, kMaxState);
    resolution = fScale.Quantize;
}

void ZCParam_Base::SetScaleToggle(int numStates) {
    ParamType = eParamTypeDiscrete;
    fScale.a = numStates;
    fScale.b = fScale.c = 0.0;
    fScale.Quantize = fScale.OverQuantize = 1.0;
    setScalePair(ToggleScale, InverseToggleScale);
    m_nStatesNum = numStates;
    m_scale_type = kScaleToggle;
}

// Sets constants and the dummy pair; the parameter type, number of states and type name stay as
// they were.
void ZCParam_Base::SetScaleGeneric(double a, double b, double c, double quantize) {
    fScale.a = a;
    fScale.b = b;
    fScale.c = c;
    setQuantize(quantize);
    setScalePair(DummyScale, InverseDummyScale);
}

void ZCParam_Base::GetScaleGeneric(double& a, double& b, double& c, double& quantize) const {
    a = fScale.a;
    b = fScale.b;
    c = fScale.c;
    quantize = fScale.Quantize;
}

// The kind decides how the value is read: 0.25 as "double" is state 250, "state" is taken
// directly, and "RealWorld" is rounded to a whole state while "RealWorldExact" is not. A value
// that is not finite gives state 0. An unknown kind keeps the state passed in, limited to the
// range, and returns eGenericErr.
int ZCParam_Base::SetScaleDefaults(double value, const ZCFixedStringBase& kind, double& state, double& realWorld) const {
    int result = eNoErr;
    const char* name = kind.c_str();
    const bool exact = std::strcmp(name, "RealWorldExact") == 0;
    if (!std::isfinite(value)) {
        state = 0.0;
        result = eNotANumber;
    } else if (std::strcmp(name, "double") == 0) {
        state = value < 0.0 ? 0.0 : kMaxState * std::min(value, 1.0);
    } else if (std::strcmp(name, "state") == 0) {
        state = value < 0.0 ? 0.0 : std::min(value, kMaxState);
    } else if (std::strcmp(name, "RealWorld") == 0) {
        state = std::round(RealWorldToState(value));
    } else if (exact) {
        state = RealWorldToState(value);
    } else {
        result = eGenericErr;
    }
    state = limitState(state);
    // The real-world value comes from the limited state, and the state is then computed back from
    // it so that the two agree. If a 0..10 scale rounds 3.33 to 3, state 333 becomes 300.
    realWorld = HasScale() ? forward(state) : 0.0;
    // Rounding the real-world value can carry it just past the scale's end: the state stays
    // inside 0..1000 all the same.
    state = HasScale() ? limitState(exact ? inverse(realWorld) : std::round(inverse(realWorld))) : 0.0;
    return result;
}

int ZCParam_Base::SetScaleDefaults(double resetValue, ZCFixedStringBase& resetKind, double initialValue,
                                   const ZCFixedStringBase& initialKind) {
    // The initial value is settled first because the reset value may fall back on it.
    const int initialResult = SetScaleDefaults(initialValue, initialKind, dInitialState, dInitialRealWorld);
    const int resetResult = SetScaleDefaults(resetValue, resetKind, dResetState, dResetRealWorld);
    // An unknown reset kind takes over the initial pair and also overwrites the caller's
    // resetKind. A reset value that is not finite does not come here and stays at state 0.
    if (resetResult == eGenericErr) {
        dResetState = dInitialState;
        dResetRealWorld = dInitialRealWorld;
        copyText(initialKind, resetKind);
    }
    for (int setup = 0; setup < kNumSetups; ++setup) {
        dState[setup] = dInitialState;
        dRealWorld[setup] = dInitialRealWorld;
    }
    // Unknown kinds are not reported; eNotANumber is the one error passed on.
    return initialResult == eNotANumber || resetResult == eNotANumber ? eNotANumber : eNoErr;
}

// Stores the value as given, without limiting it, and derives the state. The setups' current
// values do not change.
void ZCParam_Base::SetRealWorldInitialValue(double realWorld) {
    dInitialRealWorld = realWorld;
    dInitialState = RealWorldToState(realWorld);
}

void ZCParam_Base::SetRealWorldResetValue(double realWorld) {
    dResetRealWorld = realWorld;
    dResetState = RealWorldToState(realWorld);
}

void ZCParam_Base::SetValueString(const char* text) { mValueString = text; }

void ZCParam_Base::SetValueString(const ZCFixedStringBase& text) { copyText(text, mValueString); }

void ZCParam_Base::SetLabelString(const ZCFixedStringBase& text) { copyText(text, mLabelString); }

void ZCParam_Base::GetLabelString(ZCFixedStringBase& text) const { copyText(mLabelString, text); }

void ZCParam_Base::SetUnitsString(const ZCFixedStringBase& text) { copyText(text, mUnitsString); }

void ZCParam_Base::GetUnitsString(ZCFixedStringBase& text) const { copyText(mUnitsString, text); }

void ZCParam_Base::SetDisplayFunc(ZTDisplayFunc function) {
    // An empty function is replaced by DisplayNothing, so fDisplayFunc can be called afterwards.
    fDisplayFunc = function ? std::move(function) : ZTDisplayFunc(DisplayNothing);
}

int ZCParam_Base::SanityTests() const {
    // Without this flag there is nothing to check. With it the scale must be continuous and
    // neither end may lie above zero: -60 to 0 passes, -20 to 20 fails.
    if (!fFlags.test(eFlagPositiveTextEntryToNegative)) return eNoErr;
    if (!IsContinuous()) return eGenericErr;
    return forward(0.0) > 0.0 || forward(kMaxState) > 0.0 ? eGenericErr : eNoErr;
}

} // namespace qrQuarviV12_6_0_140
