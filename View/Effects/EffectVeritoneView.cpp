/*
 * Shows a four-band equalizer as a response curve with one draggable handle per band and a table
 * of gain, frequency and Q, and edits it by drags, slides, pinches and taps. touchBegan() decides
 * what a touch holds and stores the start value, touchMoved() turns movement into new values, and
 * touchEnded() closes automation, saves undo steps and recognises taps and double taps. Handle
 * drags and pinches are posted to step objects and written from there, while label slides write
 * directly. Bands count from 0 in this class and from 1 in the effect, hence the many additions of
 * one.
 */
#include "View/Effects/EffectVeritoneView.h"

#include <algorithm>
#include <cmath>

#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Pixwell/Nodes/PWGraph.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectValueText.h"
#include "View/Effects/EffectViewServices.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

constexpr uint32_t kEqPanelEntry = 943, kEqPreviewEntry = 944, kEqPreviewLabelEntry = 945;
constexpr uint32_t kEqGraphEntry = 946, kEqHandleEntry = 947, kEqHandleLabelEntry = 948;
// The column entry serves twice: its point is the corner of the title column, its width the
// distance from one band's column to the next.
constexpr uint32_t kEqColumnEntry = 949, kEqPowerEntry = 950, kEqNumberEntry = 951;
constexpr uint32_t kEqGainEntry = 952, kEqFrequencyEntry = 953, kEqQEntry = 954, kEqTypeEntry = 955;
constexpr uint32_t kEqCurveColor = 0x308F8F;
constexpr float kEqAreaAlpha = 0.3f, kEqOffAlpha = 0.5f;
/** Decades of the frequency axis, from 20 Hz. */
constexpr float kEqDecades = 3;
// Gain per point of movement, finer while the value is within 4.8 dB of zero.
constexpr float kEqGainSlowBelow = 4.8f, kEqGainSlow = 0.025f, kEqGainFast = 0.05f;
constexpr float kEqFrequencyRate = 0.05f, kEqFrequencyMaxStep = 1000, kEqFrequencyMaxGrid = 100;
// The pinch rate is negative: a growing finger distance lowers Q, a shrinking one raises it.
constexpr float kEqQRate = 0.02f, kEqPinchRate = -0.07f;
// Factors on a frame's width and height, applied by scaled() about its centre.
constexpr double kEqPinchArea = 10, kEqHitArea = 2;
constexpr int kEqTypeCount = 3;

// Type numbers follow the order of the icons built in the constructor, so the outer bands default
// to high-pass and low-pass and the inner ones to the parametric type.
constexpr int kEqDefaultTypes[EffectVeritoneView::kBands] = {2, 0, 0, 2};
constexpr float kEqDefaultFrequencies[EffectVeritoneView::kBands] = {100, 1000, 5000, 18000};
constexpr float kEqDefaultQs[EffectVeritoneView::kBands] = {1.0f, 0.1f, 0.1f, 1.0f};

// Guards the per-band arrays; the handlers that take a band test it before they index or write.
bool eqBandValid(int i) {
    return i >= 0 && i < EffectVeritoneView::kBands;
}

// The two outer bands have three icons to choose from, the inner ones a single one.
bool eqHasType(int i) {
    return i == 0 || i == EffectVeritoneView::kBands - 1;
}

/** Q's slide and pinch rate: v x 2 / 12 within 0.1..1. */
float eqQFactor(float q) {
    // Makes slides finer at small values: Q 3 gives 0.5, Q 0.3 would give 0.05 and is raised to
    // 0.1, and from Q 6 up the factor stays at 1.
    return std::clamp(q * 2 / 12, 0.1f, 1.0f);
}

// Both axes add up to one signed amount: a move by (3, 4) counts as 7, while one by (5, -5)
// cancels to 0.
float eqMovement(platform::CGPoint from, platform::CGPoint to) {
    return float((to.x - from.x) + (to.y - from.y));
}

} // namespace

int EffectVeritoneView::defaultType(int i) {
    return eqBandValid(i) ? kEqDefaultTypes[i] : 0;
}

float EffectVeritoneView::defaultFrequency(int i) {
    return eqBandValid(i) ? kEqDefaultFrequencies[i] : 0;
}

float EffectVeritoneView::defaultQ(int i) {
    return eqBandValid(i) ? kEqDefaultQs[i] : 0;
}

