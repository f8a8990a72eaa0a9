// The drum-machine panel: skins, nodes, layout and display.

#include "View/Instr/RetroRigsView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Model/Audio/Arpeggiator.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Sonnery/Buses/SNBus.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/MainQueueWork.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;

// Layout-table entries
constexpr uint32_t kCloseEntry = 32, kPanelEntry = 295, kMenuEntry = 296, kDividerEntry = 297;
constexpr uint32_t kBrowserEntry = 306, kBgEntry = 330, kPrevEntry = 331, kNextEntry = 332, kNameEntry = 333;
// The two skin entries are offsets that placeKnob adds to kKnobEntry, not positions of their own.
constexpr uint32_t kKnobEntry = 334, kKnobSkin8Entry = 335, kKnobSkin2Entry = 336, kPadEntry = 337;
// Of the spacing entries only x is used, as the step from one pad or button to the next.
constexpr uint32_t kPadSpacingEntry = 338, kRepeatRowEntry = 339, kRepeatSpacingEntry = 340;
constexpr uint32_t kGridLabelEntry = 341, kVelocityEntry = 342, kVelocityHandleEntry = 343;
constexpr uint32_t kVelocityLabelEntry = 344;

// Pad highlights keep this colour on every skin; layoutSkin does not tint them.
constexpr uint32_t kPadColor = 0xFF3333;
constexpr float kVelocityAreaAlpha = 0.7f;
constexpr double kVelocityTouchWidening = 1.2;

// What differs between skins apart from the background picture.
struct Skin {
    uint32_t accent;
    // MIDI keys in the order of pads_, so the position in the array is the pad index.
    std::array<uint8_t, RetroRigsView::kPads> keys;
    /** The skin whose knob texture this one uses. */
    int32_t knob;
};

// The row number is the skin index, which is also the number in the background texture's name and
// the state of bg_ and volumeKnob_. Reordering rows would break all three. Skins 6 and 9 borrow
// the knobs of 5 and 0.
constexpr std::array<Skin, RetroRigsView::kSkins> kSkinTable{{
    {0xFF3B09, {36, 38, 41, 43, 45, 51, 39, 57, 49, 46, 42, 56}, 0},
    {0xFF3B09, {36, 38, 41, 43, 45, 51, 39, 57, 49, 46, 42, 56}, 1},
    {0xCDCDCD, {36, 38, 41, 43, 45, 47, 40, 35, 49, 46, 42, 44}, 2},
    {0xFF3B09, {36, 38, 41, 43, 45, 35, 39, 57, 49, 46, 42, 56}, 3},
    {0xFF3B09, {36, 38, 41, 43, 45, 51, 39, 40, 49, 46, 42, 37}, 4},
    {0x1C8BE0, {36, 38, 41, 43, 45, 37, 39, 59, 51, 46, 42, 56}, 5},
    {0xCDCDCD, {36, 38, 41, 43, 45, 37, 47, 51, 49, 46, 42, 56}, 5},
    {0xCDCDCD, {36, 38, 41, 54, 45, 37, 39, 57, 49, 46, 42, 56}, 7},
    {0xCDCDCD, {36, 38, 41, 43, 45, 37, 39, 57, 35, 46, 42, 44}, 8},
    {0xFF3B09, {36, 38, 41, 43, 45, 37, 39, 57, 49, 46, 42, 51}, 0},
    {0xE38502, {36, 38, 41, 43, 45, 37, 54, 57, 49, 46, 42, 44}, 10},
    {0xD5D5D5, {36, 38, 41, 43, 45, 37, 59, 56, 49, 46, 44, 51}, 11},
}};

/** Pairs of instrument ids from 211 and the skin of each pair. */
constexpr std::array<int32_t, RetroRigsView::kSkins> kSkinOfPair{0, 1, 8, 2, 3, 4, 9, 5, 6, 7, 10, 11};
// Two consecutive ids share a skin: 215 and 216 both fall in pair 2, which is skin 8.
constexpr uint32_t kFirstInstrId = 211;

/** The first update since the app started applies its skin even when it is the current one. */
std::atomic<bool> skinApplied{false};

std::string skinTexture(int32_t s) {
    return "retrorigs_skin_" + std::to_string(s);
}

// Indexes the table unchecked, so s must be a valid skin. Skin 9 gives retrorigs_knob_0.
std::string knobTexture(int32_t s) {
    return "retrorigs_knob_" + std::to_string(kSkinTable[size_t(s)].knob);
}

} // namespace

