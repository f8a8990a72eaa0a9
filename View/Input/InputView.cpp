/*
 * Builds and lays out the panel that slides up from the bottom edge with keys or pads, a menu
 * strip, pitch and modulation wheels and a note repeat column. The constructor builds the nodes,
 * sets a frame and then subscribes to notifications, as layout and handlers use the nodes. The
 * selected MIDI track decides what is shown: autosetKeysOrPads picks keys or pads, and
 * updateLiveTools adapts the wheels and buttons. Heights go from autoSetHeight through
 * resizeToHeight to setFrame, which leaves keys and pads the space between the side groups.
 */
#include "View/Input/InputView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Model/Audio/Arpeggiator.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/Clipboard.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/Common/GuiConstants.h"
#include "View/Input/InputRenderPause.h"
#include "View/Input/KeyboardView.h"
#include "View/Input/PadView.h"
#include "platform/Dispatch.h"

namespace tonaro {
namespace {

// Entries of the GuiConstants tables. One entry can hold both a size and a point: buildMenu reads
// the size of a menu button and layOutMenu the point.
constexpr uint32_t kInputCloseEntry = 32, kInputShadowEntry = 33, kInputScreenMenuEntry = 151;
constexpr uint32_t kInputBtnWheelEntry = 250, kInputBtnKeysEntry = 251, kInputBtnPadsEntry = 252;
constexpr uint32_t kInputBtnNoteRepeatEntry = 253, kInputBtnCopyEntry = 254, kInputBtnPasteEntry = 255;
constexpr uint32_t kInputChordOriginEntry = 256, kInputChordBtnEntry = 257;
constexpr uint32_t kInputWheelGroupEntry = 258, kInputNoteRepeatEntry = 263, kInputTripletEntry = 3;
constexpr float kInputShowExponent = 0.1f, kInputHideExponent = 0.9f;
constexpr double kInputScrollToTrackDelay = 0.2;
constexpr uint32_t kInputSideBgColor = 0x21282C;
// Anchor codes run through a three by three grid from the bottom row up: 1 is bottom centre, 4 the
// centre, 6 top left and 8 top right. The bare 0 and 7 used below fit it as bottom left and top
// centre. Y grows upwards.
constexpr uint8_t kInputTopLeft = 6, kInputTopRight = 8, kInputBottomCentre = 1, kInputCentre = 4;
constexpr double kInputBoardGrowX = 1.1, kInputBoardGrowY = 1.03, kInputGridBase = 0.18, kInputGridShare = 0.85;
constexpr int32_t kInputKeysType = 0, kInputPadsType = 1;

} // namespace

InputView::InputView() : InputView(Pixwell::sharedInstance()) {}

InputView::InputView(Pixwell& pixwell) : ViewTemplate(pixwell) {
    build();
    // The panel starts one full height below its shown place, at y = -h, where the opening slide
    // of setVisible begins.
    const double h = GuiConstants::sharedInstance().getSize(kHeightEntry).height;
    setFrame({{0, -h}, {pixwell_.screenSize().width, h}});
    observe();
}

InputView::~InputView() {
    // The handlers hold a bare this, so they are dropped before the parts they use are destroyed.
    observers_.clear();
}

std::shared_ptr<MidiTrack> InputView::selectedTrack() const {
    return Project::sharedInstance().song().selectedMidiTrack();
}

// Building

void InputView::build() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    createRootGroupAtZ(kDepth);
    PWNodeGroup& root = *rootGroup();
    root.setSize({0, gc.getSize(kHeightEntry).height});
    root.setVisible(false);
    shadow_ = root.addNodeAtZ(0, std::string("shadow_bottom"));
    shadow_->setAutoSetSize(false);
    shadow_->setAlignment(0);
    bg_ = root.addNodeWithBlankTextureAtZ(1);
    bg_->setAlignment(0);
    bg_->setPosition({0, 0});
    bg_->setColor(PWColor::black());
    bg_->setOpaque(true);
    // Both play views lie at the same depth and get the same area; autosetKeysOrPads shows the one
    // that the track's input type names. Both must exist before the first setFrame, as
    // updateLiveTools asks the pad view even while it is hidden.
    keyboardView_ = std::make_unique<KeyboardView>(pixwell_, &root, 2);
    keyboardView_->setVisible(true);
    padView_ = std::make_unique<PadView>(pixwell_, &root, 2);
    buildMenu(root);
    buildWheels(root);
    buildNoteRepeat(root);
}

