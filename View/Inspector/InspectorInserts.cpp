/*
 * Builds the section's slot nodes, keeps them in step with the effects on a bus, and turns taps
 * into effect changes. Notices, taps and spinner changes lead to update, which takes the bus from
 * getBusForSlot, fills or empties each slot and lays the nodes out before and after, since name
 * fitting needs label widths and label positions need the fitted line count. touchEnded passes a
 * tap to the header, the swap button or a slot, whose handler changes the bus through
 * EffectMediator and saves an undo step, or opens the chooser. The node pointers are shared by all
 * of this, and some turn null once a subclass removes nodes, so they are tested before use.
 */
#include "View/Inspector/InspectorInserts.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "Model/Effects/EffectMediator.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWGeometry.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectIAA.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectAUView.h"
#include "View/Inspector/InsertEffectChooser.h"
#include "platform/Font.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

// Indices of layout entries in GuiConstants, read through getSize, getPoint or getRect.
constexpr uint32_t kInsertsHeaderEntry = 161;
constexpr uint32_t kInsertsSectionEntry = 191;
constexpr uint32_t kSlotEntry = 203;
constexpr uint32_t kNameEntry = 205;
constexpr uint32_t kEmptyEntry = 206;
constexpr uint32_t kPowerEntry = 207;
constexpr uint32_t kEditEntry = 208;
constexpr uint32_t kSwapEntry = 209;
constexpr uint32_t kPopupSizeEntry = 53;
constexpr uint32_t kPopupCoverEntry = 34;
constexpr uint8_t kInsertsBottomLeft = 0, kInsertsBottomCentre = 1, kInsertsBottomRight = 2,
                  kInsertsCentre = 4;
// Slot backgrounds by index: 0 for an empty or unlit slot, 1 for a lit one, 2 for a fixed slot
// whether lit or not.
constexpr uint32_t kSlotColors[3] = {0x2D363A, 0x212121, 0x657D88};
// Name colours in a fixed slot: 0 unlit, 1 lit. Other slots show the same difference through the
// label's alpha.
constexpr uint32_t kFixedLabelColors[2] = {0x88A8B7, 0x2D363A};
constexpr float kSwapAlpha = 0.7f;
constexpr float kHintAlpha = 0.5f;
constexpr float kDimmedNameAlpha = 0.5f;
constexpr float kNameLineHeight = 0.8f;
constexpr uint8_t kNameLineLimit = 2;
constexpr float kSpinnerVelocity = 360;
constexpr double kEditPressSeconds = 0.2;
constexpr double kPowerTouchScale = 1.3;
// States of the edit button, matching the order of the texture list in buildSlot: lit and off both
// show btn_effect_0, pressed shows btn_effect_1. Reordering that list means changing these numbers
// too.
constexpr uint16_t kEditLit = 0, kEditPressed = 1, kEditOff = 2;

// Matches the exact dynamic type, so a class derived from SNEffectIAA answers false. The
// static_pointer_cast calls to SNEffectIAA below rely on this test having passed first; null
// answers false.
bool insertsIsInterApp(const std::shared_ptr<SNEffectTemplate>& effect) {
    if (!effect) return false;
    const SNEffectTemplate& e = *effect;
    return typeid(e) == typeid(SNEffectIAA);
}

// A tap counts for a control only if it both began and ended there, so a finger that slides from
// one button to another triggers neither.
bool bothIn(const platform::CGRect& r, platform::CGPoint a, platform::CGPoint b) {
    return platform::CGRectContainsPoint(r, a) && platform::CGRectContainsPoint(r, b);
}

} // namespace

InspectorInserts::InspectorInserts(PWNodeGroup* parent, uint16_t z)
    : InspectorInserts(Pixwell::sharedInstance(), parent, z) {}

