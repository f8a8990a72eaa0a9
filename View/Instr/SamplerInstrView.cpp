// The sampler instrument panel: nodes, layout, the envelope graph and the refresh.

#include "View/Instr/SamplerInstrView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sampler.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/Common/GuiConstants.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;

// Layout-table entries
constexpr uint32_t kCloseEntry = 32, kPanelEntry = 295, kBodyEntry = 345, kEditEntry = 348;
// These numbers index the GuiConstants layout table; an entry may be read as a point, a size or a
// rect, and some are read as more than one.
constexpr uint32_t kDisplayPointEntry = 349, kPrevEntry = 350, kNextEntry = 351, kNameEntry = 352;
constexpr uint32_t kAttackLabelEntry = 353, kReleaseLabelEntry = 354, kHandleEntry = 355;
constexpr uint32_t kScaleLabelEntry = 356, kGraphEntry = 357, kAttackEntry = 358, kReleaseEntry = 359;
constexpr uint32_t kSliderYEntry = 360, kInstrumentsEntry = 361, kSaveDefaultEntry = 362;
constexpr uint32_t kSliderHandleEntry = 363, kSliderEntry = 364, kBoardEntry = 365, kDisplayEntry = 366;

constexpr uint32_t kInk = 0xDDDDDD;
// Opacity of the filled sustain block, low enough to keep it fainter than the full-strength lines
// around it.
constexpr float kSustainAlpha = 0.19f;
constexpr float kFadeSeconds = 0.2f;

} // namespace

SamplerInstrView::SamplerInstrView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : InstrPanelView(pixwell, parent, z), constants_(GuiConstants::sharedInstance()) {
    // The nodes must exist before the notices are observed, since the handlers use the node
    // pointers without checking them.
    buildNodes();
    observeNotices();
}

SamplerInstrView::~SamplerInstrView() {
    endDeferredTasks(); // a show or hide step in progress ends first
    // The handlers capture this, so their tokens are dropped while the nodes and the other members
    // still exist.
    observers_.clear();
}

void SamplerInstrView::buildNodes() {
    // Creates the nodes and gives them the sizes that don't depend on the panel; setFrame() does
    // most of the placing and update() fills in the track's values. groupGui_ must come before the
    // sliders, labels and envelope, which are added to it.
    const GuiConstants& c = constants_;
    PWNodeGroup& root = *rootGroup();
    btnClose_ = root.addNodeAtZ(2, std::string("btn_close_0"));
    btnClose_->setAlignment(8);
    btnClose_->setSize(c.getSize(kCloseEntry));
    groupGui_ = root.addGroupAtZ(1);

    PWTextureManager& textures = pixwell_.textureManager();
    // Automatic loading is off only while the background node is created, so its picture isn't
    // loaded with the panel; setVisible() loads it on showing. The manager's earlier setting is
    // then restored.
    const bool autoLoad = textures.autoLoadNewTextures();
    textures.setAutoLoadNewTextures(false);
    bg_ = groupGui_->addNodeAtZ(1, std::string("sampler_bg"));
    textures.setAutoLoadNewTextures(autoLoad);
    bg_->setAlignment(0);
    bg_->setPosition({0, 0});
    bg_->setOpaque(true);
    display_ = groupGui_->addNodeWithBlankTextureAtZ(2);
    display_->setAlignment(4);
    display_->setOpaque(true);
    display_->setColor(PWColor::colorWithHex(0x10181D));
    display_->setSize(c.getSize(kDisplayEntry));
    // The second picture is state 1, the look while the instrument browser is open;
    // toggleInstrBrowser() and closeInstrBrowser() switch it.
    btnInstruments_ =
        groupGui_->addNodeAtZ(4, std::vector<std::string>{"sampler_btn_instruments_0", "sampler_btn_instruments_1"});
    btnInstruments_->setAlignment(8);
    buildSliders();
    // A null text leaves the label empty for refreshValueLabels() or update() to fill.
    const auto label = [&](uint16_t z, const std::shared_ptr<PWFont>& font, int32_t alignment, const char* text) {
        PWLabel* l = groupGui_->addLabelAtZ(z, font);
        l->setAlignment(alignment);
        l->setTextAlignment(1);
        l->setColor(PWColor::white());
        if (text) l->setText(platform::L(text));
        return l;
    };
    pitchBendLabel_ = label(4, c.fontMedium(), 7, "Pitch Bend Range");
    pitchBendValueLabel_ = label(4, c.fontSmall(), 1, nullptr);
    volumeLabel_ = label(4, c.fontMedium(), 7, "Volume");
    volumeValueLabel_ = label(4, c.fontSmall(), 1, nullptr);
    // Three slider widths leave room for the captions. The height is 1.4 times the font size, so a
    // size of 20 gives 28; without a font, 16 is assumed and gives 22.4.
    for (PWLabel* l : {pitchBendLabel_, pitchBendValueLabel_, volumeLabel_, volumeValueLabel_})
        l->setSize({c.getSize(kSliderEntry).width * 3, double(l->font() ? l->font()->size() : 16) * 1.4});
    instrNameLabel_ = label(3, c.fontVeryBig(), 1, nullptr);
    instrNameLabel_->setSize(c.getSize(kNameEntry));
    instrNameLabel_->setPosition(c.getPoint(kNameEntry));
    instrNameLabel_->setColor(PWColor::colorWithHex(kInk));
    instrNameLabel_->setCharSpacing(0);
    instrNameLabel_->setTrimming(true);
    // Previous and next have no nodes here, only rects in body coordinates that touchEnded()
    // tests.
    btnPrevRect_ = c.getRect(kPrevEntry);
    btnNextRect_ = c.getRect(kNextEntry);
    // Has no texture and starts hidden: it serves as a touch area, and touchEnded() tests its
    // frame without asking whether it is visible.
    editInstrBtn_ = groupGui_->addNodeWithoutTextureAtZ(3);
    editInstrBtn_->setAlignment(7);
    editInstrBtn_->setSize(c.getSize(kEditEntry));
    editInstrBtn_->setVisible(false);
    groupEnvelope_ = groupGui_->addGroupAtZ(3);
    groupEnvelope_->setAlignment(0);
    buildEnvelope();
    btnSaveDefault_ =
        groupGui_->addNodeAtZ(4, std::vector<std::string>{"sampler_saveenvelope_0", "sampler_saveenvelope_1"});
    btnSaveDefault_->setAlignment(8);
}