void InputView::buildMenu(PWNodeGroup& root) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    groupMenu_ = root.addGroupAtZ(4);
    groupMenu_->setAlignment(0);
    menuBg_ = groupMenu_->addNodeAtZ(1, std::string("menu_bg2"));
    menuBg_->setAutoSetSize(false);
    menuBg_->setAlignment(0);
    menuBg_->setPosition({0, 0});
    menuBg_->setOpaque(true);
    // Buttons hang from their top left corner because layOutMenu places them from the menu's top
    // edge. Automatic sizing is off so that the table's size stands whatever the texture measures.
    const auto button = [&](uint16_t z, std::vector<std::string> textures, uint32_t sizeEntry, uint16_t state) {
        PWNode* node = groupMenu_->addNodeAtZ(z, textures);
        node->setAutoSetSize(false);
        node->setAlignment(kInputTopLeft);
        node->setSize(gc.getSize(sizeEntry));
        node->setState(state);
        return node;
    };
    // The first states match the first layout: the wheels stand at x 0 and the keys are shown, so
    // their buttons start at 1; pads and note repeat start at 0.
    btnWheel_ = button(2, {"btn_wheel_0", "btn_wheel_1"}, kInputBtnWheelEntry, 1);
    btnKeys_ = button(2, {"btn_keyboard_wide_0", "btn_keyboard_wide_1"}, kInputBtnKeysEntry, 1);
    btnPads_ = button(2, {"btn_pads_wide_0", "btn_pads_wide_1"}, kInputBtnPadsEntry, 0);
    btnNoteRepeat_ = button(2, {"btn_noterepeat_0", "btn_noterepeat_1"}, kInputBtnNoteRepeatEntry, 0);
    btnCopyPads_ = button(2, {"btn_padcopy_0", "btn_padcopy_1"}, kInputBtnCopyEntry, 0);
    btnCopyPads_->setVisible(false);
    btnPastePads_ = button(2, {"btn_padpaste_0", "btn_padpaste_1", "btn_padpaste_2"}, kInputBtnPasteEntry, 0);
    btnPastePads_->setVisible(false);
    btnClose_ = button(3, {"btn_close_0"}, kInputCloseEntry, 0);
    // Anchored at the top right instead, since layOutMenu puts it on the menu's own corner (width,
    // m) and it must extend inwards from there.
    btnClose_->setAlignment(kInputTopRight);
    groupChordBtns_ = groupMenu_->addGroupAtZ(2);
    groupChordBtns_->setAlignment(0);
    btnChordEdit_ = groupChordBtns_->addNodeAtZ(1, std::vector<std::string>{"btn_chordedit_0", "btn_chordedit_1"});
    btnChordEdit_->setAutoSetSize(false);
    btnChordEdit_->setAlignment(0);
    // Labels count from 1 while the index, which chordBtnReleased takes, counts from 0.
    for (uint8_t i = 0; i < kChordButtonCount; ++i) {
        btnChord_[i] = groupChordBtns_->addButtonAtZ(1, gc.btnStyleSmallText(), "");
        btnChord_[i]->setText(std::to_string(i + 1));
    }
}

void InputView::buildWheels(PWNodeGroup& root) {
    groupWheel_ = root.addGroupAtZ(3);
    groupWheel_->setAlignment(0);
    groupWheel_->setPosition({0, 0});
    wheelBg_ = groupWheel_->addNodeWithBlankTextureAtZ(1);
    wheelBg_->setAlignment(0);
    wheelBg_->setPosition({0, 0});
    wheelBg_->setColor(PWColor::black());
    wheelBoard_ = groupWheel_->addNodeAtZ(3, std::vector<std::string>{"keyboard_wheel_bg1", "keyboard_wheel_bg2"});
    wheelBoard_->setAutoSetSize(false);
    wheelBoard_->setAlignment(0);
    wheelBoard_->setPosition({0, 0});
    wheelBoardExtension_ = groupWheel_->addNodeWithBlankTextureAtZ(3);
    wheelBoardExtension_->setAlignment(0);
    wheelBoardExtension_->setColor(PWColor::colorWithHex(kInputSideBgColor));
    // The wheels go at depth 2, between the black background at 1 and the board at 3, so the board
    // and the shadows are drawn over them.
    for (PWNode** wheel : {&pitchWheel_, &modWheel_}) {
        *wheel = groupWheel_->addNodeAtZ(2, std::string("keyboard_wheel"));
        (*wheel)->setAutoSetSize(false);
        (*wheel)->setAlignment(0);
    }
    for (PWNode** shadow : {&pitchWheelShadowTop_, &modWheelShadowTop_, &pitchWheelShadowBottom_, &modWheelShadowBottom_}) {
        *shadow = groupWheel_->addNodeAtZ(3, std::string("shadow_top"));
        (*shadow)->setAutoSetSize(false);
    }
    for (PWNode* top : {pitchWheelShadowTop_, modWheelShadowTop_})
        top->setAlignment(7);
    for (PWNode* bottom : {pitchWheelShadowBottom_, modWheelShadowBottom_})
        bottom->setAlignment(kInputBottomCentre);
    sustainBtn_ = groupWheel_->addNodeAtZ(4, std::vector<std::string>{"btn_sustain_0", "btn_sustain_1"});
    sustainBtn_->setAutoSetSize(false);
    sustainBtn_->setAlignment(0);
    // The size is set once here; layOutWheels moves the button but does not resize it.
    sustainBtn_->setSize(GuiConstants::sharedInstance().getSize(262));
}