InspectorInserts::InspectorInserts(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : InspectorSectionTemplate(pixwell, parent, z), chooser_(std::make_unique<InsertEffectChooser>(*this)) {
    // The colours come before build, because buildSlot paints each background with slotColor_[0].
    for (size_t i = 0; i < slotColor_.size(); ++i)
        slotColor_[i] = PWColor::colorWithHex(kSlotColors[i]);
    for (size_t i = 0; i < fixedLabelColor_.size(); ++i)
        fixedLabelColor_[i] = PWColor::colorWithHex(kFixedLabelColors[i]);
    build();
    chooser_->loadIcons(pixwell.textureManager());
    // The observers are registered last: their handlers reach into the slot nodes, which exist
    // only after build.
    auto& center = platform::NotificationCenter::defaultCenter();
    effectObserver_ = center.observeOnMain("trackEffectChanged", nullptr, [this](const auto&) { update(); });
    // Makes one handler per notice, with the flag copied in. The bus is looked up when the notice
    // arrives, not here, so a later change of track and a subclass's getBusForSlot both take
    // effect.
    const auto connecting = [this](bool flag) {
        return [this, flag](const platform::Notification& n) {
            interAppNodeConnecting(n.userInfo.object<SNInterAppNode>("node"), flag, getBusForSlot(0));
        };
    };
    connectingObserver_ = center.observeOnMain("SNInterAppConnecting", nullptr, connecting(true));
    connectedObserver_ = center.observeOnMain("SNInterAppConnected", nullptr, connecting(false));
    failedObserver_ = center.observeOnMain("SNInterAppConnectionFailed", nullptr, connecting(false));
}

// A destructor's body runs before the members are destroyed, so the notices end while the nodes
// and the chooser are still there.
InspectorInserts::~InspectorInserts() {
    stopObservingEffects();
}

void InspectorInserts::stopObservingEffects() {
    effectObserver_.reset();
    connectingObserver_.reset();
    connectedObserver_.reset();
    failedObserver_.reset();
}

void InspectorInserts::build() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double h = gc.getSize(kInsertsHeaderEntry).height;
    // The section entry's height less half a header, in whole units. rint rounds halves to the
    // even number in the default mode: a header of 41 gives 20.5, so 20 is taken off.
    setContentHeight(gc.getSize(kInsertsSectionEntry).height - std::rint(h * 0.5));
    headerLabel()->setText(platform::L("Insert Effects"));
    setHeaderIcon("icon_inserts");
    for (uint8_t i = 0; i < kSlotCapacity; ++i)
        buildSlot(i);
    // Hidden until update finds at least two effects. Its size and position come from autoLayout.
    swapBtn_ = groupContent()->addNodeAtZ(2, std::string("btn_swap_0"));
    swapBtn_->setAutoSetSize(false);
    swapBtn_->setAlignment(kInsertsCentre);
    swapBtn_->setAlpha(kSwapAlpha);
    swapBtn_->setVisible(false);
}

// Creates the nodes of one slot without placing them; layoutSlot does that. The z values stack
// them: background 2, labels 3, buttons and app icon 4, spinner 5, so the spinner turns above the
// icon it shares a centre with.
void InspectorInserts::buildSlot(uint8_t i) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    PWNodeGroup& g = *groupContent();
    PWNode* bg = g.addNodeAtZ(2, std::string("inspector_fxslot_insert"));
    bg->setAutoSetSize(false);
    bg->setAlignment(kInsertsBottomLeft);
    bg->setSize(gc.getSize(kSlotEntry));
    bg->setColor(slotColor_[0]);
    slotBg_[i] = bg;

    PWLabel* name = g.addLabelAtZ(3, gc.fontMedium());
    name->setAlignment(kInsertsBottomLeft);
    name->setTextAlignment(PWLabel::kLeft);
    name->setTrimming(true);
    name->setLineHeightFactor(kNameLineHeight);
    name->setAutoLineBreakLimit(kNameLineLimit);
    nameLabel_[i] = name;

    PWLabel* hint = g.addLabelAtZ(3, gc.fontMedium());
    hint->setAlignment(kInsertsBottomCentre);
    hint->setTextAlignment(PWLabel::kCentre);
    hint->setText(platform::L("Tap to Add Effect"));
    hint->setAlpha(kHintAlpha);
    emptyLabel_[i] = hint;

    PWNode* power = g.addNodeAtZ(4, std::vector<std::string>{"btn_power_0", "btn_power_1"});
    power->setAutoSetSize(false);
    power->setAlignment(kInsertsBottomLeft);
    power->setSize(gc.getSize(kPowerEntry));
    btnPower_[i] = power;

    PWNode* edit = g.addNodeAtZ(4, std::vector<std::string>{"btn_effect_0", "btn_effect_1", "btn_effect_0"});
    edit->setAutoSetSize(false);
    edit->setAlignment(kInsertsBottomRight);
    edit->setSize(gc.getSize(kEditEntry));
    btnEdit_[i] = edit;

    // Starts without a texture; updateIcon adds the hosted app's image once the node has one.
    PWNode* appIcon = g.addNodeWithoutTextureAtZ(4);
    appIcon->setAlignment(kInsertsCentre);
    appIcon->setAutoSetSize(false);
    appIcon->setVisible(false);
    icon_[i] = appIcon;

    PWNode* turning = g.addNodeAtZ(5, std::string("spinner_white"));
    turning->setAutoSetSize(false);
    turning->setAlignment(kInsertsCentre);
    turning->setVisible(false);
    spinner_[i] = turning;
}

