#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Model/Project/Chord.h"
#include "View/Controllers/ViewTemplate.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class Keyboard;
class MidiTrack;
class PadChordEditView;
class PadDrumEditView;
class PWLabel;
class PWNode;
class PWNodeGroup;

/** The input panel's pads: up to 16 square pads for the selected MIDI track, playing a drum key
    each (drum mode) or a chord each (chord mode), laid out in 2 or 4 rows after the view's
    height, with an edit button that opens the drum or chord pad editor and, for editable
    sampler instruments, a drums/chords switch. Threads: the main thread's, as every view's
    (ViewTemplate). */
class PadView : public ViewTemplate {
public:
    static constexpr uint8_t kPadCount = 16;
    static constexpr int32_t kPadsSource = 2;
    /** Level without velocity: MIDI velocity 99. */
    static constexpr float kFixedLevel = 0.7874f;
    static constexpr uint32_t kLabelColorOff = 0x7E8E98, kLabelColorOn = 0x2D3940;

    /** In `group` (the scene-graph root when null) at `z`; hidden. The editors go to the
        group's parent at z 10. */
    PadView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z);
    ~PadView() override;

    // Showing and layout (PadView.cpp)

    /** Showing fills the track's pads up to 16 and sets the mode; hiding closes the editors. */
    void setVisible(bool visible) override;
    void setFrame(const platform::CGRect& frame) override;
    /** Places, shows and names the pads; nothing without pads or while a project loads. */
    void layout();
    /** (columns, rows): 2 or 4 rows by the view's height. */
    platform::CGSize getRowsAndColumnsForPadCount(uint16_t count) const;
    /** The root's key name (without its octave unless asked), the type's suffix, the inversion. */
    std::string getNameOfChord(Chord chord, bool withOctave) const;
    static std::string getStringForChordType(int32_t type);
    void autoPopulateTrackWithPads();
    /** Chord mode unless the track's instrument is a drum instrument; lays out in any case. */
    void autosetChordMode();
    bool chordMode() const { return chordMode_.load(); }
    void setChordMode(bool chordMode);

    // Chord buttons, editors, clipboard

    uint8_t chordEditMode() const { return chordEditMode_.load(); }
    /** Stores only; the caller posts "chordEditModeChanged". */
    void setChordEditMode(uint8_t mode) { chordEditMode_.store(mode); }
    /** Lights the pads of the chord button being edited. */
    void updateChordEditMode();
    /** Chord mode: the button takes the pad's keys; drum mode: the pad's key toggles in it. */
    void assignChordButtonToPad(uint8_t pad);
    bool isEditMode() const;
    void editBtnTouched();
    /** 0 drums, 1 chords: writes the instrument's type. */
    void drumsChordsBtnTouched(uint8_t which);
    void closeEditPopups();
    void drawAllPadsUp();
    void copyBtnTouched();
    void pasteBtnTouched();
    /** An edit popup is open and claims every touch. */
    bool exclusiveTouch() const { return exclusiveTouch_.load(); }
    PadDrumEditView* drumPadEditPopup() const { return drumPadEditPopup_.get(); }
    PadChordEditView* chordPadEditPopup() const { return chordPadEditPopup_.get(); }

    // Touches and playing (PadViewTouches.cpp)

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;
    /** 1 at the pad's centre down to 0.2 at its edge and beyond; 1 past the pad count. */
    float getVelocityFromPoint(platform::CGPoint p, int16_t pad) const;
    void triggerPad(int16_t pad, float level);
    void releasePad(int16_t pad);
    void releaseAllTouchedPads();
    /** Unlights the pads no finger holds; sends nothing. */
    void releaseAllButTouchedPads();
    void setAllKeysUp() { releaseAllButTouchedPads(); }
    /** Drum mode, shown: lights or unlights the pad playing `key`. */
    void drawKey(uint8_t key, bool down);
    void setTrack(int32_t trackNumber, uint8_t key, bool down);

    // Nodes (tests and drawing checks)

    PWNode* padBg() const { return padBg_; }
    PWNode* btnEdit() const { return btnEdit_; }
    PWNode* btnDrums() const { return btnDrums_; }
    PWNode* btnChords() const { return btnChords_; }
    PWNodeGroup* groupPad(uint8_t i) const { return groupPads_[i]; }
    PWNode* pad(uint8_t i) const { return pads_[i]; }
    PWLabel* padLabel(uint8_t i) const { return padLabels_[i]; }
    /** Lit state and touched flag, read under the pads' lock. */
    bool padLit(uint8_t i) const;
    bool padTouched(uint8_t i) const;

private:
    void build(PWNodeGroup* group, uint16_t z);
    void observe();
    std::shared_ptr<MidiTrack> selectedTrack() const;
    /** Pads of the current mode's list on the track. */
    uint16_t padCountOf(const MidiTrack& track) const;
    std::string drumPadName(const MidiTrack& track, uint8_t key) const;
    void placePad(uint8_t pad, uint8_t column, uint8_t row, const platform::CGSize& grid);
    /** The pads that the edited chord button's keys mark. */
    std::vector<uint8_t> padsOfEditedChordButton() const;
    /** Caller holds padsLock_. */
    void lightPadLocked(uint8_t pad, bool lit);
    void sendNote(MidiTrack& track, uint8_t key, bool on, uint8_t velocity) const;
    platform::CGRect padFrame(uint8_t pad) const;
    int16_t padAt(platform::CGPoint p, uint16_t count, int16_t except) const;
    float levelAt(platform::CGPoint p, int16_t pad) const;
    bool popupShowsPad(int16_t pad) const;
    bool anyPopupVisible() const;
    /** Forwards to a visible editor whose frame holds the point; true when one took it. */
    template <typename Handler> bool toPopup(const PWTouch& touch, platform::CGPoint at, Handler handler);
    bool routeButtons(platform::CGPoint p, platform::CGPoint s);
    void chordKeysOff(MidiTrack& track, int16_t pad);

    Keyboard& keyboard_;
    std::atomic<uint8_t> chordEditMode_{0};
    std::atomic<bool> chordMode_{true};
    std::atomic<bool> exclusiveTouch_{false};
    PWNode* padBg_ = nullptr;
    PWNode* btnEdit_ = nullptr;
    PWNode* btnDrums_ = nullptr;
    PWNode* btnChords_ = nullptr;
    std::array<PWNodeGroup*, kPadCount> groupPads_{};
    std::array<PWNode*, kPadCount> pads_{};
    std::array<PWLabel*, kPadCount> padLabels_{};
    std::unique_ptr<PadDrumEditView> drumPadEditPopup_;
    std::unique_ptr<PadChordEditView> chordPadEditPopup_;
    // The pads' lit states and touched flags: written by the touch queue and by the
    // mediator's echoes on background queues. Recursive: an echo may arrive while the touch
    // queue sends its note.
    mutable std::recursive_mutex padsLock_;
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
