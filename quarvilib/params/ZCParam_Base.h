#pragma once
// The value part of one plug-in parameter: its state and real-world value per setup, defaults,
// scale, texts, flags and display function.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/params/EPluginSetup.h"
#include "quarvilib/params/ParamFlags.h"
#include "quarvilib/params/ZTDisplayFunc.h"
#include "quarvilib/params/meters/Relaxed.h"
#include "quarvilib/params/sSCALE_INFO.h"

namespace qrQuarviV12_6_0_140 {

enum EParamType : int32_t { eParamTypeNotSet = -1, eParamTypeDiscrete = 0, eParamTypeContinuous = 1 };

/** A parameter's two faces, its state (a double from 0 to 1000 on which controls, automation
    and presets work) and its real-world value, joined by the scale functions. Created without a
    scale (every conversion answers 0) until SetScale or one of its forms is called. Deep copies;
    changed under the algorithm's parameter lock. The states, real-world values and update level
    are also read without it (the editor's idle and drawing, the host) and the meters' are written
    by the idle: each is a relaxed atomic. Members are public for the algorithm's use. */
class ZCParam_Base {
public:
    using DisplayNames = std::vector<ZCFixedString<127>>;

    /** The mouse acceleration that means none. */
    static constexpr double kNoMouseAcceleration = -1.0;
    /** The number of states of a parameter made without a scale: 0 to 1000. */
    static constexpr int32_t kDefaultNumStates = 1001;
    /** A real-world value this close outside the range is still valid. */
    static constexpr double kValidationMargin = 1e-6;

    // Creation and copying.

    ZCParam_Base();
    /** Copies every member but the display names, which start empty. */
    ZCParam_Base(const ZCParam_Base& other);
    /** Copies every member but the display names, which stay the target's own. */
    ZCParam_Base& operator=(const ZCParam_Base& other);
    ~ZCParam_Base() = default;

    /** Back to the created state, keeping the name, the four texts, the display function, its
        name and the display names. */
    void ResetMembers();
    void copy_members(const ZCParam_Base& other);
    /** The disabled mode, state and real-world value of `from` become those of `to`. */
    void CopySetup(EPluginSetup from, EPluginSetup to);

    // Conversions; without a scale each answers (or stores) 0.

    /** The inverse function of the value; neither clamped nor rounded. */
    double RealWorldToState(double realWorld) const;
    /** value := forward(inverse(value) clamped to 0..1000). */
    void LimitRealWorld(double& realWorld) const;
    /** The nearest multiple of the state step. */
    double QuantizeState(double state) const;
    /** Whether the value lies in the scale's range widened by kValidationMargin. */
    bool ValidateRealWorld(double realWorld) const;
    bool IsContinuous() const { return ParamType != eParamTypeDiscrete; }
    bool HasScale() const { return ScaleFunc != nullptr && InverseScaleFunc != nullptr; }

    // Scales.

    /** Sets the scale named `scaleType` (the catalogue's names, or any other for a generic
        scale with `forward` and `inverse`, identity when null). A record that cannot convert
        soundly (resolution not above 0, a continuous scale of fewer than two states, a toggle
        of other than 1 to 1001 whole states, a logarithmic range not above 0 or of one value, lists
        empty, of unequal length or with states outside 0..1000, numbers not finite) is refused
        with eOutOfRangeNumber and the scale becomes linear 0..1 with resolution 1. */
    int SetScale(double a, double b, double resolution, int numStates, double var, const ZCFixedStringBase& scaleType,
                 ZTScaleFunc forward, ZTScaleFunc inverse, std::vector<double> states,
                 std::vector<double> realWorlds);
    /** Reports the scale as SetScale took it; outputs the scale kind does not name stay. */
    void GetScale(double& min, double& max, double& resolution, int& numStates, double& var,
                  ZCFixedStringBase& scaleType, ZTScaleFunc& forward, ZTScaleFunc& inverse,
                  std::vector<double>& states, std::vector<double>& realWorlds) const;
    void SetScaleLin(double min, double max, double resolution);
    void GetScaleLin(double& min, double& max, double& resolution) const;
    void SetScaleLog(double min, double max, double resolution);
    void GetScaleLog(double& min, double& max, double& resolution) const;
    void SetScaleToggle(int numStates);
    int GetScaleToggle() const { return m_nStatesNum; }
    /** The coefficients and the identity pair; the type and its name stay. */
    void SetScaleGeneric(double a, double b, double c, double quantize);
    void GetScaleGeneric(double& a, double& b, double& c, double& quantize) const;

