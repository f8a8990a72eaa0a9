/*
 * Turns the inserts section into one slot with a level slider per send bus, for the selected
 * track. update() reads the shared buses and the track's feed to each, then draws every slot
 * through showSend() or showEmptySend(); the slider state set there later decides whether a touch
 * may move that slider. Touches are converted to content group coordinates and end in the power,
 * edit, slot or slider handlers, which change the model. The section lock keeps refreshes and
 * slider writes apart, and levelTouchRefused_ carries a refusal from the start of a slider touch
 * to its end.
 */
#include "View/Inspector/InspectorSends.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "Model/Audio/AudioController.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Project/Project.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWGeometry.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNBusFeed.h"
#include "Sonnery/Effects/SNEffectIAA.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "View/Common/GuiConstants.h"
#include "View/Inspector/RenderPause.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

constexpr uint32_t kSendsHeaderEntry = 161;
constexpr uint32_t kSendsSectionEntry = 192;
constexpr uint32_t kSendSliderEntry = 193, kSendBoardEntry = 194, kSendHandleEntry = 27;
constexpr uint32_t kSendSlotEntry = 204;
constexpr uint32_t kSendNameEntry = 205, kSendEmptyEntry = 206, kSendPowerEntry = 207, kSendEditEntry = 208;
constexpr uint32_t kSendLineEntry = 203;
constexpr uint8_t kSendLeftCentre = 3;
// Index 0 tints an empty or unlit slot, index 1 a lit one.
constexpr uint32_t kSendSlotColors[2] = {0xFFFFFF, 0xAAAAAA};
constexpr float kSendDimmedAlpha = 0.5f;
// Widens the power button's touch area beyond its drawn frame; tapSlot() is its only user.
constexpr double kSendPowerTouchScale = 1.3;
constexpr uint16_t kSendEditLit = 0, kSendEditOff = 2;
constexpr uint16_t kSliderOff = 0, kSliderOn = 1;
// Slider handling treats any phase other than these two as a move.
constexpr int64_t kSendPhaseBegan = 0, kSendPhaseEnded = 3;

bool sendsBothIn(const platform::CGRect& r, platform::CGPoint a, platform::CGPoint b) {
    return platform::CGRectContainsPoint(r, a) && platform::CGRectContainsPoint(r, b);
}

} // namespace

InspectorSends::InspectorSends(PWNodeGroup* parent, uint16_t z) : InspectorSends(Pixwell::sharedInstance(), parent, z) {}

// The base constructor has already made nodes for kSlotCapacity slots and a swap button. This one
// drops what sends don't use, dresses the first kSendSlots slots anew and adds the sliders.
InspectorSends::InspectorSends(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : InspectorInserts(pixwell, parent, z), sliderColorOff_(PWColor::colorWithHex(kSliderColorOff)),
      sliderColorOn_(PWColor::colorWithHex(kSliderColorOn)) {
    for (size_t i = 0; i < sendSlotColor_.size(); ++i)
        sendSlotColor_[i] = PWColor::colorWithHex(kSendSlotColors[i]);
    removeSwapButton();
    for (uint8_t slot = kSendSlots; slot < kSlotCapacity; ++slot)
        removeSlotNodes(slot);
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const auto sendSlot = pixwell.textureManager().addTextureNamed("inspector_fxslot_send_0");
    for (uint8_t i = 0; i < kSendSlots; ++i) {
        slotBg(i)->removeAllTextures();
        slotBg(i)->addTexture(sendSlot);
        slotBg(i)->setSize(gc.getSize(kSendSlotEntry));
        slotBg(i)->setColor(sendSlotColor_[0]);
    }
    buildSliders();
    // The section entry's height counts half a header, which the content area must not include: an
    // entry of 300 with a header of 40 gives a content height of 280.
    setContentHeight(gc.getSize(kSendsSectionEntry).height - std::rint(gc.getSize(kSendsHeaderEntry).height * 0.5));
    headerIcon()->removeAllTextures();
    setHeaderIcon("icon_sends");
    headerLabel()->setText(platform::L("Send Effects"));
    // Registered last, because update() writes to the sliders and reads the content height set
    // above.
    levelObserver_ = platform::NotificationCenter::defaultCenter().observeOnMain(
        "trackSendLevelChanged", nullptr, [this](const platform::Notification&) { update(); });
}

// The level notice's callback holds a bare this, so its token is released here, before the members
// it would reach are destroyed.
InspectorSends::~InspectorSends() {
    stopObservingEffects();
    levelObserver_.reset();
}

void InspectorSends::buildSliders() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    PWTextureManager& textures = pixwell_.textureManager();
    for (uint8_t i = 0; i < kSendSlots; ++i) {
        PWSlider* slider = groupContent()->addSliderAtZ(2);
        slider->setAlignment(kSendLeftCentre);
        slider->setIsVertical(false);
        // The boards are added in the order of the slider states, kSliderOff first and kSliderOn
        // second.
        slider->addBoard(textures.addTextureNamed("slider_horizontal_bg_0"), nullptr);
        slider->addBoard(textures.addTextureNamed("slider_horizontal_bg_1"), nullptr);
        slider->setSize(gc.getSize(kSendSliderEntry));
        slider->setBoardSize(gc.getSize(kSendBoardEntry));
        slider->setHandleVisible(false);
        // The undrawn handle still gets a size: sliderHolding() tests touches against the frame
        // including the handle.
        slider->setHandleSize(gc.getSize(kSendHandleEntry));
        slider->setProgressBarVisible(true);
        slider->setProgressBarStartsAtZero(false);
        slider->setProgressBarTexture(textures.blankTexture());
        slider->setProgressBarColor(sliderColorOff_);
        // With a linear range of 0 to 1 the slider's value is the send level itself, so showSend()
        // and writeLevel() pass it on without converting.
        slider->setMinValue(0);
        slider->setMaxValue(1);
        slider->setScaleType(PWSlider::kLinear);
        levelSlider_[i] = slider;
    }
}