void InputView::buildNoteRepeat(PWNodeGroup& root) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    groupNoteRepeat_ = root.addGroupAtZ(3);
    groupNoteRepeat_->setAlignment(0);
    // Just past the right screen edge, where setNoteRepeatVisible also leaves the group on hiding.
    // setFrame reads this x to tell how much of the group shows.
    groupNoteRepeat_->setPosition({pixwell_.screenSize().width, 0});
    noteRepeatBg_ = groupNoteRepeat_->addNodeWithBlankTextureAtZ(1);
    noteRepeatBg_->setAlignment(0);
    noteRepeatBg_->setPosition({0, 0});
    noteRepeatBg_->setColor(PWColor::colorWithHex(kInputSideBgColor));
    noteRepeatBoard_ = groupNoteRepeat_->addNodeAtZ(2, std::string("popup_board_narrow"));
    noteRepeatBoard_->setAutoSetSize(false);
    noteRepeatBoard_->setAlignment(kInputCentre);
    noteRepeatTripletBtn_ =
        groupNoteRepeat_->addNodeAtZ(3, std::vector<std::string>{"btn_notetriplet_0", "btn_notetriplet_1"});
    noteRepeatTripletBtn_->setAutoSetSize(false);
    noteRepeatTripletBtn_->setAlignment(kInputBottomCentre);
    noteRepeatTripletBtn_->setSize(gc.getSize(kInputTripletEntry));
    for (uint8_t i = 0; i < kGridButtonCount; ++i) {
        PWButton* button = groupNoteRepeat_->addButtonAtZ(3, gc.btnStyleSmallText(), "");
        button->setAlignment(kInputBottomCentre);
        char text[16];
        // The divisor is a power of two from the index: 0 gives 1/2, and 3 gives 2^4, so 1/16.
        std::snprintf(text, sizeof text, "1/%.0f", std::pow(2.0, i + 1));
        button->setText(text);
        noteRepeatGridBtn_[i] = button;
    }
}

void InputView::observe() {
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto on = [&](const char* name, std::function<void(const platform::Notification&)> handler) {
        observers_.push_back(center.observeOnMain(name, nullptr, std::move(handler)));
    };
    on("toggleInputView", [this](const auto&) { toggle(); });
    // The rack and the effect view take space above this panel, so its height is worked out anew
    // when they change.
    for (const char* name : {"toggleInstrRack", "toggleMidiEffectView", "instrRackToggled"})
        on(name, [this](const auto&) { autoSetHeight(); });
    // The play view is chosen first, because resetAllKeysAndPads redraws whichever one is visible.
    on("trackSelected", [this](const auto&) {
        autosetKeysOrPads();
        resetAllKeysAndPads();
    });
    on("instrChanged", [this](const auto&) {
        autosetKeysOrPads();
        updateLiveTools();
    });
    on("releaseTouchedKeys", [this](const auto&) { releaseAllTouchedKeysAndPads(); });
    on("keyboardToolsChanged", [this](const auto&) { updateLiveTools(); });
    // Makes the handler for either wheel. A notice for another track is passed over, and a missing
    // track number reads as -1. Pitch is held to -1..1, so 1.5 draws as 1; the modulation value
    // goes on as it comes.
    const auto wheelNotice = [this](const char* valueKey, bool pitch) {
        return [this, valueKey, pitch](const platform::Notification& n) {
            const std::shared_ptr<MidiTrack> track = selectedTrack();
            if (!track || n.userInfo.intValue("trackNumber", -1) != track->trackNumber()) return;
            const float value = float(n.userInfo.doubleValue(valueKey));
            if (pitch)
                drawPitchWheel(std::clamp(value, -1.0f, 1.0f));
            else
                drawModWheel(value);
        };
    };
    on("drawPitchWheel", wheelNotice("pitchbendFloat", true));
    on("drawModWheel", wheelNotice("mod", false));
    on("sleep", [this](const auto&) { preventHangingControlsOnSleep(); });
    on("chordEditModeChanged", [this](const auto&) { updateChordEditMode(); });
    on("trackInstrParamChanged", [this](const auto&) { updateNoteRepeatGridBtns(); });
}

