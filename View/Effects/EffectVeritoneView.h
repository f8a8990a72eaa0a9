#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Effects/EffectLatestStep.h"
#include "View/Effects/EffectTemplateView.h"

namespace tonaro {

class PWGraph;
class PWLabel;
class PWNode;
class PWNodeGroup;
class PWNodeTemplate;
class SNBrimvaleVeritone;

/** The four-band EQ's panel: the response curve the effect computes, on a graph with a
    logarithmic frequency axis (20 Hz to 20 kHz) and a linear gain axis (-24 to +24 dB), one
    draggable handle per band, and a table of the bands (power, number, gain, frequency, Q and
    filter type). Handles drag frequency and gain, two fingers pinch the nearest band's Q, the
    labels slide their values, and double taps reset to the band's defaults. Any edit switches
    its band on; only the power button and the band number switch it off.

    Handle moves and pinches are written on a background queue, at most one step of each in
    flight, always ending with the latest position; a refresh asked for while one runs makes
    that one run once more, so the curve ends up current. Otherwise as every effect panel
    (EffectTemplateView). */
class EffectVeritoneView final : public EffectTemplateView {
public:
    static constexpr int kBands = 4;
    static constexpr float kMinFrequency = 20, kMaxFrequency = 20000;
    static constexpr float kMinGain = -24, kMaxGain = 24;
    static constexpr float kMinQ = 0, kMaxQ = 12;
    static constexpr double kDoubleTapSeconds = 0.5;

    /** Mediator ids of band index i (0..3). */
    static uint32_t enabledParam(int i) { return 103 + 5 * uint32_t(i); }
    static uint32_t gainParam(int i) { return 104 + 5 * uint32_t(i); }
    static uint32_t frequencyParam(int i) { return 105 + 5 * uint32_t(i); }
    static uint32_t qParam(int i) { return 106 + 5 * uint32_t(i); }
    static uint32_t typeParam(int i) { return 107 + 5 * uint32_t(i); }
    /** What a new EQ starts with, per band index. */
    static int defaultType(int i);
    static float defaultFrequency(int i);
    static float defaultQ(int i);
    /** "%.2f" below 1, else "%.1f". */
    static std::string qText(float q);

    EffectVeritoneView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);
    ~EffectVeritoneView() override;

    /** Runs here unless a refresh runs elsewhere; then that one runs once more. */
    void update() override;

    /** Graph geometry, in root-group points. */
    platform::CGPoint getPointForFrequency(float frequency, float gain) const;
    /** x: the frequency in Hz, y: the gain in dB; not clamped. */
    platform::CGPoint getFrequencyAndGainForPoint(platform::CGPoint point) const;

    /** Switches the band on when it is off (without automation). */
    void autoEnableEq(int band);
    void powerBtnTouched(int band);
    /** Bands 1 and 4: parametric, shelf, pass, parametric ... */
    void typeIconTouched(int band);
    void handleDoubleTapped(int band);
    void gainLabelDoubleTapped(int band);
    void frequencyLabelDoubleTapped(int band);
    void qLabelDoubleTapped(int band);
    /** Slide steps from the previous to the current touch point, on the running value. */
    void gainLabelSlide(int band, platform::CGPoint from, platform::CGPoint to);
    void frequencyLabelSlide(int band, platform::CGPoint from, platform::CGPoint to);
    void qLabelSlide(int band, platform::CGPoint from, platform::CGPoint to);
    /** Hands the point to the band's move step (background queue). */
    void handleMovedTo(int band, platform::CGPoint point);
    /** Q of the band by the change of the fingers' horizontal distance (spreading widens). */
    void handlePinchedDistance(int band, float distance);
    /** No handle move or pinch step running or scheduled. */
    bool stepsIdle() const;

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWGraph* graph() const { return graph_; }
    PWNodeGroup* groupHandle(int i) const { return groupHandle_[size_t(i)]; }
    PWNode* handleIcon(int i) const { return handleIcon_[size_t(i)]; }
    PWLabel* handleLabel(int i) const { return handleLabel_[size_t(i)]; }
    PWNode* powerBtn(int i) const { return powerBtn_[size_t(i)]; }
    PWLabel* numberLabel(int i) const { return numberLabel_[size_t(i)]; }
    PWLabel* gainLabel(int i) const { return gainLabel_[size_t(i)]; }
    PWLabel* frequencyLabel(int i) const { return frequencyLabel_[size_t(i)]; }
    PWLabel* qLabel(int i) const { return qLabel_[size_t(i)]; }
    PWNode* typeIcon(int i) const { return typeIcon_[size_t(i)]; }
    uint8_t pinchedEq() const { return pinchedEq_.load(); }
    float labelTouchValue() const { return labelTouchValue_.load(); }
    uint32_t handleTouchId(int i) const { return handleTouchId_[size_t(i)].load(); }

private:
    void updateFrom(SNEffectTemplate& effect) override;
    void showBand(const SNBrimvaleVeritone& eq, int i);
    /** Applies a handle move (background queue). */
    void moveHandle(int band, platform::CGPoint point);
    void writeBand(uint32_t param, float value, bool write = true);
    void endAutomation(uint32_t param);
    /** The frame scaled about its centre. */
    static platform::CGRect scaled(const platform::CGRect& frame, double factor);
    static bool doubledHit(PWNodeTemplate& node, platform::CGPoint point);
    /** The touch in scene points, as the touch records hold them. */
    PWTouch sceneTouch(const PWTouch& touch) const;
    /** Takes a pinch for the band whose handle is nearest to the two fingers; false: none. */
    bool startPinch(const PWTouch& touch);

    PWGraph* graph_ = nullptr;
    PWLabel* gainTitle_ = nullptr;
    PWLabel* frequencyTitle_ = nullptr;
    PWLabel* qTitle_ = nullptr;
    std::array<PWNode*, kBands> powerBtn_{};
    std::array<PWLabel*, kBands> numberLabel_{}, gainLabel_{}, frequencyLabel_{}, qLabel_{};
    std::array<PWNode*, kBands> typeIcon_{};
    std::array<PWNodeGroup*, kBands> groupHandle_{};
    std::array<PWNode*, kBands> handleIcon_{};
    std::array<PWLabel*, kBands> handleLabel_{};
    PWColor handleLabelColorOn_, handleLabelColorOff_;
    std::array<std::atomic<uint32_t>, kBands> handleTouchId_{};
    std::atomic<uint8_t> pinchedEq_{0};
    std::atomic<float> labelTouchValue_{0};
    std::atomic<uint64_t> lastTouchTime_{0};
    /** Graph width (the x axis' end) and its point count. */
    float graphWidth_ = 0;
    uint32_t curveCount_ = 0;
    /** Curve values; under the panel lock. */
    std::vector<float> curve_;
    EffectRerunGate updateGate_;
    std::array<std::unique_ptr<EffectLatestStep>, kBands> moveSteps_;
    /** Band index and Q. */
    std::unique_ptr<EffectLatestStep> pinchStep_;
};

} // namespace tonaro