std::shared_ptr<SNBus> InspectorSends::getBusForSlot(uint8_t slot) const {
    return AudioController::sharedInstance().getSendBus(slot);
}

// Looks on the selected track's own bus for the feed whose output is the given send bus. The
// caller gets a plain pointer and doesn't own the feed.
SNBusFeed* InspectorSends::sendFeed(const std::shared_ptr<SNBus>& sendBus) const {
    const auto own = trackBus();
    return own && sendBus ? own->getBusFeedOfOutput(sendBus.get()) : nullptr;
}

// Places the slots from the top down; y grows upwards, so v is lowered by a slot height and a gap
// each round. With a content height of 300, a header of 40, slots of 60 and a gap of 5, v starts
// at 280 and the slots land at 215, 150 and 85. The other nodes of a slot hang from its upper
// edge, top.
void InspectorSends::autoLayout() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const platform::CGRect r = gc.getRect(kSendSlotEntry);
    const double w = r.size.width, h = r.size.height, lineHeight = gc.getSize(kSendLineEntry).height;
    double v = std::rint(contentHeight() - headerHeight() * 0.5);
    for (uint8_t i = 0; i < kSendSlots; ++i) {
        v -= h + r.origin.y;
        slotBg(i)->setPosition({r.origin.x, v});
        const double top = v + h;
        btnPower(i)->setPosition({gc.getPoint(kSendPowerEntry).x + r.origin.x, gc.getPoint(kSendPowerEntry).y + top});
        // Placed before the name and the icon, which both read this button's frame further down.
        btnEdit(i)->setPosition(
            {gc.getPoint(kSendEditEntry).x + r.origin.x + w, gc.getPoint(kSendEditEntry).y + top});
        PWLabel& name = *nameLabel(i);
        const double fontSize = name.font() ? name.font()->size() : 0;
        double y = top;
        // Each line after the first lowers the name by 0.4 of the font size: three lines in a 10
        // point font move it down by 8.
        if (name.multiline() && name.multilineCount() > 1) y -= 0.4 * fontSize * (name.multilineCount() - 1);
        const platform::CGPoint p{gc.getPoint(kSendNameEntry).x + r.origin.x, gc.getPoint(kSendNameEntry).y + y};
        name.setPosition(p);
        // As high as its text: a label draws its text from the top of its frame.
        name.setSize({std::max(0.0, btnEdit(i)->frame().origin.x - p.x), textFrameHeight(name)});
        emptyLabel(i)->setPosition(
            {gc.getPoint(kSendEmptyEntry).x + r.origin.x + std::rint(w * 0.5), gc.getPoint(kSendEmptyEntry).y + top});
        // One line high: a label draws its text at the top of its frame.
        const double hintSize = emptyLabel(i)->font() ? emptyLabel(i)->font()->size() : lineHeight;
        emptyLabel(i)->setSize({w, hintSize});
        levelSlider_[i]->setPosition(
            {gc.getPoint(kSendSliderEntry).x + r.origin.x, gc.getPoint(kSendSliderEntry).y + top});
        // Icon and spinner share the centre of the edit button, so they take its place on the
        // slot.
        const platform::CGRect edit = btnEdit(i)->frame();
        icon(i)->setSize({lineHeight, lineHeight});
        icon(i)->setPosition({edit.origin.x + edit.size.width * 0.5, edit.origin.y + edit.size.height * 0.5});
        spinner(i)->setSize(btnEdit(i)->size());
        spinner(i)->setPosition(icon(i)->position());
    }
}