std::string EffectVeritoneView::qText(float q) {
    // Two decimals below 1, where small steps matter, and one above: 0.707 reads 0.71 and 3.14
    // reads 3.1.
    return effectValueText(q < 1 ? "%.2f" : "%.1f", double(q));
}

// The effect class is set here because getEffect() would otherwise turn the equalizer down and the
// panel would stay empty. The base's one-picture preview button is kept and moved, so it appears
// only while pressed.
EffectVeritoneView::EffectVeritoneView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectTemplateView(pixwell, parent, z) {
    setEffectClass<SNBrimvaleVeritone>();
    const GuiConstants& c = constants();
    setPanelSize("effect_bg_veritone", kEqPanelEntry);
    logo()->setVisible(false);
    previewBtn()->setPosition(c.getPoint(kEqPreviewEntry));
    previewLabel()->setPosition(c.getPoint(kEqPreviewLabelEntry));
    handleLabelColorOn_ = PWColor::colorWithHex(0xFFFFFF);
    handleLabelColorOff_ = PWColor::colorWithHex(0x00FFFF);

    graph_ = rootGroup()->addGraphAtZ(2);
    graph_->setAlignment(0);
    graph_->setSize(c.getSize(kEqGraphEntry));
    graph_->setPosition(c.getPoint(kEqGraphEntry));
    graph_->setDrawOutsideCanvas(false);
    graph_->setDrawAxes(false);
    graph_->setDrawDots(false);
    graph_->setDrawLines(true);
    graph_->setLineWidth(2 * pixwell_.screenScale());
    graph_->setLineColor(PWColor::colorWithHex(kEqCurveColor, 1.0f));
    graph_->setDrawArea(true);
    graph_->setAreaColor(PWColor::colorWithHex(kEqCurveColor, kEqAreaAlpha));
    // The x axis is measured in the graph's own width, one data point per unit, so the curve needs
    // no resampling when drawn.
    graphWidth_ = float(graph_->size().width);
    graph_->setXAxisStart(0);
    graph_->setXAxisEnd(graphWidth_);
    graph_->setYAxisStart(kMinGain);
    graph_->setYAxisEnd(kMaxGain);
    // One more than the width, as both ends count: a width of 300 gives 301 points, from 0 to 300.
    curveCount_ = uint32_t(std::ceil(graphWidth_ + 1));
    graph_->setDataCount(curveCount_);
    curve_.resize(curveCount_);
    // The buffer first holds the x positions; updateFrom() later fills the same one with the
    // curve's gains.
    for (uint32_t k = 0; k < curveCount_; ++k) curve_[k] = float(k);
    graph_->setDataX(curve_.data());

    // Table labels are anchored at the bottom right, so the given point is the right edge to which
    // the texts line up.
    const auto addTableLabel = [&](uint32_t sizeEntry, platform::CGPoint point) {
        PWLabel* label = rootGroup()->addLabelAtZ(2, c.fontSmall());
        label->setAlignment(2);
        label->setTextAlignment(PWLabel::kRight);
        label->setSize(c.getSize(sizeEntry));
        label->setPosition(point);
        return label;
    };
    const auto plus = [](platform::CGPoint a, platform::CGPoint b) { return platform::CGPoint{a.x + b.x, a.y + b.y}; };
    const platform::CGPoint titles = c.getPoint(kEqColumnEntry);
    // An entry's point is an offset within a column and its size that of the label, so titles and
    // band values share the same rows.
    const std::pair<PWLabel**, std::pair<uint32_t, const char*>> titleRows[] = {
        {&gainTitle_, {kEqGainEntry, "Gain / Slope"}},
        {&frequencyTitle_, {kEqFrequencyEntry, "Frequency"}},
        {&qTitle_, {kEqQEntry, "Type / Q"}},
    };
    for (const auto& [label, row] : titleRows) {
        *label = addTableLabel(row.first, plus(titles, c.getPoint(row.first)));
        (*label)->setColor(PWColor::colorWithHex(kCaptionColor));
        (*label)->setText(platform::L(row.second));
    }

    const platform::CGSize handleSize = c.getSize(kEqHandleEntry);
    for (int i = 0; i < kBands; ++i) {
        const size_t b = size_t(i);
        // Column 0 belongs to the titles. With a width of 60, the first band sits 60 to their
        // right and the fourth 240.
        const platform::CGPoint column = plus(titles, {(i + 1) * c.getSize(kEqColumnEntry).width, 0});
        groupHandle_[b] = rootGroup()->addGroupAtZ(3);
        // Anchored at its centre, so that placing the group on a curve point puts the middle of
        // the handle there.
        groupHandle_[b]->setAlignment(PWNodeTemplate::kCentreAlignment);
        groupHandle_[b]->setSize(handleSize);
        handleIcon_[b] = groupHandle_[b]->addNodeAtZ(
            1, std::vector<std::string>{"effect_veritone_handle_0", "effect_veritone_handle_1"});
        handleIcon_[b]->setAlignment(0);
        handleIcon_[b]->setSize(handleSize);
        handleIcon_[b]->setPosition({0, 0});
        handleLabel_[b] = groupHandle_[b]->addLabelAtZ(2, c.fontSmall());
        handleLabel_[b]->setAlignment(PWNodeTemplate::kCentreAlignment);
        handleLabel_[b]->setTextAlignment(PWLabel::kCentre);
        handleLabel_[b]->setSize(c.getSize(kEqHandleLabelEntry));
        handleLabel_[b]->setPosition(plus(c.getPoint(kEqHandleLabelEntry), {handleSize.width / 2, handleSize.height / 2}));
        handleLabel_[b]->setText(effectValueText("%.0f", double(i + 1)));

        powerBtn_[b] = rootGroup()->addNodeAtZ(2, std::vector<std::string>{"btn_power_0", "btn_power_1"});
        powerBtn_[b]->setAlignment(0);
        powerBtn_[b]->setSize(c.getSize(kEqPowerEntry));
        powerBtn_[b]->setPosition(plus(c.getPoint(kEqPowerEntry), column));
        numberLabel_[b] = addTableLabel(kEqNumberEntry, plus(c.getPoint(kEqNumberEntry), column));
        numberLabel_[b]->setText(effectValueText("eq%.0f", double(i + 1)));
        gainLabel_[b] = addTableLabel(kEqGainEntry, plus(c.getPoint(kEqGainEntry), column));
        frequencyLabel_[b] = addTableLabel(kEqFrequencyEntry, plus(c.getPoint(kEqFrequencyEntry), column));
        qLabel_[b] = addTableLabel(kEqQEntry, plus(c.getPoint(kEqQEntry), column));
        // The position in this list is the state number, and showBand() uses the effect's type as
        // the state. Reordering the icons would show the wrong shape for a type.
        std::vector<std::string> icons{"effect_veritone_icon_param"};
        if (i == 0) icons.insert(icons.end(), {"effect_veritone_icon_lowshelf", "effect_veritone_icon_highpass"});
        if (i == kBands - 1) icons.insert(icons.end(), {"effect_veritone_icon_highshelf", "effect_veritone_icon_lowpass"});
        typeIcon_[b] = rootGroup()->addNodeAtZ(2, icons);
        typeIcon_[b]->setAlignment(PWNodeTemplate::kCentreAlignment);
        typeIcon_[b]->setSize(c.getSize(kEqTypeEntry));
        typeIcon_[b]->setPosition(plus(c.getPoint(kEqTypeEntry), column));

        // Runs later than the touch that posted it, so the refusal is asked again here. The band
        // index is captured by value because the loop goes on.
        moveSteps_[b] = std::make_unique<EffectLatestStep>([this, i](uint64_t value) {
            if (gestureStepRefused()) return; // a rebuild began after the move was posted
            float x, y;
            EffectLatestStep::unpack(value, x, y);
            moveHandle(i, {x, y});
        });
    }
    // One step serves the four bands, so the band travels as a float next to the Q value; such
    // small whole numbers survive the conversion exactly.
    pinchStep_ = std::make_unique<EffectLatestStep>([this](uint64_t value) {
        if (gestureStepRefused()) return;
        float band, q;
        EffectLatestStep::unpack(value, band, q);
        writeBand(qParam(int(band)), q);
        autoEnableEq(int(band));
    });
}

