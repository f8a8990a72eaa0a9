/*
 * Creates the section's nodes once, places them from the layout table when the frame changes, and
 * fills them again from the track when a parameter or instrument notification arrives. A refresh
 * runs from update() to updateHeader() and then, for an open and visible section, to the icon,
 * buttons and sliders. Touches go the other way: a point is turned into content coordinates, the
 * control under it is found, and the value goes to the track or its synth, or a notification is
 * posted for others to act on. The section lock is held while a refresh changes the nodes.
 */
#include "View/Inspector/InspectorInstr.h"

#include <cmath>
#include <typeinfo>

#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWGeometry.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "View/Common/GuiConstants.h"
#include "View/Inspector/SectionFormat.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

constexpr uint32_t kInstrSectionEntry = 177;
constexpr uint32_t kInstrOriginEntry = 178;
constexpr uint32_t kInstrIconBgEntry = 179, kInstrIconEntry = 180;
constexpr uint32_t kInstrPrevEntry = 181, kInstrNextEntry = 182, kInstrButtonEntry = 19;
constexpr uint32_t kAttackTitleEntry = 183, kAttackValueEntry = 184, kAttackSliderEntry = 185,
                   kAttackBoardEntry = 186;
constexpr uint32_t kReleaseTitleEntry = 187, kReleaseValueEntry = 188, kReleaseSliderEntry = 189,
                   kReleaseBoardEntry = 190;
constexpr uint32_t kInstrHandleEntry = 26;
constexpr uint8_t kInstrBottomLeft = 0, kInstrBottomRight = 2, kInstrLeftCentre = 3, kInstrCentre = 4;
constexpr uint32_t kInstrProgressColor = 0x3E797B;
constexpr double kInstrPressSeconds = 0.2;
constexpr double kInstrButtonTouchScale = 1.3;

// A null instrument counts as inside the app. A true result turns off the step buttons, empties
// the sliders' texts and blocks slider touches.
bool instrIsOutsideApp(const Instrument* instr) {
    return instr && (instr->type() == Instrument::kInterApp || instr->type() == Instrument::kAudioUnit);
}

} // namespace

InspectorInstr::InspectorInstr(PWNodeGroup* parent, uint16_t z)
    : InspectorInstr(Pixwell::sharedInstance(), parent, z) {}

InspectorInstr::InspectorInstr(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : InspectorSectionTemplate(pixwell, parent, z) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    PWNodeGroup& g = *groupContent();
    iconBg_ = g.addNodeAtZ(2, std::string("frame_icon_big"));
    iconBg_->setAutoSetSize(false);
    iconBg_->setAlignment(kInstrCentre);
    icon_ = g.addNodeWithoutTextureAtZ(3);
    icon_->setAutoSetSize(false);
    icon_->setAlignment(kInstrCentre);
    // The pictures stand in state order: index 0 is kBtnNormal, 1 kBtnPressed and 2 kBtnDisabled.
    // Another order would show the wrong look for setState().
    btnPrev_ = g.addNodeAtZ(2, std::vector<std::string>{"btn_minus_0", "btn_minus_1", "btn_minus_2"});
    btnNext_ = g.addNodeAtZ(2, std::vector<std::string>{"btn_plus_0", "btn_plus_1", "btn_plus_2"});
    for (PWNode* button : {btnPrev_, btnNext_}) {
        button->setAutoSetSize(false);
        button->setAlignment(kInstrBottomLeft);
        button->setSize(gc.getSize(kInstrButtonEntry));
    }
    attackTitle_ = makeLabel(kInstrBottomLeft, PWLabel::kLeft);
    attackTitle_->setText(platform::L("Attack"));
    attackValue_ = makeLabel(kInstrBottomRight, PWLabel::kRight);
    // Attack may be 0 and uses the square scale; release starts at kMinRelease, 0.01, on a linear
    // one. The release maximum given below is only a start: update() sets it again for sample
    // instruments.
    attackSlider_ = makeSlider(0, kMaxAttack, PWSlider::kSquare);
    releaseTitle_ = makeLabel(kInstrBottomLeft, PWLabel::kLeft);
    releaseTitle_->setText(platform::L("Release"));
    releaseValue_ = makeLabel(kInstrBottomRight, PWLabel::kRight);
    releaseSlider_ = makeSlider(kMinRelease, kMaxRelease, PWSlider::kLinear);
    // Half the header is taken off the table's height: an entry of 200 and a header of 50 give 200
    // - 25 = 175. setFrame() reads the result, so it must be set before the first layout.
    setContentHeight(gc.getSize(kInstrSectionEntry).height - std::rint(headerHeight() * 0.5));
    setHeaderIcon("icon_instr");
    // Loaded here, on the thread that makes the section: refreshes come on any thread, and a
    // picture loaded from one of those waits for the main thread.
    noneIcon_ = pixwell.textureManager().addTextureNamed("instr_icon_none");
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const char* name : {"synthelleParamChanged", "trackInstrParamChanged", "instrChanged"})
        observers_.push_back(
            center.observeOnMain(name, nullptr, [this](const platform::Notification&) { update(); }));
}