int32_t RetroRigsView::getSkinIndexForInstrId(uint32_t instrId) {
    // The lower bound has to be tested before the subtraction, which would wrap round for a
    // smaller unsigned id.
    if (instrId < kFirstInstrId || instrId >= kFirstInstrId + 2 * kSkins) return kNoSkin;
    return kSkinOfPair[(instrId - kFirstInstrId) / 2];
}

// An out-of-range skin is clamped to the nearest row.
uint32_t RetroRigsView::skinAccent(int32_t skin) {
    return kSkinTable[size_t(std::clamp(skin, 0, kSkins - 1))].accent;
}

// The skin is clamped but the pad is not; callers keep it below kPads.
uint8_t RetroRigsView::padKey(int32_t skin, size_t pad) {
    return kSkinTable[size_t(std::clamp(skin, 0, kSkins - 1))].keys[pad];
}

// Inverse of the fourth-power curve in volumeKnobTouched. Gain 0 gives -150, a sixteenth of
// kMaxGain gives 0 and kMaxGain gives 150. Negative gains count as 0.
double RetroRigsView::knobAngleForGain(double gain) {
    return std::pow(std::max(gain, 0.0) / kMaxGain, 0.25) * 300 - 150;
}

// The flag is shared by all instances, so without this a skin applied by one test would carry over
// to the next.
void RetroRigsView::resetSkinAppliedForTesting() {
    skinApplied.store(false);
}

// The nodes are built before the notices are observed, because the handlers use them.
RetroRigsView::RetroRigsView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : InstrPanelView(pixwell, parent, z), constants_(GuiConstants::sharedInstance()) {
    buildMenu();
    buildGui();
    observeNotices();
}

RetroRigsView::~RetroRigsView() {
    endDeferredTasks(); // a skin's layout in progress ends first
    // The handlers capture this object, so their registrations are dropped before its members go.
    observers_.clear();
}

// Creates the menu's nodes; apart from the close button's size, their layout is left to setFrame.
void RetroRigsView::buildMenu() {
    const MenuBarNodes menu = addMenuBar();
    groupMenu_ = menu.group;
    menuBg_ = menu.background;
    leftDivider_ = menu.leftDivider;
    btnBrowser_ = menu.btnBrowser;
    btnClose_ = groupMenu_->addNodeAtZ(3, std::string("btn_close_0"));
    btnClose_->setAlignment(8);
    btnClose_->setSize(constants_.getSize(kCloseEntry));
}