EffectVeritoneView::~EffectVeritoneView() {
    // The steps stop before the nodes they write through go.
    for (auto& step : moveSteps_) step.reset();
    pinchStep_.reset();
}

bool EffectVeritoneView::stepsIdle() const {
    for (const auto& step : moveSteps_)
        if (!step->idle()) return false;
    return pinchStep_->idle();
}

// Geometry

platform::CGPoint EffectVeritoneView::getPointForFrequency(float frequency, float gain) const {
    const platform::CGPoint o = graph_->frame().origin;
    const float h = float(graph_->canvasRect().size.height);
    // The axis spans three decades up to kMaxFrequency: the maximum itself gives log10(1000) / 3 =
    // 1, the right edge, and a tenth of it gives two thirds of the width. The frequency must be
    // above zero for the logarithm.
    const float x = float(o.x) + graphWidth_ * std::log10(frequency / kMaxFrequency / 0.001f) / kEqDecades;
    // Linear in gain: kMinGain lies on the graph's origin and kMaxGain one canvas height further.
    const double y = o.y + h * (double(gain) - kMinGain) / (kMaxGain - kMinGain);
    return {x, y};
}

platform::CGPoint EffectVeritoneView::getFrequencyAndGainForPoint(platform::CGPoint point) const {
    const platform::CGPoint o = graph_->frame().origin;
    const double h = graph_->canvasRect().size.height;
    const double dx = point.x - o.x, dy = point.y - o.y;
    // The inverse of the logarithm above: a third of the width gives 10 x 0.001, a hundredth of
    // kMaxFrequency. Points outside the graph give values outside the range, which moveHandle()
    // clamps.
    const double frequency = std::pow(10.0, dx * kEqDecades / graphWidth_) * 0.001 * kMaxFrequency;
    // A canvas without height would divide by zero, so the gain reads 0 then.
    const double gain = h > 0 ? dy * (kMaxGain - kMinGain) / h + kMinGain : 0;
    return {frequency, gain};
}