void SamplerInstrView::buildSliders() {
    const GuiConstants& c = constants_;
    PWTextureManager& textures = pixwell_.textureManager();
    // Shared setup of both sliders. The value is set last, after the range and the scale it is
    // read against.
    const auto slider = [&](float max, float value, uint8_t scale) {
        PWSlider* s = groupGui_->addSliderAtZ(4);
        s->addBoard(textures.addTextureNamed("sampler_slider_vertical"),
                    textures.addTextureNamed("sampler_slider_handle"));
        s->setAlignment(1);
        s->setIsVertical(true);
        s->setSize(c.getSize(kSliderEntry));
        s->setBoardSize(c.getSize(kBoardEntry));
        s->setHandleVisible(true);
        s->setHandleSize(c.getSize(kSliderHandleEntry));
        // The linear slider is the bend range and starts at 1; the square one is the volume and
        // starts at 0, so it can reach silence.
        s->setMinValue(scale == PWSlider::kLinear ? 1 : 0);
        s->setMaxValue(max);
        s->setBoardVisible(true);
        s->setScaleType(scale);
        s->setValue(value);
        return s;
    };
    // The range 1 to 12 must match the clamp in update().
    pitchBendSlider_ = slider(12, 2, PWSlider::kLinear);
    volumeSlider_ = slider(kMaxGain, 1, PWSlider::kSquare);
}