// Drawing is paused before the section lock is taken. The lock then covers the whole pass over the
// slots, so that a slider touch can't fall between reading a feed's level and showing it.
void InspectorSends::update() {
    if (!visible()) return;
    RenderPause pause(pixwell_.renderThread());
    autoLayout();
    {
        std::lock_guard guard(sectionLock());
        const bool frozen = trackFrozen();
        bool anyOn = false;
        // The slots must be refreshed in ascending order, since showEmptySend() looks at the power
        // button of the slot before.
        for (uint8_t j = 0; j < kSendSlots; ++j) {
            const auto bus = getBusForSlot(j);
            // A bus without an effect counts as an empty slot, even if the track has a feed to it.
            SNBusFeed* feed = bus && bus->getEffectCount() > 0 ? sendFeed(bus) : nullptr;
            if (feed)
                anyOn |= showSend(j, bus, *feed, frozen);
            else
                showEmptySend(j);
        }
        // The marker follows the sends that are switched on, not those drawn lit, so it stays
        // visible on a frozen track.
        headerCoverRight()->setVisible(anyOn);
    }
    // The first layout used the old names. A name's line count and text height may have changed
    // since, and both enter its position and size.
    autoLayout();
}

// Separates two things: `on` is the stored switch and is returned, `lit` also needs a track that
// isn't frozen and controls the look. A send that is on in a frozen track is drawn dimmed, with
// its slider in the off state, yet still answers true.
bool InspectorSends::showSend(uint8_t j, const std::shared_ptr<SNBus>& bus, const SNBusFeed& feed, bool frozen) {
    const auto effect = bus->getEffectAtIndex(0);
    const bool hasUI = EffectMediator::hasEffectUI(effect.get());
    const bool on = feed.enabled.load();
    const bool lit = on && !frozen;
    slotBg(j)->setColor(sendSlotColor_[lit ? 1 : 0]);
    btnPower(j)->setVisible(true);
    btnPower(j)->setState(lit ? 1 : 0);
    PWLabel& name = *nameLabel(j);
    fitEffectName(name, effect ? EffectMediator::getNameOfEffect(*effect) : std::string(), hasUI);
    name.setAlpha(lit ? 1.0f : kSendDimmedAlpha);
    name.setVisible(true);
    emptyLabel(j)->setVisible(false);
    btnEdit(j)->setVisible(hasUI);
    btnEdit(j)->setState(lit ? kSendEditLit : kSendEditOff);
    updateIcon(j, effect);
    PWSlider& slider = *levelSlider_[j];
    slider.setValue(feed.level.load());
    // More than looks: sliderHolding() and levelSliderTouchedAt() ignore a slider that isn't in
    // the on state.
    slider.setState(lit ? kSliderOn : kSliderOff);
    slider.setProgressBarColor(lit ? sliderColorOn_ : sliderColorOff_);
    return on;
}

// Hides the slot's controls and puts its slider at 0 in the off state, so touches there no longer
// reach the slider and fall through to the slot itself.
void InspectorSends::showEmptySend(uint8_t j) {
    slotBg(j)->setColor(sendSlotColor_[0]);
    btnPower(j)->setVisible(false);
    btnEdit(j)->setVisible(false);
    PWSlider& slider = *levelSlider_[j];
    slider.setValue(0);
    slider.setState(kSliderOff);
    slider.setProgressBarColor(sliderColorOff_);
    nameLabel(j)->setVisible(false);
    nameLabel(j)->setText("");
    // The hint shows in the first empty slot only.
    emptyLabel(j)->setVisible(j == 0 || btnPower(j - 1)->visible());
    icon(j)->setVisible(false);
    hideSpinner(j);
}