// Layout

void InputView::setFrame(const platform::CGRect& frame) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    // Declared before the first change, so drawing stays off until the method returns, by which
    // time the children are placed too.
    InputRenderPause pause(pixwell_.renderThread());
    PWNodeGroup& root = *rootGroup();
    root.setPosition(frame.origin);
    root.setSize(frame.size);
    const double w = frame.size.width, h = frame.size.height;
    const double m = gc.getSize(kMenuHeightEntry).height;
    bg_->setSize(frame.size);
    shadow_->setPosition({0, h - 1});
    shadow_->setSize({w, gc.getSize(kInputShadowEntry).height});
    layOutMenu(w, h, m);
    layOutWheels(h, m);
    layOutNoteRepeat(h, m);
    // Keys and pads get what the side groups leave. With frame and screen 1024 wide, wheels 150
    // wide at x 0 and the note repeat group at x 924, the area starts at 150 and is 1024 - 150 -
    // 100 = 774 wide. Wheels slid out to -150 give x0 = 0, and a note repeat group at the screen
    // edge takes nothing. layOutWheels must have set the wheel group's width before this.
    const double x0 = groupWheel_->frame().origin.x + groupWheel_->size().width;
    const double noteRepeatShown = std::max(0.0, pixwell_.screenSize().width - groupNoteRepeat_->frame().origin.x);
    const platform::CGRect playArea{{x0, 0}, {w - x0 - noteRepeatShown, h - m}};
    keyboardView_->setFrame(playArea);
    padView_->setFrame(playArea);
    updateLiveTools();
    resetPitchWheel();
}

void InputView::layOutMenu(double width, double height, double m) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    groupMenu_->setPosition({0, height - m});
    groupMenu_->setSize({width, m});
    groupChordBtns_->setPosition({0, 0});
    groupChordBtns_->setSize({width, m});
    menuBg_->setSize({width, m});
    // Table points count from the menu's top edge, and with dx = width from its right edge too. A
    // point (-80, -4) in a menu 1024 wide and 44 high lands at (944, 40).
    const auto at = [&](PWNode* button, uint32_t entry, double dx) {
        const platform::CGPoint p = gc.getPoint(entry);
        button->setPosition({p.x + dx, p.y + m});
    };
    at(btnWheel_, kInputBtnWheelEntry, 0);
    at(btnKeys_, kInputBtnKeysEntry, 0);
    at(btnPads_, kInputBtnPadsEntry, 0);
    at(btnNoteRepeat_, kInputBtnNoteRepeatEntry, 0);
    at(btnCopyPads_, kInputBtnCopyEntry, width);
    at(btnPastePads_, kInputBtnPasteEntry, width);
    btnClose_->setPosition({width, m});
    const platform::CGSize chordSize = gc.getSize(kInputChordBtnEntry);
    const double x = gc.getPoint(kInputChordOriginEntry).x, y = gc.getPoint(kInputChordBtnEntry).y;
    btnChordEdit_->setSize(chordSize);
    btnChordEdit_->setPosition({x, y});
    // The edit button takes the first slot and the chord buttons follow. The entry's point gives
    // the gap in its x: with x 200, buttons 60 wide and a gap of 4, they stand at 264, 328 and so
    // on.
    for (uint8_t i = 0; i < kChordButtonCount; ++i) {
        btnChord_[i]->setSize(chordSize);
        btnChord_[i]->setPosition({x + (i + 1) * (chordSize.width + gc.getPoint(kInputChordBtnEntry).x), y});
    }
}

// How much shorter the wheels and their board are drawn, and how much lower the sustain button
// sits: one menu height while the track plays an Audio Unit or the MIDI effect view is open, else
// 0. The || binds tighter than the ?:, so either condition picks the menu height. A missing track,
// instrument or effect view shortens nothing.
double InputView::wheelShortening(double menuHeight) const {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr;
    const bool hosted = instr && instr->type() == Instrument::kAudioUnit;
    return hosted || (midiEffectView_ && midiEffectView_->visible()) ? menuHeight : 0;
}

