// The synth panel's layout: every node and touch area for a frame.

#include <algorithm>
#include <cmath>
#include <vector>

#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "View/Common/GuiConstants.h"
#include "View/Instr/SynthelleView.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;

// Places the panel's nodes and the menu's touch areas for a given frame, taking sizes and points
// from GuiConstants entries and the rest as shares of the width and height. setFrame() runs the
// menu first, then the four pages, and pauses rendering around it all. Two passes at the end
// depend on the finished pages: giveLabelsRoom() measures the gaps between placed controls to
// widen their labels, and layoutSpotlights() copies knob positions. The step frames stored on the
// last page are what the step bars are later sized from.
constexpr uint32_t kSynthPanel = 295;
constexpr uint32_t kSynthMenu = 296;
constexpr uint32_t kSynthMiddle = 390;
constexpr uint32_t kSynthAuto = 391;
constexpr uint32_t kSynthBrowser = 392;
constexpr uint32_t kSynthTouch = 393;
constexpr uint32_t kSynthRead = 394;
constexpr uint32_t kSynthWrite = 395;
constexpr uint32_t kSynthPageBtn = 396;
constexpr uint32_t kSynthPitch = 398;
constexpr uint32_t kSynthPrev = 399;
constexpr uint32_t kSynthNext = 400;
constexpr uint32_t kSynthName = 401;
constexpr uint32_t kSynthOnLabel = 415;
constexpr uint32_t kSynthOffLabel = 416;
constexpr uint32_t kSynthValueLabel = 417;
constexpr uint32_t kSynthTitleLabel = 418;
constexpr uint32_t kSynthMargin = 419;
constexpr uint32_t kSynthSectionTitle = 420;
constexpr uint32_t kSynthDivider = 421;
constexpr uint32_t kSynthLower = 422;
constexpr uint32_t kSynthUpper = 423;
constexpr uint32_t kSynthColumnTitle = 424;
constexpr uint32_t kSynthFilterAdsr = 425;
constexpr uint32_t kSynthAmpAdsr = 426;
constexpr double kHiDpiBaseWidth = 2048;
constexpr uint32_t kSynthKnob = 403;
/** A label beside another control's keeps this share of the distance between them. */
constexpr double kLabelRoomShare = 0.9;
/** The widest a control's label gets, in knob widths. */
constexpr double kMaxLabelRoomKnobs = 2;

/** The nearest whole pixel, ties to even, in single precision. */
double rint(double x) {
    // std::nearbyint follows the current rounding mode, which is to nearest by default: 2.5 gives
    // 2 and 3.5 gives 4.
    return double(std::nearbyint(float(x)));
}

CGPoint plus(CGPoint a, CGPoint b) {
    return {a.x + b.x, a.y + b.y};
}

// Grows or shrinks a frame about its centre: a 40 x 20 frame at (100, 10) with an 80 x 60 size
// gives a rect at (80, -10). This makes a touch area larger than the picture it belongs to.
CGRect centredOn(const CGRect& frame, CGSize size) {
    return {{frame.origin.x + (frame.size.width - size.width) / 2, frame.origin.y + (frame.size.height - size.height) / 2},
            size};
}

CGRect moved(CGRect r, double dx) {
    r.origin.x += dx;
    return r;
}

// A label without a font counts as size 0, so the heights derived from it become 0 instead of
// reading through a null font.
double fontSize(const PWLabel& label) {
    return label.font() ? label.font()->size() : 0;
}

} // namespace

