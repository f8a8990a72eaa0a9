// Editing the selected sample's key mapping: label drags key by key with the base key
// travelling along, the long-pressed ghost bar that moves a whole range, double taps that
// stretch an edge to the next range, deleting and renaming.
#include "View/Sampler/SamplerKeyboardView.h"

#include <cmath>
#include <filesystem>

#include "Model/File/FileManager.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Instr/Sampler.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTextfieldView.h"
#include "View/Sampler/RangeView.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

constexpr int kFirstMidiKey = Keyboard::kFirstMidiKey;
// The last key itself, still part of the keyboard, so comparisons with it are inclusive.
constexpr int kLastMidiKey = Keyboard::kFirstMidiKey + Keyboard::kKeyCount - 1;
constexpr float kGhostAlpha = 0.6f;

} // namespace

// Passing false clears only the edited flag; a save already requested stays requested.
void SamplerKeyboardView::setSampleEdited(bool edited) {
    if (edited) sampler_.setRequireSaving(true);
    sampleEdited_.store(edited);
}

// Undoes markKey(): the overlay turns transparent and the label returns to its plain state. Keys
// outside the keyboard are ignored.
void SamplerKeyboardView::unmarkKey(int midiKey) {
    const int i = midiKey - kFirstMidiKey;
    if (i < 0 || i >= kKeyCount) return;
    keysOverlay_[size_t(i)]->setAlpha(0);
    plainKey(midiKey);
}

// Label drags

void SamplerKeyboardView::rangeDrag(const PWTouch& touch) {
    // The move methods called below take rangesLock_ again on the same thread, so the mutex has to
    // be recursive.
    std::lock_guard guard(rangesLock_);
    if (!touchedRangeView_ || !touchedRangeView_->sample() || indexTouchedRangeView_ == kNoRange) return;
    // Small movements add up between calls; a negative sum means leftwards.
    dragAccumulator_ += float(touch.pos().x - touch.posPrev().x);
    // The threshold grows with the zoom: at zoom 2 the finger travels twice as far per key.
    // Reaching it exactly does not move anything yet.
    if (std::fabs(dragAccumulator_) <= zoom_.load() * float(moveRangeThreshold_)) return;
    const bool oneKey = touchedRangeView_->sample()->keyRange().length <= 1;
    if (dragAccumulator_ < 0) {
        // A one-key bar grows at its start leftwards and at its end rightwards.
        if (oneKey) rangeTouchedIn_ = kTouchedStart;
        // A lifted ghost takes the drag over, so the bar's edges stay put until the finger is
        // raised. Without a ghost, a drag that began on the body moves nothing, unless the bar is
        // one key long.
        if (ghostRangeActive_.load())
            moveGhostRangeToNextLeftPosition();
        else if (rangeTouchedIn_ == kTouchedEnd)
            moveRangeLenghtToNextLeftPosition();
        else if (rangeTouchedIn_ == kTouchedStart)
            moveRangeLocationToNextLeftPosition();
    } else {
        if (oneKey) rangeTouchedIn_ = kTouchedEnd;
        if (ghostRangeActive_.load())
            moveGhostRangeToNextRightPosition();
        else if (rangeTouchedIn_ == kTouchedEnd)
            moveRangeLenghtToNextRightPosition();
        else if (rangeTouchedIn_ == kTouchedStart)
            moveRangeLocationToNextRightPosition();
    }
    // Starts afresh even if the move was refused, and drops any excess: a jump of three thresholds
    // in one event still moves one key.
    dragAccumulator_ = 0;
}

// Extends the start by one key while the end stays: keys 40 to 44, location 40 and length 5,
// become location 39 and length 6. The base key does not move.
void SamplerKeyboardView::moveRangeLocationToNextLeftPosition() {
    std::lock_guard guard(rangesLock_);
    Sample* s = touchedRangeView_ ? touchedRangeView_->sample().get() : nullptr;
    if (!s) return;
    const Sample::KeyRange r = s->keyRange();
    // The count leaves out the selected sample, so one other range on the new key is accepted and
    // two are not; at most two ranges then share that key.
    if (r.location < 25 || getNumOfRangesOverKey(int(r.location) - 1) >= 2) return;
    s->setKeyRange({r.location - 1, r.length + 1});
    setSampleEdited(true);
    updateTouchedRange();
}

