#pragma once
// The equaliser algorithm of every variant: 1 to 10 bands in mono or stereo. It keeps the band,
// gain, polarity, bypass and precision parameters, designs one biquad section per band and channel and
// writes the coefficient image that the process code glides towards.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "plugins/eqwell/EqwnMemoryLayout.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/filters/BIQUAD.h"

namespace qrQuarviV12_6_0_140 {

/** Parameter indexes of every variant. */
namespace EqwnParams {
constexpr unsigned long kBandParamsPerChannel = 50;
constexpr unsigned long kParamsPerBand = 5;
enum EBandRole : unsigned long { kOn = 0, kType = 1, kGain = 2, kFrequency = 3, kQ = 4 };
constexpr unsigned long kInGain = 100;
constexpr unsigned long kOutGain = 102;
constexpr unsigned long kMeterFirst = 104;
constexpr unsigned long kOutPeakMeter = 106;
constexpr unsigned long kMeterLast = 107;
constexpr unsigned long kEqGraph = 108;
/** On: the process side fades to the dry input and then passes it through unchanged. */
constexpr unsigned long kBypass = 110;
constexpr unsigned long kPolarity = 111;
constexpr unsigned long kPrecision = 115;
constexpr unsigned long kSelectedBand = 116;
constexpr unsigned long kBandRequest = 117;
constexpr unsigned long kBigGraphSkin = 118;
constexpr unsigned long kClassicSkin = 119;
constexpr unsigned long kGraphChannelMode = 120;
constexpr unsigned long Band(int channel, int band, EBandRole role) {
    return static_cast<unsigned long>(channel) * kBandParamsPerChannel + static_cast<unsigned long>(band) * kParamsPerBand + role;
}
} // namespace EqwnParams

class ZCDrawGraph_GradientPipe;

enum EEqwnBandType : int { eBell = 0, eLowShelf = 1, eHiShelf = 2, eLowPass = 3, eHiPass = 4, ePQBell = 5 };

class EqwnAlg : public cALGORITHM {
public:
    static constexpr int kMaxBands = 10;
    static constexpr int kMaxChannels = 2;
    static constexpr double kGraphMinFrequency = 15.625;
    static constexpr double kGraphMaxFrequency = 21357.4366798;
    static constexpr double kGraphScale = 238.0952380952381;
    static constexpr double kCurveGainScale = 21.0;
    static constexpr double kFrequencyLimit = 0.4999;
    static constexpr double kBandwidthLimit = 3.999;
    static constexpr double kGlideMs = 8.0;
    static constexpr double kBypassGlideMs = 50.0;
    static constexpr double kAutoTrimWindowDb = 12.0;
    static constexpr double kMaxOutGainDb = 12.0;

    EqwnAlg(const QuarviComponentInfo& component, ZTResContainerType*& container, int bands, int channels);

    int GetBands() const { return fBands; }
    int GetChannels() const { return fChannels; }
    const Eqwell::EqwnMemoryLayout& Layout() const { return fLayout; }
    const BIQUAD& Section(int setup, int channel, int band) const { return fSections[setup][channel][band]; }
    double CachedQ(int band, int channel, int setup) const { return fQ[band][channel][setup]; }
    double InGainFactor(int setup, int channel) const { return fInGain[setup][channel]; }
    double OutGainFactor(int setup, int channel) const { return fOutGain[setup][channel]; }
    int LastBandOn() const { return fLastBand; }
    const ZCFixedString<31>& SkinName() const { return fSkinName; }

    /** Designs one band of one channel into the section and the coefficient image; the band's
        message when `send`, processing is active and the algorithm is not bypassed. */
    Buffer* SetSect(unsigned long firstParam, BIQUAD& section, int channel, double q, int band, short send);
    Buffer* SetInGain(int channel, short send);
    Buffer* SetOutGain(int channel, short send);
    Buffer* SetPrecision(bool send);
    Buffer* SetTc(bool send);
    /** The factor a proportional-Q bell multiplies its Q by: it narrows as the gain grows. */
    static double ProportionalQforGain(double gainDb) {
        return 1.2861 + 0.0081993 * std::fabs(gainDb) + 0.042214 * gainDb * gainDb;
    }

    void Meters_ExecuteTrim(double trimDb) override;
    int LoadFromPresetSelf(const Preset::CPresetInfo& info, int setup) override;

protected:
    void SetBypassCoefsSelf() override;
    void CopySetupSelf(int from, int to) override;
    int ChangeSampleRateSelf() override {
        InitGraph();
        return 0;
    }
    int InitDataSelf() override;
    int InitInstanceDataSelf() override;
    Buffer* UpdateParamSelf(unsigned long index) override;
    Buffer* UpdateAlgSelf() override;
    Buffer* InitAlgSelf() override;
    int GetInitialStatesSelf(char* states) override;
    void AdjustProcessCodeDescriptionsSelf() override;
    /** The process functions run on the host's own processor. */
    int GetDefaultProcessorForComponentSelf(SProcessorSpec& spec) override;

private:
    void mark(unsigned long index) { SetParamToUpdateFlag(index, kDisplayRefreshLevel); }
    double value(unsigned long index) const;
    void setValueAndState(unsigned long index, double realWorld);
    void loadQCache();
    Buffer* designBand(int channel, int band, short send);
    Buffer* redesignAllBands(bool send);
    Buffer* bandParamChanged(unsigned long index);
    void writeDouble(std::size_t byte, double number);
    void writeInt(std::size_t byte, int32_t number);
    int coefUnit(std::size_t byte) const { return fCoefUnits[byte / 4]; }
    Buffer* message(std::size_t firstByte, int units, bool send);
    /** A state message that zeroes the process side's running output peaks, so that a meter
        reset is not undone by the next read; null while processing is inactive. */
    Buffer* clearProcessPeaks();
    /** The two skin buttons exclude each other: the one turned on turns the other off. */
    void leaveOtherSkin(unsigned long chosen);
    void storeSkin();
    /** Follows a change of the bypass parameter with the runtime's bypass; a bypass asked for
        another way stays until the parameter moves. */
    void followBypassParam();
    /** The whole coefficient image the process side needs now: the bypass image while bypassed. */
    Buffer* bypassSwitched();