void SamplerInstrView::buildEnvelope() {
    const GuiConstants& c = constants_;
    PWNodeGroup& g = *groupEnvelope_;
    const CGPoint origin = c.getPoint(kGraphEntry);
    // The graph runs from x0 to xR. x1 is the zero of attack, x2 the zero of release; t is the
    // line thickness, k the tick length and H the height of the sustain block. xR mirrors x0: with
    // W = 400 and x0 = 20 it is 380.
    const double x0 = origin.x, y0 = origin.y, t = c.getSize(kGraphEntry).width, k = c.getSize(kGraphEntry).height;
    const double x1 = c.getPoint(kAttackEntry).x, x2 = c.getPoint(kReleaseEntry).x;
    const double H = c.getSize(kAttackEntry).height, W = c.getSize(kDisplayEntry).width, xR = W - x0;
    const PWColor ink = PWColor::colorWithHex(kInk);
    const auto line = [&](uint16_t z, int32_t alignment, CGSize size, CGPoint at) {
        PWNode* n = g.addNodeWithBlankTextureAtZ(z);
        n->setAlignment(alignment);
        n->setSize(size);
        n->setPosition(at);
        n->setColor(ink);
        return n;
    };
    // The faint block between the two zero points stands for the sustain. The lines that follow
    // draw the baseline on both sides of it, its edge at y0 + H and its two uprights.
    line(1, 0, {x2 - x1, H}, {x1, y0})->setColor(PWColor::colorWithHex(kInk, kSustainAlpha));
    line(2, 3, {x1 - x0, t}, {x0, y0});
    line(2, 3, {x2 - x1, t}, {x1, y0 + H});
    line(2, 5, {xR - x2, t}, {xR, y0});
    line(2, 1, {t, H}, {x1, y0});
    line(2, 1, {t, H}, {x2, y0});
    // Three ticks split the attack side into thirds: with x0 = 20 and x1 = 110 they stand at 20,
    // 50 and 80. The fourth position, x1, already has an upright.
    for (int n = 0; n < 3; ++n) line(3, 1, {t, k}, {x0 + n * (x1 - x0) / 3, y0 - k / 2});
    // Counting starts at 1 because x2 has an upright. With x2 = 200 and xR = 380 the ticks stand
    // at 236, 272, 308, 344 and 380.
    for (int i = 1; i <= 5; ++i) line(3, 1, {t, k}, {x2 + i * (xR - x2) / 5, y0 - k / 2});
    const auto scaleLabel = [&](int number, const char* suffix, double x) {
        PWLabel* l = g.addLabelAtZ(2, c.fontTiny());
        l->setAlignment(4);
        l->setTextAlignment(1);
        l->setSize(c.getSize(kScaleLabelEntry));
        l->setColor(ink);
        char text[16];
        std::snprintf(text, sizeof text, "%i%s", number, suffix);
        l->setText(text);
        l->setPosition({x, y0 - 1.1 * k});
    };
    // Attack is numbered from its zero at x1 towards the left: with x0 = 20 and x1 = 110, 0 to 3
    // stand at 110, 80, 50 and 20.
    for (int n = 0; n <= 3; ++n) scaleLabel(n, "", x1 - n * (x1 - x0) / 3);
    // Only the last number, 10, carries the unit.
    for (int n = 0; n <= 10; n += 2) scaleLabel(n, n == 10 ? "s" : "", x2 + n * (x1 - x0) / 10.1);
    const auto caption = [&](uint32_t entry, int32_t alignment, const char* text) {
        PWLabel* l = g.addLabelAtZ(4, c.fontTiny());
        l->setAlignment(alignment);
        l->setTextAlignment(alignment == 2 ? 2 : 0);
        l->setSize(c.getSize(entry));
        l->setPosition(c.getPoint(entry));
        l->setColor(ink);
        l->setText(platform::L(text));
        return l;
    };
    attackLabel_ = caption(kAttackLabelEntry, 2, "Attack");
    releaseLabel_ = caption(kReleaseLabelEntry, 0, "Release");
    // The handles lie at z 6, above the overlays at z 5. Their positions aren't set here, as they
    // depend on the track; update() sets them.
    for (PWNode** handle : {&attackHandle_, &releaseHandle_}) {
        *handle = g.addNodeAtZ(6, std::string("sampler_envelope_handle"));
        (*handle)->setAlignment(4);
        (*handle)->setSize(c.getSize(kHandleEntry));
    }
    // Each overlay stays fixed at the zero point of its time; update() changes only its size.
    attackOverlay_ = g.addNodeAtZ(5, std::string("sampler_envelope_overlay"));
    attackOverlay_->setAlignment(0);
    attackOverlay_->setPosition(c.getPoint(kAttackEntry));
    releaseOverlay_ = g.addNodeAtZ(5, std::string("sampler_envelope_overlay"));
    releaseOverlay_->setAlignment(0);
    releaseOverlay_->setPosition(c.getPoint(kReleaseEntry));
}