// Shortens the range from its start: 40 to 44 becomes 41 to 44. A range of one key is left alone,
// so the length never falls to zero here.
void SamplerKeyboardView::moveRangeLocationToNextRightPosition() {
    std::lock_guard guard(rangesLock_);
    Sample* s = touchedRangeView_ ? touchedRangeView_->sample().get() : nullptr;
    if (!s || s->keyRange().length < 2) return;
    const Sample::KeyRange r = s->keyRange();
    const int b = s->baseKey();
    if (b == int(r.location)) {
        // The base key travels with the start, never onto another sample's base key.
        if (isKeyBaseKey(int(r.location) + 1) || b < kFirstMidiKey) return;
        unmarkKey(b);
        // The check for a taken base key has to come before this, because isKeyBaseKey() also
        // looks at the selected sample.
        s->setBaseKey(uint8_t(b + 1));
        s->setKeyRange({r.location + 1, r.length - 1});
        markKey(b + 1);
    } else {
        s->setKeyRange({r.location + 1, r.length - 1});
    }
    setSampleEdited(true);
    updateTouchedRange();
}

// Extends the end by one key. For location 40 and length 5 the key to gain is 45, the first after
// the range.
void SamplerKeyboardView::moveRangeLenghtToNextRightPosition() {
    std::lock_guard guard(rangesLock_);
    Sample* s = touchedRangeView_ ? touchedRangeView_->sample().get() : nullptr;
    if (!s) return;
    const Sample::KeyRange r = s->keyRange();
    // The sum is the key to be gained, so the keyboard's last key can still be taken, and a key
    // under two other ranges cannot.
    if (r.location + r.length > uint64_t(kLastMidiKey) || getNumOfRangesOverKey(int(r.location + r.length)) >= 2)
        return;
    s->setKeyRange({r.location, r.length + 1});
    setSampleEdited(true);
    updateTouchedRange();
}

// Shortens the range from its end and is the mirror image of moving the start right: with keys 40
// to 44 and the base key on 44, the result is 40 to 43 with the base key on 43.
void SamplerKeyboardView::moveRangeLenghtToNextLeftPosition() {
    std::lock_guard guard(rangesLock_);
    Sample* s = touchedRangeView_ ? touchedRangeView_->sample().get() : nullptr;
    if (!s || s->keyRange().length < 2) return;
    const Sample::KeyRange r = s->keyRange();
    const int b = s->baseKey();
    const int last = int(r.location + r.length) - 1;
    if (b == last) {
        // If the key below is already a base key, the whole step is refused, since shortening
        // alone would leave this base key outside its range.
        if (isKeyBaseKey(last - 1) || b < kFirstMidiKey) return;
        unmarkKey(b);
        s->setBaseKey(uint8_t(b - 1));
        s->setKeyRange({r.location, r.length - 1});
        markKey(b - 1);
    } else {
        s->setKeyRange({r.location, r.length - 1});
    }
    setSampleEdited(true);
    updateTouchedRange();
}

// The ghost bar

void SamplerKeyboardView::scheduleLongPress() {
    // Each call outdates the timers before it: if request 7 is waiting and a new selection makes
    // 8, the callback of 7 finds another number and does nothing.
    const uint64_t request = ++longPressRequest_;
    afterOnMain(kLongPressSeconds, [this, request] {
        if (longPressRequest_.load() == request) liftGhost();
    });
}

// Makes the ghost visible over the selected bar. Its sample and frame were already set by
// setTouchedRangeView(), so only visibility, colour and flags change here.
void SamplerKeyboardView::liftGhost() {
    std::lock_guard guard(rangesLock_);
    // A press that long needs a finger still down: a bar selected by the editor itself, or a
    // selection cleared by a rebuild since, lifts nothing.
    if (ghostRangeCancelled_.load() || !isTouched()) return;
    ghostRangeView_->setVisible(true);
    ghostRangeView_->rootGroup()->setVisible(true);
    ghostRangeActive_.store(true);
    // Blocks a second lift for this selection; the next setTouchedRangeView() clears the flag
    // again.
    ghostRangeCancelled_.store(true);
    const int base = int(ghostSample_->baseKey()) - kFirstMidiKey;
    if (base >= 0 && base < kKeyCount) {
        ghostRangeView_->setColor(PWColor::colorWithHex(kColGhostRangeAllowed));
        ghostRangeView_->setAlpha(kGhostAlpha);
        setGhostOverlay(base, kColGhostRangeAllowed, 1.0f, true);
    }
}

