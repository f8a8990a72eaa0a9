#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "View/Popup/PopupToolView.h"
#include "View/Popup/RefusableGesture.h"

namespace platform {
class DispatchQueue;
class RunLoopTimer;
} // namespace platform

namespace tonaro {

class Metronome;

/** The popup under the menu bar's tempo display: the song's tempo (20..240 bpm) by a minus and
    a plus button that repeat while held, by tap tempo and by dragging on the display; beats per
    bar 2..7 over a fixed "4"; the metronome's four recording modes. Touches reach it on the
    main thread, the repeat timers fire on the main run loop and the repeat steps run on the
    popup's own serial queue; the labels and buttons that any change leads to change on the
    main thread. No thread waits for another here: timers are added to and invalidated on the
    main loop from any thread. A held button or a drag that meets a rebuild of the song stops
    there: its later steps and its end change no song, and the user is told once. */
class PopupTempoView : public PopupToolView {
public:
    static constexpr float kMinTempo = 20.0f;
    static constexpr float kMaxTempo = 240.0f;
    static constexpr float kTempoStep = 0.1f;
    /** Period of the repeat timers. */
    static constexpr double kRepeatTimerSeconds = 0.002;
    /** Waits before a repeat step: the first, the next 49, then every tick. */
    static constexpr double kFirstRepeatSeconds = 0.5;
    static constexpr double kSlowRepeatSeconds = 0.02;
    static constexpr double kFastRepeatSeconds = 0.002;
    static constexpr uint16_t kFastRepeatFromStep = 50;
    /** While a button repeats, the display follows the steps at most once per screen
        frame; the release shows the final tempo. */
    static constexpr double kRepeatDisplaySeconds = 1.0 / 60;
    /** How late a repeat tick may come: the main loop then wakes about once per screen
        frame, and a tick takes all the steps on the timeline since the previous one. */
    static constexpr double kRepeatToleranceSeconds = kRepeatDisplaySeconds - kRepeatTimerSeconds;
    /** Most steps one tick takes (a frame's and some); a loop stalled longer drops the rest. */
    static constexpr uint16_t kMaxStepsPerTick = 16;
    /** Tempo change per pixel of a drag on the display, both axes counted. */
    static constexpr float kDragTempoPerPixel = 0.15f;
    /** A tap later than this after the previous one starts a new series. */
    static constexpr double kTapSeriesSeconds = 2.0;
    static constexpr size_t kMaxTaps = 4;
    static constexpr uint8_t kMinBeatsPerBar = 2;
    static constexpr uint8_t kMaxBeatsPerBar = 7;
    static constexpr int32_t kUndoTypeTempo = 34;

    /** On the shared scene-graph root with the shared services. */
    PopupTempoView();
    explicit PopupTempoView(Pixwell& pixwell, ToolPopupServices services = {});
    ~PopupTempoView() override;

    // Showing

    /** Hiding also stops both repeat timers and ends a change in progress. */
    void setVisible(bool visible) override;
    /** Panel, pointer and recording-mode buttons; OK and Cancel always hidden. */
    void autoLayout() override;
    /** Any thread: tempo, beats per bar and the recording modes from the song and metronome,
        read here and shown on the main thread in one step. */
    void update();

    // Controls (main thread, from the touch queue); tempo and signature changes are refused
    // and told while the song is being rebuilt.

    void tapTempoBtnTouched();
    void tempoMinusBtnTouched() { stepButtonTouched(minus_); }
    void tempoPlusBtnTouched() { stepButtonTouched(plus_); }
    /** Main thread: one tick of a repeat timer. */
    void tempoMinusBtnTimerFire() { stepTimerFire(minus_); }
    void tempoPlusBtnTimerFire() { stepTimerFire(plus_); }
    void tempoMinusBtnReleased() { stepButtonReleased(minus_); }
    void tempoPlusBtnReleased() { stepButtonReleased(plus_); }
    void signatureMinusBtnTouched() { stepBeatsPerBar(-1, btnSignatureMinus_); }
    void signaturePlusBtnTouched() { stepBeatsPerBar(1, btnSignaturePlus_); }
    /** Each inverts one of the metronome's recording modes. */
    void punchInBtnPressed();
    void punchOutBtnPressed();
    void rollInBtnPressed();
    void countInBtnPressed();
    /** Queued on the tempo queue: the first of a held-button or drag change stops playback. */
    void continuousTempoChangeBegan();
    /** Queued on the tempo queue: restarts playback that the change stopped. */
    void continuousTempoChangeEnded();
    /** Closes and saves an undo step of type 34 (after the OK block, if any). */
    void okBtnTouched() override;