// A second call does nothing. The pointer must become null, since autoLayout, layoutSlot, update
// and touchEnded test it to learn whether there is a swap button.
void InspectorInserts::removeSwapButton() {
    if (!swapBtn_) return;
    groupContent()->removeNode(swapBtn_);
    swapBtn_ = nullptr;
}

// Removes the background, both buttons and the hint, and nulls their pointers so that layout,
// refresh and hit tests skip them. The name label, app icon and spinner stay, and other methods
// use those of a slot without a null test.
void InspectorInserts::removeSlotNodes(uint8_t slot) {
    for (PWNode** node : {&slotBg_[slot], &btnPower_[slot], &btnEdit_[slot]}) {
        if (!*node) continue;
        groupContent()->removeNode(*node);
        *node = nullptr;
    }
    if (emptyLabel_[slot]) groupContent()->removeNode(emptyLabel_[slot]);
    emptyLabel_[slot] = nullptr;
}

// The shared pointer is copied under the lock, so the bus stays alive for the caller after the
// lock is released. powerBtnTouched gets here with the same lock already held, so the lock has to
// be one that its owner can take again.
std::shared_ptr<SNBus> InspectorInserts::trackBus() const {
    std::lock_guard guard(sectionLock());
    const auto t = track();
    return t ? t->bus() : nullptr;
}

bool InspectorInserts::trackFrozen() const {
    const auto t = track();
    return t && t->frozenByTrack();
}

uint16_t InspectorInserts::trackNumber() const {
    const auto t = track();
    return t ? t->trackNumber() : 0;
}

std::shared_ptr<SNBus> InspectorInserts::getBusForSlot(uint8_t) const {
    return trackBus();
}

uint8_t InspectorInserts::getEffectCountToCheckForSlot(uint8_t, uint8_t effectCount) const {
    return effectCount;
}

int32_t InspectorInserts::getUndoEventTypeForChangingEffectSlot(uint8_t index, const SNBus& bus) {
    // Only the last effect is tested for being post-fader. With three effects of which the last is
    // post-fader, replaceable is 2: index 1 gives kUndoEffectChanged, index 2 kUndoEffectAdded. If
    // all three are pre-fader, index 2 counts as a change. The test for zero keeps n - 1 from
    // wrapping to 65535.
    const uint16_t n = bus.getEffectCount();
    // A trailing post-fader effect (the master's brick-wall limiter) is never replaced this way.
    const uint16_t replaceable = n == 0 ? 0 : (bus.isEffectPreFaderAtIndex(uint16_t(n - 1)) ? n : n - 1);
    return index < replaceable ? kUndoEffectChanged : kUndoEffectAdded;
}

// A slot number past the end is held to the last slot, so 7 uses the background of slot 4.
platform::CGRect InspectorInserts::getSelectionPopupRectForSlot(uint8_t slot) {
    return selectionPopupRectBeside(slotBg_[std::min<uint8_t>(slot, kSlotCapacity - 1)]);
}

platform::CGRect InspectorInserts::selectionPopupRectBeside(PWNode* bg) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const platform::CGSize popup = gc.getSize(kPopupSizeEntry);
    // A popup entry of 300 × 400 with a cover height of 50 gives 270 × 365. The rectangle starts
    // at the background's right edge, with its origin half its height below the background's
    // origin.
    const double height = std::rint(popup.height - 0.7 * gc.getSize(kPopupCoverEntry).height);
    const double width = std::rint(popup.width * 0.9);
    if (!bg) return {{0, 0}, {width, height}};
    const platform::CGRect r = bg->getAbsoluteFrame();
    return {{r.origin.x + r.size.width, r.origin.y - height * 0.5}, {width, height}};
}

