#pragma once

#include <functional>
#include <mutex>

#include "View/Popup/PopupView.h"

namespace tonaro {

/** A popup that shows the progress of a long task. Minimal form: the block it polls; the
    bar and the spinner come with the popup views. */
class PopupProgressView : public PopupView {
public:
    using ProgressBlock = std::function<float()>;

    /** Polled by the popup for the progress 0..1. */
    ProgressBlock progressBlock() const {
        std::lock_guard guard(lock_);
        return progressBlock_;
    }
    void setProgressBlock(ProgressBlock block) {
        std::lock_guard guard(lock_);
        progressBlock_ = std::move(block);
    }

private:
    mutable std::mutex lock_;
    ProgressBlock progressBlock_; // guarded by lock_
};

} // namespace tonaro
