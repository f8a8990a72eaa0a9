/*
 * Builds the pad grid once, then keeps its places, names and mode in step with the selected track.
 * Notifications, frame changes and mode changes lead to layout(), which reads the track's pads
 * afresh instead of keeping a copy. The mode follows the instrument: the drums/chords buttons
 * write its type and post "instrChanged", and the observer for that name sets the mode flag. Lit
 * states and touched flags are shared with the touch handlers and stay under padsLock_, while the
 * open editor, the edit button and the exclusive touch flag are switched together.
 */
#include "View/Input/PadView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Project/Clipboard.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "View/Common/GuiConstants.h"
#include "View/Input/InputRenderPause.h"
#include "View/Input/PadChordEditView.h"
#include "View/Input/PadDrumEditView.h"

namespace tonaro {
namespace {

constexpr uint32_t kPadEditBtnEntry = 270, kPadDrumsBtnEntry = 271, kPadChordsBtnEntry = 272;
constexpr uint32_t kPadCellEntry = 273, kPadDrumEditorEntry = 274, kPadChordEditorEntry = 285;
constexpr uint16_t kPadPopupZ = 10;
constexpr uint32_t kPadBgColor = 0x21282C;
constexpr uint8_t kPadBottomRight = 2;
constexpr double kPadShare = 0.95, kPadLabelWidth = 0.76, kPadLabelX = 0.88, kPadLabelY = 0.08;
constexpr uint8_t kPadWideColumns = 8, kPadHalfColumns = 4;

PWColor padLabelColor(bool lit) {
    return PWColor::colorWithHex(lit ? PadView::kLabelColorOn : PadView::kLabelColorOff);
}

} // namespace

// Nodes and editors must exist before the first observer does, since the handlers reach for them
// through layout() without null checks.
PadView::PadView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z)
    : ViewTemplate(pixwell), keyboard_(Keyboard::sharedInstance()) {
    build(group, z);
    observe();
}

// The handlers capture `this`, so their tokens are dropped before the editors, the lock and the
// other members they use are destroyed.
PadView::~PadView() {
    observers_.clear();
}

void PadView::build(PWNodeGroup* group, uint16_t z) {
    createRootGroupInGroup(group, z);
    PWNodeGroup& root = *rootGroup();
    root.setVisible(false);
    // A name stands for a pair of images: "btn_drums" asks for btn_drums_0 and btn_drums_1,
    // matching the states 0 and 1 that the buttons are given elsewhere. Automatic sizing is off
    // because setFrame() sets their sizes.
    const auto button = [&](const char* name) {
        PWNode* node = root.addNodeAtZ(3, std::vector<std::string>{std::string(name) + "_0", std::string(name) + "_1"});
        node->setAutoSetSize(false);
        node->setAlignment(0);
        return node;
    };
    btnEdit_ = button("btn_padedit");
    btnDrums_ = button("btn_drums");
    btnDrums_->setVisible(false);
    btnChords_ = button("btn_chords");
    btnChords_->setVisible(false);
    padBg_ = root.addNodeWithBlankTextureAtZ(1);
    padBg_->setAlignment(0);
    padBg_->setColor(PWColor::colorWithHex(kPadBgColor));
    padBg_->setOpaque(true);
    const GuiConstants& gc = GuiConstants::sharedInstance();
    for (uint8_t i = 0; i < kPadCount; ++i) {
        groupPads_[i] = root.addGroupAtZ(2);
        groupPads_[i]->setAlignment(0);
        // Each pad's group stays hidden until layout() finds a pad on the track for it.
        groupPads_[i]->setVisible(false);
        pads_[i] = groupPads_[i]->addNodeAtZ(1, std::vector<std::string>{"pad_0", "pad_1"});
        pads_[i]->setAutoSetSize(false);
        pads_[i]->setAlignment(0);
        pads_[i]->setPosition({0, 0});
        padLabels_[i] = groupPads_[i]->addLabelAtZ(2, gc.fontSmall());
        padLabels_[i]->setAlignment(kPadBottomRight);
        padLabels_[i]->setTextAlignment(2);
        padLabels_[i]->setColor(padLabelColor(false));
        padLabels_[i]->setTrimming(true);
    }
    // The editors become siblings of this view's root, not children. That is why toPopup() tests
    // their frames against touch points from which the root's origin has not been subtracted, and
    // why setVisible() closes them explicitly.
    PWNodeGroup* popups = root.parentGroup() ? root.parentGroup() : &root;
    drumPadEditPopup_ = std::make_unique<PadDrumEditView>(pixwell_, popups, kPadPopupZ);
    chordPadEditPopup_ = std::make_unique<PadChordEditView>(pixwell_, popups, kPadPopupZ);
}

