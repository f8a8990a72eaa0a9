// The equaliser's curves: one per channel on a 0..1000 grid (500 at 0 dB, 500/21 units per dB),
// summed band by band from the section records, only the changed bands recomputed.
#include <algorithm>
#include <cmath>

#include "plugins/eqwell/CEqwellGraph.h"
#include "plugins/eqwell/EqwnAlg.h"
#include "quarvilib/controls/graph/ZCDrawGraph_Areas.h"
#include "quarvilib/runtime/filters/EqCurve.h"
#include "quarvilib/runtime/filters/FilterConversions.h"

namespace qrQuarviV12_6_0_140 {

using namespace EqwnParams;

namespace {

/** Colour sets of the curve that is not being edited. */
constexpr std::uint32_t kChannel0Behind = 10;
constexpr std::uint32_t kChannel1Behind = 11;

// Modes 0 and 1 edit channel 0, modes 2 and 3 channel 1. The comparison is exact, so any other
// value edits neither.
bool EditsChannel0(double mode) { return mode == 0.0 || mode == 1.0; }
bool EditsChannel1(double mode) { return mode == 2.0 || mode == 3.0; }

// The z-plane tables and the share arrays hold kCurvePoints entries, so a longer curve is cut to
// 200 points to stay inside them.
int PointsOf(ZCDrawGraph_GradientPipe& curve) {
    return int(std::min<std::size_t>(curve.GetGraphSize(), EqwnAlg::kCurvePoints));
}

struct NamedValue {
    double value;
    const char* text;
};

/** The text of the value's integer part, or the fallback. */
void WriteChoice(double value, std::initializer_list<NamedValue> choices, const char* fallback, ZCFixedStringBase& text) {
    // The fraction is dropped before the comparison: 1.9 selects the choice for 1.
    const double whole = std::trunc(value);
    const char* chosen = fallback;
    for (const NamedValue& choice : choices)
        if (choice.value == whole) chosen = choice.text;
    text.clear();
    text = chosen;
}

} // namespace

// Null when the parameter's graph data is absent or of another class, so callers must test the
// result.
ZCDrawGraph_GradientPipe* EqwnAlg::curveOf(unsigned long graphParam) const {
    return dynamic_cast<ZCDrawGraph_GradientPipe*>(GetParamGraphData(graphParam));
}

// Each section holds a plain pointer to its band's shares inside this object. A section copied
// from another setup would still point at that setup's array, hence the repointing.
void EqwnAlg::pointSectionsAtCurves(int setup) {
    for (int ch = 0; ch < kMaxChannels; ++ch)
        for (int band = 0; band < kMaxBands; ++band) fSections[setup][ch][band].contributions = fCurveShares[setup][ch][band];
}

void EqwnAlg::copyCurveShares(int from, int to) {
    // The three inner dimensions are copied as one flat run of 2 x 10 x 200 = 4000 values; the
    // target's sections are then aimed at their own copy.
    std::copy(&fCurveShares[from][0][0][0], &fCurveShares[from][0][0][0] + sizeof fCurveShares[from] / sizeof(int16_t),
              &fCurveShares[to][0][0][0]);
    pointSectionsAtCurves(to);
}

// Needed again whenever the sample rate changes, since the lowest angle and the axis tables both
// derive from it. All setups and all ten bands are reset, even those the variant does not use.
int EqwnAlg::InitGraph() {
    const double lowest = Translate_Frequency(fGraphMin, GetSampleRate());
    for (int setup = 0; setup < kNumSetupsTotal; ++setup) {
        pointSectionsAtCurves(setup);
        for (int ch = 0; ch < kMaxChannels; ++ch)
            for (int band = 0; band < kMaxBands; ++band) {
                BIQUAD& section = fSections[setup][ch][band];
                std::fill(std::begin(fCurveShares[setup][ch][band]), std::end(fCurveShares[setup][ch][band]), int16_t(0));
                // The shares were just zeroed, so the band must count as changed or its part would
                // be missing from the next sum.
                section.curveValid = 0;
                section.designAngle = lowest;
                section.axisPosition = 0;
            }
    }
    for (int ch = 0; ch < fChannels; ++ch) InitGraphPoints(kEqGraph + static_cast<unsigned long>(ch));
    return 1;
}

void EqwnAlg::InitGraphPoints(unsigned long graphParam) {
    if (graphParam >= GetNumParams()) return;
    // Both setups' curves start again at 0 dB: the shares they held are dropped for either.
    for (const EPluginSetup setup : {eSetupA, eSetupB}) {
        auto* curve = dynamic_cast<ZCDrawGraph_GradientPipe*>(GetParam(graphParam).GetGraphDataObject(setup));
        if (curve == nullptr || curve->GetTopLine() == nullptr) continue;
        const int n = PointsOf(*curve);
        ZUInit_ZPlain_Axes<short>(n, curve->GetTopLine(), GetParam(graphParam), fZ1, fZ2, GetSampleRate(), kCurveZero);
        ZCPoint2D<short>* bottom = curve->GetBottomLine();
        // The bottom line takes the top line's horizontal positions and lies flat at 500, so the
        // area between the two is empty at 0 dB.
        for (int i = 0; i < n; ++i) bottom[i] = {curve->GetTopLine()[i].h, kCurveZero};
    }
}

// InitGraphPoints must have filled the tables and the horizontal axis first. Only the variant's
// own bands are summed.
void EqwnAlg::UpdateGraph(unsigned long graphParam, int channel) {
    const int setup = GetActiveSetup();
    ZCDrawGraph_GradientPipe* curve = curveOf(graphParam);
    if (curve == nullptr || curve->GetTopLine() == nullptr) return;
    pointSectionsAtCurves(setup);
    const int n = PointsOf(*curve);
    ZCPoint2D<short>* top = curve->GetTopLine();
    // The scale is ten times the 500/21 units per dB: 6 dB comes to about 143 units on the grid.
    Compute_Eq_Curve<short>(n, fBands, fSections[setup][channel], top, fZ1, fZ2, kGraphScale);
    ZCPoint2D<short>* bottom = curve->GetBottomLine();
    // Only the horizontal positions follow the top line; the bottom line's height stays where it
    // was set.
    for (int i = 0; i < n; ++i) bottom[i].h = top[i].h;
    UpdateGraphColors(channel, curve);
    // Clears this curve's pending refresh, which matters for the second curve when the request
    // came in for the first.
    SetParamToUpdateFlag(graphParam, 0);
}

// Classic keeps its fixed colours, and a curve that is not being edited is left as it is.
void EqwnAlg::UpdateGraphColors(int channel, ZCDrawGraph_GradientPipe* curve) {
    if (curve == nullptr || value(kClassicSkin) == 1.0) return;
    const double mode = value(kGraphChannelMode);
    if (channel == 0 ? !EditsChannel0(mode) : !EditsChannel1(mode)) return;
    // Runs once after a skin change. It gives the curve the colour of fLastBand, which remains if
    // the selected band turns out to be off.
    if (fRestoreColours) {
        fRestoreColours = false;
        curve->SetColorIndex(std::uint32_t(fLastBand));
    }
    const double band = std::trunc(value(kSelectedBand));
    if (band < 0 || band >= kMaxBands) return;
    const unsigned long on = channel == 0 ? Band(0, int(band), kOn) : Band(1, int(band), kOn);
    // Colour sets 0 to 9 match the band numbers. For band 2 the switch read is parameter 10 on
    // channel 0 and 60 on channel 1.
    if (value(on) == 1.0) curve->SetColorIndex(std::uint32_t(band));
}

void EqwnAlg::UpdateGraphAccordingToLRB_Mode() {
    if (value(kClassicSkin) == 1.0) return;
    ZCDrawGraph_GradientPipe* curves[2] = {curveOf(kEqGraph), curveOf(kEqGraph + 1)};
    // Anything but mode 0 or 1 counts as editing channel 1 here. In mode 2, curve 0 takes set 10
    // and curve 1 follows the selected band.
    const int edited = EditsChannel0(value(kGraphChannelMode)) ? 0 : 1;
    if (ZCDrawGraph_GradientPipe* behind = curves[1 - edited]) behind->SetColorIndex(edited == 0 ? kChannel1Behind : kChannel0Behind);
    if (curves[edited] != nullptr) UpdateGraphColors(edited, curves[edited]);
}

int EqwnAlg::UpdateDisplaySelf(unsigned long index) {
    if (index >= GetNumParams()) return 0;
    // Cleared before the work below, so a mark set during that work is not lost.
    SetParamToUpdateFlag(index, 0);
    switch (index) {
        // In stereo a request for either curve refreshes both; a mono variant ignores the second
        // graph parameter.
        case kEqGraph + 1:
            if (fChannels != 2) break;
            [[fallthrough]];
        case kEqGraph:
            for (int ch = 0; ch < fChannels; ++ch) UpdateGraph(kEqGraph + static_cast<unsigned long>(ch), ch);
            break;
        case kSelectedBand:
            // Only the BigGraph skin limits editing to the selected band, so under the other skins
            // a new selection changes no control.
            if (value(kClassicSkin) == 0.0 && value(kBigGraphSkin) == 1.0) DisableEnableBandControls(false);
            break;
        case kBigGraphSkin:
        case kClassicSkin: UpdateSkin(); break;
        case kGraphChannelMode: UpdateGraphAccordingToLRB_Mode(); break;
        default: break;
    }
    return 0;
}

long EqwnAlg::GetEqGraphParam() const {
    // The refresh changes curve data and flags, which is why the const is cast away in this
    // getter.
    const_cast<EqwnAlg*>(this)->UpdateDisplay(kEqGraph);
    return long(kEqGraph);
}

// Bell has no entry of its own: it and any unlisted value get the fallback text. The state
// argument is not used.
void EqwnAlg::DisplayFilterType(double, double value, ZCFixedStringBase& text) {
    WriteChoice(value,
                {{eLowShelf, "Low-Shelf"}, {eHiShelf, "Hi-Shelf"}, {eLowPass, "Low-Pass"}, {eHiPass, "Hi-Pass"},
                 {ePQBell, "PQ-Bell"}},
                "Bell", text);
}

void EqwnAlg::DisplayPrecision(double, double value, ZCFixedStringBase& text) {
    WriteChoice(value, {{1, "Precision X2"}}, "Precision X1", text);
}

int EqwnAlg::PrepareDisplayFunctionsMapSelf(DisplayFunctionsMap& map) {
    // The keys are the names under which these functions are looked up, so they must be kept when
    // a function is renamed.
    map["DisplayFilterType"] = DisplayFunctionProxy{false, false, &EqwnAlg::DisplayFilterType, {}};
    map["DisplayPrecision"] = DisplayFunctionProxy{false, false, &EqwnAlg::DisplayPrecision, {}};
    return 0;
}

std::unique_ptr<ZCBaseControl> EqwnAlg::CreateSpecificControls(CStandardGUI_X* gui, const ZCFixedStringBase& name) {
    if (!(name == "EqwellGraph")) return nullptr;
    return std::make_unique<CEqwellGraph>(gui);
}

} // namespace qrQuarviV12_6_0_140