// Creates the nodes and sets whatever does not depend on the frame. Pads, repeat buttons and the
// velocity strip get their positions later, from setFrame and drawVelocity.
void RetroRigsView::buildGui() {
    const GuiConstants& c = constants_;
    groupGui_ = rootGroup()->addGroupAtZ(1);
    instrNameLabel_ = groupGui_->addLabelAtZ(3, c.fontMedium());
    instrNameLabel_->setAlignment(4);
    instrNameLabel_->setTextAlignment(1);
    instrNameLabel_->setSize(c.getSize(kNameEntry));
    instrNameLabel_->setPosition(c.getPoint(kNameEntry));
    instrNameLabel_->setColor(PWColor::white());
    instrNameLabel_->setCharSpacing(0);
    instrNameLabel_->setTrimming(true);

    PWTextureManager& textures = pixwell_.textureManager();
    // Automatic loading is turned off while the nodes with one picture per skin are made,
    // otherwise every skin would be loaded at once. The earlier setting is put back afterwards.
    const bool autoLoad = textures.autoLoadNewTextures();
    textures.setAutoLoadNewTextures(false);
    std::vector<std::string> pictures, knobs;
    for (int32_t s = 0; s < kSkins; ++s) {
        // Pushed in skin order, so a node's state number equals its skin index.
        pictures.push_back(skinTexture(s));
        knobs.push_back(knobTexture(s));
    }
    bg_ = groupGui_->addNodeAtZ(2, pictures);
    bg_->setAlignment(0);
    bg_->setPosition({0, 0});
    bg_->setAutoSetSize(false);
    volumeKnob_ = groupGui_->addNodeAtZ(3, knobs);
    // Only the first knob picture is loaded here; the others wait for swapSkinPictures.
    if (const std::shared_ptr<PWTexture> first = volumeKnob_->getTextureForState(0)) first->load();
    textures.setAutoLoadNewTextures(autoLoad);
    volumeKnob_->setAlignment(4);
    volumeKnob_->setSize(c.getSize(kKnobEntry));
    volumeKnob_->setPosition(c.getPoint(kKnobEntry));
    // Half the size in each direction, so the knob turns about its centre.
    volumeKnob_->setRotationAnchor({c.getSize(kKnobEntry).width / 2, c.getSize(kKnobEntry).height / 2});

    // These nodes are only the highlights, hidden until a pad is struck, but their frames also
    // serve as the touch targets.
    for (PWNode*& pad : pads_) {
        pad = groupGui_->addNodeAtZ(3, std::string("retrorigs_padhighlight"));
        pad->setAlignment(4);
        pad->setSize(c.getSize(kPadEntry));
        pad->setColor(PWColor::colorWithHex(kPadColor));
        pad->setVisible(false);
    }
    noteGridLabel_ = groupGui_->addLabelAtZ(3, c.fontSmall());
    noteGridLabel_->setAlignment(1);
    noteGridLabel_->setTextAlignment(1);
    noteGridLabel_->setSize(c.getSize(kGridLabelEntry));
    noteGridLabel_->setPosition(c.getPoint(kGridLabelEntry));
    btnTriplet_ = groupGui_->addNodeAtZ(3, std::string("retrorigs_btn_noterepeat_1"));
    btnTriplet_->setAlignment(4);
    btnTriplet_->setVisible(false);
    // The icon is a node apart from the button, so it stays visible while the button's lit picture
    // is hidden.
    btnTripletIcon_ = groupGui_->addNodeAtZ(4, std::string("retrorigs_btn_notetriplet"));
    btnTripletIcon_->setAlignment(4);
    for (size_t i = 0; i < kGridButtons; ++i) {
        btnNoteRepeat_[i] = groupGui_->addNodeAtZ(3, std::string("retrorigs_btn_noterepeat_1"));
        btnNoteRepeat_[i]->setAlignment(4);
        btnNoteRepeat_[i]->setVisible(false);
        // The shift gives the note value: 2 for button 0, 4 for button 1, 16 for button 3.
        noteIcon_[i] = groupGui_->addNodeAtZ(4, "retrorigs_btn_note" + std::to_string(2 << i));
        noteIcon_[i]->setAlignment(4);
    }
    velocityArea_ = groupGui_->addNodeAtZ(5, std::string("retrorigs_velocityarea"));
    velocityArea_->setAlignment(0);
    velocityHighlight_ = groupGui_->addNodeAtZ(6, std::string("retrorigs_velocityhandle"));
    velocityHighlight_->setAlignment(4);
    velocityHighlight_->setVisible(false);
    velocityLabel_ = groupGui_->addLabelAtZ(7, c.fontSmall());
    velocityLabel_->setAlignment(1);
    velocityLabel_->setTextAlignment(1);
    velocityLabel_->setSize(c.getSize(kVelocityLabelEntry));

    // These two controls have no node; touchBegan tests the rectangles directly.
    btnPrevRect_ = c.getRect(kPrevEntry);
    btnNextRect_ = c.getRect(kNextEntry);
    velocityAreaRect_ = c.getRect(kVelocityEntry);
    const CGRect& v = velocityAreaRect_;
    // The extra width is split between both sides: a strip at x 100 and 200 wide accepts touches
    // from 80 to 320.
    velocityAreaTouchRect_ = {{v.origin.x - v.size.width * (kVelocityTouchWidening - 1) / 2, v.origin.y},
                              {v.size.width * kVelocityTouchWidening, v.size.height}};
}

void RetroRigsView::observeNotices() {
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto on = [&](const char* name, std::function<void(const platform::Notification&)> handler) {
        // The tokens are kept so that the destructor can end the observations.
        observers_.push_back(center.observeOnMain(name, nullptr, std::move(handler)));
    };
    // Another track can bring both another skin and another repeat grid, so both are redrawn.
    on("trackSelected", [this](const auto&) {
        update();
        updateNoteRepeatGridBtns();
    });
    on("instrChanged", [this](const auto&) { update(); });
    // A volume change made elsewhere turns the knob through update, which returns early when the
    // skin is unchanged.
    on("trackVolumePanChanged", [this](const auto&) { update(); });
    on("trackInstrParamChanged", [this](const auto&) { updateNoteRepeatGridBtns(); });
    on("releaseAllButTouchedKeys", [this](const auto&) { releaseAllButTouchedKeys(); });
    // touchEnded merely posts this notice; the button's own state changes here, whoever posted it.
    on("toggleInstrBrowser", [this](const auto&) { toggleInstrBrowser(); });
    on("closeInstrBrowser", [this](const auto&) { closeInstrBrowser(); });
    on("drawKeyboardKey", [this](const auto& n) { drawKeyNotification(n); });
}