    bool touchBegan(const PWTouch& touch) override;
    bool touchMoved(const PWTouch& touch) override;
    bool touchEnded(const PWTouch& touch) override;

    // State

    /** The working tempo the popup writes into the song. */
    float newTempo() const { return newTempo_.load(); }
    bool continuousTempoChange() const { return continuousTempoChange_.load(); }
    bool tempoMinusTimerRunning() const { return timerRunning(minus_); }
    bool tempoPlusTimerRunning() const { return timerRunning(plus_); }
    /** Where repeat steps and change brackets run; tests wait for it. */
    platform::DispatchQueue& tempoChangeQueue() const { return *tempoChangeQueue_; }

    // Nodes

    PWNode* tempoLcd() const { return tempoLcd_; }
    PWLabel* tempoValueLabel() const { return tempoValueLabel_; }
    PWNode* btnTempoMinus() const { return minus_.node; }
    PWNode* btnTempoPlus() const { return plus_.node; }
    PWButton* btnTapTempo() const { return btnTapTempo_; }
    PWLabel* signatureNumeratorLabel() const { return signatureNumeratorLabel_; }
    PWLabel* signatureDenominatorLabel() const { return signatureDenominatorLabel_; }
    PWNode* btnSignatureMinus() const { return btnSignatureMinus_; }
    PWNode* btnSignaturePlus() const { return btnSignaturePlus_; }
    PWButton* punchInBtn() const { return punchInBtn_; }
    PWButton* punchOutBtn() const { return punchOutBtn_; }
    PWButton* rollInBtn() const { return rollInBtn_; }
    PWButton* countInBtn() const { return countInBtn_; }

private:
    /** One of the two tempo step buttons: plus is minus mirrored. */
    struct StepButton {
        float step = 0;  // added per step
        float bound = 0; // the tempo it stops at
        PWNode* node = nullptr;
        std::atomic<bool> touched{false}; // set by the press, cleared by the touch queue, read by steps
        RefusableGesture hold; // begun by the press; asked by the ticks, the steps and the release
        std::shared_ptr<platform::RunLoopTimer> timer; // guarded by timersLock_
        bool reachedBound(float tempo) const { return step < 0 ? tempo <= bound : tempo >= bound; }
        float clamped(float tempo) const { return step < 0 ? std::max(tempo, bound) : std::min(tempo, bound); }
    };
    /** Punch in, punch out, pre-roll, count-in. */
    using RecordingModes = std::array<bool, 4>;
    /** What the labels and buttons show, taken on the thread of the change; the first update
        takes all of it. */
    struct Shown {
        float tempo = -1;
        uint64_t tempoAt = 0; // when the tempo was taken
        int beatsPerBar = -1;
        RecordingModes modes{};
    };

    void buildNodes();
    void buildTempoSection();
    void buildSignatureSection();
    void buildRecordingModeSection();
    PWLabel* addTitle(const char* text, uint32_t pointEntry);
    PWNode* addStepNode(const char* stem, uint32_t pointEntry);
    PWButton* addRecModeButton(const char* icon, const char* iconOn, const char* text);
    void observeNotifications();