// Moves range and base key together and keeps the length: 40 to 44 with base 42 becomes 39 to 43
// with base 41. Occupied places are not refused here; the colour shows them, and
// moveRangeToGhostRange() decides at the end.
void SamplerKeyboardView::moveGhostRangeToNextLeftPosition() {
    std::lock_guard guard(rangesLock_);
    const Sample::KeyRange r = ghostSample_->keyRange();
    const int b = ghostSample_->baseKey();
    if (r.location < 25 || b < kFirstMidiKey) return;
    // The old base key's overlay is cleared while its number is still at hand.
    setGhostOverlay(b - kFirstMidiKey, kColGhostRangeAllowed, 0, false);
    ghostSample_->setKeyRange({r.location - 1, r.length});
    ghostSample_->setBaseKey(uint8_t(b - 1));
    if (b - 1 >= kFirstMidiKey)
        setGhostOverlay(b - 1 - kFirstMidiKey, isGhostRangePossible() ? kColGhostRangeAllowed : kColGhostRangeNotAllowed,
                        1.0f, true);
    updateGhostRange();
}

// Stops once the ghost covers the last key; otherwise it works like the step to the left, with the
// base key going up by one.
void SamplerKeyboardView::moveGhostRangeToNextRightPosition() {
    std::lock_guard guard(rangesLock_);
    const Sample::KeyRange r = ghostSample_->keyRange();
    const int b = ghostSample_->baseKey();
    const Sample* selected = touchedRangeView_ ? touchedRangeView_->sample().get() : nullptr;
    if (r.location + r.length > uint64_t(kLastMidiKey) || (selected && selected->baseKey() < kFirstMidiKey)) return;
    setGhostOverlay(b - kFirstMidiKey, kColGhostRangeAllowed, 0, false);
    ghostSample_->setKeyRange({r.location + 1, r.length});
    ghostSample_->setBaseKey(uint8_t(b + 1));
    setGhostOverlay(b + 1 - kFirstMidiKey, isGhostRangePossible() ? kColGhostRangeAllowed : kColGhostRangeNotAllowed,
                    1.0f, true);
    // Recomputes the frame from the new range, along with the colour that says whether the place
    // is possible.
    updateGhostRange();
}

// Gives the selected sample the ghost's place. If that place is not possible the sample keeps its
// own range and base key.
void SamplerKeyboardView::moveRangeToGhostRange() {
    std::lock_guard guard(rangesLock_);
    Sample* s = touchedRangeView_ ? touchedRangeView_->sample().get() : nullptr;
    if (!s || !isGhostRangePossible() || s->baseKey() < kFirstMidiKey) return;
    // Needs the old base key, so it runs before the sample takes the ghost's; markKey() below then
    // reads the new one.
    unmarkKey(s->baseKey());
    s->setBaseKey(ghostSample_->baseKey());
    s->setKeyRange(ghostSample_->keyRange());
    // The bar takes over the ghost's x and width but returns to y 0, since the ghost is drawn
    // offset from the row.
    const platform::CGRect ghost = ghostRangeView_->rootGroup()->frame();
    touchedRangeView_->setFrame(
        {{ghost.origin.x, 0}, {ghost.size.width, GuiConstants::sharedInstance().getSize(kRowHeightEntry).height}});
    markKey(s->baseKey());
    setSampleEdited(true);
    // The bars are ordered by base key, which has just changed.
    sortRanges();
}

// Finishes a touch. A lifted ghost is applied first, while the selection and the ghost's place are
// still intact; then the ghost is hidden.
void SamplerKeyboardView::endGesture() {
    std::lock_guard guard(rangesLock_);
    if (ghostRangeActive_.load()) moveRangeToGhostRange();
    ghostRangeView_->setVisible(false);
    ghostRangeView_->rootGroup()->setVisible(false);
    // A long-press timer still waiting then lifts nothing.
    ghostRangeCancelled_.store(true);
    ghostRangeActive_.store(false);
    const int base = int(ghostSample_->baseKey()) - kFirstMidiKey;
    if (base == lastTouchedKey_.load() && recMode_.load())
        setGhostOverlay(base, kColGhostRecMode, 1.0f, true); // the record marker stays
    else if (base >= 0 && base < kKeyCount)
        setGhostOverlay(base, kColGhostRangeAllowed, 0, false);
}

// Double taps on the labels