// Showing and layout

void RetroRigsView::setVisible(bool visible) {
    // The base class goes first because update does nothing until the view counts as visible.
    ViewTemplate::setVisible(visible);
    if (visible) update();
}

void RetroRigsView::setFrame(const CGRect& frame) {
    PWThread& thread = pixwell_.renderThread();
    // Rendering is held while the nodes move, so no frame shows a half-finished layout. Any return
    // added below must switch it on again.
    thread.setAllowRendering(false);
    const GuiConstants& c = constants_;
    const double mh = c.getSize(kMenuEntry).height, gh = c.getSize(kPanelEntry).height - mh;
    ViewTemplate::setFrame(frame);
    const CGSize root = frame.size;
    groupMenu_->setPosition({0, root.height - mh});
    groupMenu_->setSize({root.width, mh});
    menuBg_->setSize({root.width, mh});
    btnBrowser_->setSize(c.getSize(kBrowserEntry));
    // Must precede the divider's placement, which reads this position back.
    btnBrowser_->setPosition(c.getPoint(kBrowserEntry));
    btnClose_->setPosition({root.width, mh});
    leftDivider_->setSize({c.getSize(kDividerEntry).width, mh});
    leftDivider_->setPosition({btnBrowser_->position().x, 0});
    bg_->setSize({c.getSize(kBgEntry).width, gh});
    // The background was just given height gh, so this comes to its own width; it must be sized
    // before the group.
    const double gw = bg_->size().width * gh / bg_->size().height;
    groupGui_->setSize({gw, gh});
    // Centres the group: a root 1000 wide and a group 800 wide leave 100 on each side. A root
    // narrower than the group gives a negative x, and the group overhangs equally.
    groupGui_->setPosition({(root.width - gw) / 2, root.height - mh - gh});
    const CGPoint firstPad = c.getPoint(kPadEntry);
    const double padStep = c.getPoint(kPadSpacingEntry).x;
    for (size_t i = 0; i < kPads; ++i) pads_[i]->setPosition({firstPad.x + double(i) * padStep, firstPad.y});
    const CGPoint row = c.getPoint(kRepeatRowEntry);
    const double rowStep = c.getPoint(kRepeatSpacingEntry).x;
    btnTriplet_->setPosition(row);
    btnTripletIcon_->setPosition(row);
    for (size_t i = 0; i < kGridButtons; ++i) {
        // The triplet button has the first place in the row, so grid button 0 sits one step along.
        noteIcon_[i]->setPosition({row.x + double(i + 1) * rowStep, row.y});
        btnNoteRepeat_[i]->setPosition(noteIcon_[i]->position());
    }
    drawVelocity();
    thread.setAllowRendering(true);
}

// Reads skin_, so the new skin must be stored before the call. Skins 2 and 8 move the knob by an
// offset from its common position; for the others shift stays 0.
void RetroRigsView::placeKnob() {
    CGPoint p = constants_.getPoint(kKnobEntry);
    const int32_t s = skin_.load();
    const uint32_t shift = s == 2 ? kKnobSkin2Entry : s == 8 ? kKnobSkin8Entry : 0;
    if (shift) {
        const CGPoint by = constants_.getPoint(shift);
        p = {p.x + by.x, p.y + by.y};
    }
    volumeKnob_->setPosition(p);
}

std::shared_ptr<MidiTrack> RetroRigsView::selectedTrack() const {
    return Project::sharedInstance().song().selectedMidiTrack();
}

// Callers use the selected track without a further check once this is true. While the project is
// loading, the track is not asked for.
bool RetroRigsView::shows() const {
    return visible() && !Project::sharedInstance().loading() && selectedTrack();
}

