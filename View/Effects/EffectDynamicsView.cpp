/*
 * Runs the input and gain-reduction meters shared by the dynamics panels. Three notices drive it:
 * one smooths the effect's values into bars and read-outs, one walks those values towards rest,
 * and one puts them at rest and ends the cool-down. The cool-down changes the effect's own meter
 * values, so the ordinary update shows its progress. Smoothed levels, held peaks and step sizes
 * live in a state shared by all panels of a class, so they carry over from one panel to the next.
 */
#include "View/Effects/EffectDynamicsView.h"

#include <cmath>

#include "Model/Effects/SNDravikDynamicsMeters.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectLevelMeters.h"
#include "View/Effects/EffectValueText.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

/** The gate shows inputs at or below this as silence, reductions at or beyond the other as
    closed. */
constexpr float kGateQuietDb = -72;
constexpr float kGateClosedDb = -55;

} // namespace

EffectDynamicsView::EffectDynamicsView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z, MeterState& state,
                                       MeterRules rules)
    : EffectSliderPanel(pixwell, parent, z), meterState_(state), rules_(rules) {}

EffectDynamicsView::~EffectDynamicsView() {
    // The clock's handlers are finished and never run again before the nodes go.
    observers_.clear();
}

// To be called once per panel, as another call would add a second set of observers and run every
// handler twice.
void EffectDynamicsView::addMeters(const MeterLayout& layout) {
    const GuiConstants& c = constants();
    inLevelTitleLabel_ = addCaption(2, 2, PWLabel::kCentre, layout.inTitleEntry, layout.inTitleEntry, "In Level");
    inLevelValueLabel_ = addCaption(2, 2, PWLabel::kCentre, layout.inValueEntry, layout.inValueEntry, "0 dB");
    inLevelBar_ = EffectLevelMeters::addBar(*rootGroup(), layout.inBarZ, c, layout.inBarEntry);
    gainRedTitleLabel_ =
        addCaption(2, 2, PWLabel::kCentre, layout.redTitleEntry, layout.redTitleEntry, layout.redTitle);
    gainRedValueLabel_ = addCaption(2, 2, PWLabel::kCentre, layout.redValueEntry, layout.redValueEntry, "0 dB");
    gainRedBar_ = EffectLevelMeters::addBar(*rootGroup(), 2, c, layout.redBarEntry);
    // Kept because each update looks up the bars' full layout size again before setting them.
    inBarEntry_ = layout.inBarEntry;
    redBarEntry_ = layout.redBarEntry;

    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    // The handlers capture this, so their tokens belong to the panel and are dropped first in its
    // destructor.
    observers_.push_back(
        center.observeOnMain("levelMetering", nullptr, [this](const auto&) { updateLevels(); }));
    observers_.push_back(
        center.observeOnMain("levelCooldown", nullptr, [this](const auto&) { levelCooldown(); }));
    observers_.push_back(
        center.observeOnMain("levelCooldownEnds", nullptr, [this](const auto&) { levelCooldownEnds(); }));
}

SNDravikDynamicsMeters* EffectDynamicsView::metersOf(SNEffectTemplate& effect) const {
    // Gives null for an effect that has no dynamics meters; the callers test for that.
    return dynamic_cast<SNDravikDynamicsMeters*>(&effect);
}

bool EffectDynamicsView::busMetersEffect(const SNEffectTemplate& effect) const {
    // Stays false when the effect is on no bus, so that case counts as not metered.
    bool metered = false;
    Sonnery::withCurrentRoot([&](Sonnery& sonnery) {
        const std::shared_ptr<SNBus> bus = sonnery.router().getBusOfEffect(&effect);
        metered = bus && bus->levelMetering();
    });
    return metered;
}

void EffectDynamicsView::updateLevels() {
    if (!visible()) return;
    // Holding the shared pointer keeps the effect alive while the raw meters pointer into it is
    // used.
    const std::shared_ptr<SNEffectTemplate> effect = getEffect();
    SNDravikDynamicsMeters* meters = effect ? metersOf(*effect) : nullptr;
    if (!meters || !busMetersEffect(*effect)) return;
    MeterState& state = meterState();
    const GuiConstants& c = constants();
    const bool smoothing = smoothLevelMeters();
    // The input bar's texture width serves both bars.
    const double w = EffectLevelMeters::textureWidth(*inLevelBar_);

    float level = EffectLevelMeters::smoothed(state.smoothedLevel, meters->inLevel(), smoothing);
    // Snapping to zero before the value is stored ends the long tail of the smoothing, and the
    // next update starts from true silence.
    if (level < EffectLevelMeters::kSilence) level = 0;
    state.smoothedLevel = level;
    EffectLevelMeters::setInputBar(*inLevelBar_, c.getSize(inBarEntry_), level, w);

    // Reduction is a gain factor: 1 means none, and smaller values mean more.
    const float reduction = EffectLevelMeters::smoothed(state.smoothedReduction, meters->reduction(), smoothing);
    state.smoothedReduction = reduction;
    EffectLevelMeters::setReductionBar(*gainRedBar_, c.getSize(redBarEntry_), reduction, w, rules_.reductionFalls);

    const float levelDb = EffectLevelMeters::decibels(level);
    const float reductionDb = EffectLevelMeters::decibels(reduction);
    if (readOutDue(state, levelDb, reductionDb)) showReadOut(state, levelDb, reductionDb);
}