// Send buses are shared by all tracks, so the slots are searched for the node and the bus argument
// isn't needed. More than one slot may match.
void InspectorSends::interAppNodeConnecting(const std::shared_ptr<SNInterAppNode>& node, bool connecting,
                                            const std::shared_ptr<SNBus>&) {
    if (!node) return;
    for (uint8_t i = 0; i < kSendSlots; ++i) {
        const auto effect = AudioController::sharedInstance().getSendEffect(i);
        if (!effect) continue;
        // The reference gives typeid the effect's dynamic type. Only an exact SNEffectIAA passes,
        // which is what allows the static cast behind the || to read node().
        const SNEffectTemplate& kind = *effect;
        if (typeid(kind) != typeid(SNEffectIAA) || std::static_pointer_cast<SNEffectIAA>(effect)->node() != node)
            continue;
        if (connecting)
            showSpinner(i);
        else
            hideSpinner(i);
    }
}

// Without a bus the button acts like a tap on the slot. Otherwise the send is toggled, saved as an
// undo step and redrawn, in that order. TrackMediator counts sends from 1, so slot 0 is passed as
// 1.
void InspectorSends::powerBtnTouched(uint8_t s) {
    if (actions().refusedWhileRebuilding()) return;
    const auto bus = getBusForSlot(s);
    if (!bus) {
        effectSlotTouched(s);
        return;
    }
    const uint16_t n = trackNumber();
    const bool on = TrackMediator::isTrack(n, s + 1u);
    TrackMediator::setTrackNumberSendBusEnabled(n, s + 1u, !on);
    // Only switching on touches the effect. It sits on a bus that other tracks share, so switching
    // this track's send off leaves it running for them.
    if (!on && bus->getEffectCount() > 0) EffectMediator::setEffect(bus->getEffectAtIndex(0).get(), true);
    actions().save(kUndoEffectToggled, n);
    update();
}

void InspectorSends::effectSlotTouched(uint8_t s) {
    if (actions().refusedWhileRebuilding()) return;
    AudioController& controller = AudioController::sharedInstance();
    // Read before a bus is added, so that n is also the index a new bus will have.
    const uint16_t n = controller.getSendBusCount();
    std::shared_ptr<SNBus> bus;
    uint8_t slot = s;
    if (s < n) {
        bus = controller.getSendBus(s);
    } else {
        bus = controller.addSendBus();
        if (!bus) return;
        // Creates the tracks' feeds, switched off. It has to come before sendFeed(), which finds
        // nothing until the selected track has its feed to the new bus.
        SongTrackList(Project::sharedInstance().song()).addSendBusForAllTracks(bus, kNewSendLevel, false);
        if (SNBusFeed* feed = sendFeed(bus)) feed->enabled.store(true);
        // A new bus takes the next free index whichever empty slot was tapped: with one bus, a tap
        // on slot 2 opens the chooser for slot 1.
        slot = uint8_t(std::min<uint16_t>(n, s));
    }
    // Reverbs and delays that are wet by default start fully wet on a send.
    if (bus) showEffectSelectionPopupForBus(bus, slot, true, true);
}

// Works one way only: a send already on is left alone, without a refresh. A feed that isn't null
// implies a bus that isn't null, so the bus needs no test of its own. No undo step is saved here.
void InspectorSends::enableEffectSlot(uint8_t s) {
    const auto bus = getBusForSlot(s);
    SNBusFeed* feed = sendFeed(bus);
    if (!feed || feed->enabled.load()) return;
    feed->enabled.store(true);
    if (bus->getEffectCount() > 0) EffectMediator::setEffect(bus->getEffectAtIndex(0).get(), true);
    update();
}

// Writes whatever the slider shows at this moment, so callers move the slider first when they want
// the new level. Sends are counted from 1 here too.
void InspectorSends::writeLevel(uint8_t i, bool onlyIfChanged) {
    TrackMediator::setTrackNumberSendNumberLevelWriteOnlyIfChanged(trackNumber(), i + 1u, levelSlider_[i]->value(),
                                                                    true, onlyIfChanged);
}

void InspectorSends::levelSliderTouchedAt(uint8_t i, platform::CGPoint p, int64_t phase) {
    // Told outside the section's lock.
    if (phase == kSendPhaseBegan) levelTouchRefused_ = actions().refusedWhileRebuilding();
    if (levelTouchRefused_) return;
    // A refresh from a level notice, run on another thread, sets the slider back to the stored level:
    // between a touch's move and its write that would drop the move.
    std::lock_guard guard(sectionLock());
    // The index is tested before it is used. The state is read under the lock, as a refresh may
    // have switched the slider off since the touch was matched to it.
    if (i >= kSendSlots || levelSlider_[i]->state() != kSliderOn) return;
    PWSlider& slider = *levelSlider_[i];
    if (phase == kSendPhaseBegan) {
        // Writes the level as it stood, changed or not, before the slider jumps to the finger; the
        // second write then adds the new level only if it differs.
        writeLevel(i, false);
        slider.touchedAt(p);
        writeLevel(i, true);
    } else if (phase == kSendPhaseEnded) {
        // The end doesn't move the slider, it confirms the last level and closes the automation
        // touch. Slot 2 uses automation type 4 + 2 = 6.
        writeLevel(i, false);
        TrackMediator::touchEndedForAutomationType(kFirstSendLevelType + i, trackNumber());
    } else {
        slider.touchedAt(p);
        writeLevel(i, true);
    }
}