// Refresh

void EffectVeritoneView::update() {
    // As update() is virtual, the refresh after showing and the one by forceUpdate() pass through
    // this gate too.
    updateGate_.run([this] { EffectTemplateView::update(); });
}

// The cast holds because getEffect() has compared the exact class. The caller has the panel lock,
// which keeps two refreshes from filling the curve buffer at once.
void EffectVeritoneView::updateFrom(SNEffectTemplate& effect) {
    auto& eq = static_cast<SNBrimvaleVeritone&>(effect);
    eq.getCurvePoints(curve_.data(), curveCount_);
    graph_->setDataY(curve_.data());
    for (int i = 0; i < kBands; ++i) showBand(eq, i);
}

void EffectVeritoneView::showBand(const SNBrimvaleVeritone& eq, int i) {
    const size_t b = size_t(i);
    const int band = i + 1;
    // Read once into locals, so the handle's place and the texts of one refresh show the same
    // numbers.
    const float f = eq.getEqFrequency(band), g = eq.getEqGain(band), q = eq.getEqQ(band);
    const bool on = eq.getEqEnabled(band);
    groupHandle_[b]->setPosition(getPointForFrequency(f, g));
    handleIcon_[b]->setState(on ? 1 : 0);
    handleLabel_[b]->setColor(on ? handleLabelColorOn_ : handleLabelColorOff_);
    powerBtn_[b]->setState(on ? 1 : 0);
    gainLabel_[b]->setText(effectValueText("%.1f dB", double(g)));
    frequencyLabel_[b]->setText(effectValueText("%.0f Hz", double(f)));
    qLabel_[b]->setText(qText(q));
    typeIcon_[b]->setState(uint16_t(eq.getEqType(band)));
    // A band that is off is dimmed, but its power button is left out of the list below and stays
    // fully visible.
    const float alpha = on ? 1.0f : kEqOffAlpha;
    for (PWNodeTemplate* node : std::initializer_list<PWNodeTemplate*>{
             numberLabel_[b], gainLabel_[b], frequencyLabel_[b], qLabel_[b], typeIcon_[b], handleIcon_[b], handleLabel_[b]})
        node->setAlpha(alpha);
}

// Writes

void EffectVeritoneView::writeBand(uint32_t param, float value, bool write) {
    // With `write` false the value is set without being recorded as automation; resets and
    // automatic enabling use that.
    services().setEffectId(targetId(), param, value, write, false);
}

void EffectVeritoneView::endAutomation(uint32_t param) {
    services().touchEndedForEffectId(targetId(), services().getAutomationTypeForParam(param));
}

// Editing a band that is off switches it on, so the change can be heard. The state is asked first,
// so a band already on gets no further write.
void EffectVeritoneView::autoEnableEq(int band) {
    const std::shared_ptr<SNBrimvaleVeritone> eq = getEffectOf<SNBrimvaleVeritone>();
    if (eq && !eq->getEqEnabled(band + 1)) writeBand(enabledParam(band), 1, false);
}

