/*
 * Builds a popup of key nodes, octave buttons and chord type buttons, and turns taps on them into
 * edits of the chord stored for the current pad. A finished tap is resolved to an action by
 * actionAt and queued; the action then goes through changeChord, which reads the chord from the
 * selected track, alters one part, writes it back, refreshes the nodes with update and plays the
 * result. No copy of the chord is kept here, so the track stays the single source and update can
 * be called whenever pad or track may differ. build creates the nodes with their sizes, while
 * setFrame gives them their positions.
 */
#include "View/Input/PadChordEditView.h"

#include <cmath>
#include <string>

#include "Model/Project/Chord.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWButtonStyle.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Touch/PWGeometry.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Input/InputRenderPause.h"

namespace tonaro {
namespace {

// Indices into the GuiConstants layout table, where an entry supplies a size and a point. For the
// octave and type entries the size is used as the spacing between buttons, not as the size of a
// button.
constexpr uint32_t kChordEditBoardEntry = 286, kChordEditWhiteEntry = 287, kChordEditBlackEntry = 288;
constexpr uint32_t kChordEditLabelEntry = 289, kChordEditOctaveEntry = 290, kChordEditTypeEntry = 291;
constexpr uint32_t kChordEditLabelColor = 0x677176;
constexpr float kChordEditFadeSeconds = 0.2f;
constexpr double kChordEditButtonWidth = 1.4;
constexpr uint8_t kChordEditCentre = 4, kChordEditTypesPerColumn = 5;
/** The white keys above which each black key lies, C# to A#. */
constexpr uint8_t kChordEditBlackOverWhite[PadChordEditView::kBlackKeys] = {1, 2, 4, 5, 6};
// The position in this list is the value stored in Chord::type, as the button index is written and
// compared unchanged. Reordering the names would relabel chords that are already stored.
const char* const kChordEditTypeNames[PadChordEditView::kTypes] = {"single", "major", "minor", "dom7", "maj7",
                                                                   "min7",   "min7b5", "sus4", "dim",  "aug"};

platform::CGPoint chordEditLocal(platform::CGPoint p, platform::CGPoint origin) {
    return {p.x - origin.x, p.y - origin.y};
}

// Fetched anew for each operation so that it follows the current selection. The result may be
// null, which callers check, and the shared pointer keeps the track alive while they use it.
std::shared_ptr<MidiTrack> chordEditTrack() {
    return Project::sharedInstance().song().selectedMidiTrack();
}

} // namespace

PadChordEditView::PadChordEditView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z) : ViewTemplate(pixwell) {
    build(group, z);
}

void PadChordEditView::build(PWNodeGroup* group, uint16_t z) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    createRootGroupInGroup(group, z);
    PWNodeGroup& root = *rootGroup();
    // Hidden and fully transparent matches the start of the fade in setVisible, which runs from
    // alpha 0 to 1.
    root.setVisible(false);
    root.setAlpha(0);
    groupPopup_ = root.addGroupAtZ(2);
    groupPopup_->setAlignment(0);
    groupPopup_->setRenderOffScreenNodes(true);
    bg_ = groupPopup_->addNodeAtZ(1, std::string("popup_board"));
    bg_->setAutoSetSize(false);
    bg_->setAlignment(kChordEditCentre);
    // Gives a key two textures, suffixed _0 and _1, which update picks between through setState: 0
    // is unlit, 1 is lit. The size must be set here, because setFrame stacks the keys by their
    // heights.
    const auto key = [&](uint16_t zKey, const char* color, uint32_t sizeEntry) {
        PWNode* node = groupPopup_->addNodeAtZ(
            zKey, std::vector<std::string>{std::string("padedit_key_") + color + "_0", std::string("padedit_key_") + color + "_1"});
        node->setAutoSetSize(false);
        node->setAlignment(0);
        node->setSize(gc.getSize(sizeEntry));
        return node;
    };
    for (PWNode*& white : whiteKeys_)
        white = key(2, "white", kChordEditWhiteEntry);
    for (PWNode*& black : blackKeys_)
        black = key(3, "black", kChordEditBlackEntry);
    keyLabel_ = groupPopup_->addLabelAtZ(3, gc.fontBig());
    keyLabel_->setAlignment(2);
    keyLabel_->setTextAlignment(2);
    // As wide as a white key and one font size tall; without a big font the height falls to 0. The
    // text set below stands only until update adds the octave number.
    keyLabel_->setSize({gc.getSize(kChordEditWhiteEntry).width, gc.fontBig() ? gc.fontBig()->size() : 0});
    keyLabel_->setColor(PWColor::colorWithHex(kChordEditLabelColor));
    keyLabel_->setText("C");
    const PWButtonStyle* style = gc.btnStyleSmallText();
    const platform::CGSize buttonSize{kChordEditButtonWidth * style->size().width, style->size().height};
    const auto button = [&](const std::string& text) {
        PWButton* b = groupPopup_->addButtonAtZ(2, style, "");
        b->setAlignment(0);
        b->setSize(buttonSize);
        b->setText(text);
        return b;
    };
    for (uint8_t i = 0; i < kOctaves; ++i)
        btnOctave_[i] = button(std::to_string(i));
    for (uint8_t i = 0; i < kTypes; ++i)
        btnType_[i] = button(kChordEditTypeNames[i]);
}