void InputView::layOutWheels(double height, double m) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double a = wheelShortening(m);
    const platform::CGSize board = gc.getSize(kInputWheelGroupEntry);
    groupWheel_->setSize({board.width, height - m});
    wheelBg_->setSize(groupWheel_->size());
    wheelBoard_->setSize({board.width, board.height - a});
    const double boardHeight = wheelBoard_->size().height;
    // The plain strip fills what the board leaves above it: in a group 400 high, a board of 300
    // shortened by 44 ends at 256 and the strip takes the other 144. When the board reaches the
    // group's top the difference is zero or negative, so the strip is hidden.
    wheelBoardExtension_->setSize({board.width, groupWheel_->size().height - boardHeight});
    wheelBoardExtension_->setPosition({0, boardHeight});
    wheelBoardExtension_->setVisible(groupWheel_->size().height > boardHeight);
    const platform::CGPoint sustain = gc.getPoint(262);
    sustainBtn_->setPosition({sustain.x, sustain.y - a});
    const platform::CGSize pitch = gc.getSize(260), mod = gc.getSize(261);
    pitchWheel_->setSize({pitch.width, pitch.height - a});
    modWheel_->setSize({mod.width, mod.height - a});
    modWheel_->setPosition(gc.getPoint(261));
    // Relies on the mod wheel's visibility as it was last set, which is updateLiveTools' decision.
    // updateWheelRects has to come last, as it reads the frames of the wheels and the sustain
    // button placed above.
    placePitchWheel(modWheel_->visible());
    placeShadows(modWheel_, modWheelShadowTop_, modWheelShadowBottom_);
    updateWheelRects();
}

// The pitch wheel has two places: entry 260 beside the mod wheel and entry 259 when it stands
// alone. Its shadows are separate nodes placed from its frame, so they must be moved along with
// it.
void InputView::placePitchWheel(bool withModWheel) {
    pitchWheel_->setPosition(GuiConstants::sharedInstance().getPoint(withModWheel ? 260 : 259));
    placeShadows(pitchWheel_, pitchWheelShadowTop_, pitchWheelShadowBottom_);
}

void InputView::placeShadows(PWNode* wheel, PWNode* top, PWNode* bottom) {
    // A wheel 60 x 200 at (10, 50) gets shadows 42 wide and 30 high, centred on x 40. The top one
    // hangs from y 250; the bottom one has height -30 and is anchored at y 80, so it reaches down
    // to 50.
    const platform::CGRect f = wheel->frame();
    const double w = std::round(0.7 * f.size.width), h = std::round(0.15 * f.size.height);
    const double x = std::round(f.origin.x + f.size.width / 2);
    top->setSize({w, h});
    top->setPosition({x, f.origin.y + f.size.height});
    // A flipped copy rising from the wheel's bottom edge.
    bottom->setSize({w, -h});
    bottom->setPosition({x, f.origin.y + h});
}

void InputView::updateWheelRects() {
    // Wheel frames are relative to the group, so its origin is added. The touch area is 5 percent
    // wider on each side and runs from the group's bottom up to the sustain button: a wheel 60
    // wide at x 20 in a group at x 0 can be touched from x 17 over a width of 66.
    const platform::CGPoint group = groupWheel_->frame().origin;
    const double sustainY = sustainBtn_->frame().origin.y;
    const auto rects = [&](PWNode* wheel, platform::CGRect& rect, platform::CGRect& touch) {
        const platform::CGRect f = wheel->frame();
        rect = {{group.x + f.origin.x, group.y + f.origin.y}, f.size};
        touch = {{rect.origin.x - 0.05 * f.size.width, group.y}, {1.1 * f.size.width, sustainY}};
    };
    // The four rects change under one lock, so a reader that holds it cannot see a mix of old and
    // new layout.
    std::lock_guard guard(rectsLock_);
    rects(pitchWheel_, pitchWheelRect_, pitchWheelTouchRect_);
    rects(modWheel_, modWheelRect_, modWheelTouchRect_);
}

