// The key-range row: one bar per sample in its track colour, tinted base keys, sorting,
// selection by bar or base key, and the counting rules that decide where a range may lie.
#include "View/Sampler/SamplerKeyboardView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Project/SongTrackList.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/Input/InputRenderPause.h"
#include "View/Sampler/RangeView.h"

namespace tonaro {
namespace {

// Base keys of unselected samples are tinted at this strength; the selected one gets 1.0.
constexpr float kBaseKeyAlpha = 0.6f;
constexpr float kGhostAlpha = 0.6f;
// Offset of the ghost within the row as a share of the row height: a height of 50 puts it at y 10.
constexpr double kGhostLift = 0.2;
constexpr int kFirstMidiKey = Keyboard::kFirstMidiKey;
constexpr int kLastMidiKey = Keyboard::kFirstMidiKey + Keyboard::kKeyCount - 1;

float inset(uint32_t entry) {
    return float(GuiConstants::sharedInstance().getSize(entry).width);
}

// Both ends are inclusive: location 40 and length 5 cover 40 to 44. An empty range covers no key.
bool covers(const Sample& s, int key) {
    const Sample::KeyRange r = s.keyRange();
    return r.length > 0 && int64_t(r.location) <= key && key <= int64_t(r.location + r.length) - 1;
}

// With a start position of 0, rfind tests only the beginning of the text instead of searching all
// of it.
bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

/** The rendering suspension and wait for the frame in progress that row rebuilds run under. */
class RowRebuild final {
public:
    // The pause is taken as a member, before the constructor body waits; the other way round a new
    // frame could begin between the two.
    explicit RowRebuild(PWThread& thread) : pause_(thread) { thread.waitUntilAfterRendering(); }

private:
    InputRenderPause pause_;
};

} // namespace

// Measures a bar from its first key's position to the position of the key after the range, without
// zoom. Callers then pass the result to correctRangePositions().
SamplerKeyboardView::Span SamplerKeyboardView::barSpan(const Sample::KeyRange& range) const {
    // A range that starts outside the keyboard is measured from the nearest key on it.
    const int first = std::clamp(int(range.location) - kFirstMidiKey, 0, kKeyCount - 1);
    const int after = int(range.location + range.length) - kFirstMidiKey;
    const double x = keys_[size_t(first)]->position().x;
    // Behind the top key there is no further position to measure to, so the bar ends at that key's
    // right edge.
    if (after >= kKeyCount) {
        PWNode* top = keys_[kKeyCount - 1];
        return {float(x), float(top->position().x + top->size().width - x)};
    }
    // The larger index keeps the width at zero, not negative, for a range that ends below the
    // keyboard.
    return {float(x), float(keys_[size_t(std::max(after, first))]->position().x - x)};
}

// Adjusts the span in place, because neighbouring white and black keys do not meet at the
// positions barSpan() uses. A bar of one key gets a single correction chosen by its note; longer
// bars have start and end corrected separately.
void SamplerKeyboardView::correctRangePositions(float& x, float& width, const Sample& sample) const {
    const Sample::KeyRange r = sample.keyRange();
    const int loc = int(r.location);
    const int last = int(r.location + r.length) - 1;
    const std::string label = keyboard_.getStringForKey(last);
    const auto shift = [&](float dx, float dw) {
        x += dx;
        width += dw;
    };
    // Both edges belong to the same key here, so x and width are chosen together. The test for
    // white keys comes first because "C#" also starts with "C".
    if (r.length <= 1) {
        if (keyboard_.isKeyWhite(uint8_t(last))) {
            if (startsWith(label, "C") || startsWith(label, "F")) shift(0, inset(388));
            else if (startsWith(label, "D")) shift(inset(387) - inset(381), inset(381));
            else if (startsWith(label, "G")) shift(inset(387) - inset(381), inset(383));
            else if (startsWith(label, "A")) shift(inset(387) + inset(382), -inset(381));
            else shift(inset(387) + inset(385), -inset(389)); // E, B or H
        } else if (startsWith(label, "C#")) shift(inset(388), -inset(383));
        else if (startsWith(label, "D#")) shift(inset(388) - inset(382), inset(385));
        else if (startsWith(label, "F#")) shift(inset(388) - inset(381), -inset(382));
        else if (startsWith(label, "A#")) shift(inset(388) - inset(381), inset(384));
        else shift(inset(388), 0);
        return;
    }
    // Each start correction takes from the width what it adds to x, so the right edge stays where
    // it was. A bar starting on C or F needs none.
    const uint8_t start = uint8_t(loc);
    if (!keyboard_.isKeyWhite(start)) shift(inset(387), -inset(387));
    else if (Keyboard::isKeyEorB(start)) shift(inset(389), -inset(389));
    else if (!Keyboard::isKeyCorF(start)) shift(inset(386), -inset(386)); // D, G or A
    // The end correction changes the width alone, which leaves the start as just set. Ending on E
    // or B adds nothing.
    const uint8_t end = uint8_t(last);
    if (keyboard_.isKeyWhite(end)) {
        if (!Keyboard::isKeyEorB(end)) width += inset(387);
    } else {
        width += startsWith(label, "A#") || startsWith(label, "D#") ? inset(389) : inset(386);
    }
}

// In the plain state only the C keys show their label, at half strength. Keys without a label are
// skipped.
void SamplerKeyboardView::plainKey(int midiKey) {
    const int i = midiKey - kFirstMidiKey;
    if (i < 0 || i >= kKeyCount || !keyLabels_[size_t(i)]) return;
    const bool c = Keyboard::isKeyC(uint8_t(i));
    keyLabels_[size_t(i)]->setVisible(c);
    keyLabels_[size_t(i)]->setAlpha(0.5f);
}

// Tints the key in the selected bar's colour at full strength, so it does nothing without a
// selection. It changes no sample; callers set the base key themselves.
void SamplerKeyboardView::markKey(int midiKey) {
    const int i = midiKey - kFirstMidiKey;
    if (i < 0 || i >= kKeyCount || !touchedRangeView_) return;
    keysOverlay_[size_t(i)]->setColor(touchedRangeView_->getColor());
    keysOverlay_[size_t(i)]->setAlpha(1.0f);
    if (PWLabel* label = keyLabels_[size_t(i)]) {
        label->setVisible(true);
        label->setAlpha(1.0f);
    }
}

// Builds the row anew from the instrument: bars are reused in their present order and receive the
// samples one by one. It also drops the selection, so a caller that wants one has to select again
// afterwards.
void SamplerKeyboardView::updateRanges() {
    const std::shared_ptr<Instrument> instr = instrument();
    if (!instr) return;
    // This copy of the list keeps the samples alive while the loop reads them.
    const std::vector<std::shared_ptr<Sample>> samples = instr->getSamples();
    const double h = GuiConstants::sharedInstance().getSize(kRowHeightEntry).height;
    RowRebuild rebuild(pixwell_.renderThread());
    std::lock_guard guard(rangesLock_);
    resetKeyMarks();
    // Runs before the bars get other samples, so the old selection is released while its bar is
    // still unchanged.
    setTouchedRangeView(nullptr);
    size_t n = 0;
    // Ends at whichever runs out first; samples beyond the number of bars get none.
    for (; n < samples.size() && n < ranges_.size(); ++n) {
        RangeView& bar = *ranges_[n];
        const Sample& s = *samples[n];
        // The colour follows the sample's place in the instrument, counted from 1, and not the
        // order that sorting gives the bars.
        const PWColor color = SongTrackList::getTrackColor(uint16_t(n + 1));
        bar.setSample(samples[n]);
        bar.setColor(color);
        bar.setAlpha(1.0f);
        Span span = barSpan(s.keyRange());
        // Rounded before the correction, so the insets are added unrounded to whole positions.
        span.x = std::rint(span.x);
        span.width = std::rint(span.width);
        correctRangePositions(span.x, span.width, s);
        bar.setFrame({{span.x, 0}, {span.width, h}});
        bar.setVisible(true);
        const int base = int(s.baseKey()) - kFirstMidiKey;
        if (base >= 0 && base < kKeyCount) {
            keysOverlay_[size_t(base)]->setColor(color);
            keysOverlay_[size_t(base)]->setAlpha(kBaseKeyAlpha);
            if (PWLabel* label = keyLabels_[size_t(base)]) {
                label->setVisible(true);
                label->setAlpha(1.0f);
            }
        }
    }
    // Bars left over give up their sample, so that searches by sample or base key cannot find an
    // outdated one.
    for (; n < ranges_.size(); ++n) {
        ranges_[n]->setSample(nullptr);
        ranges_[n]->setVisible(false);
    }
    ghostRangeView_->setColor(PWColor::colorWithHex(kColGhostRangeAllowed));
    ghostRangeView_->setAlpha(kGhostAlpha);
    ghostRangeView_->setVisible(false);
    // May replace the colour set above according to whether the ghost's place is possible. If the
    // ghost lies below the first key, it returns early and the values above stand.
    updateGhostRange();
    // Comes last, since the order depends on the visibility and samples assigned above.
    sortRanges();
}

// Puts visible bars first, in order of rising base key, and numbers their z to match. Being
// stable, it keeps bars with equal base keys in their previous order.
void SamplerKeyboardView::sortRanges() {
    std::lock_guard guard(rangesLock_);
    std::stable_sort(ranges_.begin(), ranges_.end(), [](const auto& a, const auto& b) {
        // With hidden bars at the end, the count of visible bars in the select methods equals the
        // index in ranges_.
        if (a->visible() != b->visible()) return a->visible();
        if (!a->sample() || !b->sample()) return false;
        return a->sample()->baseKey() < b->sample()->baseKey();
    });
    for (size_t n = 0; n < ranges_.size(); ++n) {
        RangeView& bar = *ranges_[n];
        bar.setLastZ(uint16_t(n + 2));
        // The first bar gets z 2, the second 3. A selected bar keeps its present z and only has
        // the new one stored.
        if (!bar.selected()) bar.rootGroup()->setZ(uint16_t(n + 2));
    }
    groupKeyRanges_->setRequireSorting(true);
}

// Refits the selected bar alone after its range has changed. Order, marks and the other bars stay
// as they are, which suits the key-by-key steps of a drag.
void SamplerKeyboardView::updateTouchedRange() {
    const double h = GuiConstants::sharedInstance().getSize(kRowHeightEntry).height;
    RowRebuild rebuild(pixwell_.renderThread());
    std::lock_guard guard(rangesLock_);
    if (!touchedRangeView_ || !touchedRangeView_->sample()) return;
    const Sample& s = *touchedRangeView_->sample();
    Span span = barSpan(s.keyRange());
    correctRangePositions(span.x, span.width, s);
    touchedRangeView_->setFrame({{span.x, 0}, {span.width, h}});
}

// Judges the ghost's place, stores the verdict for dropFileAt() and then draws the bar
// accordingly.
void SamplerKeyboardView::updateGhostRange() {
    const double h = GuiConstants::sharedInstance().getSize(kRowHeightEntry).height;
    std::lock_guard guard(rangesLock_);
    // Stored before the early return below, so the permission is current even when no frame is
    // computed.
    mediaDropAllowed_.store(isGhostRangePossible());
    RowRebuild rebuild(pixwell_.renderThread());
    if (ghostSample_->keyRange().location < uint64_t(kFirstMidiKey)) return;
    Span span = barSpan(ghostSample_->keyRange());
    correctRangePositions(span.x, span.width, *ghostSample_);
    ghostRangeView_->setFrame({{span.x, kGhostLift * h}, {span.width, h}});
    // Uses the stored verdict, so the colour agrees with what a drop would be told.
    ghostRangeView_->setColor(
        PWColor::colorWithHex(mediaDropAllowed_.load() ? kColGhostRangeAllowed : kColGhostRangeNotAllowed));
    ghostRangeView_->setAlpha(kGhostAlpha);
}

// The lock covers reading the pointer, not what the caller does with the bar afterwards.
RangeView* SamplerKeyboardView::touchedRangeView() const {
    std::lock_guard guard(rangesLock_);
    return touchedRangeView_;
}

// Changes the selection, with null clearing it, and prepares the ghost as a copy of the selected
// sample's place. It also allows a long press again, so callers that want none set
// ghostRangeCancelled_ after the call.
void SamplerKeyboardView::setTouchedRangeView(RangeView* bar) {
    std::lock_guard guard(rangesLock_);
    // The old bar is released before the new one is marked, so selecting the same bar again leaves
    // it selected.
    if (touchedRangeView_) touchedRangeView_->setSelected(false);
    touchedRangeView_ = bar;
    if (bar) bar->setSelected(true);
    ghostRangeCancelled_.store(false);
    ghostRangeView_->rootGroup()->setVisible(false);
    ghostRangeView_->setAlpha(kGhostAlpha);
    if (bar && bar->sample()) {
        const Sample& s = *bar->sample();
        // With the same base key as the selected sample, the ghost begins at a place that
        // isGhostRangePossible() accepts.
        ghostSample_->setBaseKey(s.baseKey());
        ghostSample_->setKeyRange(s.keyRange());
        const platform::CGRect frame = bar->rootGroup()->frame();
        const double h = GuiConstants::sharedInstance().getSize(kRowHeightEntry).height;
        ghostRangeView_->setFrame({{frame.origin.x, kGhostLift * h}, {frame.size.width, h}});
        const int base = int(s.baseKey()) - kFirstMidiKey;
        if (base >= 0 && base < kKeyCount) keysOverlay_[size_t(base)]->setAlpha(1.0f);
        bar->rootGroup()->setAlpha(1.0f);
        groupKeyRanges_->setRequireSorting(true);
    }
    // Selecting by key sets keySelect_ beforehand to skip the timer. The mark serves one call and
    // is cleared below.
    if (!keySelect_.load() && bar) scheduleLongPress();
    keySelect_.store(false);
}

void SamplerKeyboardView::setTouchedRangeViewWithSample(const std::shared_ptr<Sample>& sample) {
    std::lock_guard guard(rangesLock_);
    for (const auto& bar : ranges_)
        if (bar->sample() && bar->sample() == sample) setTouchedRangeView(bar.get());
    // Set after the loop because setTouchedRangeView() clears it; the timer started there then
    // lifts nothing.
    ghostRangeCancelled_.store(true);
}

// Converts a bar's frame to zoomed row coordinates: x 100 at zoom 2 in a group at -50 becomes 150.
// The y is 0, so callers subtract the row's own y first.
platform::CGRect SamplerKeyboardView::rowRect(const RangeView& bar) const {
    const platform::CGRect frame = bar.rootGroup()->frame();
    const double zoom = zoom_.load();
    return {{frame.origin.x * zoom + groupKeyRanges_->frame().origin.x, 0},
            {std::floor(frame.size.width * zoom), frame.size.height}};
}

// The current point p chooses the bar, while the point where the touch began decides whether an
// edge label was grabbed.
void SamplerKeyboardView::selectBarByRow(platform::CGPoint p, platform::CGPoint start) {
    std::lock_guard guard(rangesLock_);
    const double rowY = groupKeyRanges_->position().y;
    const platform::CGPoint q{p.x, p.y - rowY};
    // The selected bar is tried first, so it keeps the touch where others overlap it. Selecting it
    // again restarts the long press.
    if (touchedRangeView_ && platform::CGRectContainsPoint(rowRect(*touchedRangeView_), q)) {
        setTouchedRangeView(touchedRangeView_);
        rangeTouchedIn_ = kTouchedBody;
        // Sorting may have moved the bar since it was selected, so its index is looked up again.
        for (size_t n = 0; n < ranges_.size(); ++n)
            if (ranges_[n].get() == touchedRangeView_) indexTouchedRangeView_ = n;
        platform::post("sampleChanged");
    } else {
        uint64_t n = 0;
        for (const auto& bar : ranges_) {
            if (!bar->visible()) continue;
            if (platform::CGRectContainsPoint(rowRect(*bar), q)) {
                // Overlapping bars: the walk goes on, so the last one hit wins.
                indexTouchedRangeView_ = n;
                if (touchedRangeView_) {
                    touchedRangeView_->rootGroup()->setAlpha(1.0f);
                    const int base = int(touchedRangeView_->sample()->baseKey()) - kFirstMidiKey;
                    // The base key of the bar being left returns to the weaker tint before the
                    // selection moves on.
                    if (base >= 0 && base < kKeyCount) keysOverlay_[size_t(base)]->setAlpha(kBaseKeyAlpha);
                }
                setTouchedRangeView(bar.get());
                platform::post("sampleChanged");
                rangeTouchedIn_ = kTouchedBody;
            }
            ++n;
        }
    }
    if (indexTouchedRangeView_ == kNoRange || !touchedRangeView_) return;
    // A grabbed label replaces the body set above, and rangeDrag() then moves that edge.
    if (const int32_t label = labelAt(start); label != kTouchedNothing) rangeTouchedIn_ = label;
}

// Tells which edge label of the selected bar lies under the point, given relative to the root
// group.
int32_t SamplerKeyboardView::labelAt(platform::CGPoint start) const {
    std::lock_guard guard(rangesLock_);
    if (!touchedRangeView_) return kTouchedNothing;
    const platform::CGRect frame = touchedRangeView_->rootGroup()->frame();
    const double zoom = zoom_.load();
    // Undoes rowRect()'s conversion: with the bar at x 100, zoom 2 and the group at -50, a touch
    // at 250 gives (250 - 150) / 2 = 50 inside the bar.
    const double x = (start.x - (frame.origin.x * zoom + groupKeyRanges_->frame().origin.x)) / zoom;
    const double y = start.y - groupKeyRanges_->position().y;
    const auto hits = [&](PWLabel* label) {
        const platform::CGRect f = label->frame();
        return x >= f.origin.x && x <= f.origin.x + f.size.width && y >= 0 && y <= f.size.height;
    };
    // Where the two labels overlap, the start label wins.
    if (hits(touchedRangeView_->labelRangeStart())) return kTouchedStart;
    if (hits(touchedRangeView_->labelRangeEnd())) return kTouchedEnd;
    return kTouchedNothing;
}

// Selects the sample whose base key was touched. A key inside a range that is no sample's base key
// leaves the selection alone, while a key under no range clears it.
void SamplerKeyboardView::selectBarByKey(uint8_t index) {
    std::lock_guard guard(rangesLock_);
    ghostRangeCancelled_.store(true);
    const int key = index + kFirstMidiKey;
    // Must run before the selection changes, since it works on the bar still selected.
    const auto dimSelected = [&] {
        if (!touchedRangeView_ || !touchedRangeView_->sample()) return;
        touchedRangeView_->rootGroup()->setAlpha(1.0f);
        const int base = int(touchedRangeView_->sample()->baseKey()) - kFirstMidiKey;
        if (base >= 0 && base < kKeyCount) keysOverlay_[size_t(base)]->setAlpha(kBaseKeyAlpha);
    };
    // The exact count includes the selected sample, so touching a key of its own range does not
    // clear the selection.
    if (getExactNumOfRangesOverKey(key) > 0) {
        uint64_t n = 0;
        for (const auto& bar : ranges_) {
            if (!bar->visible()) continue;
            if (bar->sample() && bar->sample()->baseKey() == key) {
                // Set before setTouchedRangeView(), which would otherwise start a long press for a
                // touch on the keys.
                keySelect_.store(true);
                indexTouchedRangeView_ = n;
                if (bar.get() == touchedRangeView_) {
                    keySelect_.store(false); // no selection follows to take the mark
                    platform::post("sampleChanged");
                    return;
                }
                dimSelected();
                setTouchedRangeView(bar.get());
                platform::post("sampleChanged");
                keysOverlay_[index]->setAlpha(1.0f);
                bar->rootGroup()->setAlpha(1.0f);
                groupKeyRanges_->setRequireSorting(true);
            }
            ++n;
        }
        return;
    }
    // No range lies over this key, so the old base key is dimmed and nothing stays selected.
    dimSelected();
    setTouchedRangeView(nullptr);
    platform::post("sampleChanged");
}

// Counting rules

int SamplerKeyboardView::getNumOfRangesOverKey(int key) const {
    const std::shared_ptr<Instrument> instr = instrument();
    if (!instr) return 0;
    std::lock_guard guard(rangesLock_);
    // The selected sample is left out because it is the one being moved or stretched and must not
    // block itself. During a file drag it counts like any other.
    const Sample* selected = touchedRangeView_ ? touchedRangeView_->sample().get() : nullptr;
    const bool hovering = mediaDragIsHovering_.load();
    int count = 0;
    for (const auto& s : instr->getSamples())
        if (covers(*s, key) && (hovering || s.get() != selected)) ++count;
    return count;
}

// Unlike getNumOfRangesOverKey(), this counts the selected sample whatever the state of a drag.
int SamplerKeyboardView::getExactNumOfRangesOverKey(int key) const {
    const std::shared_ptr<Instrument> instr = instrument();
    if (!instr) return 0;
    int count = 0;
    for (const auto& s : instr->getSamples())
        if (covers(*s, key)) ++count;
    return count;
}

// Looks at all samples including the selected one, so edits have to ask before they set a new base
// key.
bool SamplerKeyboardView::isKeyBaseKey(int key) const {
    const std::shared_ptr<Instrument> instr = instrument();
    if (!instr) return false;
    for (const auto& s : instr->getSamples())
        if (s->baseKey() == key) return true;
    return false;
}

bool SamplerKeyboardView::isLastTouchedKeyBaseKey() const {
    // The touched key is stored as an index from 0, hence the added first MIDI key.
    return isKeyBaseKey(lastTouchedKey_.load() + kFirstMidiKey);
}

bool SamplerKeyboardView::isGhostRangePossible() const {
    std::lock_guard guard(rangesLock_);
    const Sample* selected = touchedRangeView_ ? touchedRangeView_->sample().get() : nullptr;
    // Returning to its own base key is possible for a moved sample. A dragged file gets no such
    // exception, as it would become a second sample there.
    if (!mediaDragIsHovering_.load() && selected && ghostSample_->baseKey() == selected->baseKey()) return true;
    if (isKeyBaseKey(ghostSample_->baseKey())) return false;
    const Sample::KeyRange r = ghostSample_->keyRange();
    if (r.length == 0) return true;
    // Every key must have room: for a ghost on 40 to 44, one other range over 43 is accepted and
    // two refuse the place. The upper bound ends the walk just past the keyboard.
    for (uint64_t k = r.location; k < r.location + r.length && k <= uint64_t(kLastMidiKey) + 1; ++k)
        if (getNumOfRangesOverKey(int(k)) >= 2) return false;
    return true;
}

} // namespace tonaro