// Lays out the popup; an unchanged frame returns early. Keys are positioned by their lower left
// corner with y growing upward, so C is the lowest white key.
void PadChordEditView::setFrame(const platform::CGRect& frame) {
    const platform::CGRect current = rootGroup()->frame();
    if (current.origin.x == frame.origin.x && current.origin.y == frame.origin.y &&
        current.size.width == frame.size.width && current.size.height == frame.size.height)
        return;
    const GuiConstants& gc = GuiConstants::sharedInstance();
    rootGroup()->setPosition(frame.origin);
    rootGroup()->setSize(frame.size);
    groupPopup_->setPosition({0, 0});
    groupPopup_->setSize(frame.size);
    bg_->setSize(gc.getSize(kChordEditBoardEntry));
    bg_->setPosition({frame.size.width / 2, frame.size.height / 2});
    keyLabel_->setPosition(gc.getPoint(kChordEditLabelEntry));
    const platform::CGPoint white = gc.getPoint(kChordEditWhiteEntry);
    float y = float(white.y);
    for (PWNode* key : whiteKeys_) {
        key->setPosition({white.x, y});
        y += float(key->size().height);
    }
    const double blackX = gc.getPoint(kChordEditBlackEntry).x;
    for (uint8_t i = 0; i < kBlackKeys; ++i) {
        // Needs the white keys already placed. A black key is centred on the lower edge of the
        // listed white key: C# uses index 1, the border between C and D. With that edge at y 40
        // and a black key 20 high, it is put at 30.
        const double above = whiteKeys_[kChordEditBlackOverWhite[i]]->frame().origin.y;
        blackKeys_[i]->setPosition({blackX, std::round(above - blackKeys_[i]->size().height / 2)});
    }
    const platform::CGPoint octave = gc.getPoint(kChordEditOctaveEntry);
    const double octaveStep = gc.getSize(kChordEditOctaveEntry).height;
    for (uint8_t i = 0; i < kOctaves; ++i)
        btnOctave_[i]->setPosition({octave.x, octave.y + i * octaveStep});
    const platform::CGPoint type = gc.getPoint(kChordEditTypeEntry);
    const platform::CGSize typeStep = gc.getSize(kChordEditTypeEntry);
    // The entry's y marks the upper edge of the top row, whereas buttons are placed by their lower
    // edge, hence the button height is taken off.
    const double top = type.y - btnType_[0]->size().height;
    for (uint8_t i = 0; i < kTypes; ++i) {
        // Fills a column downward before starting the next: type 7 (sus4) gives column 1, row 2,
        // the third button of the second column.
        const uint8_t column = i / kChordEditTypesPerColumn, row = i % kChordEditTypesPerColumn;
        btnType_[i]->setPosition({type.x + column * typeStep.width, top - row * typeStep.height});
    }
}

void PadChordEditView::setPad(uint8_t pad) {
    // exchange stores the new pad and returns the old one in a single step. While hidden nothing
    // is drawn, since setVisible(true) calls update and reads the pad then.
    if (pad_.exchange(pad) == pad) return;
    if (visible()) update();
}

void PadChordEditView::update() {
    const std::shared_ptr<MidiTrack> track = chordEditTrack();
    if (!track) return;
    const Chord chord = track->getChordOfPad(pad());
    // Held until the function returns, so keys, buttons and label all change under one pause.
    InputRenderPause pause(pixwell_.renderThread());
    const unsigned pitch = chord.key % 12;
    const bool white = Keyboard::sharedInstance().isKeyWhite(uint8_t(pitch));
    for (uint8_t i = 0; i < kWhiteKeys; ++i)
        whiteKeys_[i]->setState(white && i == Keyboard::getWhiteKeyIndexOfKey(pitch) ? 1 : 0);
    for (uint8_t i = 0; i < kBlackKeys; ++i)
        blackKeys_[i]->setState(!white && i == Keyboard::getBlackKeyIndexOfKey(pitch) ? 1 : 0);
    // Key 60 gives pitch 0 and octave 60 / 12 - 2 = 3, so the label reads C3. Keys below 24 or
    // above 107 fall outside octaves 0..6 and light no octave button.
    const int octave = int(chord.key / 12) - 2;
    for (uint8_t i = 0; i < kOctaves; ++i)
        btnOctave_[i]->setState(i == octave ? 1 : 0);
    for (uint8_t i = 0; i < kTypes; ++i)
        btnType_[i]->setState(int32_t(i) == chord.type ? 1 : 0);
    keyLabel_->setText("C" + std::to_string(octave));
}