void EffectVeritoneView::powerBtnTouched(int band) {
    // The band is tested first: an invalid one must neither start a new gesture nor show the
    // refusal to the user.
    if (!eqBandValid(band) || tapRefused()) return;
    const std::shared_ptr<SNBrimvaleVeritone> eq = getEffectOf<SNBrimvaleVeritone>();
    // Without an effect the band counts as off and 1 is written.
    writeBand(enabledParam(band), eq && eq->getEqEnabled(band + 1) ? 0.0f : 1.0f);
    saveUndo();
}

void EffectVeritoneView::typeIconTouched(int band) {
    if (!eqHasType(band) || tapRefused()) return;
    const std::shared_ptr<SNBrimvaleVeritone> eq = getEffectOf<SNBrimvaleVeritone>();
    const int type = eq ? eq->getEqType(band + 1) : 0;
    // Steps through the types in a circle: 0, 1, 2, then (2 + 1) % 3 = 0 again.
    writeBand(typeParam(band), float((type + 1) % kEqTypeCount));
    autoEnableEq(band);
    saveUndo();
}

// Double-tap resets: through the mediator without automation, so the preset reads modified.

void EffectVeritoneView::handleDoubleTapped(int band) {
    if (!eqBandValid(band) || tapRefused()) return;
    writeBand(typeParam(band), float(defaultType(band)), false);
    writeBand(gainParam(band), 0, false);
    // Gain and frequency are the two parameters touchBegan() records for a handle, so these passes
    // are ended here. Type and Q have none to end.
    endAutomation(gainParam(band));
    writeBand(frequencyParam(band), defaultFrequency(band), false);
    endAutomation(frequencyParam(band));
    writeBand(qParam(band), defaultQ(band), false);
    autoEnableEq(band);
    saveUndo();
}

void EffectVeritoneView::gainLabelDoubleTapped(int band) {
    if (!eqBandValid(band) || tapRefused()) return;
    writeBand(gainParam(band), 0, false);
    // Closes the pass that touchBegan() opened when the label was touched.
    endAutomation(gainParam(band));
    autoEnableEq(band);
    saveUndo();
}

void EffectVeritoneView::frequencyLabelDoubleTapped(int band) {
    if (!eqBandValid(band) || tapRefused()) return;
    writeBand(frequencyParam(band), defaultFrequency(band), false);
    endAutomation(frequencyParam(band));
    autoEnableEq(band);
    saveUndo();
}

void EffectVeritoneView::qLabelDoubleTapped(int band) {
    if (!eqBandValid(band) || tapRefused()) return;
    // A touch on the Q label records nothing at its start, so no automation needs ending here.
    writeBand(qParam(band), defaultQ(band), false);
    autoEnableEq(band);
    saveUndo();
}

// Slides, moves and pinches

void EffectVeritoneView::gainLabelSlide(int band, platform::CGPoint from, platform::CGPoint to) {
    if (!eqBandValid(band) || gestureStepRefused()) return;
    // The running value starts in touchBegan() and is stored unclamped. A slide past the limit has
    // to come back by the same way before the written gain changes again.
    float v = labelTouchValue_.load();
    // The rate depends on the value before the step: a move of 10 takes 4 to 4.25, but 6 to 6.5.
    v += eqMovement(from, to) * (std::fabs(v) < kEqGainSlowBelow ? kEqGainSlow : kEqGainFast);
    labelTouchValue_.store(v);
    writeBand(gainParam(band), std::clamp(v, kMinGain, kMaxGain));
    autoEnableEq(band);
}

void EffectVeritoneView::frequencyLabelSlide(int band, platform::CGPoint from, platform::CGPoint to) {
    if (!eqBandValid(band) || gestureStepRefused()) return;
    float v = labelTouchValue_.load();
    const float decade = std::floor(std::log10(v));
    // The step grows with the decade: at 440 Hz one point is worth 100 x 0.05 = 5 Hz, so a move of
    // 4 gives 460. From 1000 Hz up the cap holds it at 50 Hz per point.
    v += eqMovement(from, to) * std::fmin(std::pow(10.0f, decade), kEqFrequencyMaxStep) * kEqFrequencyRate;
    if (v > 100) {
        // Above 100 Hz the value snaps to a tenth of the decade, at most 100 Hz: steps of 10 at
        // 440 Hz, of 100 at 12000 Hz. The decade is the one from before the move, and the snapped
        // value is what gets stored.
        const float grid = std::fmin(std::pow(10.0f, decade - 1), kEqFrequencyMaxGrid);
        v = grid * std::nearbyint(v / grid);
    }
    labelTouchValue_.store(v);
    writeBand(frequencyParam(band), std::clamp(v, kMinFrequency, kMaxFrequency));
    autoEnableEq(band);
}