void PadView::observe() {
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto on = [&](const char* name, std::function<void(const platform::Notification&)> handler) {
        observers_.push_back(center.observeOnMain(name, nullptr, std::move(handler)));
    };
    on("drawKeyboardKey", [this](const platform::Notification& n) {
        // A notification without a track number arrives as -1; setTrack() lets a key through only
        // when the number equals the selected track's.
        setTrack(n.userInfo.intValue("trackNumber", -1), uint8_t(n.userInfo.intValue("key", 0)),
                 n.userInfo.boolValue("down"));
    });
    on("releaseAllButTouchedKeys", [this](const auto&) { releaseAllButTouchedPads(); });
    on("chordEditModeChanged", [this](const auto&) { updateChordEditMode(); });
    on("instrChanged", [this](const auto&) { autosetChordMode(); });
    on("trackSelected", [this](const auto&) {
        // Pads are filled up before the mode is set, because autosetChordMode() ends in a layout
        // that places as many pads as the track has by then.
        autoPopulateTrackWithPads();
        autosetChordMode();
    });
    for (const char* name : {"padsChanged", "sampleNameChanged"})
        on(name, [this](const auto&) { layout(); });
}

std::shared_ptr<MidiTrack> PadView::selectedTrack() const {
    return Project::sharedInstance().song().selectedMidiTrack();
}

// Showing and layout

void PadView::setVisible(bool visible) {
    if (visible == this->visible()) return;
    // The base class must switch the flag first: both calls below return at once while visible()
    // is still false.
    ViewTemplate::setVisible(visible);
    if (visible) {
        autoPopulateTrackWithPads();
        autosetChordMode();
    } else {
        closeEditPopups();
    }
}

void PadView::setFrame(const platform::CGRect& frame) {
    PWNodeGroup& root = *rootGroup();
    const platform::CGRect current = root.frame();
    // An unchanged frame skips everything, layout() included, so a caller that only wants fresh
    // names has to call layout() itself.
    if (current.origin.x == frame.origin.x && current.origin.y == frame.origin.y &&
        current.size.width == frame.size.width && current.size.height == frame.size.height)
        return;
    const GuiConstants& gc = GuiConstants::sharedInstance();
    // This pause lasts to the end of the method, and layout() opens another inside it, so pauses
    // have to bear nesting.
    InputRenderPause pause(pixwell_.renderThread());
    root.setPosition(frame.origin);
    root.setSize(frame.size);
    padBg_->setPosition({0, 0});
    padBg_->setSize(frame.size);
    btnEdit_->setSize(gc.getSize(kPadEditBtnEntry));
    // The edit button's height is used for all three buttons, whatever height the other two
    // entries give.
    const double h = btnEdit_->size().height;
    const auto place = [&](PWNode* node, uint32_t entry) {
        const platform::CGPoint p = gc.getPoint(entry);
        node->setSize({gc.getSize(entry).width, h});
        // The entry's x is turned into a position relative to the root, and y is counted from the
        // frame's far edge: with a frame height of 200, buttons 30 high and an entry y of 0, the
        // button sits at 170 and ends at 200.
        node->setPosition({p.x - frame.origin.x, p.y + frame.size.height - h});
    };
    place(btnEdit_, kPadEditBtnEntry);
    place(btnDrums_, kPadDrumsBtnEntry);
    place(btnChords_, kPadChordsBtnEntry);
    drumPadEditPopup_->setFrame(gc.getRect(kPadDrumEditorEntry));
    chordPadEditPopup_->setFrame(gc.getRect(kPadChordEditorEntry));
    // Comes last because the grid is worked out from the background's size and the edit button's
    // height, both set above.
    layout();
}

// Rows are the whole cells that fit the height, held to 2 to 4, with 3 lowered to 2; a cell height
// of 0 gives 2. With cells of 100, a height of 330 gives 3, so 2 rows, and 16 pads take 8 columns;
// a height of 450 gives 4 rows of 4. Columns round up: 10 pads in 4 rows need 3.
platform::CGSize PadView::getRowsAndColumnsForPadCount(uint16_t count) const {
    const double cell = GuiConstants::sharedInstance().getRect(kPadCellEntry).size.height;
    int rows = cell > 0 ? int(std::floor(padBg_->size().height / cell)) : 2;
    rows = std::clamp(rows, 2, 4);
    if (rows == 3) rows = 2;
    return {std::ceil(double(count) / rows), double(rows)};
}

