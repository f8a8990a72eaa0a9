#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "View/Popup/PopupToolView.h"

namespace tonaro {

class PWPulldown;
class PWSlider;

/** The tool bar's popup that transposes audio regions without changing their length: octaves,
    semitones and cents combine into a pitch factor; the stretch algorithm, and for "Pro" the
    formant shift and order, complete the settings that Apply writes into each plain audio
    region, with one undo step of type 48 when a region changed. A touch outside discards what
    was not applied. Main thread, as every popup (PopupView). */
class PopupAudioTransposeView : public PopupToolView {
public:
    /** 2^(1/1200) as a 32-bit float, and ln of it as a 32-bit float. */
    static constexpr double kCentFactor = 1.0005778074264526;
    static constexpr double kCentDivisor = 0.0005776405450887978;
    static constexpr double kMinPitch = 0.25, kMaxPitch = 4.0;
    static constexpr uint32_t kDefaultOrder = 128;
    static constexpr double kDoubleTapSeconds = 0.5;
    static constexpr double kApplyFlashSeconds = 0.2;
    static constexpr int32_t kUndoTypeAudioPitch = 48;

    /** The five sliders; touches test them in the order semitones, octaves, cents, shift, order. */
    enum Slider : uint8_t { kCents, kSemitones, kOctaves, kShift, kOrder, kSliderCount };

    /** On the shared scene-graph root with the shared services. */
    PopupAudioTransposeView();
    explicit PopupAudioTransposeView(Pixwell& pixwell, ToolPopupServices services = {});

    // Settings (the tool bar sets them before showing)

    bool applyImmediately() const { return applyImmediately_.load(); }
    void setApplyImmediately(bool on) { applyImmediately_.store(on); }
    double pitch() const { return pitch_.load(); }
    /** Splits the factor into octaves, semitones and cents; 1.0 resets. */
    void setPitch(double pitch);
    double shift() const { return shift_.load(); }
    /** Shown on its slider; for algorithms other than "Pro" it follows the pitch again. */
    void setShift(double shift);
    uint32_t order() const { return order_.load(); }
    void setOrder(uint32_t order) { order_.store(order); }
    int32_t algorithm() const { return algorithm_.load(); }
    void setAlgorithm(int32_t algorithm);
    int32_t sumCents() const { return sumCents_; }
    int8_t cents() const { return cents_; }
    int8_t semitones() const { return semitones_; }
    int8_t octaves() const { return octaves_; }
    /** Places the panel under the button whose centre is at `x`. */
    void setX(double x);

    // Showing

    /** Calls the base only on a change. */
    void setVisible(bool visible) override;
    /** OK and Cancel as configured, the OK button on the button row. */
    void autoLayout() override;
    /** Sliders and list from the values, then the pitch factor (and the shift) from the parts. */
    void update();
    /** No transposition, shift 1, order 128, the settings' default algorithm. */
    void reset();

    // Actions (main thread, from the touch queue); apply, OK and a slider's immediate apply
    // are refused and told while the song is being rebuilt (a slider's once per touch).

    /** Writes the settings into each plain audio region; one undo step when any changed. */
    void apply();
    void applyBtnTouched();
    /** The slider takes the point (panel coordinates) and its value becomes the setting. */
    void sliderTouchedAt(Slider slider, platform::CGPoint point);
    /** A tap on a slider (point relative to the root group): within 0.5 s of the last one
        on any slider it sets that slider back to neutral, else it moves the handle there. */
    void sliderTouchEndedAt(Slider slider, platform::CGPoint point);
    /** Open list only: the item under the point (panel coordinates) picks the algorithm. */
    void pulldownTouched(platform::CGPoint point);
    void closePulldowns();
    /** Applies (unless applied at once already) and closes. */
    void okBtnTouched() override;
    /** Closes without applying. */
    void cancelBtnTouched() override;

    bool touchBegan(const PWTouch& touch) override;
    bool touchMoved(const PWTouch& touch) override;
    bool touchEnded(const PWTouch& touch) override;

    // Nodes

    PWSlider* slider(Slider s) const { return sliders_[s]; }
    PWLabel* valueLabel(Slider s) const { return valueLabels_[s]; }
    PWPulldown* pulldown() const { return pulldown_; }
    PWNode* applyBtn() const { return applyBtn_; }

private:
    void buildNodes();
    void buildSlider(Slider s);
    /** Main thread: tells the user and answers true while the song is being rebuilt, once
        per touch. */
    bool touchRefusedWhileRebuilding();
    void setAlphaForShiftAndOrder(float alpha);
    /** Shift and order take touches only with "Pro". */
    bool sliderActive(Slider s) const;
    /** The first active slider whose area with its handle holds the point (root coordinates). */
    int sliderAt(platform::CGPoint point) const;
    void takeSliderValue(Slider s);
    void releaseRegions() { setRegions({}); }

    int8_t cents_ = 0, semitones_ = 0, octaves_ = 0; // touch queue
    bool touchRefused_ = false; // the touch's edit came while the song was being rebuilt
    int32_t sumCents_ = 0;
    std::atomic<double> pitch_{1.0};
    std::atomic<double> shift_{1.0};
    std::atomic<uint32_t> order_{kDefaultOrder};
    std::atomic<int32_t> algorithm_{2};
    std::atomic<bool> applyImmediately_{false};
    uint64_t lastTouchTime_ = 0; // touch queue

    std::array<PWLabel*, kSliderCount> titleLabels_{}; // nodes owned by the panel group
    std::array<PWLabel*, kSliderCount> valueLabels_{};
    std::array<PWSlider*, kSliderCount> sliders_{};
    PWLabel* pulldownTitleLabel_ = nullptr;
    PWPulldown* pulldown_ = nullptr;
    PWNode* applyBtn_ = nullptr;
};

} // namespace tonaro