void RetroRigsView::update() {
    if (!shows()) return;
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const std::shared_ptr<Instrument> instr = track->instr();
    instrNameLabel_->setText(instr && instr->name() ? *instr->name() : platform::L("No Instrument"));
    // A track without a bus is shown at gain 1.0.
    volumeKnob_->setRotationAngle(float(knobAngleForGain(track->bus() ? track->bus()->gain() : 1.0)));
    drawVelocity();
    const int32_t s = instr ? getSkinIndexForInstrId(instr->instrId()) : kNoSkin;
    // An instrument with no skin of its own leaves the present one in place; the name and knob
    // above are already up to date.
    if (s >= kSkins) return;
    // update runs on every volume notice, so this keeps a turning knob from reloading the pictures
    // each time.
    if (s == skin_.load() && skinApplied.load()) return;
    skinApplied.store(true);
    // The new skin counts from here on, so pads play its keys even before its pictures appear. The
    // old index is kept for unloading.
    const int32_t old = skin_.exchange(s);
    placeKnob();
    // Textures are swapped after a frame has been rendered, so none is unloaded while that frame
    // is being drawn.
    pixwell_.renderThread().runBlockAfterRendering([this, old, s] {
        // The old pair leaves memory before the new one comes in.
        if (old != s) {
            if (auto picture = bg_->getTextureForState(uint32_t(old))) picture->unload();
            // The knob stays loaded when both skins share its picture, as 5 and 6 do.
            if (auto knob = volumeKnob_->getTextureForState(uint32_t(old)); knob && knobTexture(old) != knobTexture(s))
                knob->unload();
        }
        swapSkinPictures(s);
        // The layout is the main thread's, which owns the views.
        runOnMainWithoutWaiting(whileAlive([this, s] { layoutSkin(s); }));
    });
}

// Each picture is loaded before its state is selected, so the node does not switch to a picture
// that is not yet in memory. A missing texture is skipped, but the state still changes.
void RetroRigsView::swapSkinPictures(int32_t s) {
    if (auto picture = bg_->getTextureForState(uint32_t(s))) picture->load();
    bg_->setState(uint32_t(s));
    if (auto knob = volumeKnob_->getTextureForState(uint32_t(s))) knob->load();
    volumeKnob_->setState(uint32_t(s));
}

void RetroRigsView::layoutSkin(int32_t s) {
    bg_->setSize({constants_.getSize(kBgEntry).width, groupGui_->size().height});
    const uint32_t accent = kSkinTable[size_t(s)].accent;
    const PWColor colour = PWColor::colorWithHex(accent);
    // These nodes take the accent directly. The repeat icons depend on which button is lit, so
    // updateNoteRepeatGridBtns colours them below.
    for (PWNode* node : {static_cast<PWNode*>(instrNameLabel_), static_cast<PWNode*>(noteGridLabel_),
                         velocityHighlight_, static_cast<PWNode*>(velocityLabel_), btnTriplet_})
        node->setColor(colour);
    for (PWNode* button : btnNoteRepeat_) button->setColor(colour);
    velocityArea_->setColor(PWColor::colorWithHex(accent, kVelocityAreaAlpha));
    updateNoteRepeatGridBtns();
    // Runs the whole layout again with the unchanged frame, now that the background has been sized
    // for the new skin.
    setFrame(rootGroup()->frame());
}

void RetroRigsView::drawVelocity() {
    const CGRect& strip = velocityAreaRect_;
    const double level = std::clamp(double(velocity_.load()) / kFullVelocity, 0.0, 1.0);
    // Seven per cent stays filled at velocity 0, so the strip never vanishes. On a strip 200 wide,
    // level 0 fills 14, one half fills 107 and full fills 200.
    const double filled = strip.size.width * (level * 0.93 + 0.07);
    velocityArea_->setPosition(strip.origin);
    velocityArea_->setSize({filled, strip.size.height});
    const CGPoint handleShift = constants_.getPoint(kVelocityHandleEntry);
    velocityHighlight_->setSize(constants_.getSize(kVelocityHandleEntry));
    // The handle follows the end of the filled part and is centred on the strip's height.
    velocityHighlight_->setPosition(
        {strip.origin.x + filled + handleShift.x, strip.origin.y + strip.size.height / 2});
    const CGPoint labelAt = constants_.getPoint(kVelocityLabelEntry);
    // The table's x is an offset from the end of the fill, while its y is used as it stands.
    velocityLabel_->setPosition({labelAt.x + strip.origin.x + filled, labelAt.y});
    char text[16];
    // Shows the level itself, not the filled share, so velocity 0 reads 0% although a little of
    // the strip is filled.
    std::snprintf(text, sizeof text, "%.0f%%", level * 100);
    velocityLabel_->setText(text);
}

void RetroRigsView::toggleInstrBrowser() {
    btnBrowser_->setState(btnBrowser_->state() == 1 ? 0 : 1);
}

// Sets the state outright instead of toggling, so a repeated notice does no harm.
void RetroRigsView::closeInstrBrowser() {
    btnBrowser_->setState(0);
}

} // namespace tonaro