void InputView::layOutNoteRepeat(double height, double m) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    groupNoteRepeat_->setSize({gc.getSize(kInputNoteRepeatEntry).width, height - m});
    const platform::CGSize bg = groupNoteRepeat_->size();
    noteRepeatBg_->setSize(bg);
    // The board is larger than its background and centred on it, so its edges overhang: a 100 x
    // 300 background gets a board of 110 x 309 starting at (-5, -4.5).
    noteRepeatBoard_->setSize({kInputBoardGrowX * bg.width, kInputBoardGrowY * bg.height});
    noteRepeatBoard_->setPosition({bg.width / 2, bg.height / 2});
    const platform::CGRect board = noteRepeatBoard_->frame();
    // Buttons are stacked from the board's frame, not the group's. For a board 309 high from y
    // -4.5 the triplet button stands at -4.5 + 309 * 0.09 = 23.31, and the grid buttons follow in
    // steps of 0.85 * 309 / 7, about 37.5.
    const platform::CGPoint b{board.origin.x + board.size.width / 2, board.origin.y + board.size.height * 0.5 * kInputGridBase};
    noteRepeatTripletBtn_->setPosition(b);
    const double s = float(kInputGridShare * board.size.height) / 7;
    for (uint8_t i = 0; i < kGridButtonCount; ++i)
        noteRepeatGridBtn_[i]->setPosition({b.x, b.y + (i + 1) * s});
}

// Covers the two side groups; the slide of the whole panel runs on the root group and is not
// counted here.
bool InputView::areAnimationsActive() const {
    return groupWheel_->areAnimationsActive() || groupNoteRepeat_->areAnimationsActive();
}

bool InputView::animationsPending() const {
    return groupWheel_->animationsPending() || groupNoteRepeat_->animationsPending();
}

void InputView::updateLiveTools() {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr;
    sustainBtn_->setState(track && track->sustainPedal() ? 1 : 0);
    const int32_t type = instr ? instr->type() : Instrument::kSynth;
    // Without an instrument the panel looks as it does for a synth. Types other than these three
    // get the board without a mod wheel, and the pitch wheel moves to its place for standing
    // alone.
    const bool withModWheel = !instr || type == Instrument::kSynth || type == Instrument::kInterApp ||
                              type == Instrument::kAudioUnit;
    wheelBoard_->setState(withModWheel ? 1 : 0);
    for (PWNode* node : {modWheel_, modWheelShadowTop_, modWheelShadowBottom_})
        node->setVisible(withModWheel);
    placePitchWheel(withModWheel);
    updateWheelRects();
    if (withModWheel) {
        const float value =
            track ? TrackMediator::getCurrentValueOfTrackNumber(track->trackNumber(), kModWheelParam) : 0.0f;
        // kNoSynthValue marks the lack of a value and is not a wheel position, so it is drawn as
        // 0, like a missing track.
        drawModWheel(value == TrackMediator::kNoSynthValue ? 0.0f : value);
    }
    const bool padButtons = padView_->visible() && padView_->isEditMode();
    btnCopyPads_->setVisible(padButtons);
    btnPastePads_->setVisible(padButtons);
    // State 2 picks the third texture when the clipboard holds no pad mapping for the pad view's
    // current chord mode.
    btnPastePads_->setState(Clipboard::sharedInstance().containsPadMapping(padView_->chordMode()) ? 0 : 2);
    updateNoteRepeatGridBtns();
}

// Showing and hiding

void InputView::setVisible(bool visible) {
    if (visible == this->visible()) return;
    PWNodeGroup& root = *rootGroup();
    if (visible) {
        ViewTemplate::setVisible(true);
        // Has to come before autosetKeysOrPads below, which would find no MIDI track and ask for
        // the panel to be closed again.
        if (!selectedTrack()) addMidiTrack();
        // The height is settled before the slide is made, because the slide starts at -h and must
        // begin with the whole panel out of sight.
        autoSetHeight();
        const double h = root.size().height;
        PWAnimation slide = PWAnimation::move(kSlideSeconds, {0, -h}, {0, 0});
        slide.setExponent(kInputShowExponent);
        root.finishAnimations();
        root.addAnimation(slide);
        autosetKeysOrPads();
        // The closure captures nothing of the view, so it may run after the view is gone.
        platform::DispatchQueue::global().after(platform::Seconds(kInputScrollToTrackDelay),
                                                [] { platform::post("scrollToSelectedTrack"); });
        return;
    }
    ViewTemplate::setVisible(false);
    root.setVisible(true); // hidden when the slide ends
    autoSetHeight();
    const double h = root.size().height;
    PWAnimation slide = PWAnimation::move(kSlideSeconds, {0, 0}, {0, -h});
    slide.setExponent(kInputHideExponent);
    slide.setHideWhenFinished(true);
    root.finishAnimations();
    root.addAnimation(slide);
    // Once closed, the panel offers no way to let go of a held key, the pitch wheel or the pedal,
    // so they are released here.
    preventHangingControls();
}

