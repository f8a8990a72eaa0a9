#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "View/Popup/PopupToolView.h"
#include "platform/Geometry.h"

namespace tonaro {

class Project;
class PWButton;

/** The narrow popup of the project's snap grid: a bar, 1/2 to 1/64 or off, and the dotted and
    triplet buttons. Choices go straight into the project's snap setting. A second tap of the
    tool bar's snap button within half a second of opening switches snapping off, or back to the
    grid last switched off. Touches reach it on the main thread; the choices run on the global
    default-priority queue, and the buttons' refresh that follows each on the main thread. */
class PopupSnapView final : public PopupToolView {
public:
    static constexpr uint8_t kGridButtons = 8;
    static constexpr uint8_t kBarsButton = 0;
    static constexpr uint8_t kOffButton = 7;
    static constexpr uint8_t kStraight = 1, kDotted = 2, kTriplet = 3;

    explicit PopupSnapView(Project& project);
    PopupSnapView(Project& project, Pixwell& pixwell);

    /** Under the tool bar, pointing at the button whose centre is at `x`. */
    void setX(double x);
    void setVisible(bool visible) override;
    /** Places the ten buttons and their labels from the song's ticks per beat. */
    void autoLayout() override;
    /** Lights the buttons of the project's snap setting. */
    void update();

    /** Off (7), a bar (0), else (4 × ticks per beat) / 2^index. */
    uint16_t getSnapTicksForBtnIndex(uint8_t index) const;
    uint8_t getSnapBtnIndexForTicks(uint16_t ticks) const;

    /** Each returns at once and does its work on the global queue; the buttons follow on the
        main thread. */
    void snapBtnTouched(uint8_t index);
    void dottedBtnTouched();
    void tripletBtnTouched();

    bool touchEnded(const PWTouch& touch) override;

    /** The tool bar's snap button in screen pixels. */
    void setToolbarSnapBtnRect(const platform::CGRect& rect);
    platform::CGRect toolbarSnapBtnRect() const;
    /** The tuplet chosen while snapping is off, waiting for the next grid. */
    uint8_t offTuplet() const { return offTuplet_.load(); }

    PWButton* snapBtn(uint8_t index) const { return snapBtn_[index]; }
    PWButton* dottedBtn() const { return dottedBtn_; }
    PWButton* tripletBtn() const { return tripletBtn_; }

private:
    void buildButtons();
    void chooseTuplet(uint8_t code);
    /** The quick second tap of the tool bar's button: snapping off or back on. */
    void toggleSnapping();
    /** Runs the task on the global queue with the popup kept alive. */
    void onGlobalQueue(std::function<void()> task);

    Project& project_;
    std::array<PWButton*, kGridButtons> snapBtn_{}; // owned by the board group
    PWButton* dottedBtn_ = nullptr;
    PWButton* tripletBtn_ = nullptr;
    mutable std::mutex rectsLock_;
    platform::CGRect dottedBtnTouchRect_{};  // guarded by rectsLock_
    platform::CGRect tripletBtnTouchRect_{}; // guarded by rectsLock_
    platform::CGRect toolbarSnapBtnRect_;    // guarded by rectsLock_
    std::chrono::steady_clock::time_point openedDate_; // guarded by rectsLock_
    std::atomic<uint8_t> offTuplet_{kStraight};
};

} // namespace tonaro