    int16_t fBands;
    int16_t fChannels;
    Eqwell::EqwnMemoryLayout fLayout;
    double fGraphMin = kGraphMinFrequency;
    double fGraphMax = kGraphMaxFrequency;
    [[maybe_unused]] bool fRestoreColours = false; // read by the graph
    int16_t fLastBand = 0;
    bool fBypassParamOn = false; // the bypass parameter's value last followed
    uint32_t fPeakRead[2] = {0, 0}; // channel 1, channel 0
    double fOutGain[kNumSetupsTotal][kMaxChannels];
    double fInGain[kNumSetupsTotal][kMaxChannels];
    BIQUAD fSections[kNumSetupsTotal][kMaxChannels][kMaxBands];
    double fQ[kMaxBands][kMaxChannels][kNumSetupsTotal];
    std::vector<int32_t> fCoefUnits;
    std::vector<int32_t> fStateUnits;
    ZCFixedString<31> fSkinName{"Default"};

    // Graph: the curves of the graph parameters, their colours, the display hook and functions.
public:
    static constexpr int kCurvePoints = 200;
    static constexpr int16_t kCurveZero = 500;
    /** Drops every band's share, marks each for recomputation and lays out the axes; 1. */
    int InitGraph();
    /** The frequency axis of one curve and the shared z-plane tables; the curve at 0 dB. */
    void InitGraphPoints(unsigned long graphParam);
    /** Recomputes the shares of the channel's changed bands in the active setup. */
    void UpdateGraph(unsigned long graphParam, int channel);
    /** The edited curve takes the selected band's colour set when that band is on. */
    void UpdateGraphColors(int channel, ZCDrawGraph_GradientPipe* curve);
    /** The curve not being edited takes its own colour set; the edited one follows its band. */
    void UpdateGraphAccordingToLRB_Mode();
    /** Brings the curves up to date first; always the first graph parameter. */
    long GetEqGraphParam() const override;
    static void DisplayFilterType(double state, double value, ZCFixedStringBase& text);
    static void DisplayPrecision(double state, double value, ZCFixedStringBase& text);
    /** "EqwellGraph" makes the graph control for the GUI; null for any other class. */
    std::unique_ptr<ZCBaseControl> CreateSpecificControls(CStandardGUI_X* gui, const ZCFixedStringBase& name) override;

protected:
    int UpdateDisplaySelf(unsigned long index) override;
    int PrepareDisplayFunctionsMapSelf(DisplayFunctionsMap& map) override;

private:
    ZCDrawGraph_GradientPipe* curveOf(unsigned long graphParam) const;
    void pointSectionsAtCurves(int setup);
    /** A setup copy takes the bands' shares with their sections, as the curve object goes too. */
    void copyCurveShares(int from, int to);

    TQuarviComplex<double> fZ1[kCurvePoints]{};
    TQuarviComplex<double> fZ2[kCurvePoints]{};
    int16_t fCurveShares[kNumSetupsTotal][kMaxChannels][kMaxBands][kCurvePoints]{};

    // Editor: its GUI class, the band rule and the skins (EqwnGUI.cpp).
public:
    static constexpr const char* kSkinNames[] = {"Default", "Classic", "BigGraph"};
    static constexpr uint32_t kClassicColourSets[kMaxChannels] = {12, 13};
    CStandardGUI_X* CreateGUI(ZTResContainerType*& container, const char* name) override;
    /** Hides the band strips past this variant's band count. */
    int InitDefaultGUISelf(CStandardGUI_X* gui) override;
    /** Every band's parameters enabled, or only the selected band's. */
    void DisableEnableBandControls(bool enableAll);
    /** The skin, band rule and curve colours parameters 118 and 119 ask for. */
    void UpdateSkin() override;
    /** Switches the primary GUI's skin with drawing stopped; the host's answer to the restart. */
    int UpdateSkinWithSkinName(const ZCFixedStringBase& name);
    /** The stored skin into the parameter ("BigGraph" into 118 and 0 into the parameter). */
    void SetSkinFromPrefs(unsigned long paramIndex);
    bool RestoresColours() const { return fRestoreColours; }

private:
    int callHost(int selector);
    /** One description serves every variant: the controls of bands it does not have ("Band 7 Gain"
        in a four-band variant) stand for no parameter and are hidden, their strips covered. */
    void HideBandsPastTheCount(CStandardGUI_X& gui) const;
    /** Lays the picture of the skin's background over the strips of the bands past the count, on
        top of the GUI's current base picture; once per strip. */
    void CoverStripsPastTheCount(CStandardGUI_X& gui) const;
};

/** One variant: N bands, C channels. */
template <int N, int C> class cEqwn_ALG final : public EqwnAlg {
public:
    cEqwn_ALG(const QuarviComponentInfo& component, ZTResContainerType*& container)
        : EqwnAlg(component, container, N, C) {}
};

/** The variant of the component's sub-type ('EQ1M' to 'EQAS'); null for any other. */
cALGORITHM* CreateAlg(const QuarviComponentInfo& component, ZTResContainerType*& container);

} // namespace qrQuarviV12_6_0_140