void SynthelleView::setFrame(const CGRect& frame) {
    PWThread& thread = pixwell_.renderThread();
    // Rendering stays paused until the last line of this method, so no frame is drawn from a
    // half-moved panel. An early return in between would leave it paused.
    thread.setAllowRendering(false);
    const GuiConstants& c = constants_;
    ViewTemplate::setFrame(frame);
    const double W = frame.size.width, H = frame.size.height, h = c.getSize(kSynthMenu).height;
    // The pages get the panel entry's height less the menu's, and sit directly under the menu
    // strip at the top.
    const double G = c.getSize(kSynthPanel).height - h;
    layoutMenu(W, h);
    groupMenu_->setPosition({0, H - h});

    groupGui_->setSize({4 * W, G});
    // The x is kept because it holds the scroll offset that setPage() moves; only the vertical
    // place is set anew.
    groupGui_->setPosition({groupGui_->position().x, H - h - G});
    groupGui_->setScrollMinPos({-4 * W, groupGui_->position().y});
    groupGui_->setScrollMaxPos({0, groupGui_->position().y});
    for (size_t k = 0; k < kPageCount; ++k) {
        groupPage_[k]->setSize({W, G});
        groupPage_[k]->setPosition({double(k) * W, 0});
        pageBg_[k]->setSize({W, G});
        pageBg_[k]->setPosition({0, 0});
        pageLogo_[k]->setPosition({0.05 * W, 0.09 * G});
    }
    layoutPage0(W);
    layoutPage1(W);
    layoutPage2(W);
    layoutPage3(W, G);
    // Has to run after all page layouts: it reads the final control frames and replaces label
    // widths that setVerticalSwitchFrame() has set.
    for (int page = 0; page < kPageCount; ++page) giveLabelsRoom(page, W);
    layoutSpotlights();
    thread.setAllowRendering(true);
}

void SynthelleView::layoutMenu(double W, double h) {
    const GuiConstants& c = constants_;
    // One spacing, b, separates neighbouring buttons, and the touch areas are moved by the same b,
    // so buttons and areas stay aligned.
    const double b = c.getPoint(kSynthPitch).x;
    groupMenu_->setSize({W, h});
    menuBg_->setSize({W, h});
    menuMiddleBg_->setSize(c.getSize(kSynthMiddle));
    menuMiddleBg_->setPosition({W / 2, h / 2});
    presetNameLabel_->setSize(c.getSize(kSynthName));
    presetNameLabel_->setPosition({W / 2, c.getPoint(kSynthName).y});
    // The middle background's left edge is the origin for the buttons, the touch areas and the
    // prev and next zones, so that node must be sized and placed before this read.
    const double x0 = menuMiddleBg_->frame().origin.x;
    const CGSize touch = c.getSize(kSynthTouch);
    const CGPoint browser = plus(c.getPoint(kSynthBrowser), {x0, 0});
    btnBrowser_->setPosition(browser);
    btnSave_->setPosition(plus(browser, {b, 0}));
    btnCompare_->setPosition(plus(browser, {2 * b, 0}));
    MenuRects& r = menuRects_;
    // Built from the button's frame, hence after its position is set. The save and compare areas
    // are copies moved by b and 2b, so their own button frames play no part.
    r.browser = centredOn(btnBrowser_->frame(), touch);
    r.save = moved(r.browser, b);
    r.compare = moved(r.browser, 2 * b);
    const CGRect name = presetNameLabel_->frame();
    // Only the middle half of the name reacts, over the full menu height: a label from x = 100
    // with width 200 gives an area from 150 to 250.
    r.presetName = {{name.origin.x + 0.25 * name.size.width, 0}, {0.5 * name.size.width, h}};
    r.prev = moved(c.getRect(kSynthPrev), x0);
    r.next = moved(c.getRect(kSynthNext), x0);
    for (size_t k = 0; k < kPageCount; ++k) {
        btnPage_[k]->setPosition(plus(c.getPoint(kSynthPageBtn), {double(k) * b + x0, 0}));
        r.pages[k] = centredOn(btnPage_[k]->frame(), touch);
    }
    menuAutoBg_->setSize(c.getSize(kSynthAuto));
    menuAutoBg_->setPosition({0.895 * W, 0.5 * h});
    // The automation buttons are placed relative to this background, so its size and position have
    // to be set first.
    const CGPoint autoAt = menuAutoBg_->frame().origin;
    btnRead_->setPosition(plus(autoAt, c.getPoint(kSynthRead)));
    btnWrite_->setPosition(plus(autoAt, c.getPoint(kSynthWrite)));
    r.read = centredOn(btnRead_->frame(), touch);
    r.write = moved(r.read, b);
    // The third area lies two spacings right of the read button.
    r.automator = moved(r.read, 2 * b);
    btnClose_->setPosition({W, h});
}