bool EffectDynamicsView::readOutDue(MeterState& state, float levelDb, float reductionDb) const {
    ++state.updates;
    // A new peak is shown at once. With -20 dB held, -12 dB replaces it and is due immediately,
    // while -30 dB has to wait for the update count.
    if (levelDb > state.heldLevel) {
        state.heldLevel = levelDb;
        // A deeper reduction arriving with the peak is taken here, because the return skips the
        // test below.
        if (reductionDb < state.heldReduction) state.heldReduction = reductionDb;
        return true;
    }
    if (reductionDb < state.heldReduction) {
        state.heldReduction = reductionDb;
        return true;
    }
    // The count is a uint8_t that each read-out resets, so kReadOutUpdates must stay below 255 for
    // this test ever to pass. Without smoothing, or while cooling down, every update is due.
    return state.updates > EffectLevelMeters::kReadOutUpdates || !smoothLevelMeters() || coolingDown();
}

void EffectDynamicsView::showReadOut(MeterState& state, float levelDb, float reductionDb) {
    if (rules_.gateTexts) {
        // At -80 dB the gate shows minus infinity, at -60 dB the number.
        inLevelValueLabel_->setText(state.heldLevel > kGateQuietDb ? effectValueText("%.0f dB", state.heldLevel)
                                                                   : EffectLevelMeters::kMinusInfinity);
        // A finite -60 dB shows as closed. An infinite value is kept out of this test and left to
        // reductionText.
        const bool closed = !std::isinf(state.heldReduction) && state.heldReduction <= kGateClosedDb;
        gainRedValueLabel_->setText(closed ? "\u221E" : EffectLevelMeters::reductionText(state.heldReduction));
    } else {
        inLevelValueLabel_->setText(EffectLevelMeters::levelText(state.heldLevel));
        gainRedValueLabel_->setText(EffectLevelMeters::reductionText(state.heldReduction));
    }
    // Holding starts again from the current values. Without this an old peak would stay on show,
    // since only louder levels replace it.
    state.heldLevel = levelDb;
    state.heldReduction = reductionDb;
    state.updates = 0;
}

void EffectDynamicsView::coolDownStep(SNDravikDynamicsMeters& meters, const MeterState& state) {
    const float reduction = meters.reduction();
    // The comparison stops the last step at exactly 1, whatever rounding has built up; the level
    // is stopped at 0 in the same way.
    meters.setReduction(reduction < 1 - state.reductionStep ? reduction + state.reductionStep : 1.0f);
    const float level = meters.inLevel() - state.levelStep;
    meters.setInLevel(level > 0 ? level : 0.0f);
}

void EffectDynamicsView::levelCooldown() {
    if (!visible()) return;
    const std::shared_ptr<SNEffectTemplate> effect = getEffect();
    SNDravikDynamicsMeters* meters = effect ? metersOf(*effect) : nullptr;
    if (!meters) return;
    MeterState& state = meterState();
    // Later notices reuse the step sizes of the first. Working them out anew each time would
    // shrink them with the remaining distance, and the meters would only creep towards rest.
    if (coolingDown()) {
        coolDownStep(*meters, state);
        return;
    }
    // A reduction of 0.4 gives steps of 0.6 / 15 = 0.04, and a level of 0.3 gives steps of 0.02,
    // so both arrive after the same 15 steps.
    state.reductionStep = (1 - meters->reduction()) / kCoolDownSteps;
    state.levelStep = meters->inLevel() / kCoolDownSteps;
    coolDownStep(*meters, state);
    setCoolingDown(true);
    if (rules_.coolDownUnsmoothed) setSmoothLevelMeters(false);
}

void EffectDynamicsView::levelCooldownEnds() {
    // Cleared before the tests below, so the flag goes down even for a panel that has no effect.
    setCoolingDown(false);
    const std::shared_ptr<SNEffectTemplate> effect = getEffect();
    SNDravikDynamicsMeters* meters = effect ? metersOf(*effect) : nullptr;
    if (!meters) return;
    meters->setReduction(1.0f);
    meters->setInLevel(0.0f);
    updateLevels();
    // Comes after the update on purpose: where the cool-down ran unsmoothed, this last update is
    // unsmoothed too, and the bars do not lag behind the rest values.
    setSmoothLevelMeters(true);
}

} // namespace tonaro