    void stepButtonTouched(StepButton& button);
    /** Main thread: a tick takes the steps whose waits have passed since the previous
        step, and lets the ticks before the next step pass without waking the loop. */
    void stepTimerFire(StepButton& button);
    static double repeatWait(uint16_t count);
    /** Advances the timeline to `time`; answers the steps due. */
    uint16_t takeDueSteps(uint64_t time);
    void queueRepeatSteps(StepButton& button, uint16_t steps);
    void skipIdleTicks(StepButton& button);
    void repeatStep(StepButton& button);
    void stepButtonReleased(StepButton& button);
    void startTimer(StepButton& button);
    void stopTimer(StepButton& button);
    bool timerRunning(const StepButton& button) const;
    /** Tempo queue, after the steps queued before: the song takes the working tempo and
        the change ends. Releases queue it, so that no step lands after them. */
    void finishChange();
    /** Tempo queue: a refused change ends without the song: playback it stopped starts again. */
    void endContinuousChange();
    /** Any thread: whether `gesture` is refused by this popup's services; told once. */
    bool refused(RefusableGesture& gesture) const;
    /** Main thread: queues the end of `gesture`'s change: finishChange, or, refused,
        endContinuousChange. */
    void endChange(RefusableGesture& gesture);
    /** Queues a task for the tempo queue that runs only while the popup lives. */
    void onTempoQueue(void (PopupTempoView::*task)());
    void dragTempo(const PWTouch& touch);
    /** Beats per bar one up or down within 2..7; the button lights in any case. */
    void stepBeatsPerBar(int delta, PWNode* button);
    void toggleMetronome(bool (Metronome::*flag)() const, void (Metronome::*set)(bool));
    /** Shows the song's tempo when it differs from the one shown, on the main thread (at once
        there); `atFrameRate`: not sooner than kRepeatDisplaySeconds after the previous change
        shown. */
    void showTempo(bool atFrameRate = false);
    /** Under labelsLock_: takes the song's tempo into shown_ as showTempo would show it;
        answers whether it did. */
    bool takeTempo(bool atFrameRate);
    /** Under labelsLock_: takes the beats per bar and the recording modes into shown_ when
        they differ; answers whether they did. */
    bool takeSignatureAndModes();
    /** On the main thread (at once there): the labels and buttons show what shown_ holds. */
    void showTaken();
    /** Punch in, punch out, pre-roll, count-in. */
    std::array<PWButton*, 4> recModeButtons() const {
        return {punchInBtn_, punchOutBtn_, rollInBtn_, countInBtn_};
    }
    uint64_t now() const;

    std::unique_ptr<platform::DispatchQueue> tempoChangeQueue_;
    StepButton minus_, plus_;
    mutable std::mutex timersLock_;
    std::vector<uint64_t> tempoTapTimes_;        // touch queue
    float tempoTouchValue_ = 0;                  // touch queue
    RefusableGesture drag_;                      // the display's drag: begun and asked on the touch queue
    std::atomic<float> newTempo_{120.0f};        // touch queue and tempo queue
    std::atomic<uint16_t> tempoChangeCount_{0};  // touch queue and main thread
    std::atomic<uint64_t> tempoChangePreviousTime_{0}; // on the timeline, not when its tick came
    std::atomic<uint16_t> queuedSteps_{0};           // steps waiting on the tempo queue
    std::atomic<bool> changeBeganQueued_{false};     // the held press queued its change's start
    std::atomic<bool> continuousTempoChange_{false}; // written on the tempo queue
    bool wasPlaying_ = false;                        // tempo queue
    std::mutex labelsLock_;                          // any thread
    Shown shown_;                                    // guarded by labelsLock_
    std::atomic<bool> repeatStepping_{false};        // a repeat step sets the song's tempo

    PWLabel* tempoTitleLabel_ = nullptr; // nodes owned by the panel group
    PWNode* tempoLcd_ = nullptr;
    PWLabel* tempoValueLabel_ = nullptr;
    PWButton* btnTapTempo_ = nullptr;
    PWLabel* signatureTitleLabel_ = nullptr;
    PWNode* signatureDivider_ = nullptr;
    PWLabel* signatureNumeratorLabel_ = nullptr;
    PWLabel* signatureDenominatorLabel_ = nullptr;
    PWNode* btnSignatureMinus_ = nullptr;
    PWNode* btnSignaturePlus_ = nullptr;
    PWLabel* recModeTitleLabel_ = nullptr;
    PWButton* punchInBtn_ = nullptr;
    PWButton* punchOutBtn_ = nullptr;
    PWButton* rollInBtn_ = nullptr;
    PWButton* countInBtn_ = nullptr;
};

} // namespace tonaro