InspectorInstr::~InspectorInstr() {
    // The observer blocks capture this, so their tokens go before the members those blocks would
    // use.
    observers_.clear();
}

PWLabel* InspectorInstr::makeLabel(uint8_t alignment, int32_t textAlignment) {
    PWLabel* label = groupContent()->addLabelAtZ(2, GuiConstants::sharedInstance().fontSmall());
    label->setAlignment(alignment);
    label->setTextAlignment(textAlignment);
    label->setColor(PWColor::colorWithHex(0xFFFFFF));
    return label;
}

PWSlider* InspectorInstr::makeSlider(float minValue, float maxValue, uint8_t scaleType) {
    PWTextureManager& textures = pixwell_.textureManager();
    PWSlider* slider = groupContent()->addSliderAtZ(2);
    slider->setAlignment(kInstrLeftCentre);
    slider->setIsVertical(false);
    slider->addBoard(textures.addTextureNamed("slider_horizontal_bg_1"), textures.addTextureNamed("slider_handle"));
    slider->setHandleVisible(true);
    slider->setHandleSize(GuiConstants::sharedInstance().getSize(kInstrHandleEntry));
    slider->setProgressBarVisible(true);
    slider->setProgressBarStartsAtZero(false);
    slider->setProgressBarTexture(textures.blankTexture());
    slider->setProgressBarColor(PWColor::colorWithHex(kInstrProgressColor));
    slider->setMinValue(minValue);
    slider->setMaxValue(maxValue);
    slider->setScaleType(scaleType);
    return slider;
}

void InspectorInstr::setFrame(const platform::CGRect& frame) {
    if (rootGroup()->frame() == frame) return;
    InspectorSectionTemplate::setFrame(frame);
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const platform::CGPoint o = gc.getPoint(kInstrOriginEntry);
    // Width between equal side margins: a group 300 wide with o.x = 10 gives 280, and the icon's
    // centre then falls at 10 + 140 = 150, the middle of the group.
    const double w = groupContent()->size().width - 2 * o.x;
    // Base height for the icon and the step buttons, measured from the top: content 175, header 50
    // and o.y 10 give 175 - 25 - 10 = 140, to which each entry's y is added. Labels and sliders
    // count up from o.y instead.
    const double g = contentHeight() - headerHeight() * 0.5 - o.y;
    const platform::CGPoint iconAt{std::rint(o.x + w * 0.5), gc.getPoint(kInstrIconBgEntry).y + g};
    iconBg_->setPosition(iconAt);
    iconBg_->setSize(gc.getSize(kInstrIconBgEntry));
    icon_->setPosition(iconAt);
    icon_->setSize(gc.getSize(kInstrIconEntry));
    btnPrev_->setPosition({gc.getPoint(kInstrPrevEntry).x + o.x, gc.getPoint(kInstrPrevEntry).y + g});
    btnNext_->setPosition({gc.getPoint(kInstrNextEntry).x + o.x, gc.getPoint(kInstrNextEntry).y + g});
    // The shift is w for the two value labels, which are aligned by their bottom right corner and
    // so hang from the right margin; titles and sliders pass 0.
    const auto place = [&](PWNode& node, uint32_t entry, double shift) {
        node.setPosition({o.x + gc.getPoint(entry).x + shift, o.y + gc.getPoint(entry).y});
        node.setSize(gc.getSize(entry));
    };
    place(*attackTitle_, kAttackTitleEntry, 0);
    place(*attackValue_, kAttackValueEntry, w);
    place(*attackSlider_, kAttackSliderEntry, 0);
    attackSlider_->setBoardSize(gc.getSize(kAttackBoardEntry));
    place(*releaseTitle_, kReleaseTitleEntry, 0);
    place(*releaseValue_, kReleaseValueEntry, w);
    place(*releaseSlider_, kReleaseSliderEntry, 0);
    releaseSlider_->setBoardSize(gc.getSize(kReleaseBoardEntry));
}

std::shared_ptr<MidiTrack> InspectorInstr::midiTrack() const {
    return std::dynamic_pointer_cast<MidiTrack>(track());
}

// typeid compares the exact dynamic type, so a class derived from Synthelle gives null, unlike
// with a dynamic_cast; the equal type is what makes the static_cast valid. The result is a plain
// pointer reached through the instrument, so callers keep their instr while they use it.
Synthelle* InspectorInstr::builtInSynth(const Instrument* instr) {
    if (!instr || !instr->synth()) return nullptr;
    SNSynthTemplate& synth = *instr->synth();
    return typeid(synth) == typeid(Synthelle) ? static_cast<Synthelle*>(&synth) : nullptr;
}