void SamplerKeyboardView::rangeTap(const PWTouch& touch) {
    std::lock_guard guard(rangesLock_);
    PWThread& clock = pixwell_.renderThread();
    // The first tap only stores its time, and 0 means that none is pending. A tap that comes too
    // late counts as a new first one.
    if (lastTouchTime_ == 0 || clock.getElapsedSecondsSince(lastTouchTime_) >= kDoubleTapSeconds) {
        lastTouchTime_ = clock.getMachTime();
        return;
    }
    // Uses up the pair, so a third quick tap begins another instead of stretching again.
    lastTouchTime_ = 0;
    Sample* s = touchedRangeView_ ? touchedRangeView_->sample().get() : nullptr;
    if (!s) return;
    const platform::CGPoint origin = rootGroup()->frame().origin;
    // labelAt() expects coordinates relative to the root group, hence the subtracted origin.
    const int32_t hit = labelAt({touch.posStart().x - origin.x, touch.posStart().y - origin.y});
    const Sample::KeyRange r = s->keyRange();
    if (hit == kTouchedStart && r.location >= 25) {
        // Walks down to the first key that another sample covers. With 40 to 44 selected and a
        // neighbour ending at 35, the start stops at 36 and the length becomes 5 + 4 = 9. Unlike a
        // drag, this does not overlap even one other range.
        uint64_t loc = r.location;
        while (loc - 1 >= uint64_t(kFirstMidiKey) && getNumOfRangesOverKey(int(loc - 1)) == 0) --loc;
        s->setKeyRange({loc, r.length + (r.location - loc)});
    } else if (hit == kTouchedEnd && r.location + r.length - 1 <= uint64_t(kLastMidiKey)) {
        // Here the last key is inclusive: 40 + 5 - 1 = 44. If the next range begins at 50, it
        // grows to 49, and the length is 49 - 40 + 1 = 10.
        uint64_t last = r.location + r.length - 1;
        while (last + 1 <= uint64_t(kLastMidiKey) && getNumOfRangesOverKey(int(last + 1)) == 0) ++last;
        s->setKeyRange({r.location, last - r.location + 1});
    } else {
        return;
    }
    setSampleEdited(true);
    updateTouchedRange();
}

// Deleting and renaming

void SamplerKeyboardView::deleteTouchedRange() {
    const std::shared_ptr<Instrument> instr = instrument();
    {
        std::lock_guard guard(rangesLock_);
        if (!instr || !touchedRangeView_ || !touchedRangeView_->sample()) return;
        // The sample leaves the instrument before updateRanges() runs, because that method deals
        // the bars out again from the instrument's samples.
        instr->removeSample(touchedRangeView_->sample());
        touchedRangeView_->setSample(nullptr);
        touchedRangeView_->setVisible(false);
        sampler_.setRequireSaving(true);
        updateRanges();
    }
    // Posted after the block, once this method's hold on rangesLock_ has ended.
    platform::post("sampleChanged");
}

// The sample is fetched under the lock, but the popup is built and shown without it.
void SamplerKeyboardView::renameTouchedSample() {
    std::shared_ptr<Sample> sample;
    {
        std::lock_guard guard(rangesLock_);
        if (touchedRangeView_) sample = touchedRangeView_->sample();
    }
    if (!sample) return;
    auto popup = std::make_shared<PopupTextfieldView>(pixwell_);
    popup->setHasCancelBtn(true);
    popup->setTitle(platform::L("Rename"));
    popup->setText("");
    // Offers the name without its extension, which is everything from the last dot: "kick.wav" is
    // shown as "kick".
    popup->setTextfieldText(std::filesystem::path(sample->name()).replace_extension().string());
    // An open popup does not keep a deleted sample alive; confirming it then changes nothing.
    std::weak_ptr<Sample> renamed = sample;
    popup->setOkTextFieldBlock([this, life = life_, renamed](const std::string& text) {
        const std::shared_ptr<Sample> target = renamed.lock();
        if (!target || text.empty()) return;
        target->setName(text);
        // The sound's name names a file inside the instrument: nothing of it may lead out.
        if (target->sound()) {
            const std::string fileName = FileManager::sharedInstance().getValidFileName(text).value_or("");
            if (!fileName.empty()) target->sound()->setWavName(fileName);
        }
        {
            // Only this step uses the view, so only it needs the life check. The new name holds
            // even if the view has gone.
            std::lock_guard alive(life->lock);
            if (life->alive) setSampleEdited(true);
        }
        platform::post("sampleChanged");
        platform::post("sampleNameChanged");
    });
    PopupController::sharedInstance().showPopup(popup, false);
}

} // namespace tonaro