void EffectVeritoneView::qLabelSlide(int band, platform::CGPoint from, platform::CGPoint to) {
    if (!eqBandValid(band) || gestureStepRefused()) return;
    float v = labelTouchValue_.load();
    // From Q 3 a move of 10 adds 10 x 0.5 x 0.02 = 0.1.
    v += eqMovement(from, to) * eqQFactor(v) * kEqQRate;
    labelTouchValue_.store(v);
    writeBand(qParam(band), std::clamp(v, kMinQ, kMaxQ));
    autoEnableEq(band);
}

void EffectVeritoneView::handleMovedTo(int band, platform::CGPoint point) {
    if (!eqBandValid(band) || gestureStepRefused()) return;
    // The point is handed to the band's step, which calls moveHandle(), so the touch handler does
    // not do the writing itself.
    moveSteps_[size_t(band)]->post(EffectLatestStep::pack(float(point.x), float(point.y)));
}

// Called from the band's step after its own refusal test. One point sets both parameters, each
// clamped to its range, so a finger outside the graph holds the handle at the edge.
void EffectVeritoneView::moveHandle(int band, platform::CGPoint point) {
    const platform::CGPoint fg = getFrequencyAndGainForPoint(point);
    writeBand(frequencyParam(band), std::clamp(float(fg.x), kMinFrequency, kMaxFrequency));
    writeBand(gainParam(band), std::clamp(float(fg.y), kMinGain, kMaxGain));
    autoEnableEq(band);
}

void EffectVeritoneView::handlePinchedDistance(int band, float distance) {
    if (!eqBandValid(band) || gestureStepRefused()) return;
    float v = labelTouchValue_.load();
    // From Q 3, fingers that move 10 further apart give 3 - 10 x 0.5 x 0.07 = 2.65.
    v += distance * eqQFactor(v) * kEqPinchRate;
    labelTouchValue_.store(v);
    // The posted value is clamped, while the stored one keeps running beyond the limits as in the
    // label slides.
    pinchStep_->post(EffectLatestStep::pack(float(band), std::clamp(v, kMinQ, kMaxQ)));
}

// Touches

platform::CGRect EffectVeritoneView::scaled(const platform::CGRect& f, double factor) {
    const double w = f.size.width * factor, h = f.size.height * factor;
    // Keeps the centre in place: a 20 x 10 frame at (10, 10) with factor 2 becomes 40 x 20 at (0,
    // 5).
    return {{f.origin.x + (f.size.width - w) / 2, f.origin.y + (f.size.height - h) / 2}, {w, h}};
}

// The point must be relative to the root group, like the frames of its children.
bool EffectVeritoneView::doubledHit(PWNodeTemplate& node, platform::CGPoint point) {
    return platform::CGRectContainsPoint(scaled(node.frame(), kEqHitArea), point);
}

PWTouch EffectVeritoneView::sceneTouch(const PWTouch& touch) const {
    // A host hands the touch on relative to its own group; the touch records are in the scene.
    PWNodeGroup* parent = rootGroup()->parentGroup();
    const platform::CGPoint origin = parent ? parent->getAbsoluteFrame().origin : platform::CGPoint{0, 0};
    return PWTouch(touch, {-origin.x, -origin.y});
}

// Looks for a band with exactly two touches in the enlarged area round its handle. These areas are
// large and can overlap, so the band whose handle is nearest in x to the middle of the touches
// wins: with handles at 100 and 180 and the middle at 150, the second one. At equal distance the
// lower band stays.
bool EffectVeritoneView::startPinch(const PWTouch& shifted) {
    const PWTouch touch = sceneTouch(shifted);
    PWTouchHandler& touches = pixwell_.touchHandler();
    double best = 1e9;
    int taken = -1;
    for (int i = 0; i < kBands; ++i) {
        const platform::CGRect frame = groupHandle_[size_t(i)]->getAbsoluteFrame();
        const platform::CGRect area = scaled(frame, kEqPinchArea);
        if (touches.getTouchCountWithPosInRect(area) != 2) continue;
        const double c = touches.getCenterOfTouch(touch, area).x;
        const double distance = std::fabs(c - (frame.origin.x + frame.size.width / 2));
        if (distance < best) {
            best = distance;
            taken = i;
        }
    }
    if (taken < 0) return false;
    // Stored as the band plus one, so that 0 can mean that no pinch is going on.
    pinchedEq_.store(uint8_t(taken + 1));
    const std::shared_ptr<SNBrimvaleVeritone> eq = getEffectOf<SNBrimvaleVeritone>();
    // The pinch continues from the band's present Q, in the same variable the label slides use.
    labelTouchValue_.store(eq ? eq->getEqQ(taken + 1) : 0.0f);
    return true;
}