void SynthelleView::setVerticalSwitchFrame(VerticalSwitch& sw, CGPoint pos) {
    const GuiConstants& c = constants_;
    sw.btn->setPosition(pos);
    // The absolute value keeps the label width positive should the button's width be negative.
    const double width = std::fabs(sw.btn->size().width);
    // Multiline labels get room for two lines: font size 12 gives a height of 24. giveLabelsRoom()
    // later changes the width and keeps this height.
    for (PWLabel* l : {sw.onLabel, sw.offLabel}) l->setSize({width, fontSize(*l) * (l->multiline() ? 2 : 1)});
    sw.onLabel->setPosition(plus(pos, c.getPoint(kSynthOnLabel)));
    sw.offLabel->setPosition(plus(pos, c.getPoint(kSynthOffLabel)));
}

void SynthelleView::setValuePanelFrame(ValuePanel& panel, CGPoint pos) {
    const GuiConstants& c = constants_;
    panel.panel->setPosition(pos);
    const double width = panel.panel->size().width;
    panel.valueLabel->setSize({width, fontSize(*panel.valueLabel)});
    panel.valueLabel->setPosition(plus(pos, c.getPoint(kSynthValueLabel)));
    // The title is optional; a panel without one is finished once its value label is placed.
    if (!panel.titleLabel) return;
    panel.titleLabel->setSize({width, fontSize(*panel.titleLabel)});
    panel.titleLabel->setPosition(plus(pos, c.getPoint(kSynthTitleLabel)));
}

// starts and widths run in parallel, one entry per section, and widths must be at least as long as
// starts. Surplus labels or surplus starts are ignored.
void SynthelleView::layoutSections(int page, const std::vector<double>& starts, const std::vector<double>& widths) {
    const GuiConstants& c = constants_;
    const double yT = c.getPoint(kSynthSectionTitle).y, yD = c.getPoint(kSynthDivider).y;
    const std::vector<PWLabel*>& labels = sectionLabels_[size_t(page)];
    for (size_t i = 0; i < labels.size() && i < starts.size(); ++i) {
        labels[i]->setSize({widths[i], fontSize(*labels[i])});
        // The title is centred on its section and snapped to a whole pixel: a start of 20 with
        // width 101 gives 70.5, which rounds to 70.
        labels[i]->setPosition({rint(starts[i] + widths[i] / 2), yT});
    }
    const std::vector<PWNode*>& dividers = sectionDividers_[size_t(page)];
    // Dividers stand between sections, each at the start of the next one, so five sections take at
    // most four dividers.
    for (size_t i = 0; i < dividers.size() && i + 1 < starts.size(); ++i) {
        dividers[i]->setSize(c.getSize(kSynthDivider));
        dividers[i]->setPosition({starts[i + 1], yD});
    }
}

namespace {

/** The high-resolution shifts: zero unless the high-resolution setting is on. */
struct HiDpiShift {
    double s1 = 0, s2 = 0;
};

HiDpiShift hiDpiShift(const GuiConstants& c, const Pixwell& pixwell) {
    if (!Settings::sharedInstance().isHiDpi(c.screenType())) return {};
    // The shifts grow with the width beyond 2048: at 2732 the excess is 684, giving 34.2 and
    // 102.6. A narrower screen would give negative shifts.
    const double over = pixwell.screenSize().width - kHiDpiBaseWidth;
    return {over * 0.05, over * 0.15};
}

} // namespace