platform::CGPoint InspectorSends::toContent(platform::CGPoint local) const {
    const platform::CGPoint o = groupContent()->frame().origin;
    return {local.x - o.x, local.y - o.y};
}

int InspectorSends::sliderHolding(platform::CGPoint point) const {
    for (uint8_t i = 0; i < kSendSlots; ++i)
        if (levelSlider_[i]->state() == kSliderOn &&
            platform::CGRectContainsPoint(levelSlider_[i]->getFrameIncludingHandle(), point))
            return i;
    return -1;
}

// The base class goes first, even for a closed section. A touch on an active slider sets the level
// at once and keeps the inspector from scrolling.
void InspectorSends::touchBegan(const PWTouch& touch) {
    InspectorSectionTemplate::touchBegan(touch);
    if (!extended()) return;
    const platform::CGPoint p = toContent(localPoints(touch).first);
    if (const int i = sliderHolding(p); i >= 0) {
        levelSliderTouchedAt(uint8_t(i), p, touch.phase());
        setTouchMovesControl(true);
    }
}

void InspectorSends::touchMoved(const PWTouch& touch) {
    if (!extended() || !touch.movedX()) return;
    const auto [pl, ql] = localPoints(touch);
    // The slider is chosen by the point where the touch started, the level by where it is now, so
    // a drag goes on when the finger slips off the slider.
    if (const int i = sliderHolding(toContent(ql)); i >= 0) {
        levelSliderTouchedAt(uint8_t(i), toContent(pl), touch.phase());
        setTouchMovesControl(true);
    }
}

// Tests each slot's controls before its background, which would otherwise take their taps. Hidden
// buttons are skipped, so a tap anywhere in an empty slot reaches effectSlotTouched(). Answers
// whether something took the tap.
bool InspectorSends::tapSlot(platform::CGPoint p, platform::CGPoint q, int64_t phase) {
    for (uint8_t i = 0; i < kSendSlots; ++i) {
        if (btnPower(i)->visible() && sendsBothIn(CGRectUpsize(btnPower(i)->frame(), kSendPowerTouchScale), p, q)) {
            powerBtnTouched(i);
            return true;
        }
        if (btnEdit(i)->visible() && sendsBothIn(btnEdit(i)->frame(), p, q)) {
            editBtnTouched(i);
            return true;
        }
        // The start point alone decides here, as in touchMoved(). Nothing is saved when the touch
        // was refused at its start.
        if (sliderHolding(q) == i) {
            levelSliderTouchedAt(i, p, phase);
            if (!levelTouchRefused_) actions().save(kUndoSendLevel, trackNumber());
            return true;
        }
        if (sendsBothIn(slotBg(i)->frame(), p, q)) {
            effectSlotTouched(i);
            return true;
        }
    }
    return false;
}

void InspectorSends::touchEnded(const PWTouch& touch) {
    const auto [pl, ql] = localPoints(touch);
    const platform::CGPoint p = toContent(pl), q = toContent(ql);
    // The moves have already written the level, so the end of a drag only closes the automation
    // touch and saves one undo step for the whole drag.
    if (touch.movedAmplyX() || touch.movedAmplyY()) {
        if (extended() && !trackFrozen() && !levelTouchRefused_) {
            if (const int i = sliderHolding(q); i >= 0) {
                TrackMediator::touchEndedForAutomationType(kFirstSendLevelType + uint32_t(i), trackNumber());
                actions().save(kUndoSendLevel, trackNumber());
            }
        }
    } else if (headerContains(pl, ql)) {
        // The header still folds a frozen track's section; only its slots ignore taps.
        setExtended(!extended());
    } else if (extended() && !trackFrozen()) {
        tapSlot(p, q, touch.phase());
    }
    // Cleared on every path, so a refusal never outlasts its touch.
    levelTouchRefused_ = false;
    removeTouchId(touch.touchId());
}

} // namespace tonaro