void SamplerInstrView::observeNotices() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Handlers run on the main thread and don't get the notification itself. The tokens in
    // observers_ last as long as the view.
    const auto on = [&](const char* name, std::function<void()> handler) {
        observers_.push_back(center.observeOnMain(name, nullptr, [handler](const auto&) { handler(); }));
    };
    // update() reads its state afresh from the project, so one handler is enough for all three
    // notices.
    for (const char* name : {"trackSelected", "instrChanged", "trackInstrParamChanged"}) on(name, [this] { update(); });
    on("toggleInstrBrowser", [this] { toggleInstrBrowser(); });
    on("closeInstrBrowser", [this] { closeInstrBrowser(); });
}

// Layout

void SamplerInstrView::setFrame(const CGRect& frame) {
    // An unchanged frame needs no new layout. This return must stay above the rendering switch,
    // which is turned on again only at the end of the method.
    if (rootGroup()->frame() == frame) return;
    PWThread& thread = pixwell_.renderThread();
    // Rendering is off until everything is placed, so no frame shows a half-moved panel.
    thread.setAllowRendering(false);
    const GuiConstants& c = constants_;
    ViewTemplate::setFrame(frame);
    const double P = c.getSize(kPanelEntry).height;
    // The body keeps the proportions of its layout entry at the panel's height: an entry of 800 by
    // 200 with P = 300 becomes 1200 by 300. In a frame of 1400 by 500 its position is then (100,
    // 200).
    const CGSize body{c.getSize(kBodyEntry).width * P / c.getSize(kBodyEntry).height, P};
    groupGui_->setSize(body);
    groupGui_->setPosition({(frame.size.width - body.width) / 2, frame.size.height - P});
    bg_->setSize(body);
    display_->setPosition(c.getPoint(kDisplayPointEntry));
    editInstrBtn_->setPosition({body.width / 2, body.height});
    btnInstruments_->setSize(c.getSize(kInstrumentsEntry));
    btnInstruments_->setPosition({0.315 * body.width, P - c.getPoint(kInstrumentsEntry).y});
    btnClose_->setPosition({frame.size.width, frame.size.height});
    const double sliderY = c.getPoint(kSliderYEntry).y;
    pitchBendSlider_->setPosition({0.105 * body.width, sliderY});
    volumeSlider_->setPosition({0.895 * body.width, sliderY});
    // Uses the size of the instruments button, which must be set before this line.
    const double labelY = sliderY - 1.6 * btnInstruments_->size().height;
    pitchBendLabel_->setPosition({0.11 * body.width, labelY});
    volumeLabel_->setPosition({0.895 * body.width, labelY});
    // The value labels follow the display, so they come after it has its position.
    const double valueY = display_->position().y + 0.44 * display_->size().height;
    pitchBendValueLabel_->setPosition({0.104 * body.width, valueY});
    volumeValueLabel_->setPosition({0.892 * body.width, valueY});
    refreshValueLabels();
    // The group covers the display exactly, so graph coordinates start at the display's origin;
    // envelopePoint() relies on this.
    groupEnvelope_->setPosition(display_->frame().origin);
    groupEnvelope_->setSize(display_->size());
    btnSaveDefault_->setSize(c.getSize(kSaveDefaultEntry));
    btnSaveDefault_->setPosition({display_->position().x + c.getSize(kSaveDefaultEntry).width / 2,
                                  display_->position().y - display_->size().height / 2.47});
    thread.setAllowRendering(true);
}

void SamplerInstrView::refreshValueLabels() {
    char text[32];
    // Rounds to a whole number, so 7.6 shows as 8. Both labels read the sliders and not the model,
    // so callers set the slider first.
    std::snprintf(text, sizeof text, "%.f", double(pitchBendSlider_->value()));
    pitchBendValueLabel_->setText(text);
    volumeValueLabel_->setText(TrackTemplate::getStringForVolume(volumeSlider_->value()) + " dB");
}

// Showing

void SamplerInstrView::setVisible(bool visible) {
    // The background picture is loaded for showing and unloaded for hiding. The panel refreshes
    // once shown, since update() does nothing while it is hidden, and the closing notice is posted
    // from a background queue.
    setVisibleLoadingPictures(
        visible, requestedVisible_,
        {.loadPictures = [this](bool load) { setPictureLoaded(bg_, load); },
         .shown = [this] { update(); },
         .hidden = [] { platform::DispatchQueue::global().async([] { platform::post("samplerInstrRackClosed"); }); }});
}