void SynthelleView::layoutPage0(double W) {
    const GuiConstants& c = constants_;
    // The page is split into seven equal units rounded to whole pixels. With W = 1024 and m = 12,
    // 1000 / 7 = 142.86 becomes 143, so seven units come to 1001, one pixel more than the exact
    // width.
    const double m = c.getPoint(kSynthMargin).x, t = rint((W - 2 * m) / 7);
    const double yU = c.getPoint(kSynthUpper).y, yL = c.getPoint(kSynthLower).y, yP = c.getPoint(kSynthColumnTitle).y;
    const double s1 = hiDpiShift(c, pixwell_).s1;
    // The sections take 1, 1, 2, 2 and 1 units, and every control below is placed by the same
    // units, so both must change together.
    layoutSections(0, {m, m + t, m + 2 * t, m + 4 * t, m + 6 * t}, {t, t, 2 * t, 2 * t, t});
    // Turns units into a pixel position: with m = 12 and t = 143, 2.5 units give 12 + 357.5 =
    // 369.5, rounded to 370.
    const auto x = [&](double units) { return rint(m + units * t); };
    // The shift is added after rounding, so with high resolution on the switch may stand at a
    // fractional x.
    setVerticalSwitchFrame(btnGlide_, {x(0.15) + s1, yU});
    glideKnob_->setPosition({x(0.63), yU});
    setVerticalSwitchFrame(btnPoly_, {x(0.15) + s1, yL});
    setValuePanelFrame(voicesPanel_, {x(0.63), yL});
    for (const auto& [label, at] : {std::pair{polyTitleLabel_, 0.5}, {pitchbendTitleLabel_, 1.5}}) {
        label->setSize({t, fontSize(*label)});
        label->setPosition({x(at), yP});
    }
    octaveKnob_->setPosition({x(1.5), yU});
    setValuePanelFrame(pitchDownPanel_, {x(1.25), yL});
    setValuePanelFrame(pitchUpPanel_, {x(1.75), yL});
    const struct {
        PWKnob* knob;
        double units, y;
    } knobs[] = {{osc1WaveKnob_, 2.5, yU},   {osc1GainKnob_, 2.5, yL}, {osc1CoarseKnob_, 3.5, yU},
                 {osc1FineKnob_, 3.5, yL},   {osc2WaveKnob_, 4.5, yU}, {osc2GainKnob_, 4.5, yL},
                 {osc2CoarseKnob_, 5.5, yU}, {osc2FineKnob_, 5.5, yL}, {noiseKnob_, 6.5, yL}};
    for (const auto& k : knobs) k.knob->setPosition({x(k.units), k.y});
    setVerticalSwitchFrame(btnNoise_, {x(6.5), yU});
}

void SynthelleView::layoutPage1(double W) {
    const GuiConstants& c = constants_;
    // E and A are the widths of the two sections; their shares, 0.612 and 0.388, add up to 1 and
    // so fill the page between the margins.
    const double m = c.getPoint(kSynthMargin).x, u = rint(W - 2 * m), E = 0.612 * u, A = 0.388 * u;
    const double yU = c.getPoint(kSynthUpper).y, yL = c.getPoint(kSynthLower).y;
    const double s2 = hiDpiShift(c, pixwell_).s2;
    layoutSections(1, {m, m + E}, {E, A});
    filterEnvKnob_->setPosition({rint(m + 0.12 * E), yU});
    filterVelKnob_->setPosition({rint(m + 0.12 * E), yL});
    filterCutoffKnob_->setPosition({rint(m + 0.714 * E), yU});
    filterFollowKnob_->setPosition({rint(m + 0.714 * E), yL});
    filterResKnob_->setPosition({rint(m + 0.9 * E), yU});
    ampLevelKnob_->setPosition({rint(m + E + 0.81 * A), yU});
    ampVelocityKnob_->setPosition({rint(m + E + 0.81 * A), yL});
    const auto envelope = [&](uint32_t entry, double x0, PWNode* icon, std::array<PWSlider*, 4>& sliders,
                              std::array<PWLabel*, 4>& labels) {
        const CGPoint at = c.getPoint(entry);
        const CGSize size = c.getSize(entry);
        icon->setPosition({x0, at.y + size.height});
        for (size_t k = 0; k < 4; ++k) {
            // The sliders stand at the centres of four equal columns: with x0 = 100 and an entry
            // 400 wide they are at 150, 250, 350 and 450.
            const double x = x0 + (0.125 + 0.25 * double(k)) * size.width;
            sliders[k]->setPosition({x, at.y});
            labels[k]->setSize({sliders[k]->size().width, fontSize(*labels[k])});
            // The y axis points up, so the label lies below its slider by a tenth of the entry's
            // height.
            labels[k]->setPosition({x, at.y - 0.1 * size.height});
        }
    };
    // The left edge combines a share of the whole width with the high-resolution shift and isn't
    // rounded, unlike the knob positions above.
    envelope(kSynthFilterAdsr, m + 0.1289 * W + s2, filterAdsrIcon_, filterSlider_, filterAdsrLabel_);
    envelope(kSynthAmpAdsr, m + E + 0.0205 * W + s2, ampAdsrIcon_, ampSlider_, ampAdsrLabel_);
}