void InspectorInserts::setFrame(const platform::CGRect& frame) {
    // An unchanged frame costs no layout, so a caller that needs one for another reason has to
    // call autoLayout itself.
    if (rootGroup()->frame() == frame) return;
    InspectorSectionTemplate::setFrame(frame);
    autoLayout();
}

void InspectorInserts::autoLayout() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    // The swap button is placed before the slots, because the name in slot 0 ends at the button's
    // left edge.
    if (swapBtn_ && slotBg_[0]) {
        const platform::CGRect first = slotBg_[0]->frame();
        swapBtn_->setSize(gc.getSize(kSwapEntry));
        swapBtn_->setPosition(
            {groupContent()->size().width * 0.73, first.origin.y + first.size.height * 0.5});
    }
    // Running vertical position, passed by reference: each layoutSlot call lowers it by one slot,
    // so the slots must be laid out in ascending order.
    double v = std::rint(contentHeight() - headerHeight() * 0.5);
    for (uint8_t i = 0; i < kSlotCapacity; ++i)
        layoutSlot(i, v);
}

void InspectorInserts::layoutSlot(uint8_t i, double& v) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const platform::CGRect r = gc.getRect(kSlotEntry);
    const double w = r.size.width, h = r.size.height;
    // The entry's origin.y serves as the gap above each slot. With a slot height of 40, a gap of 4
    // and v at 300, slot 0 lies at 256 and slot 1 at 212.
    v -= h + r.origin.y;
    const double top = v + h;
    if (slotBg_[i]) slotBg_[i]->setPosition({r.origin.x, v});
    if (btnPower_[i])
        btnPower_[i]->setPosition(
            {gc.getPoint(kPowerEntry).x + r.origin.x, gc.getPoint(kPowerEntry).y + top});
    if (btnEdit_[i])
        btnEdit_[i]->setPosition(
            {gc.getPoint(kEditEntry).x + r.origin.x + w, gc.getPoint(kEditEntry).y + top});
    PWLabel* name = nameLabel_[i];
    if (name) {
        const double fontSize = name->font() ? name->font()->size() : 0;
        double y = top;
        // Each line after the first lowers the label by 0.4 of the font size: two lines at size 20
        // move it down by 8.
        if (name->multiline() && name->multilineCount() > 1)
            y -= 0.4 * fontSize * (name->multilineCount() - 1);
        const platform::CGPoint p{gc.getPoint(kNameEntry).x + r.origin.x, gc.getPoint(kNameEntry).y + y};
        name->setPosition(p);
        // The name runs up to whatever stands to its right: the edit button, or the slot's edge if
        // that button was removed, or in slot 0 the visible swap button. The max below keeps the
        // width from turning negative when that is left of the name.
        double right = btnEdit_[i] ? btnEdit_[i]->frame().origin.x : r.origin.x + w;
        if (i == 0 && swapBtn_ && swapBtn_->visible()) right = swapBtn_->frame().origin.x;
        // As high as its text: a label draws its text from the top of its frame.
        name->setSize({std::max(0.0, right - p.x), textFrameHeight(*name)});
    }
    if (emptyLabel_[i]) {
        emptyLabel_[i]->setPosition(
            {gc.getPoint(kEmptyEntry).x + r.origin.x + std::rint(w * 0.5), gc.getPoint(kEmptyEntry).y + top});
        emptyLabel_[i]->setSize({w, textFrameHeight(*emptyLabel_[i])});
    }
    // Icon and spinner are centred on the edit button horizontally and on the slot vertically;
    // without the button they are left where they are.
    if (btnEdit_[i]) {
        const platform::CGRect edit = btnEdit_[i]->frame();
        icon_[i]->setSize({h, h});
        icon_[i]->setPosition({edit.origin.x + edit.size.width * 0.5, v + h * 0.5});
        spinner_[i]->setSize(btnEdit_[i]->size());
        spinner_[i]->setPosition(icon_[i]->position());
    }
}

double InspectorInserts::textFrameHeight(const PWLabel& label) {
    const double line = label.font() ? label.font()->size() : 0;
    if (label.multiline() && label.multilineCount() >= 2) return std::max(line, double(label.textHeight()));
    // Text the platform draws wraps at the label's width: room for the lines it takes, two at most.
    const std::shared_ptr<platform::Font>& system = label.font() ? label.font()->systemFont() : nullptr;
    if (!system || line <= 0) return line;
    const platform::CGSize twoLines{label.size().width, 2 * line};
    // Never less than one line nor more than two: at font size 20 a measured 10 becomes 20, 38
    // stays, and 55 becomes 40.
    return std::clamp(system->measure(label.getText(), twoLines, true).height, line, 2 * line);
}