// Edits by reading, changing and writing the whole chord, so fields that the callback leaves alone
// keep their values. With no track, or when step_ refuses the edit, nothing is written or played.
// The write comes before update and playPreview because both read the chord back from the track.
template <typename Change> void PadChordEditView::changeChord(Change&& change) {
    const std::shared_ptr<MidiTrack> track = chordEditTrack();
    if (!track || step_.editRefused()) return;
    Chord chord = track->getChordOfPad(pad());
    change(chord);
    track->setChord(chord, pad());
    update();
    playPreview();
}

void PadChordEditView::keyTouched(uint8_t key) {
    // Integer division drops the old pitch class: root 64 with key 9 becomes 60 + 9 = 69.
    changeChord([key](Chord& c) { c.key = uint8_t(c.key / 12 * 12 + key); });
}

void PadChordEditView::octaveBtnTouched(uint8_t octave) {
    // Reverses the octave calculation in update by adding the two octaves (24) back: root 64 with
    // octave 5 becomes 4 + 60 + 24 = 88. For octaves 0..6 the result lies in 24..107.
    changeChord([octave](Chord& c) { c.key = uint8_t(c.key % 12 + 12 * octave + 24); });
}

void PadChordEditView::typeBtnTouched(uint8_t type) {
    changeChord([type](Chord& c) { c.type = type; });
}

void PadChordEditView::playPreview() {
    const std::shared_ptr<MidiTrack> track = chordEditTrack();
    if (!track) return;
    // A pad without chord keys yields an empty list and stays silent. Keys from 128 up lie beyond
    // the MIDI note range and are skipped while the others still sound.
    for (uint8_t key : track->getKeysOfChordPad(pad()).value_or(ChordKeys{})) {
        if (key >= 128) continue;
        auto event = std::make_shared<MidiEvent>();
        event->setType(MidiEvent::kNoteOn);
        event->setKey(key);
        event->setValue(kPreviewVelocity);
        TrackMediator::triggerMidiTrack(track.get(), event, kPreviewSource);
        // Uses the same source number as the note-on above and carries the preview's length.
        TrackMediator::triggerMidiTrack(track.get(), key, kPreviewSource, kPreviewSeconds);
    }
}

std::function<void()> PadChordEditView::actionAt(platform::CGPoint p, platform::CGPoint s) {
    const auto on = [&](PWNode* node) { return CGRectContainsPoints(node->frame(), p, s); };
    // Black keys are tested first because they overlap the white keys and are drawn above them;
    // otherwise a tap on the overlap would pick the white key.
    for (uint8_t i = 0; i < kBlackKeys; ++i)
        if (on(blackKeys_[i])) return [this, i] { keyTouched(uint8_t(Keyboard::getKeyIndexOfBlackKey(i))); };
    for (uint8_t i = 0; i < kWhiteKeys; ++i)
        if (on(whiteKeys_[i])) return [this, i] { keyTouched(uint8_t(Keyboard::getKeyIndexOfWhiteKey(i))); };
    for (uint8_t i = 0; i < kOctaves; ++i)
        if (on(btnOctave_[i])) return [this, i] { octaveBtnTouched(i); };
    for (uint8_t i = 0; i < kTypes; ++i)
        if (on(btnType_[i])) return [this, i] { typeBtnTouched(i); };
    return {};
}

void PadChordEditView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    const platform::CGPoint origin = rootGroup()->frame().origin;
    // Both the end and the start of the touch are tested, so sliding off a key or onto another one
    // triggers nothing. Subtracting the root's origin is enough to match the nodes' frames, as
    // groupPopup_ sits at 0,0 within the root.
    if (std::function<void()> action = actionAt(chordEditLocal(touch.pos(), origin), chordEditLocal(touch.posStart(), origin)))
        afterOnMain(0, std::move(action));
}

void PadChordEditView::setVisible(bool visible) {
    if (visible == this->visible()) return;
    ViewTemplate::setVisible(visible);
    PWNodeGroup& root = *rootGroup();
    if (visible) {
        // Runs before the fade so that the popup does not appear with the keys of an earlier pad
        // or track.
        update();
        root.finishAnimations();
        root.addAnimation(PWAnimation::fade(kChordEditFadeSeconds, 0, 1));
        return;
    }
    root.setVisible(true); // hidden when the fade ends
    // Drops a fade in that is still running, so that two fades do not drive the alpha at once.
    root.removeAnimations();
    PWAnimation fade = PWAnimation::fade(kChordEditFadeSeconds, 1, 0);
    fade.setHideWhenFinished(true);
    root.addAnimation(fade);
    // The undo step is tied to the track selected at closing time; with none selected, no step is
    // recorded.
    if (const std::shared_ptr<MidiTrack> track = chordEditTrack())
        step_.closed(kPadLayoutUndo, uint16_t(track->trackNumber()));
}

} // namespace tonaro
