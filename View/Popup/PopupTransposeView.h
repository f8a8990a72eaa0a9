#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "View/Popup/PopupNoteScope.h"
#include "View/Popup/PopupToolView.h"

namespace tonaro {

class Project;
class PWLabel;
class PWSlider;

/** Transposes MIDI notes by octaves (−4..4) and semitones (−12..12), keeping the moved notes
    inside the key range of each track's instrument. The values stay between uses; a double tap
    on a slider sets it back to 0. OK transposes and saves one undo step. Touches reach it on
    the main thread; OK's transposition and save run on the global default-priority queue. */
class PopupTransposeView final : public PopupToolView, public PopupNoteScope {
public:
    static constexpr int kMaxSemitones = 12;
    static constexpr int kMaxOctaves = 4;

    explicit PopupTransposeView(Project& project);
    PopupTransposeView(Project& project, Pixwell& pixwell);

    /** Under the tool bar, pointing at the button whose centre is at `x`. */
    void setX(double x);
    /** Shows the buttons asked for and places OK under the sliders. */
    void autoLayout() override;
    /** The sliders show the values. */
    void update();
    /** Both values 0. */
    void reset();
    /** Moves the notes of the MIDI regions by octaves × 12 + semitones keys, limited per
        region to its track's key range, then recalculates the song. */
    void apply();

    int semitones() const { return semitones_.load(); }
    int octaves() const { return octaves_.load(); }
    /** Shift for notes spanning `lowest`..`highest` inside `bottom`..`top`: cut so that the
        highest note reaches the top at most, else the lowest the bottom at least. */
    static int limitedShift(int shift, int lowest, int highest, int bottom, int top);

    // Controls (points in board-group coordinates); OK and a slider's immediate transpose
    // are refused and told while the song is being rebuilt (a slider's once per touch).

    void semitoneSliderTouchedAt(platform::CGPoint point);
    void octaveSliderTouchedAt(platform::CGPoint point);
    /** A tap on a slider: within 0.5 s of the last one it sets that slider to 0, else the
        value at the point (relative to the root group). */
    void sliderTouchEndedAt(PWSlider* slider, platform::CGPoint point);

    /** Applies unless done already, saves "Events transposed" and closes. */
    void okBtnTouched() override;
    /** Closes; nothing is transposed and the values stay. */
    void cancelBtnTouched() override;
    bool touchBegan(const PWTouch& touch) override;
    bool touchMoved(const PWTouch& touch) override;
    bool touchEnded(const PWTouch& touch) override;

    PWSlider* semitoneSlider() const { return semitoneSlider_; }
    PWSlider* octaveSlider() const { return octaveSlider_; }

private:
    void build();
    /** Moves the regions' notes by `shift` keys. */
    void transpose(const RegionList& regions, int shift, bool selectedOnly);
    /** Main thread: tells the user and answers true while the song is being rebuilt. */
    bool refusedWhileRebuilding() const;
    /** Main thread: the same, told once per touch. */
    bool touchRefusedWhileRebuilding();

    Project& project_;
    std::atomic<int> semitones_{0};
    std::atomic<int> octaves_{0};
    /** The clock's nanoseconds at the last single tap on either slider; 0 for none. */
    std::atomic<int64_t> lastTouchTime_{0};
    bool touchRefused_ = false; // the touch's transpose came while the song was being rebuilt

    PWLabel* semitoneTitleLabel_ = nullptr; // nodes owned by the board group
    PWLabel* semitoneValueLabel_ = nullptr;
    PWSlider* semitoneSlider_ = nullptr;
    PWLabel* octaveTitleLabel_ = nullptr;
    PWLabel* octaveValueLabel_ = nullptr;
    PWSlider* octaveSlider_ = nullptr;
};

} // namespace tonaro