// Measured without wrapping in practically unlimited room, so the result is the natural width of
// the text. The label must already have its font and width, which is why update lays out before it
// fits names.
bool InspectorInserts::fitsOnOneLine(const PWLabel& label, const std::string& text) {
    const std::shared_ptr<platform::Font>& system = label.font() ? label.font()->systemFont() : nullptr;
    if (!system) return true; // a label of character textures trims by itself
    constexpr double kUnbounded = 1e6;
    return system->measure(text, {kUnbounded, kUnbounded}, false).width <= label.size().width;
}

std::string InspectorInserts::shownEffectName(const PWLabel& label, const std::string& name) {
    // A hosted unit's name leads with its maker ("Quarvi: Eqwell 10 Stereo"): the rest names it.
    const std::size_t maker = name.find(": ");
    // The full name is kept if there is no maker, if nothing follows the separator, or if it fits
    // as it is. In "Quarvi: Eqwell 10 Stereo" the separator is at 6, so the own name starts at 8.
    // If that does not fit either, the full name is returned for fitEffectName to wrap.
    if (maker == std::string::npos || maker + 2 >= name.size() || fitsOnOneLine(label, name)) return name;
    const std::string own = name.substr(maker + 2);
    return fitsOnOneLine(label, own) ? own : name;
}

void InspectorInserts::showNotRunning(PWLabel& label, const std::string& full) {
    const std::size_t maker = full.find(": ");
    const std::string name = maker == std::string::npos ? full : full.substr(maker + 2);
    // In the small font: both lines fit the slot.
    label.setFont(GuiConstants::sharedInstance().fontSmall());
    label.setTrimming(true);
    label.setMultiline(true);
    label.setAutoLineBreaks(false);
    // Passing through the empty text makes the next setText a real change under the modes just
    // set, even when the label already showed the same words.
    label.setText("");
    label.setText(name + "\n" + platform::L("Not running: tap again"));
}

// Tries the modes in turn and reads the outcome back from the label: "..." in its text means it
// was trimmed, and fewer than two lines after wrapping means there was no place to break. All
// modes are set anew at the start, because the label still has those of the previous name.
void InspectorInserts::fitEffectName(PWLabel& label, const std::string& full, bool trimming) {
    const std::string name = shownEffectName(label, full);
    label.setTrimming(trimming);
    label.setMultiline(false);
    label.setAutoLineBreaks(false);
    label.setText("");
    label.setText(name);
    if (label.getText().find("...") == std::string::npos) return;
    label.setMultiline(true);
    label.setAutoLineBreaks(true);
    label.setText("");
    label.setText(name);
    if (label.multilineCount() >= 2) return;
    // A single word too long for the label is shown whole on one line.
    label.setMultiline(false);
    label.setTrimming(false);
    label.setText("");
    label.setText(name);
}

void InspectorInserts::update() {
    // A hidden section is not refreshed, so it has to be updated again once it is shown.
    if (!visible()) return;
    const auto bus = getBusForSlot(0);
    const uint16_t count = bus ? bus->getEffectCount() : 0;
    // Set before the layout, which shortens the name in slot 0 only while the swap button is
    // visible.
    if (swapBtn_) swapBtn_->setVisible(count > 1);
    // Gives the labels their current widths, against which showEffectInSlot fits the names.
    autoLayout();
    bool anyEnabled = false;
    {
        std::lock_guard guard(sectionLock());
        const bool frozen = trackFrozen();
        const bool swapVisible = swapBtn_ && swapBtn_->visible();
        // Held to 255 before narrowing: a plain cast would turn 300 effects into 44.
        const auto n = uint8_t(std::min<uint16_t>(count, UINT8_MAX));
        // Ascending order matters, because showEmptySlot decides about its hint from the power
        // button that this pass has just set on the slot before. A fixed slot without an effect
        // matches neither branch and keeps its last look.
        for (uint8_t j = 0; j < getSlotCount(); ++j) {
            const uint8_t e = getEffectIndexForSlot(j);
            const uint8_t c = getEffectCountToCheckForSlot(j, n);
            if (bus && e < c) {
                anyEnabled |= showEffectInSlot(j, bus->getEffectAtIndex(e), frozen, swapVisible);
            } else if (!slotFixed_[j]) {
                showEmptySlot(j);
            }
        }
        headerCoverRight()->setVisible(anyEnabled);
    }
    // Laid out again because fitting may have changed a name's line count, on which its height and
    // position depend.
    autoLayout();
}

