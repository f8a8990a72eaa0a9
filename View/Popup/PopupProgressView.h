#pragma once

#include <functional>
#include <utility>

#include "View/Popup/PopupView.h"

namespace tonaro {

/** A popup with a progress bar. Minimal form: the block the bar polls while shown; drawing
    comes with the popup views. */
class PopupProgressView : public PopupView {
public:
    using ProgressBlock = std::function<float()>;

    /** Answers the progress 0..1; polled from the main thread while the popup is shown. */
    const ProgressBlock& progressBlock() const { return progressBlock_; }
    void setProgressBlock(ProgressBlock block) { progressBlock_ = std::move(block); }

private:
    ProgressBlock progressBlock_;
};

} // namespace tonaro