    // Defaults. The kinds: "double" (0..1), "state" (0..1000), "RealWorld" (rounded to a whole
    // state) and "RealWorldExact".

    /** A consistent (state, real world) pair from a default of `kind`; -1 for an unknown kind
        (the state passed in is kept, then limited), eNotANumber for a value not finite (the
        pair becomes that of state 0). */
    int SetScaleDefaults(double value, const ZCFixedStringBase& kind, double& state, double& realWorld) const;
    /** Initial and reset pairs, both setups set to the initial one. A reset kind that is none
        of the four takes the initial pair and `initialKind`'s text. 0, or eNotANumber when a
        value is not finite. */
    int SetScaleDefaults(double resetValue, ZCFixedStringBase& resetKind, double initialValue,
                         const ZCFixedStringBase& initialKind);
    void SetRealWorldInitialValue(double realWorld);
    void SetRealWorldResetValue(double realWorld);

    // Texts (cut at 127 characters), flags and display.

    void SetValueString(const char* text);
    void SetValueString(const ZCFixedStringBase& text);
    void SetLabelString(const ZCFixedStringBase& text);
    void GetLabelString(ZCFixedStringBase& text) const;
    void SetUnitsString(const ZCFixedStringBase& text);
    void GetUnitsString(ZCFixedStringBase& text) const;
    void SetFlags(ZTParamFlags flags) { fFlags = flags; }
    ZTParamFlags GetFlags() const { return fFlags; }
    /** An empty callable becomes DisplayNothing. */
    void SetDisplayFunc(ZTDisplayFunc function);
    const ZTDisplayFunc& GetDisplayFunc() const { return fDisplayFunc; }
    /** With flag "PositiveTextEntryToNegative": -1 unless the parameter is continuous and its
        whole range is at most 0; else 0. */
    int SanityTests() const;

    int32_t bDisabled[kNumSetups];
    ZCFixedString<127> m_sName;
    Relaxed<double> dState[kNumSetups];
    Relaxed<double> dRealWorld[kNumSetups];
    double dInitialState;
    double dInitialRealWorld;
    double dResetState;
    double dResetRealWorld;
    int32_t ParamType;
    ZTParamFlags fFlags;
    sSCALE_INFO fScale;
    ZCFixedString<127> mLabelString;
    ZCFixedString<127> mUnitsString;
    ZCFixedString<127> mValueString;
    Relaxed<int32_t> ToUpdate;
    ZCFixedString<127> m_scale_type;
    ZTScaleFunc ScaleFunc;
    ZTScaleFunc InverseScaleFunc;
    int32_t m_nStatesNum;
    double m_dStateStep;
    ZTDisplayFunc fDisplayFunc;
    ZCFixedString<127> m_sDisplayFuncName;
    DisplayNames m_svDisplayNames;
    bool m_bForceUpdate;

private:
    double forward(double state) const { return ScaleFunc ? ScaleFunc(state, &fScale) : 0.0; }
    double inverse(double realWorld) const { return InverseScaleFunc ? InverseScaleFunc(realWorld, &fScale) : 0.0; }
    void applyScale(double a, double b, double resolution, double var, ZTScaleFunc forward, ZTScaleFunc inverse,
                    std::vector<double>& states, std::vector<double>& realWorlds);
    bool isSoundScale(double a, double b, double resolution, int numStates, double var,
                      const std::vector<double>& states, const std::vector<double>& realWorlds) const;
    void setContinuousScale(double a, double b, double resolution, bool logarithmic);
    void setQuantize(double resolution);
    void setScalePair(ZTScaleFunc forward, ZTScaleFunc inverse);
    void setDiscreteChoices(std::vector<double>& realWorlds);
    void updateStateStep();
    void fallBackToUnitScale();
};

} // namespace qrQuarviV12_6_0_140
