/*
 * Edits a filter through a stepped type switch and a two-axis pad. The constructor builds both
 * controls and works out panelTouchRect_, the area the dot's centre may cover; updateFrom maps the
 * effect's values into that rectangle and crosshairTouched maps touches back out of it. The
 * preview button gets first claim on a touch, then the pad, then the switch. Pad moves go through
 * writeContinuous, while type changes are written directly through the services and saved when the
 * gesture ends.
 */
#include "View/Effects/EffectFilterView.h"

#include <algorithm>
#include <cmath>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Effects/SNFilter.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectViewServices.h"

namespace tonaro {
namespace {

constexpr uint32_t kFilterSwitchEntry = 836, kFilterTitleEntry = 837;
constexpr uint32_t kFilterHPEntry = 838, kFilterBPEntry = 839, kFilterLPEntry = 840;
constexpr uint32_t kFilterDotEntry = 842;
constexpr uint32_t kFilterTickEntry = 756;
constexpr uint8_t kFilterMiddleLeft = 3;
constexpr uint8_t kFilterCentre = 4;

/** Switch positions from the bottom and the filter types they stand for. */
constexpr float kFilterSwitchLP = 1, kFilterSwitchBP = 2, kFilterSwitchHP = 3;

} // namespace

EffectFilterView::EffectFilterView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectTemplateView(pixwell, parent, z) {
    setEffectClass<SNFilter>();
    setPanelSize("effect_bg");
    useStandardLook("effect_logo_filter");
    const GuiConstants& c = constants();

    typeSlider_ = addVerticalSlider(2, kFilterSwitchEntry);
    typeSlider_->setMinValue(kFilterSwitchLP);
    typeSlider_->setMaxValue(kFilterSwitchHP);
    // Three steps over 1..3 put the stops on 1, 2 and 3, the exact values typeForSwitchValue
    // compares with.
    typeSlider_->setSteps(3);
    typeTitleLabel_ = addCaption(2, 1, PWLabel::kCentre, kFilterTitleEntry, kFilterTitleEntry, "Type");
    const auto positionCaption = [&](uint32_t entry, const char* text) {
        PWLabel* label = rootGroup()->addLabelAtZ(3, c.fontSmall());
        label->setAlignment(0);
        label->setTextAlignment(PWLabel::kLeft);
        label->setPosition(c.getPoint(entry));
        label->setSize(c.getSize(entry));
        label->setText(text);
        return label;
    };
    typeHPLabel_ = positionCaption(kFilterHPEntry, "HP");
    typeBPLabel_ = positionCaption(kFilterBPEntry, "BP");
    typeLPLabel_ = positionCaption(kFilterLPEntry, "LP");
    // Needs typeSlider_ in place, because the ticks are positioned from its position and size.
    placeTicks();

    PWNode* pad = addPanelArtwork("effect_panel_filter");
    crosshair_ = rootGroup()->addNodeAtZ(4, std::string("effect_filter_dot"));
    crosshair_->setAlignment(kFilterCentre);
    crosshair_->setSize(c.getSize(kFilterDotEntry));

    const platform::CGSize dot = crosshair_->size();
    const platform::CGRect f = pad->frame();
    // The pad's frame is inset by half a dot on each side, so the dot never hangs over the edge. A
    // pad 200 wide at x = 0 with a dot of 20 gives x from 10 and a width of 180, so the centre
    // runs from 10 to 190. The pad must be larger than the dot, since crosshairTouched divides by
    // these sizes.
    panelTouchRect_ = {{f.origin.x + std::round(dot.width * 0.5), f.origin.y + std::round(dot.height * 0.5)},
                       {f.size.width - dot.width, f.size.height - dot.height}};
}

void EffectFilterView::placeTicks() {
    const GuiConstants& c = constants();
    const platform::CGPoint p = typeSlider_->position();
    const platform::CGSize s = typeSlider_->size();
    const platform::CGPoint d = c.getPoint(kFilterTickEntry);
    // One tick near each end, inset by d.y, and one in the middle. With p.y = 100, a height of 80
    // and d.y = 10 they sit at 170, 140 and 110.
    const double ys[3] = {p.y + s.height - d.y, p.y + std::round(s.height * 0.5), p.y + d.y};
    for (size_t i = 0; i < typeTick_.size(); ++i) {
        PWNode* tick = rootGroup()->addNodeWithBlankTextureAtZ(2);
        tick->setAlignment(kFilterMiddleLeft);
        tick->setSize(c.getSize(kFilterTickEntry));
        tick->setPosition({p.x + d.x, ys[i]});
        typeTick_[i] = tick;
    }
}

int EffectFilterView::typeForSwitchValue(float value) {
    // Exact float comparison works here because the stops are small whole numbers, which a float
    // holds exactly.
    if (value == kFilterSwitchLP) return SNFilter::LowPass;
    if (value == kFilterSwitchBP) return SNFilter::BandPass;
    return SNFilter::HighPass;
}

float EffectFilterView::switchValueForType(int type) {
    switch (type) {
    case SNFilter::LowPass:
        return kFilterSwitchLP;
    case SNFilter::BandPass:
        return kFilterSwitchBP;
    case SNFilter::HighPass:
        return kFilterSwitchHP;
    default:
        // 0 is no switch position, so updateFrom can take it as "leave the switch alone".
        return 0;
    }
}

void EffectFilterView::updateFrom(SNEffectTemplate& effect) {
    auto& filter = static_cast<SNFilter&>(effect);
    if (const float position = switchValueForType(filter.type()); position != 0)
        typeSlider_->setValue(position);
    const platform::CGRect& r = panelTouchRect_;
    // Inverse of crosshairTouched: with an origin of 10 and a width of 180, a frequency of 0.5
    // puts the dot at x = 100.
    crosshair_->setPosition(
        {r.origin.x + r.size.width * filter.frequency(), r.origin.y + r.size.height * filter.resonance()});
}

void EffectFilterView::typeSliderTouchedAt(platform::CGPoint point, int64_t phase) {
    // The switch moves before the refusal test, so a refused gesture still shifts the handle but
    // writes nothing to the effect.
    typeSlider_->touchedAt(point);
    if (gestureRefused(phase)) return;
    const int type = typeForSwitchValue(typeSlider_->value());
    // Comes before setEffectId, while the effect still has the value from before this change.
    services().writeCurrentValueOfEffectId(targetId(), kParamType);
    services().setEffectId(targetId(), kParamType, float(type), true, false);
    // Earlier phases write the type but don't save, so one drag across several stops is saved
    // once.
    if (isEndPhase(phase)) saveGesture();
}

void EffectFilterView::crosshairTouched(platform::CGPoint point, int64_t phase) {
    const platform::CGRect& r = panelTouchRect_;
    // The frame tested in routeTouch is wider than this rectangle, and a drag may leave both.
    // Clamping pins such points to the edge: x = 5 with an origin of 10 gives 0.
    const float fx = std::clamp(float((point.x - r.origin.x) / r.size.width), 0.0f, 1.0f);
    const float fy = std::clamp(float((point.y - r.origin.y) / r.size.height), 0.0f, 1.0f);
    // Both axes go out in a single call, as one step of the same gesture.
    writeContinuous({{kParamFrequency, fx}, {kParamResonance, fy}}, phase);
}

void EffectFilterView::routeTouch(const PWTouch& touch, platform::CGPoint hit) {
    // `hit` chooses the control and the current point supplies the value, so a drag stays with its
    // control after leaving it.
    const platform::CGPoint p = panelPoint(touch.pos());
    if (platform::CGRectContainsPoint(panel()->frame(), hit))
        crosshairTouched(p, touch.phase());
    else if (sliderHit(*typeSlider_, hit))
        typeSliderTouchedAt(p, touch.phase());
}

void EffectFilterView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    if (!previewTouchBegan(touch)) routeTouch(touch, panelPoint(touch.pos()));
}

void EffectFilterView::touchMoved(const PWTouch& touch) {
    // A drag that began on the preview button must not turn into a pad or switch edit.
    if (platform::CGRectContainsPoint(previewBtn()->frame(), panelPoint(touch.posStart()))) return;
    routeTouch(touch, panelPoint(touch.posStart()));
}

void EffectFilterView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    if (!previewTouchEnded(touch)) routeTouch(touch, panelPoint(touch.posStart()));
}

} // namespace tonaro