void EffectVeritoneView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    const platform::CGPoint p = panelPoint(touch.pos());
    // Leaves before a gesture begins, so touching the preview button neither replaces the current
    // gesture nor asks about a rebuild.
    if (platform::CGRectContainsPoint(previewBtn()->frame(), p)) {
        previewBtnTouched();
        return;
    }
    // A further finger during a pinch must not start a new gesture or overwrite the stored Q.
    if (pinchedEq_.load() != 0) return;
    beginGesture();
    if (startPinch(touch)) return;
    const std::shared_ptr<SNBrimvaleVeritone> eq = getEffectOf<SNBrimvaleVeritone>();
    const int32_t target = targetId();
    // Doubled areas can overlap, so the order decides: lower bands first, and within a band the
    // handle before its labels.
    for (int i = 0; i < kBands; ++i) {
        const size_t b = size_t(i);
        if (doubledHit(*groupHandle_[b], p)) {
            // Stored even if the gesture is refused, so that touchEnded() finds the handle, ends
            // its automation and frees it.
            handleTouchId_[b].store(touch.touchId());
            if (gestureStepRefused()) return;
            // Records the values from before the drag, ahead of the first move's write.
            services().writeCurrentValueOfEffectId(target, gainParam(i));
            services().writeCurrentValueOfEffectId(target, frequencyParam(i));
            return;
        }
        if (doubledHit(*gainLabel_[b], p)) {
            labelTouchValue_.store(eq ? eq->getEqGain(i + 1) : 0.0f);
            if (!gestureStepRefused()) services().writeCurrentValueOfEffectId(target, gainParam(i));
            return;
        }
        if (doubledHit(*frequencyLabel_[b], p)) {
            labelTouchValue_.store(eq ? eq->getEqFrequency(i + 1) : 0.0f);
            if (!gestureStepRefused()) services().writeCurrentValueOfEffectId(target, frequencyParam(i));
            return;
        }
        if (doubledHit(*qLabel_[b], p)) {
            labelTouchValue_.store(eq ? eq->getEqQ(i + 1) : 0.0f);
            return;
        }
    }
}

void EffectVeritoneView::touchMoved(const PWTouch& touch) {
    // During a pinch each moving touch feeds the pinch, wherever it started, so no label or handle
    // moves along with it.
    if (const uint8_t pinched = pinchedEq_.load(); pinched != 0) {
        if (pinched <= kBands)
            handlePinchedDistance(pinched - 1, float(pixwell_.touchHandler()
                                                         .getDistanceChangeFromTouch(sceneTouch(touch), graph_->getAbsoluteFrame())
                                                         .x));
        return;
    }
    const platform::CGPoint start = panelPoint(touch.posStart());
    const platform::CGPoint p = panelPoint(touch.pos()), prev = panelPoint(touch.posPrev());
    for (int i = 0; i < kBands; ++i) {
        const size_t b = size_t(i);
        // The handle travels with the finger, so it is recognised by touch id. Labels stand still
        // and are found by the point where the touch started, which lets a slide go on outside the
        // label.
        if (handleTouchId_[b].load() == touch.touchId()) {
            handleMovedTo(i, p);
            return;
        }
        if (doubledHit(*gainLabel_[b], start)) {
            // Slides take the distance since the previous position, while a handle takes the
            // absolute point.
            gainLabelSlide(i, prev, p);
            return;
        }
        if (doubledHit(*frequencyLabel_[b], start)) {
            frequencyLabelSlide(i, prev, p);
            return;
        }
        if (doubledHit(*qLabel_[b], start)) {
            qLabelSlide(i, prev, p);
            return;
        }
    }
}