uint16_t PadView::padCountOf(const MidiTrack& track) const {
    return uint16_t(chordMode() ? track.chordPads().count() : track.drumPads().count());
}

// The sample's name wins; without an instrument, a sample on that key or a name for it, the key's
// own name is shown.
std::string PadView::drumPadName(const MidiTrack& track, uint8_t key) const {
    if (const std::shared_ptr<Instrument> instr = track.instr())
        if (const std::shared_ptr<Sample> sample = instr->getSampleWithBaseKey(key); sample && !sample->name().empty())
            return sample->name();
    return keyboard_.getStringForKey(key);
}

void PadView::layout() {
    if (Project::sharedInstance().loading()) return;
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track) return;
    const std::shared_ptr<Instrument> instr = track->instr();
    // Switching rewrites the instrument's type, so the two buttons appear only for a sampler
    // instrument that may be edited.
    const bool switchable = instr && instr->isSamplerInstr() && instr->isEditable();
    btnChords_->setVisible(switchable);
    btnDrums_->setVisible(switchable);
    btnChords_->setState(instr && instr->type() == Instrument::kSampler ? 1 : 0);
    btnDrums_->setState(instr && instr->type() != Instrument::kSampler ? 1 : 0);
    const bool drums = instr && instr->type() == Instrument::kDrumSampler;
    const uint8_t count = uint8_t(drums ? track->drumPads().count() : track->chordPads().count());
    // No pads would mean a grid of 0 columns and a division by zero in the loop below. The nodes
    // are left as they were.
    if (count == 0) return;
    InputRenderPause pause(pixwell_.renderThread());
    const platform::CGSize grid = getRowsAndColumnsForPadCount(count);
    const uint8_t columns = uint8_t(grid.width);
    for (uint8_t j = 0; j < std::min<uint8_t>(count, kPadCount); ++j) {
        const uint8_t row = j / columns;
        uint8_t column = j % columns;
        // In the grid of 8 columns the second row is turned by half: pads 8 to 11 go to columns 4
        // to 7 and pads 12 to 15 to columns 0 to 3. Pads 0 to 3 and 8 to 11 thus each form one
        // half of the first block of four's width, side by side across the rows.
        if (columns == kPadWideColumns && row == 1) column = (column + kPadHalfColumns) % kPadWideColumns;
        placePad(j, column, row, grid);
        // For a drum pad a negative key is raised to 0 before the cast; -1 would otherwise wrap to
        // 255.
        if (chordMode())
            padLabels_[j]->setText(getNameOfChord(track->getChordOfPad(j), true));
        else
            padLabels_[j]->setText(drumPadName(*track, uint8_t(std::max<int16_t>(0, track->getKeyOfDrumPadAtIndex(j)))));
    }
    // Nodes beyond the track's pads are hidden, since an earlier track may have shown them: with
    // 12 pads these are 12 to 15.
    for (uint8_t j = count; j < kPadCount; ++j)
        groupPads_[j]->setVisible(false);
}

// Divides the area left beside the button strip into equal cells and centres a square in each,
// 0.95 of the cell's shorter side. Row 0 gets the highest y. For a background of 1600 by 430,
// buttons 30 high and a grid of 8 by 2, cells are 200 by 200 and pads 190 wide; the pad in column
// 0 lies at (5, 205) in row 0 and at (5, 5) in row 1.
void PadView::placePad(uint8_t pad, uint8_t column, uint8_t row, const platform::CGSize& grid) {
    const platform::CGRect bg = padBg_->frame();
    const double columns = grid.width, rows = grid.height;
    const double usable = bg.size.height - btnEdit_->size().height;
    const double cw = bg.size.width / columns, ch = usable / rows;
    const float side = float(std::min(cw, ch) * kPadShare);
    const double ox = (cw - side) / 2, oy = (ch - side) / 2;
    const double x0 = bg.origin.x + (bg.size.width - cw * columns) / 2;
    const double top = bg.origin.y + usable - (usable - ch * rows) / 2;
    PWNodeGroup& group = *groupPads_[pad];
    group.setVisible(true);
    group.setSize({side, side});
    group.setPosition({std::nearbyint(cw * column + x0 + ox), std::nearbyint(top - ch * (row + 1) + oy)});
    pads_[pad]->setSize({side, side});
    PWLabel& label = *padLabels_[pad];
    const double fontHeight = label.font() ? label.font()->size() : 0;
    // The label is anchored at its bottom right corner, so a width of 0.76 ending at 0.88 leaves
    // 0.12 of the side free on both edges: on a pad 200 wide it runs from 24 to 176. Longer names
    // are trimmed.
    label.setSize({std::nearbyint(kPadLabelWidth * side), std::nearbyint(fontHeight)});
    label.setPosition({std::nearbyint(kPadLabelX * side), std::nearbyint(kPadLabelY * side)});
}

