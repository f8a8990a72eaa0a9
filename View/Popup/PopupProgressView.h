#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "View/Popup/PopupView.h"

namespace tonaro {

/** A popup without buttons that stays while a long job runs: a progress bar fed by a block, a
    spinning wheel, or both. The job closes it, usually through the controller's
    closeProgressPopups(). While shown it polls the block every 100 ms from the low-priority
    global queue and sets the bar on the main thread. */
class PopupProgressView : public PopupView {
public:
    using ProgressBlock = std::function<float()>;

    static constexpr const char* kIconName = "popup_icon_progress";
    static constexpr double kPollSeconds = 0.1;
    /** Degrees per second. */
    static constexpr float kSpinnerSpeed = 120;

    PopupProgressView();
    explicit PopupProgressView(Pixwell& pixwell);

    /** Returns the progress 0..1; called from a background queue without locking the job. */
    ProgressBlock progressBlock() const;
    void setProgressBlock(ProgressBlock block);
    bool hasSpinner() const { return hasSpinner_.load(); }
    /** A change is stored and laid out. */
    void setHasSpinner(bool has);

    /** Showing shows the bar only with a block, and starts the polling. */
    void setVisible(bool visible) override;
    void autoLayout() override;
    /** The bar's width from the block; while shown, runs again 0.1 s later. */
    void updateProgressBar();

    PWNode* progressBg() const { return progressBg_; }
    PWNode* progressBar() const { return progressBar_; }
    PWNode* spinner() const { return spinner_; }

private:
    void buildProgressNodes();
    void updateProgressBarOfGeneration(uint64_t generation);

    mutable std::mutex blockLock_;
    ProgressBlock progressBlock_; // guarded by blockLock_
    std::atomic<bool> hasSpinner_{false};
    /** Counts the showings; a poll of an earlier one stops. */
    std::atomic<uint64_t> showGeneration_{0};
    PWNode* progressBg_ = nullptr; // nodes owned by the board group
    PWNode* progressBar_ = nullptr;
    PWNode* spinner_ = nullptr;
};

} // namespace tonaro