void EffectVeritoneView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    // Reads and clears in one step: the first finger lifted ends the pinch, and the second one
    // finds 0.
    const bool pinched = pinchedEq_.exchange(0) != 0;
    const platform::CGPoint p = panelPoint(touch.pos()), s = panelPoint(touch.posStart());
    const uint32_t id = touch.touchId();
    // Id 0 marks a free handle, so a touch with that id must not match it.
    const auto holdsHandle = [&](size_t b) { return id != 0 && handleTouchId_[b].load() == id; };
    // The gesture's last step is written before it ends and its undo step is saved.
    if (pinched) pinchStep_->waitIdle();
    for (size_t b = 0; b < size_t(kBands); ++b)
        if (holdsHandle(b)) moveSteps_[b]->waitIdle();
    // A gesture the song's rebuild met writes and saves nothing more; its automation touches end.
    const bool preview = platform::CGRectContainsPoint(previewBtn()->frame(), s);
    // A preview touch began no gesture, so the question is skipped for it; asking could report a
    // refusal that belongs to an earlier touch.
    const bool refused = !preview && gestureStepRefused();
    bool saved = false;
    const bool tap = !touch.movedAmplyX() && !touch.movedAmplyY();
    const int32_t target = targetId();
    // A double tap's reset is its band's undo step; the gesture's own end saves no second one.
    std::array<bool, kBands> reset{};
    if (preview) {
        previewBtnReleased();
    } else if (tap && !refused) {
        PWThread& clock = pixwell_.renderThread();
        const uint64_t last = lastTouchTime_.load();
        // A time of 0 means there is no earlier tap. The time is kept for the panel as a whole, so
        // the place of the second tap decides what is reset.
        if (last != 0 && clock.getElapsedSecondsSince(last) < kDoubleTapSeconds) {
            // Cleared, so a third quick tap starts a new pair instead of resetting again.
            lastTouchTime_.store(0);
            for (int i = 0; i < kBands; ++i) {
                const size_t b = size_t(i);
                // Assumed true and taken back in the last branch, which spares setting it in the
                // four branches that reset something.
                reset[b] = true;
                if (holdsHandle(b))
                    handleDoubleTapped(i);
                else if (doubledHit(*gainLabel_[b], s))
                    gainLabelDoubleTapped(i);
                else if (doubledHit(*frequencyLabel_[b], s))
                    frequencyLabelDoubleTapped(i);
                else if (doubledHit(*qLabel_[b], s))
                    qLabelDoubleTapped(i);
                else
                    reset[b] = false;
            }
        } else {
            lastTouchTime_.store(clock.getMachTime());
        }
    }
    // Runs after the resets because those still need the handle ids, which are released here.
    for (int i = 0; i < kBands; ++i) {
        const size_t b = size_t(i);
        const auto endWrite = [&](uint32_t param) {
            // After a refusal the last value is not written, but the automation pass opened at the
            // touch's start still has to end.
            if (!refused) services().writeCurrentValueOfEffectId(target, param);
            endAutomation(param);
        };
        bool ended = true;
        if (holdsHandle(b)) {
            handleTouchId_[b].store(0);
            endWrite(gainParam(i));
            endWrite(frequencyParam(i));
        } else if (doubledHit(*gainLabel_[b], s)) {
            endWrite(gainParam(i));
        } else if (doubledHit(*frequencyLabel_[b], s)) {
            endWrite(frequencyParam(i));
        } else if (!doubledHit(*qLabel_[b], s)) {
            // Reached when the touch began on none of the band's controls. A Q label touch ends up
            // with `ended` still true: it has no automation to close but gets its undo step.
            ended = false;
        }
        if (ended && !reset[b] && !refused) saveUndo();
        saved = saved || ended;
    }
    // A pinch may start away from the controls, so no band has saved for it; this gives it its one
    // undo step.
    if (pinched && !saved && !refused) saveUndo();
    if (!tap || refused) return;
    for (int i = 0; i < kBands; ++i) {
        const size_t b = size_t(i);
        // A tap on the band's number works like its power button. Start and end must lie in the
        // same enlarged area, while the type icon below looks at the start alone.
        const platform::CGRect power = scaled(powerBtn_[b]->frame(), kEqHitArea);
        const platform::CGRect number = scaled(numberLabel_[b]->frame(), kEqHitArea);
        if ((platform::CGRectContainsPoint(power, p) && platform::CGRectContainsPoint(power, s)) ||
            (platform::CGRectContainsPoint(number, p) && platform::CGRectContainsPoint(number, s))) {
            powerBtnTouched(i);
            // One tap switches one band, even where enlarged areas of neighbours overlap.
            return;
        }
        if (doubledHit(*typeIcon_[b], s)) {
            typeIconTouched(i);
            return;
        }
    }
}

} // namespace tonaro