// The type is an index into the table, so the order of the entries must not change. Each suffix
// brings its own leading space; type 0 and any type outside the table add nothing.
std::string PadView::getStringForChordType(int32_t type) {
    static const char* const kSuffixes[] = {"", " major", " minor", " dom7", " maj7", " min7", " min7b5", " sus4", " dim", " aug"};
    return type >= 0 && type < int32_t(std::size(kSuffixes)) ? kSuffixes[type] : "";
}

// Without the octave the last character of the key's name is dropped, so "C3" becomes "C". With
// the octave, type 5 and inversion 1 the same key reads "C3 min7 (Inv 1)".
std::string PadView::getNameOfChord(Chord chord, bool withOctave) const {
    std::string name = keyboard_.getStringForKey(chord.key);
    if (!withOctave && !name.empty()) name.pop_back();
    name += getStringForChordType(chord.type);
    if (chord.inversion > 0) {
        char inversion[16];
        std::snprintf(inversion, sizeof inversion, " (Inv %i)", int(chord.inversion));
        name += inversion;
    }
    return name;
}

// Both lists are brought to exactly the pad count, whatever the current mode, so a later switch
// finds its pads ready. A hidden view leaves the track's data alone.
void PadView::autoPopulateTrackWithPads() {
    if (!visible()) return;
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track) return;
    track->addDrumPadsUpToCount(kPadCount);
    track->deleteDrumPadsDownToCount(kPadCount);
    track->addChordPadsUpToCount(kPadCount);
    track->deleteChordPadsDownToCount(kPadCount);
}

void PadView::autosetChordMode() {
    if (!visible()) return;
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr;
    // A track without an instrument counts as drum mode here.
    const bool chords = instr && instr->type() != Instrument::kDrumSampler;
    // setChordMode() returns early when the mode stays the same, yet another track or instrument
    // still brings other names, so that case lays out directly.
    if (chords == chordMode())
        layout();
    else
        setChordMode(chords);
}

void PadView::setChordMode(bool chordMode) {
    if (chordMode_.exchange(chordMode) == chordMode) return;
    layout();
}

// Chord buttons

void PadView::updateChordEditMode() {
    // The lists' locks are left before the pads' lock is taken: the mediator's echoes take
    // them the other way round.
    const std::vector<uint8_t> marked = padsOfEditedChordButton();
    std::lock_guard guard(padsLock_);
    for (uint8_t i = 0; i < kPadCount; ++i)
        if (pads_[i]->state() == 1) pads_[i]->setState(0);
    for (uint8_t pad : marked)
        lightPadLocked(pad, true);
}

// The edit mode counts from 1, with 0 for no button: mode 3 reads the button at index 2. A mode
// beyond the track's buttons marks nothing.
std::vector<uint8_t> PadView::padsOfEditedChordButton() const {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const uint8_t mode = chordEditMode();
    if (!track || mode == 0) return {};
    // In chord mode the chord pads' lock is taken while this one is held; code that needs both has
    // to keep that order.
    platform::MonitorGuard buttons(track->chordButtonsLock());
    if (track->chordButtons().size() < mode) return {};
    const ChordKeys& chord = track->chordButtons()[mode - 1];
    if (chordMode()) {
        // Only the first pad whose keys all lie in the button's; an empty pad does.
        platform::MonitorGuard pads(track->chordPads().lock());
        const auto& list = track->chordPads().pads();
        // std::includes needs both key ranges sorted. A button of 60, 64, 67 matches a pad of 60,
        // 64, but not one of 60, 65.
        for (size_t i = 0; i < std::min<size_t>(list.size(), kPadCount); ++i)
            if (std::includes(chord.begin(), chord.end(), list[i].begin(), list[i].end())) return {uint8_t(i)};
        return {};
    }
    // A drum button can mark several pads, one for each of its keys; keys that no shown pad plays
    // are skipped.
    std::vector<uint8_t> marked;
    for (uint8_t key : chord)
        if (const int16_t pad = track->getDrumPadIndexForKey(key); pad >= 0 && pad < kPadCount)
            marked.push_back(uint8_t(pad));
    return marked;
}