// The answer leaves freezing out: on a frozen track an enabled, running effect is drawn unlit but
// still counts towards the header's mark in update.
bool InspectorInserts::showEffectInSlot(uint8_t j, const std::shared_ptr<SNEffectTemplate>& effect,
                                        bool frozen, bool swapVisible) {
    if (!effect) return false;
    const bool hasUI = EffectMediator::hasEffectUI(effect.get());
    const bool running = !EffectAUView::unitFailedToStart(*effect);
    const bool enabled = effect->enabled() && running;
    const bool lit = enabled && !frozen;
    const PWColor& colour = slotFixed_[j] ? slotColor_[2] : (lit ? slotColor_[1] : slotColor_[0]);
    if (slotBg_[j]) slotBg_[j]->setColor(colour);
    if (btnPower_[j]) {
        // Switching does not bring back an insert that does not run: choosing it again does.
        btnPower_[j]->setVisible(running);
        btnPower_[j]->setState(lit ? 1 : 0);
    }
    PWLabel& name = *nameLabel_[j];
    if (running) {
        name.setFont(GuiConstants::sharedInstance().fontMedium());
        // Trimming is asked for only where a button stands to the right of the name: the edit
        // button of an effect with its own view, or the swap button in slot 0.
        fitEffectName(name, EffectMediator::getNameOfEffect(*effect), hasUI || (j == 0 && swapVisible));
    } else {
        showNotRunning(name, EffectMediator::getNameOfEffect(*effect));
    }
    if (slotFixed_[j])
        name.setColor(fixedLabelColor_[lit ? 1 : 0]);
    else
        name.setAlpha(lit ? 1.0f : kDimmedNameAlpha);
    name.setVisible(true);
    if (emptyLabel_[j]) emptyLabel_[j]->setVisible(false);
    if (btnEdit_[j]) {
        btnEdit_[j]->setVisible(hasUI);
        btnEdit_[j]->setState(lit ? kEditLit : kEditOff);
    }
    updateIcon(j, effect);
    return enabled;
}

// Clears the text as well as hiding the label, and stops a spinner left from an effect that has
// gone.
void InspectorInserts::showEmptySlot(uint8_t j) {
    if (slotBg_[j]) slotBg_[j]->setColor(slotColor_[0]);
    if (btnPower_[j]) btnPower_[j]->setVisible(false);
    if (btnEdit_[j]) btnEdit_[j]->setVisible(false);
    nameLabel_[j]->setVisible(false);
    nameLabel_[j]->setText("");
    // The hint shows in the first empty slot only.
    const bool first = j == 0 || slotFixed_[j - 1] || (btnPower_[j - 1] && btnPower_[j - 1]->visible());
    if (emptyLabel_[j]) emptyLabel_[j]->setVisible(first);
    icon_[j]->setVisible(false);
    hideSpinner(j);
}

void InspectorInserts::updateIcon(uint8_t slot, const std::shared_ptr<SNEffectTemplate>& effect) {
    if (!insertsIsInterApp(effect)) {
        icon_[slot]->setVisible(false);
        hideSpinner(slot);
        return;
    }
    const auto node = std::static_pointer_cast<SNEffectIAA>(effect)->node();
    // Until the node and its image are there, the slot's icon is left as it is.
    if (!node || !node->image()) return;
    const auto texture = pixwell_.textureManager().addTextureFromUIImage(node->image().get(),
                                                                         node->getTextureFileName(), false);
    if (!texture) return;
    // A negative state is read as the texture not being on the icon yet. Testing first keeps
    // repeated updates from swapping the same texture out and in.
    if (icon_[slot]->getStateOfTextureWithPath(texture->filepath()) < 0) {
        icon_[slot]->removeAllTextures();
        icon_[slot]->addTexture(texture);
    }
    icon_[slot]->setVisible(true);
}