// Takes the section lock itself and lets it go on return; update() calls it before locking for the
// content.
void InspectorInstr::updateHeader() {
    std::lock_guard guard(sectionLock());
    const auto t = midiTrack();
    if (!t) return;
    const auto instr = t->instr();
    headerLabel()->setText(instr ? instr->name().value_or("") : platform::L("No Instrument"));
    headerCoverRight()->setVisible(instr != nullptr);
}

// The track's own icon wins, then the library's picture for the instrument, then noneIcon_.
std::shared_ptr<PWTexture> InspectorInstr::iconTexture(const MidiTrack& t, const Instrument* instr) {
    std::shared_ptr<PWTexture> texture = t.icon();
    if (!texture && instr) texture = InstrLibrary::sharedInstance().getIconOfInstr(instr);
    return texture ? texture : noneIcon_;
}

// A state of 0 or more means the node already has a texture with this path, so repeated refreshes
// leave it alone. Otherwise the old textures go first and the new one stands by itself. update()
// calls this with the section lock held.
void InspectorInstr::updateIcon(const std::shared_ptr<PWTexture>& texture) {
    if (!texture || icon_->getStateOfTextureWithPath(texture->filepath()) >= 0) return;
    icon_->removeAllTextures();
    icon_->addTexture(texture);
}

void InspectorInstr::update() {
    const auto t = midiTrack();
    if (!t) return;
    updateHeader();
    // A closed or hidden section stops after the header; its icon and sliders keep their old
    // values until an update() finds it open and visible.
    if (!extended() || !visible()) return;
    const auto instr = t->instr();
    // Loading a picture may wait for the main thread: it is found before the lock is taken, or
    // the main thread, waiting for the lock, and this thread would wait for each other.
    const std::shared_ptr<PWTexture> icon = iconTexture(*t, instr.get());
    std::lock_guard guard(sectionLock());
    const bool stepping = instr && !instrIsOutsideApp(instr.get());
    btnPrev_->setState(stepping ? kBtnNormal : kBtnDisabled);
    btnNext_->setState(stepping ? kBtnNormal : kBtnDisabled);
    updateIcon(icon);
    // A track without an instrument is treated as a sampler, so its own attack and release times
    // are still shown.
    const int32_t type = instr ? instr->type() : Instrument::kSampler;
    if (type == Instrument::kSampler || type == Instrument::kDrumSampler) {
        // The range comes before the value because one slider serves both ranges: a release of 6 s
        // lies beyond kMaxRelease, 3, but within kMaxSamplerRelease, 10.
        releaseSlider_->setMaxValue(instr && instr->isSamplerInstr() ? kMaxSamplerRelease : kMaxRelease);
        attackSlider_->setValue(t->attackDuration());
        releaseSlider_->setValue(t->releaseDuration());
        attackValue_->setText(sectionFormat("%.2fs", double(t->attackDuration())));
        releaseValue_->setText(sectionFormat("%.2fs", double(t->releaseDuration())));
    } else if (instrIsOutsideApp(instr.get())) {
        attackSlider_->setValue(0);
        releaseSlider_->setValue(0);
        attackValue_->setText("");
        releaseValue_->setText("");
    } else if (Synthelle* synth = builtInSynth(instr.get())) {
        // The normalised parameter is stretched to the slider's scale: 0.5 becomes 0.5 × 3 = 1.5.
        // The text is the synth's own wording of the value, not the slider's number.
        attackSlider_->setValue(float(synth->getParameter(kSynthAttackParam)) * kSynthSliderFactor);
        attackValue_->setText(sectionFormat("%sms", synth->getParameterValueString(kSynthAttackParam).c_str()));
        releaseSlider_->setValue(float(synth->getParameter(kSynthReleaseParam)) * kSynthSliderFactor);
        releaseValue_->setText(sectionFormat("%sms", synth->getParameterValueString(kSynthReleaseParam).c_str()));
    }
}

// Shared path of both sliders. The frozen, outside-instrument and rebuild checks come before
// slider.touchedAt(), so in those cases the handle stays where it was.
bool InspectorInstr::sliderTouchedAt(PWSlider& slider, platform::CGPoint point, bool attack) {
    const auto t = midiTrack();
    if (!t || t->frozenByTrack()) return false;
    const auto instr = t->instr();
    if (instrIsOutsideApp(instr.get()) || sliderTouch_.refused(actions().editRefusal())) return false;
    slider.touchedAt(point);
    // A missing instrument, and any type but kSynth that gets this far, takes the slider's value
    // unchanged as the track's own time in seconds.
    if (!instr || instr->type() != Instrument::kSynth) {
        if (attack)
            t->setAttackDuration(slider.value());
        else
            t->setReleaseDuration(slider.value());
        return true;
    }
    if (!builtInSynth(instr.get())) return false;
    // Undoes the factor used in update(): a slider at 1.5 writes 1.5 / 3 = 0.5.
    TrackMediator::setTrackNumberSynthelleParamValueWriteOnlyIfChanged(
        t->trackNumber(), attack ? kSynthAttackParam : kSynthReleaseParam, slider.value() / kSynthSliderFactor,
        true, true);
    return true;
}