void PadView::assignChordButtonToPad(uint8_t pad) {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const uint8_t mode = chordEditMode();
    if (!track || mode == 0) return;
    // The pad is read before the buttons' lock is taken, so no pad lookup runs while that lock is
    // held.
    const std::optional<ChordKeys> keys = chordMode() ? track->getKeysOfChordPad(pad) : std::nullopt;
    const int16_t key = chordMode() ? -1 : track->getKeyOfDrumPadAtIndex(pad);
    platform::MonitorGuard guard(track->chordButtonsLock());
    if (track->chordButtons().size() < mode) return;
    ChordKeys& button = track->chordButtons()[mode - 1];
    if (chordMode()) {
        // A pad without keys empties the button.
        button = keys.value_or(ChordKeys{});
    } else if (key >= 0 && key < 128) {
        // erase() tells how many keys it removed, so 0 means the key was absent and is added: with
        // 36 and 38 in the button, key 38 leaves 36 alone, and a second touch brings 38 back.
        if (!button.erase(uint8_t(key))) button.insert(uint8_t(key));
    }
}

// Editors

bool PadView::isEditMode() const {
    return btnEdit_->state() == 1;
}

void PadView::editBtnTouched() {
    platform::post("hideAUViewAndRack");
    ViewTemplate* popup = chordMode() ? static_cast<ViewTemplate*>(chordPadEditPopup_.get())
                                      : static_cast<ViewTemplate*>(drumPadEditPopup_.get());
    popup->setVisible(!popup->visible());
    // The editor's own answer after the request decides, so the button, the touch claim and the
    // lights match its real state.
    const bool open = popup->visible();
    btnEdit_->setState(open ? 1 : 0);
    exclusiveTouch_.store(open);
    if (open) {
        // The editor remembers the last pad it was given, and that pad is lit to show what is
        // being edited.
        const uint8_t pad = chordMode() ? chordPadEditPopup_->pad() : drumPadEditPopup_->pad();
        std::lock_guard guard(padsLock_);
        lightPadLocked(pad, true);
    } else {
        drawAllPadsUp();
    }
    platform::post("keyboardToolsChanged");
}

void PadView::drumsChordsBtnTouched(uint8_t which) {
    PWNode* touched = which == 0 ? btnDrums_ : btnChords_;
    PWNode* other = which == 0 ? btnChords_ : btnDrums_;
    // A touch on the side already chosen changes nothing and posts nothing.
    if (touched->state() == 1) return;
    touched->setState(1);
    other->setState(0);
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr) {
        instr->setType(which == 0 ? Instrument::kDrumSampler : Instrument::kSampler);
        instr->setSaveMe(true);
    }
    // chordMode_ is not touched here; this notification leads to autosetChordMode(), which derives
    // it from the type just written.
    platform::post("instrChanged");
}

// Hides both editors rather than the current mode's, because the mode may have changed since one
// was opened, for instance with another track.
void PadView::closeEditPopups() {
    drumPadEditPopup_->setVisible(false);
    chordPadEditPopup_->setVisible(false);
    btnEdit_->setState(0);
    exclusiveTouch_.store(false);
    drawAllPadsUp();
    platform::post("keyboardToolsChanged");
}

// Clears lights and touched flags without sending note-offs; releaseAllTouchedPads() is the method
// that also ends the notes.
void PadView::drawAllPadsUp() {
    std::lock_guard guard(padsLock_);
    for (uint8_t i = 0; i < kPadCount; ++i) {
        lightPadLocked(i, false);
        pads_[i]->setTouched(false);
    }
}

void PadView::lightPadLocked(uint8_t pad, bool lit) {
    pads_[pad]->setState(lit ? 1 : 0);
    padLabels_[pad]->setColor(padLabelColor(lit));
}

bool PadView::padLit(uint8_t i) const {
    std::lock_guard guard(padsLock_);
    return pads_[i]->state() == 1;
}

bool PadView::padTouched(uint8_t i) const {
    std::lock_guard guard(padsLock_);
    return pads_[i]->touched();
}

// Clipboard

void PadView::copyBtnTouched() {
    // The mode chooses which of the track's two pad mappings is copied or pasted; without a
    // selected track both buttons do nothing.
    if (const std::shared_ptr<MidiTrack> track = selectedTrack())
        Clipboard::sharedInstance().copyPadMapping(chordMode(), *track);
}

void PadView::pasteBtnTouched() {
    // Nothing is laid out here, so pasted names show up with the next layout, such as the one
    // "padsChanged" leads to.
    if (const std::shared_ptr<MidiTrack> track = selectedTrack())
        Clipboard::sharedInstance().pastePadMapping(chordMode(), *track);
}

} // namespace tonaro