void SynthelleView::layoutPage2(double W) {
    const GuiConstants& c = constants_;
    // Four equal sections, each a quarter of the space between the margins, rounded to whole
    // pixels. s(k) is the left edge of section k.
    const double m = c.getPoint(kSynthMargin).x, P = rint(0.25 * (W - 2 * m));
    const double yU = c.getPoint(kSynthUpper).y, yL = c.getPoint(kSynthLower).y;
    const auto s = [&](int k) { return m + k * P; };
    layoutSections(2, {s(0), s(1), s(2), s(3)}, {P, P, P, P});
    const struct {
        PWKnob* knob;
        int section;
        double share, y;
    } knobs[] = {{lfoRateKnob_, 0, 0.27, yU},    {lfoCutoffKnob_, 0, 0.27, yL},    {lfoPitchKnob_, 0, 0.75, yU},
                 {lfoPwmKnob_, 0, 0.75, yL},     {modFreqKnob_, 1, 0.27, yU},      {modCutoffKnob_, 1, 0.27, yL},
                 {modDepthKnob_, 1, 0.77, yU},   {chorusDepthKnob_, 2, 0.25, yL},  {chorusRateKnob_, 2, 0.75, yU},
                 {chorusMixKnob_, 2, 0.75, yL},  {delayFeedbackKnob_, 3, 0.25, yL}, {delayMixKnob_, 3, 0.75, yL}};
    // share is the place within the section: with m = 12 and P = 250, section 2 at 0.75 gives 12 +
    // 500 + 187.5 = 699.5, rounded to 700.
    for (const auto& k : knobs) k.knob->setPosition({rint(s(k.section) + k.share * P), k.y});
    setVerticalSwitchFrame(btnChorus_, {rint(s(2) + 0.25 * P), yU});
    setVerticalSwitchFrame(btnDelay_, {rint(s(3) + 0.25 * P), yU});
    setValuePanelFrame(delayTimePanel_, {rint(s(3) + 0.75 * P), yU});
}