// Refresh

std::shared_ptr<MidiTrack> SamplerInstrView::samplerTrack() const {
    Project& project = Project::sharedInstance();
    // No track is reported while a project loads. Otherwise the selected track counts only if its
    // instrument is a sampler instrument; callers must expect null.
    if (project.loading()) return nullptr;
    std::shared_ptr<MidiTrack> track = project.song().selectedMidiTrack();
    const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr;
    return instr && instr->isSamplerInstr() ? track : nullptr;
}

void SamplerInstrView::update() {
    if (!visible() || !rootGroup()->isReallyVisible()) return;
    const std::shared_ptr<MidiTrack> track = samplerTrack();
    if (!track) return;
    const std::shared_ptr<Instrument> instr = track->instr();
    PWThread& thread = pixwell_.renderThread();
    thread.setAllowRendering(false);
    const GuiConstants& c = constants_;
    Sampler& sampler = Sampler::sharedInstance();
    // The volume, save and rename methods work on the Sampler's instrument, so it must be the one
    // the panel shows. The comparison avoids setting the same instrument again at each refresh.
    if (sampler.instrument() != instr) sampler.setInstrument(instr);
    instrNameLabel_->setText(instr->name().value_or(""));
    // Clamped for the slider only: a range of 24 shows as 12, while the track keeps its 24.
    pitchBendSlider_->setValue(std::clamp(track->pitchbendRange(), 1.0f, 12.0f));
    volumeSlider_->setValue(instr->gain());
    refreshValueLabels();
    const CGPoint attackAt = c.getPoint(kAttackEntry), releaseAt = c.getPoint(kReleaseEntry);
    // The inverse of attackHandleTouched(). With an entry width of 90 and half of kMaxAttack, d is
    // -45: the overlay reaches left from the zero point and the handle sits at its far end.
    const double d = c.getSize(kAttackEntry).width * (double(track->attackDuration()) / -kMaxAttack);
    attackOverlay_->setSize({d, c.getSize(kAttackEntry).height});
    attackHandle_->setPosition({attackAt.x + d, attackAt.y});
    // Release is the mirror image with a positive width, so 90 and a third of kMaxRelease put the
    // handle 30 to the right of its zero point.
    const double e = c.getSize(kReleaseEntry).width * double(track->releaseDuration()) / kMaxRelease;
    releaseOverlay_->setSize({e, c.getSize(kReleaseEntry).height});
    releaseHandle_->setPosition({releaseAt.x + e, releaseAt.y});
    // Visibility is also the permission: touchBegan() saves the defaults only while this button is
    // visible.
    btnSaveDefault_->setVisible(instr->isEditable());
    thread.setAllowRendering(true);
}

// Modes and buttons

void SamplerInstrView::setEditMode(bool on) {
    // The exchange lets only a call that really changes the mode go on, so a repeated call doesn't
    // restart the fade.
    if (editMode_.exchange(on) == on) return;
    // A fade still running from the last switch is removed, or it would compete with the new one
    // and could hide the group at its end.
    groupEnvelope_->removeAnimations();
    PWAnimation fade = PWAnimation::fade(kFadeSeconds, on ? 1.0f : 0.0f, on ? 0.0f : 1.0f);
    // Entering edit mode fades the envelope from 1 to 0 and then hides it. Leaving fades from 0 to
    // 1, and the group must be made visible again because the earlier fade left it hidden.
    fade.setHideWhenFinished(on);
    groupEnvelope_->addAnimation(fade);
    if (!on) groupEnvelope_->setVisible(true);
    update();
}

void SamplerInstrView::setInstrEdited(bool edited) {
    instrEdited_.store(edited);
    // Setting the flag also asks the Sampler to save; clearing it leaves the Sampler's request as
    // it is.
    if (edited) Sampler::sharedInstance().setRequireSaving(true);
}

void SamplerInstrView::toggleInstrBrowser() {
    // touchEnded() only posts the notice and the picture changes here, on receiving it, so the
    // button also follows a toggle posted from elsewhere.
    btnInstruments_->setState(btnInstruments_->state() == 1 ? 0 : 1);
}

void SamplerInstrView::closeInstrBrowser() {
    btnInstruments_->setState(0);
}

} // namespace tonaro