void InputView::toggle() {
    setVisible(!visible());
}

void InputView::resizeToHeight(float height) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr;
    const bool besideUnit = instrRackView_ && instrRackView_->visible() && instr && instr->type() == Instrument::kAudioUnit;
    const double lowest = gc.getSize(besideUnit ? kHeightBesideUnitEntry : kHeightEntry).height;
    const double highest = pixwell_.screenSize().height - gc.getSize(kInputScreenMenuEntry).height;
    const platform::CGRect r = rootGroup()->frame();
    // std::clamp needs its low bound not to exceed the high one. On a screen 320 high with a top
    // menu of 44 the highest is 276; with a lowest of 300 the range becomes 300 to 300, so the
    // minimum wins over the space available. The origin is kept, so the panel grows from its
    // bottom edge.
    setFrame({r.origin, {r.size.width, std::clamp(double(height), lowest, std::max(lowest, highest))}});
    updateLiveTools();
}

void InputView::autoSetHeight() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    // The MIDI effect view goes before the instrument rack when both are visible; either pointer
    // may be null. The panel then fills the space below that view: a screen of 768 less a top menu
    // of 44 and a view of 400 leaves 324. With neither open it takes its standard height.
    ViewTemplate* above = midiEffectView_ && midiEffectView_->visible()     ? midiEffectView_
                          : instrRackView_ && instrRackView_->visible() ? instrRackView_
                                                                        : nullptr;
    if (!above || !above->rootGroup()) {
        resizeToHeight(float(gc.getSize(kHeightEntry).height));
        return;
    }
    resizeToHeight(float(pixwell_.screenSize().height - gc.getSize(kInputScreenMenuEntry).height -
                         above->rootGroup()->size().height));
}

void InputView::slideSideGroup(PWNodeGroup& group, platform::CGPoint from, platform::CGPoint to, bool showing) {
    PWAnimation slide = PWAnimation::move(kSlideSeconds, from, to);
    slide.setExponent(showing ? kInputShowExponent : kInputHideExponent);
    // A slide still under way is ended first, so that two of them do not move the group against
    // each other.
    group.finishAnimations();
    group.addAnimation(slide);
}

void InputView::setWheelsVisible(bool visible) {
    // The exchange tests and stores in one step, so of several calls with the same value just one
    // starts a slide, and repeating a value does nothing.
    if (wheelsVisible_.exchange(visible) == visible) return;
    btnWheel_->setState(visible ? 1 : 0);
    const double w = groupWheel_->size().width;
    if (visible)
        slideSideGroup(*groupWheel_, {-w, 0}, {0, 0}, true);
    else
        slideSideGroup(*groupWheel_, {0, 0}, {-w, 0}, false);
}

void InputView::setNoteRepeatVisible(bool visible) {
    if (noteRepeatVisible_.exchange(visible) == visible) return;
    btnNoteRepeat_->setState(visible ? 1 : 0);
    // On a screen 1024 wide with a group 100 wide, the group moves between x 1024, hidden, and
    // 924, shown.
    const double s = pixwell_.screenSize().width, g = groupNoteRepeat_->size().width;
    if (visible) {
        slideSideGroup(*groupNoteRepeat_, {s, 0}, {s - g, 0}, true);
        return;
    }
    // Hiding the group ends note repeat.
    if (const std::shared_ptr<MidiTrack> track = selectedTrack(); track && track->arpeggiator()) {
        // Held keys are let go before the arpeggiator is switched off, so that none stays held in
        // it.
        track->arpeggiator()->releaseAllKeys();
        track->arpeggiator()->setEnabled(false);
    }
    slideSideGroup(*groupNoteRepeat_, {s - g, 0}, {s, 0}, false);
}

// Keys or pads