void SynthelleView::layoutPage3(double W, double V) {
    const GuiConstants& c = constants_;
    // The step row uses its own margin M, 1.3 times the common one, while the controls below it
    // are placed by shares of u.
    const double m = c.getPoint(kSynthMargin).x, u = rint(W - 2 * m), M = 1.3 * m;
    const double yL = c.getPoint(kSynthLower).y, scale = pixwell_.screenScale();
    wAllSteps_ = float(rint(W - 2 * M));
    const double all = wAllSteps_, w = all / kStepCount;
    page4SectionDivider_->setSize({c.getSize(kSynthDivider).width, 0.27 * V});
    page4SectionDivider_->setPosition({0.5 * u + m, 0.17 * V});
    arpStepPanel_->setSize({all, 0.33 * V});
    arpStepPanel_->setPosition({M, 0.552 * V});
    const CGRect panel = arpStepPanel_->frame();
    const double shadowH = 0.04 * V;
    arpStepPanelTopShadow_->setSize({all, shadowH});
    // Lowered by one screenScale(), so the shadow overlaps the panel's top edge slightly instead
    // of starting exactly on it.
    arpStepPanelTopShadow_->setPosition({panel.origin.x, panel.origin.y + panel.size.height - scale});
    arpStepPanelBottomShadow_->setSize({all, shadowH});
    arpStepPanelBottomShadow_->setPosition(panel.origin);
    const double midY = panel.origin.y + panel.size.height / 2;
    // The side shadows are sized lying down: their width is the panel's height and their height
    // the shadow's thickness. They are centred half a thickness inside the left and right edges.
    arpStepPanelLeftShadow_->setSize({panel.size.height, shadowH});
    arpStepPanelLeftShadow_->setPosition({panel.origin.x + shadowH / 2, midY});
    arpStepPanelRightShadow_->setSize({panel.size.height, shadowH});
    arpStepPanelRightShadow_->setPosition({panel.origin.x + panel.size.width - shadowH / 2, midY});
    arpStepPitchBg_->setSize({all, 0.08 * V});
    arpStepPitchBg_->setPosition({M, 0.8 * V - 0.02 * panel.size.height});
    // The same 0.552 V and 0.17 V make up each step's stored frame in the loop below; if they
    // differ, the bars no longer sit on their background.
    arpStepVelLengthBg_->setSize({all, 0.17 * V});
    arpStepVelLengthBg_->setPosition({M, 0.552 * V});
    const double titleX = 1.08 * M;
    const auto title = [&](PWLabel* l, double width, double y) {
        l->setSize({width, fontSize(*l)});
        l->setPosition({titleX, y});
    };
    title(arpPitchTitleLabel_, w, 0.855 * V);
    // This title gets two step widths, the other two get one.
    title(arpVelLengthTitleLabel_, 2 * w, 0.735 * V);
    title(arpLegatoTitleLabel_, w, 0.515 * V);
    for (size_t i = 0; i < kStepCount; ++i) {
        // Some nodes are placed by their centre and some by their left edge, so both are worked
        // out: for step 0 the centre is M + w / 2 and the left edge M.
        const double centre = M + w * (double(i) + 0.5), left = centre - w / 2;
        arpStepBg_[i]->setSize({w, 0.5 * V});
        arpStepBg_[i]->setPosition({left, 0.47 * V});
        // The height is a share of the page and the width follows from the aspect ratio, so the
        // picture isn't stretched.
        arpStepSwitch_[i]->setSize({0.093 * V * arpStepSwitch_[i]->getAspectRatio(), 0.093 * V});
        arpStepSwitch_[i]->setPosition({centre, 0.925 * V});
        arpStepNumberLabel_[i]->setSize({w, fontSize(*arpStepNumberLabel_[i])});
        arpStepNumberLabel_[i]->setPosition({centre, 0.855 * V});
        arpStepPitchLabel_[i]->setSize({w, fontSize(*arpStepPitchLabel_[i])});
        arpStepPitchLabel_[i]->setPosition({centre, 0.8 * V});
        // updateArpStepVelLengthRect() reads this frame to turn velocity and length into a bar
        // size, so it has to be stored anew with every layout.
        arpStepVelLengthFrame_[i] = {{left, 0.552 * V}, {w, 0.17 * V}};
        // Only the bar's corner is set here. Its inset, 0.04 w on both axes, must equal the margin
        // updateArpStepVelLengthRect() subtracts from the size, or the bar would sit off centre in
        // its frame.
        arpStepVelLengthRect_[i]->setPosition({left + 0.04 * w, 0.552 * V + 0.04 * w});
        arpStepLegatoSwitch_[i]->setSize({0.1025 * V * arpStepLegatoSwitch_[i]->getAspectRatio(), 0.1025 * V});
        arpStepLegatoSwitch_[i]->setPosition({centre, 0.552 * V});
    }
    // On this page switches and knobs sit lower than the common lower row: with V = 400, by 26 and
    // 34.
    const double ySwitch = yL - 0.065 * V, yKnob = yL - 0.085 * V;
    // The upper row's titles lie below the legato switches, which reach below the step panel.
    const double yPanels = 0.36 * V, yLowerPanels = 0.235 * V;
    setVerticalSwitchFrame(btnArpEnabled_, {0.05 * u, ySwitch});
    setValuePanelFrame(arpModePanel_, {0.13 * u, yPanels});
    setValuePanelFrame(arpRestartModePanel_, {0.13 * u, yLowerPanels});
    arpOctaveKnob_->setPosition({0.24 * u, yKnob});
    setValuePanelFrame(arpTriggerModePanel_, {0.35 * u, yPanels});
    setValuePanelFrame(arpKeyModePanel_, {0.35 * u, yLowerPanels});
    setVerticalSwitchFrame(btnArpLoop_, {0.445 * u, ySwitch});
    setVerticalSwitchFrame(btnArpHold_, {0.49 * u, ySwitch});
    setVerticalSwitchFrame(btnArpSync_, {0.556 * u, ySwitch});
    setValuePanelFrame(arpTempoPanel_, {0.633 * u, yPanels});
    setValuePanelFrame(arpTempoScalePanel_, {0.633 * u, yLowerPanels});
    arpSwingKnob_->setPosition({0.745 * u, yKnob});
    arpGateScaleKnob_->setPosition({0.845 * u, yKnob});
    btnArpCopy_->setPosition({0.875 * u, 0.32 * V});
    btnArpPaste_->setPosition({0.935 * u, 0.32 * V});
    btnArpLock_->setPosition({0.875 * u, 0.19 * V});
    btnArpReset_->setPosition({0.935 * u, 0.19 * V});
}