// The update that follows hides the spinner again through updateIcon or showEmptySlot unless the
// slot holds an inter-app effect, so in a visible section it turns only on such slots.
void InspectorInserts::showSpinner(uint8_t slot) {
    spinner_[slot]->setVisible(true);
    spinner_[slot]->setRotationVelocity(kSpinnerVelocity);
    update();
}

void InspectorInserts::hideSpinner(uint8_t slot) {
    if (!spinner_[slot]->visible()) return;
    spinner_[slot]->setVisible(false);
    spinner_[slot]->setRotationVelocity(0);
}

void InspectorInserts::interAppNodeConnecting(const std::shared_ptr<SNInterAppNode>& node, bool connecting,
                                              const std::shared_ptr<SNBus>& bus) {
    if (!node || !bus) return;
    // Effect indices serve as slot numbers here, so the count is held to the size of the node
    // arrays.
    const uint16_t m = std::min<uint16_t>(bus->getEffectCount(), kSlotCapacity);
    for (uint16_t i = 0; i < m; ++i) {
        const auto effect = bus->getEffectAtIndex(i);
        if (!insertsIsInterApp(effect)) continue;
        const auto app = std::static_pointer_cast<SNEffectIAA>(effect)->node();
        // Nodes are compared by id, not by pointer, and the loop goes on after a match, so one app
        // used in several slots changes all their spinners.
        if (!app || app->nodeId() != node->nodeId()) continue;
        if (connecting)
            showSpinner(uint8_t(i));
        else
            hideSpinner(uint8_t(i));
    }
}

void InspectorInserts::powerBtnTouched(uint8_t s) {
    if (actions().refusedWhileRebuilding()) return;
    std::unique_lock guard(sectionLock());
    const auto bus = getBusForSlot(s);
    if (!bus) return;
    const uint16_t n = bus->getEffectCount();
    const uint8_t last = uint8_t(getSlotCount() - 1);
    // A fixed slot stands for the last effect of the bus, whatever its own number, provided the
    // last slot is fixed too: with three effects, fixed slot 4 toggles index 2. Otherwise the slot
    // number is the effect index.
    const uint16_t index = slotFixed_[last] && slotFixed_[s] && n > 0 ? uint16_t(n - 1) : s;
    if (index < n) {
        const auto effect = bus->getEffectAtIndex(index);
        EffectMediator::setEffect(effect.get(), !effect->enabled());
        actions().save(kUndoEffectToggled, trackNumberForSave());
        return;
    }
    // No effect at this index, so the touch counts as one on the slot itself. The lock is given up
    // first, so that it is not held while the chooser opens.
    guard.unlock();
    effectSlotTouched(s);
}

// A fixed slot opens its effect's editor and never the chooser. Elsewhere the smaller of count and
// slot is used: with two effects, a tap on slot 4 opens the chooser for slot 2, and a tap on slot
// 0 opens it for the effect already there.
void InspectorInserts::effectSlotTouched(uint8_t s) {
    const auto bus = getBusForSlot(s);
    if (!bus) return;
    if (slotFixed_[s]) {
        editBtnTouched(s);
        return;
    }
    const uint8_t c =
        getEffectCountToCheckForSlot(s, uint8_t(std::min<uint16_t>(bus->getEffectCount(), UINT8_MAX)));
    // A tap below the first empty slot opens the chooser there, so the chain has no gaps.
    showEffectSelectionPopupForBus(bus, std::min(c, s), false, true);
}

void InspectorInserts::showEffectSelectionPopupForBus(const std::shared_ptr<SNBus>& bus, uint8_t slot,
                                                      bool send, bool animate) {
    chooser_->showCategories(bus, slot, send, animate);
}

// Unlike powerBtnTouched, this saves no undo step itself.
void InspectorInserts::enableEffectSlot(uint8_t s) {
    const auto bus = getBusForSlot(s);
    const uint8_t index = getEffectIndexForSlot(s);
    if (bus && index < bus->getEffectCount())
        EffectMediator::setEffect(bus->getEffectAtIndex(index).get(), true);
}

