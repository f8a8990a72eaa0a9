/*
 * Draws a track, a bar and a spinner on the popup's board and widens the bar as a progress block
 * reports. Showing the popup raises a generation counter and starts a chain of delayed calls: a
 * call asks the block for a value, hands the new bar size to the main thread and schedules its
 * successor. The chain ends by itself once the popup is hidden, shown anew or destroyed, so no
 * timer has to be cancelled.
 */
#include "View/Popup/PopupProgressView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "platform/Dispatch.h"

namespace tonaro {

namespace {

constexpr uint32_t kProgressTrackEntry = 48; // size: track; point y: its position
constexpr uint32_t kProgressBarEntry = 49;   // size: full bar; point: offset in the track
constexpr uint32_t kProgressSpinnerEntry = 50; // size: spinner; point y: its position
constexpr uint32_t kProgressBarColor = 0x3E797B;
enum ProgressDepth : uint16_t { kProgressTrackZ = 2, kProgressBarZ = 3, kProgressSpinnerZ = 2 };

} // namespace

PopupProgressView::PopupProgressView() : PopupProgressView(Pixwell::sharedInstance()) {}

PopupProgressView::PopupProgressView(Pixwell& pixwell) : PopupView(pixwell) {
    buildProgressNodes();
    setHasOkBtn(false);
    setHasCancelBtn(false);
    setIcon(kIconName);
}

// Automatic sizing is switched off because the sizes come from the layout entries and, for the
// bar, from the progress. The nodes start hidden; setVisible() and autoLayout() decide which of
// them appear.
void PopupProgressView::buildProgressNodes() {
    PWNodeGroup* board = groupPopup();
    progressBg_ = board->addNodeWithoutTextureAtZ(kProgressTrackZ);
    setNodeTexture(progressBg_, "slider_horizontal_bg_1");
    progressBg_->setAutoSetSize(false);
    progressBg_->setAlignment(0);
    progressBg_->setVisible(false);
    progressBar_ = board->addNodeWithBlankTextureAtZ(kProgressBarZ);
    progressBar_->setAutoSetSize(false);
    progressBar_->setAlignment(0);
    progressBar_->setColor(PWColor::colorWithHex(kProgressBarColor));
    progressBar_->setVisible(false);
    spinner_ = board->addNodeWithoutTextureAtZ(kProgressSpinnerZ);
    setNodeTexture(spinner_, "effect_spinner");
    spinner_->setAutoSetSize(false);
    spinner_->setAlignment(PWNodeTemplate::kCentreAlignment);
    spinner_->setRotationVelocity(kSpinnerSpeed);
    spinner_->setVisible(false);
}

// Returns a copy so that the caller runs the block without holding blockLock_; replacing the block
// meanwhile does not disturb a call in progress.
PopupProgressView::ProgressBlock PopupProgressView::progressBlock() const {
    std::lock_guard guard(blockLock_);
    return progressBlock_;
}

void PopupProgressView::setProgressBlock(ProgressBlock block) {
    std::lock_guard guard(blockLock_);
    progressBlock_ = std::move(block);
}

void PopupProgressView::setHasSpinner(bool has) {
    if (hasSpinner_.exchange(has) == has) return;
    autoLayout();
}

void PopupProgressView::setVisible(bool visible) {
    // A repeated show must not get past this line, or it would start a further polling chain.
    if (visible == this->visible()) return;
    PopupView::setVisible(visible);
    if (!visible) return;
    const bool withBar = bool(progressBlock());
    progressBg_->setVisible(withBar);
    progressBar_->setVisible(withBar);
    updateProgressBarOfGeneration(++showGeneration_);
}

void PopupProgressView::autoLayout() {
    PopupView::autoLayout();
    if (!progressBg_) return; // the base constructor lays out before the bar exists
    const GuiConstants& c = constants();
    const double groupWidth = groupPopup()->size().width;
    const platform::CGSize track = c.getSize(kProgressTrackEntry);
    progressBg_->setSize(track);
    // Centres the track on a whole coordinate: a 300 wide board and a 220 wide track give x = 40.
    // The bar is placed from the track's resulting frame, so the track has to be sized and
    // positioned first.
    progressBg_->setPosition({std::nearbyint(float((groupWidth - track.width) / 2)), c.getPoint(kProgressTrackEntry).y});
    const platform::CGPoint origin = progressBg_->frame().origin;
    const platform::CGPoint shift = c.getPoint(kProgressBarEntry);
    progressBar_->setPosition({origin.x + shift.x, origin.y + shift.y});
    spinner_->setVisible(hasSpinner());
    spinner_->setSize(c.getSize(kProgressSpinnerEntry));
    spinner_->setPosition({std::nearbyint(float(groupWidth / 2)), c.getPoint(kProgressSpinnerEntry).y});
}

void PopupProgressView::updateProgressBar() {
    updateProgressBarOfGeneration(showGeneration_.load());
}

void PopupProgressView::updateProgressBarOfGeneration(uint64_t generation) {
    if (const ProgressBlock block = progressBlock()) {
        // Clamping keeps the bar inside its track: with a full width of 200, 0.25 gives 50 and 1.3
        // gives 200.
        const float p = std::clamp(block(), 0.0f, 1.0f);
        const platform::CGSize full = constants().getSize(kProgressBarEntry);
        // The poll runs on a background queue; the bar's node is changed where the layout
        // changes it, on the main thread, and only while the popup (which owns it) lives.
        std::weak_ptr<PopupView> weak = weak_from_this();
        onMainThread([weak, size = platform::CGSize{full.width * p, full.height}] {
            if (auto popup = std::static_pointer_cast<PopupProgressView>(weak.lock()))
                popup->progressBar_->setSize(size);
        });
    }
    // Hiding and showing again within the poll delay leaves an old call pending. If it carries
    // generation 3 while the counter is at 4, it ends here and the newer chain goes on alone.
    if (!visible() || generation != showGeneration_.load()) return;
    std::weak_ptr<PopupView> weak = weak_from_this();
    platform::DispatchQueue::global(platform::QueuePriority::Low)
        .after(std::chrono::duration<double>(kPollSeconds), [weak, generation] {
            if (auto popup = std::static_pointer_cast<PopupProgressView>(weak.lock()))
                popup->updateProgressBarOfGeneration(generation);
        });
}

} // namespace tonaro