bool InspectorInstr::attackSliderTouchedAt(platform::CGPoint point) {
    return sliderTouchedAt(*attackSlider_, point, true);
}

bool InspectorInstr::releaseSliderTouchedAt(platform::CGPoint point) {
    return sliderTouchedAt(*releaseSlider_, point, false);
}

void InspectorInstr::iconTouched() {
    const auto t = midiTrack();
    if (!t || t->frozenByTrack()) return;
    const auto instr = t->instr();
    // Only an inter-app instrument whose node has an audio unit opens its app. The rest, hosted
    // units and a missing instrument included, fall through to the rack.
    if (instr && instr->type() == Instrument::kInterApp && instr->interAppNode() &&
        instr->interAppNode()->audioUnit()) {
        instr->interAppNode()->openApp();
        return;
    }
    platform::post("toggleInstrRack");
}

// Shows the press for 0.2 s and posts; the step itself is left to whoever observes the
// notification. A frozen track gets neither.
void InspectorInstr::prevBtnTouched() {
    const auto t = track();
    if (!t || t->frozenByTrack()) return;
    btnPrev_->overrideState(kBtnPressed, kInstrPressSeconds);
    platform::post("prevInstr");
}

void InspectorInstr::nextBtnTouched() {
    const auto t = track();
    if (!t || t->frozenByTrack()) return;
    btnNext_->overrideState(kBtnPressed, kInstrPressSeconds);
    platform::post("nextInstr");
}

platform::CGPoint InspectorInstr::toContent(platform::CGPoint local) const {
    const platform::CGPoint o = groupContent()->frame().origin;
    return {local.x - o.x, local.y - o.y};
}

bool InspectorInstr::sliderHolds(PWSlider& slider, platform::CGPoint contentPoint) const {
    return platform::CGRectContainsPoint(slider.getFrameIncludingHandle(), contentPoint);
}

void InspectorInstr::touchBegan(const PWTouch& touch) {
    sliderTouch_.begin(actions().editRefusal());
    InspectorSectionTemplate::touchBegan(touch);
}

void InspectorInstr::touchMoved(const PWTouch& touch) {
    if (!extended() || !touch.movedX()) return;
    const auto [pl, ql] = localPoints(touch);
    const platform::CGPoint p = toContent(pl), q = toContent(ql);
    // q chooses the slider and p gives the value, so p may lie outside the slider that q holds.
    if (sliderHolds(*attackSlider_, q))
        attackSliderTouchedAt(p);
    else if (sliderHolds(*releaseSlider_, q))
        releaseSliderTouchedAt(p);
    else
        return;
    setTouchMovesControl(true);
}

void InspectorInstr::touchEnded(const PWTouch& touch) {
    // Only a tap acts here: an ample move on either axis skips straight to the removal of the
    // touch id.
    if (!touch.movedAmplyX() && !touch.movedAmplyY()) {
        const auto [pl, ql] = localPoints(touch);
        if (headerContains(pl, ql)) {
            setExtended(!extended());
        } else if (extended()) {
            const platform::CGPoint p = toContent(pl), q = toContent(ql);
            // A disabled button counts as not hit, so the touch goes on to the later tests. The
            // enlarged areas may reach over neighbours; the icon is tested before them and wins
            // where they overlap.
            const auto buttonHit = [&](PWNode& button) {
                const platform::CGRect area = CGRectUpsize(button.frame(), kInstrButtonTouchScale);
                return platform::CGRectContainsPoint(area, p) && button.state() != kBtnDisabled;
            };
            if (platform::CGRectContainsPoint(iconBg_->frame(), p)) {
                iconTouched();
            } else if (buttonHit(*btnPrev_)) {
                prevBtnTouched();
            } else if (buttonHit(*btnNext_)) {
                nextBtnTouched();
            } else if (sliderHolds(*attackSlider_, q)) {
                // The result decides the save: a tap that was refused, or that wrote nothing,
                // starts none.
                if (attackSliderTouchedAt(p)) actions().saveInBackground();
            } else if (sliderHolds(*releaseSlider_, q)) {
                if (releaseSliderTouchedAt(p)) actions().saveInBackground();
            }
        }
    }
    removeTouchId(touch.touchId());
}

} // namespace tonaro