void InspectorInserts::editBtnTouched(uint8_t s) {
    const auto bus = getBusForSlot(s);
    if (!bus || getEffectIndexForSlot(s) >= bus->getEffectCount()) return;
    const auto effect = bus->getEffectAtIndex(getEffectIndexForSlot(s));
    if (!effect) return;
    // Opening an editor also switches on an effect that is off, before the kinds of effect part
    // ways below.
    if (!effect->enabled()) enableEffectSlot(s);
    // An inter-app effect is edited in its own app, which is opened only once the node has its
    // audio unit; the effect rack is not involved.
    if (insertsIsInterApp(effect)) {
        const auto node = std::static_pointer_cast<SNEffectIAA>(effect)->node();
        if (node && node->audioUnit()) node->openApp();
        return;
    }
    if (!EffectMediator::hasEffectUI(effect.get())) {
        platform::post("hideEffectRack");
        return;
    }
    if (btnEdit_[s]) btnEdit_[s]->overrideState(kEditPressed, kEditPressSeconds);
    const int32_t targetId = EffectMediator::getTargetId(effect.get());
    // The task captures only the id, so it depends on neither the section nor the effect still
    // being alive when it runs.
    platform::DispatchQueue::global().async([targetId] {
        platform::post("toggleEffectRack", platform::UserInfo{{"effectTargetId", int64_t(targetId)}});
    });
}

// Expects at least two effects. touchEnded ensures this by calling it only while the swap button
// is visible; another caller must check for itself. The bus is the track's own, not the one from
// getBusForSlot.
void InspectorInserts::swapBtnTouched() {
    if (actions().refusedWhileRebuilding()) return;
    const auto bus = trackBus();
    if (!bus) return;
    EffectMediator::moveEffectFromIndex(0, 1, bus.get());
    actions().save(kUndoEffectsRearranged, trackNumberForSave());
    // These tasks capture nothing, so they may run after the section is gone.
    platform::DispatchQueue::global(platform::QueuePriority::Low).async([] {
        platform::post("hideEffectRack");
        platform::post("hideAutomationEditor");
    });
    update();
}

// The buttons are tested before the background they lie on, which would otherwise take their taps.
// A hidden button is passed over, so a tap at its place reaches the background. The first hit ends
// the search, which settles overlaps with the enlarged power area in favour of the lower slot
// number.
bool InspectorInserts::slotTapped(platform::CGPoint p, platform::CGPoint q) {
    for (uint8_t i = 0; i < kSlotCapacity; ++i) {
        if (btnPower_[i] && btnPower_[i]->visible() &&
            bothIn(CGRectUpsize(btnPower_[i]->frame(), kPowerTouchScale), p, q)) {
            powerBtnTouched(i);
            return true;
        }
        if (btnEdit_[i] && btnEdit_[i]->visible() && bothIn(btnEdit_[i]->frame(), p, q)) {
            editBtnTouched(i);
            return true;
        }
        if (slotBg_[i] && bothIn(slotBg_[i]->frame(), p, q)) {
            effectSlotTouched(i);
            return true;
        }
    }
    return false;
}

void InspectorInserts::touchEnded(const PWTouch& touch) {
    const auto [p, q] = localPoints(touch);
    // A touch that moved noticeably is no tap. The header reacts even on a frozen track, while the
    // content needs the section open and the track not frozen.
    if (!touch.movedAmplyX() && !touch.movedAmplyY()) {
        if (headerContains(p, q)) {
            setExtended(!extended());
        } else if (extended() && !trackFrozen()) {
            // Content nodes lie in the content group, whose origin is its top-left corner.
            const platform::CGPoint o = groupContent()->frame().origin;
            const platform::CGPoint cp{p.x - o.x, p.y - o.y}, cq{q.x - o.x, q.y - o.y};
            bool swapped = false;
            if (swapBtn_ && swapBtn_->visible()) {
                const platform::CGRect f = swapBtn_->frame();
                // Wider than the button by 0.3 of its width on the left and 0.4 on the right: a
                // button from 100 to 140 takes taps from 88 to 156. It is tested before the slots,
                // and a hit keeps the same tap from also reaching slot 0.
                const platform::CGRect area{{f.origin.x - 0.3 * f.size.width, f.origin.y},
                                            {1.7 * f.size.width, f.size.height}};
                if (bothIn(area, cp, cq)) {
                    swapBtnTouched();
                    swapped = true;
                }
            }
            if (!swapped) slotTapped(cp, cq);
        }
    }
    // Runs for every ended touch, tap or not, so no id is left behind after a drag.
    removeTouchId(touch.touchId());
}

} // namespace tonaro