namespace {

// Taking the smaller and larger edge makes the test work for frames with negative height too.
// Frames that merely touch don't overlap: 0 to 10 and 10 to 20 give false.
bool overlapVertically(const CGRect& a, const CGRect& b) {
    const auto bottom = [](const CGRect& r) { return std::min(r.origin.y, r.origin.y + r.size.height); };
    const auto top = [](const CGRect& r) { return std::max(r.origin.y, r.origin.y + r.size.height); };
    return bottom(a) < top(b) && bottom(b) < top(a);
}

double centreX(const CGRect& r) {
    return r.origin.x + r.size.width / 2;
}

} // namespace

void SynthelleView::giveLabelsRoom(int page, double W) {
    // Frames of everything that can limit a label on this page. Value panels and sliders count as
    // neighbours, though their own labels aren't resized here.
    std::vector<CGRect> controls;
    for (const auto& [param, knob] : knobParams_[size_t(page)]) controls.push_back(knob->frame());
    for (const SwitchBinding& s : switches_)
        if (s.page == page) controls.push_back(s.control->btn->frame());
    for (const PanelBinding& p : panels_)
        if (p.page == page) controls.push_back(p.control->panel->frame());
    if (page == 1)
        for (const auto* sliders : {&filterSlider_, &ampSlider_})
            for (PWSlider* slider : *sliders) controls.push_back(slider->frame());
    // The room beside a control: up to the next control in its row and within the page.
    const double widest = kMaxLabelRoomKnobs * constants_.getSize(kSynthKnob).width;
    // The width a label centred on the control may take. With W = 1000, the control at x = 100,
    // widest = 240 and a neighbour at x = 200, the start is min(240, 200, 1800) = 200 and the
    // neighbour lowers it to 0.9 x 100 = 90.
    const auto roomBeside = [&](const CGRect& own) {
        const double x = centreX(own);
        // Twice the distance to the nearer page edge is the most a centred label can take without
        // leaving the page.
        double room = std::min({widest, 2 * x, 2 * (W - x)});
        for (const CGRect& other : controls)
            if (!(other == own) && overlapVertically(own, other))
                room = std::min(room, kLabelRoomShare * std::fabs(centreX(other) - x));
        // The label never gets narrower than its control, even if a close neighbour leaves less:
        // with 90 of room and a control 100 wide, the result is 100.
        return std::max(room, std::fabs(own.size.width));
    };
    for (const auto& [param, knob] : knobParams_[size_t(page)]) {
        PWLabel& title = knob->titleLabel();
        title.setSize({roomBeside(knob->frame()), fontSize(title)});
    }
    for (const SwitchBinding& s : switches_) {
        if (s.page != page) continue;
        const double room = roomBeside(s.control->btn->frame());
        // Both labels of a switch share one width. The height is kept because it may already allow
        // for two lines.
        for (PWLabel* l : {s.control->onLabel, s.control->offLabel}) l->setSize({room, l->size().height});
    }
}

// Spotlights are matched to knobs by order, not by id: the map runs by ascending parameter id, so
// the first spotlight goes to the knob with the lowest id on its page. Knobs beyond the number of
// spotlights get none.
void SynthelleView::layoutSpotlights() {
    for (size_t page = 0; page < kPageCount; ++page) {
        size_t k = 0;
        for (const auto& [param, knob] : knobParams_[page])
            if (k < spotlights_[page].size()) spotlights_[page][k++]->setPosition(knob->position());
    }
}

} // namespace tonaro