void InputView::autosetKeysOrPads() {
    // The track being added posts its instrument before it is selected.
    if (Project::sharedInstance().loading() || addingTrack_.load()) return;
    // Must run before the visibility changes below: it releases the keys or pads of the view that
    // is visible at that moment, and after the switch that would be the wrong one.
    releaseAllTouchedKeysAndPads();
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const std::shared_ptr<TrackTemplate> selected = Project::sharedInstance().song().selectedTrack();
    // The selected track itself has to be the MIDI track. For another kind of track, or none, the
    // panel has nothing to play and is closed below.
    if (track && selected == track) {
        updateLiveTools();
        const bool keys = track->inputType() == kInputKeysType;
        keyboardView_->setVisible(keys);
        padView_->setVisible(track->inputType() == kInputPadsType);
        groupChordBtns_->setVisible(keys);
        btnKeys_->setState(keyboardView_->visible() ? 1 : 0);
        btnPads_->setState(padView_->visible() ? 1 : 0);
        btnWheel_->setState(wheelsVisible() ? 1 : 0);
        btnNoteRepeat_->setState(noteRepeatVisible() ? 1 : 0);
        return;
    }
    // The notice toggles, so it is posted just while the panel is visible; otherwise it would open
    // a closed one.
    if (visible()) platform::post("toggleInputView");
}

void InputView::selectInputType(int32_t type) {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    // Nothing is shown or hidden here. The type is stored in the track first, and the posted
    // "trackSelected" then brings autosetKeysOrPads to read it and switch the views. Picking the
    // current type again just centres the pitch wheel.
    if (track && track->inputType() != type) {
        track->setInputType(type);
        platform::post("trackSelected");
        disableChordEditMode();
    }
    resetPitchWheel();
}

void InputView::keysBtnTouched() {
    btnKeys_->setState(1);
    selectInputType(kInputKeysType);
}

void InputView::padsBtnTouched() {
    selectInputType(kInputPadsType);
}

void InputView::disableChordEditMode() {
    // The keyboard view's mode speaks for both views, which are set together here; 0 means off.
    // Returning early avoids a notice without a change.
    if (keyboardView_->chordEditMode() == 0) return;
    keyboardView_->setChordEditMode(0);
    padView_->setChordEditMode(0);
    platform::post("chordEditModeChanged");
}

std::shared_ptr<MidiTrack> InputView::addMidiTrack() {
    InputRenderPause pause(pixwell_.renderThread());
    // While this flag is set autosetKeysOrPads does nothing; otherwise it could find the old
    // selection, without a MIDI track, and close the panel that is just opening. It is cleared
    // before the null check, so a failed add does not leave it set. setVisible calls
    // autosetKeysOrPads itself afterwards.
    addingTrack_.store(true);
    std::shared_ptr<Instrument> instr = InstrLibrary::sharedInstance().getInstrWithId(Instrument::kFallbackInstrId);
    std::shared_ptr<MidiTrack> track = SongTrackList(Project::sharedInstance().song()).addMidiTrackWithInstr(instr, true);
    if (track) TrackMediator::selectTrack(track);
    addingTrack_.store(false);
    if (!track) return nullptr;
    platform::post("scrollToSelectedTrack");
    return track;
}

// Releasing

void InputView::releaseAllTouchedKeysAndPads() {
    // Only the visible play view is released. Chord buttons belong to the keys, and those in state
    // 1, pressed, go through chordBtnReleased like a lifted finger.
    if (keyboardView_->visible()) {
        keyboardView_->releaseAllTouchedKeys();
        for (uint8_t i = 0; i < kChordButtonCount; ++i)
            if (btnChord_[i]->state() == 1) chordBtnReleased(i);
    } else if (padView_->visible())
        padView_->releaseAllTouchedPads();
    // The touch handler belongs to Pixwell and not to this panel, so a hidden panel leaves its
    // touches alone.
    if (visible()) pixwell_.touchHandler().removeAllTouches();
}

void InputView::resetAllKeysAndPads() {
    // Acts on the drawing of the visible view; the release itself is done by autosetKeysOrPads,
    // which the "trackSelected" handler runs first.
    if (keyboardView_->visible())
        keyboardView_->drawAllKeysUp();
    else if (padView_->visible())
        padView_->drawAllPadsUp();
}

// Lets go of what could keep sounding without a finger on it: keys, pads and chord buttons, then
// the pitch wheel, then the sustain pedal. The pedal is touched only when it is down, and without
// a selected track that step is skipped.
void InputView::preventHangingControls() {
    releaseAllTouchedKeysAndPads();
    resetPitchWheel();
    if (const std::shared_ptr<MidiTrack> track = selectedTrack(); track && track->sustainPedal())
        sustainBtnTouched(false);
}

void InputView::preventHangingControlsOnSleep() {
    // A closed panel needs nothing here, as setVisible released its controls when it was hidden.
    if (visible()) preventHangingControls();
}

} // namespace tonaro
