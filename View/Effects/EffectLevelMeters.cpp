/*
 * Turns linear levels and gain factors into bar lengths and dB texts. No level is stored here: a
 * bar's own width serves as the record of what it showed last, and the setters read it back to
 * limit the fall. Code that resizes a bar elsewhere therefore changes its next step.
 */
#include "View/Effects/EffectLevelMeters.h"

#include <algorithm>
#include <cmath>

#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectValueText.h"

namespace tonaro {
namespace {

constexpr double kMeterNoReductionDb = -0.01;

} // namespace

PWNode* EffectLevelMeters::addBar(PWNodeGroup& root, uint16_t z, const GuiConstants& constants, uint32_t entry) {
    PWNode* bar = root.addNodeAtZ(z, std::string("effect_brickwall_bar"));
    bar->setAlignment(0);
    // Zero width also means a shown fraction of 0, from which the first update starts.
    bar->setSize({0, 0});
    bar->setPosition(constants.getPoint(entry));
    return bar;
}

float EffectLevelMeters::smoothed(float previous, float next, bool smoothing) {
    // The new value weighs a quarter: from 0.8 towards 0.4 gives 0.7.
    return smoothing ? previous - (previous - next) * kSmoothing : next;
}

float EffectLevelMeters::decibels(float linear) {
    return 20.0f * std::log10(linear);
}

double EffectLevelMeters::textureWidth(const PWNode& bar) {
    const std::shared_ptr<PWTexture> texture = bar.getTextureForState(0);
    return texture ? texture->contentSize().width : 0;
}

void EffectLevelMeters::setBar(PWNode& bar, platform::CGSize full, double fraction, double direction,
                               double textureWidth) {
    // A negative direction gives a negative width, which makes the bar grow to the left; the
    // clipping below stays positive. A texture width of 0 leaves the clipping untouched.
    bar.setSize({direction * full.width * fraction, full.height});
    if (textureWidth > 0) bar.setClipping(true, {0, 0}, {fraction * textureWidth, 1.0});
}

double EffectLevelMeters::setInputBar(PWNode& bar, platform::CGSize full, float level, double textureWidth) {
    const double current = full.width > 0 ? bar.size().width / full.width : 0;
    // The square root lifts quiet levels: 0.25 fills half the bar. A bar at 0.8 given that level
    // first drops to 0.75.
    const double f = std::max(current - kFallPerUpdate, std::sqrt(double(std::min(level, 1.0f))));
    setBar(bar, full, f, 1, textureWidth);
    return f;
}

double EffectLevelMeters::setReductionBar(PWNode& bar, platform::CGSize full, float gain, double textureWidth,
                                          bool falls) {
    // A gain of 0.7 shows 0.3 of the bar.
    double g = gain == 0.0f ? 0.0 : std::clamp(1.0 - double(gain), 0.0, 1.0);
    // The width is negative here, hence fabs.
    if (falls && full.width > 0) g = std::max(std::fabs(bar.size().width) / full.width - kFallPerUpdate, g);
    setBar(bar, full, g, -1, textureWidth);
    return g;
}

std::string EffectLevelMeters::levelText(float db) {
    return std::isinf(db) && db < 0 ? kMinusInfinity : effectValueText("%.0f dB", db);
}

std::string EffectLevelMeters::reductionText(float db) {
    if ((std::isinf(db) && db < 0) || db > kMeterNoReductionDb) return "0 dB";
    return effectValueText("%.0f dB", db);
}

} // namespace tonaro
