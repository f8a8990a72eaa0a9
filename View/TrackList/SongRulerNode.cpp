/*
 * Keeps the range of song ticks in view, works out where bar lines, finer lines and bar numbers
 * fall in it, and draws them. Gestures and jumps set a target range, which is taken at once or
 * approached step by step by scroll(). A change of the shown range recalculates the grid under
 * lock_, tells the delegates and marks the frame changed. The next layout only raises a flag;
 * drawing then rewrites line buffers and labels before it uses the kept picture. Touches move the
 * song cursor, with playback stopped until the touch ends.
 */
#include "View/TrackList/SongRulerNode.h"

#include <typeinfo>

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Model/Audio/Sequencer.h"
#include "Model/Audio/Trigger.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/VertexBuffer.h"
#include "View/TrackList/RulerDelegate.h"

namespace tonaro {

namespace {

constexpr uint32_t kInitialVertices = 64;
constexpr size_t kInitialLabels = 32;
constexpr uint32_t kDefaultBars = 4;
/** Divisions 1 to 6 are fractions of a four-beat whole note. */
constexpr double kWholeNoteBeats = 4;
constexpr double kDottedFactor = 1.5;
constexpr double kTripletFactor = 2.0 / 3.0;
constexpr uint8_t kStraight = 1;
constexpr uint8_t kDotted = 2;
constexpr uint8_t kTriplet = 3;
/** Bars drawn closer than this many minimum line spacings keep only the labelled bars. */
constexpr double kDenseBarFactor = 3;
// Below 1, so the share of the way covered grows as the target nears: before scrollSpeed_ is
// applied, 100 ticks give a step of about 63 and 10 ticks one of about 8.
constexpr double kScrollExponent = 0.9;
// The end stops at tick 1 and the start at 0, so scrolling to the song's start cannot leave an
// empty range.
constexpr float kMinEndTick = 1;
constexpr double kZoomCentreShift = 0.01;
constexpr double kPinchStep = 0.1;
constexpr double kMinPinchTicks = 20;
constexpr double kPlayheadLead = 0.15;
/** The share of the range, from its start, in which a tick to show counts as in view. */
constexpr double kShowTickRangeShare = 0.85;
constexpr double kAutoScrollEdge = 0.04;
/** 0.05 of the range over the 0.04 edge. */
constexpr double kAutoScrollJump = 1.25;
constexpr double kScrubBeatFraction = 0.5;
/** Labels further left than this many font sizes are hidden. */
constexpr float kLabelLeftLimit = 10;
constexpr float kLabelWidthFactor = 4;
/** Bar numbers keep at least this many font sizes between them. */
constexpr float kLabelGapFactor = 0.5f;

double sign(double v) {
    return v < 0 ? -1.0 : 1.0;
}

} // namespace

SongRulerNode::Transport SongRulerNode::Transport::shared() {
    Transport t;
    t.recording = [] { return Sequencer::sharedInstance().recording(); };
    t.playing = [] { return Sequencer::sharedInstance().playing(); };
    t.setPlaying = [](bool playing) { Sequencer::sharedInstance().setPlaying(playing); };
    t.wakeEngine = [] { Sonnery::sharedInstance().setIdle(false); };
    t.sendSongPosOverMidi = [] { Sequencer::sharedInstance().sendSongPosOverMidi(); };
    t.scrubSong = [](uint32_t from, uint32_t to) { Trigger::sharedInstance().scrubSongFrom(from, to); };
    return t;
}

SongRulerNode::SongRulerNode(PWTextureManager* textureManager, Song& song)
    : PWNode(textureManager), song_(song), transport_(Transport::shared()),
      picture_(textureManager ? &renderThread() : nullptr) {
    setAlignment(kLowerLeftAlignment);
    endTick_ = endTickDest_ = float(kDefaultBars * song_.ticksPerBar());
    barLabels_.reserve(kInitialLabels);
    if (textureManager)
        for (RulerGridData& data : gridData_)
            textureManager->initVBO(&data.vbo, kInitialVertices, PWVBO::kLines, false, false, false);
    tempoObserver_ = platform::NotificationCenter::defaultCenter().observeOnMain(
        "tempoChanged", nullptr, [this](const auto&) { calculateVisibleGrid(); });
}

SongRulerNode::~SongRulerNode() {
    // The observer's callback uses this node, so it goes before the line buffers do.
    tempoObserver_.reset();
    if (PWTextureManager* manager = textureManager())
        for (RulerGridData& data : gridData_)
            manager->releaseVBO(&data.vbo);
}

// Configuration

void SongRulerNode::addDelegate(RulerDelegate* delegate) {
    if (!delegate) return;
    std::lock_guard guard(delegatesLock_);
    delegates_.insert(delegate);
}

void SongRulerNode::removeDelegate(RulerDelegate* delegate) {
    if (!delegate) return;
    // tellDelegates() holds this lock during its calls, so a removal from another thread returns
    // only after a running round of updateGrid() calls has ended.
    std::lock_guard guard(delegatesLock_);
    delegates_.erase(delegate);
}

void SongRulerNode::setLabelFont(std::shared_ptr<PWFont> font, const PWColor& color, platform::CGPoint pos) {
    // Without a font the old one stays, but colour and position still change. The font size also
    // decides the spacing of lines and labels, which follows at the next calculateVisibleGrid().
    if (font && font != font_) {
        font_ = std::move(font);
        const float f = font_->size();
        std::lock_guard guard(barLabelsLock_);
        for (const auto& label : barLabels_) {
            label->setFont(font_);
            label->setSize({kLabelWidthFactor * f, f});
        }
    }
    fontColor_ = color;
    labelPos_ = pos;
}

void SongRulerNode::setDivision(uint8_t division, const PWColor& color, float yLow, float yHigh) {
    if (division > kFinestDivision) return;
    RulerGridData& data = gridData_[division];
    data.color = color;
    data.y1 = yLow;
    data.y2 = yHigh;
}

void SongRulerNode::setSize(const platform::CGSize& size) {
    const platform::CGSize old = this->size();
    PWNode::setSize(size);
    if (this->size().width != old.width || this->size().height != old.height) calculateVisibleGrid();
}

// Range

float SongRulerNode::songMaxTicks() const {
    return overlengthFactor_ * float(song_.length());
}

void SongRulerNode::setStartTick(float start, float end, bool animated) {
    // A repeated target is left alone when animated, as the scroll towards it is already set up.
    // Without animation it still has to cut a running scroll short, unless the shown range is
    // there already.
    if (start == startTickDest_ && end == endTickDest_) {
        if (animated) return;
        if (startTick_ == start && endTick_ == end) return;
    }
    if (end > kMaxTick) return;
    // A start past the end falls back to 0, and the end is cut at songMaxTicks(), so the stored
    // target can be shorter than the one asked for.
    startTickDest_ = start > end ? 0 : start;
    endTickDest_ = std::min(end, songMaxTicks());
    if (!animated) {
        startTick_ = startTickDest_;
        endTick_ = endTickDest_;
        calculateVisibleGrid();
    }
    scrolling_ = animated;
}

float SongRulerNode::stepTowards(float& value, float& dest, float low) const {
    // Less than one tick apart counts as arrived, and the exact target is taken so that scroll()
    // can test for equality.
    const double d = std::trunc(double(value) - double(dest));
    if (d == 0) {
        value = dest;
        return value;
    }
    double step = sign(d) * scrollSpeed_ * std::pow(std::fabs(d), kScrollExponent);
    if (std::fabs(step) < 1) step = sign(d);
    value = float(value - step);
    // At a limit the target moves there too, which ends the scroll for this side of the range.
    if (value <= low)
        value = dest = low;
    else if (value >= kMaxTick)
        value = dest = kMaxTick;
    return value;
}

void SongRulerNode::scroll() {
    stepTowards(startTick_, startTickDest_, 0);
    stepTowards(endTick_, endTickDest_, kMinEndTick);
    scrolling_ = startTick_ != startTickDest_ || endTick_ != endTickDest_;
    calculateVisibleGrid();
}

void SongRulerNode::scrollGesturePx(float px, bool animated) {
    const float max = songMaxTicks();
    if (px == 0 || (px > 0 && startTickDest_ <= 0) || (px < 0 && endTickDest_ >= max)) return;
    const double dt = convertPxToTicks(px);
    // The highest start that keeps the end within the limit: for a range of 1000 to 3000 and a
    // limit of 4000 it is 2000. Over a width of 400, a drag of 100 pixels is 500 ticks and moves
    // that range to 500 to 2500.
    const double hi = double(startTickDest_) + (max - endTickDest_);
    const double start = std::clamp(double(startTickDest_) - dt, 0.0, std::max(hi, 0.0));
    const double end = std::min(start + (endTickDest_ - startTickDest_), double(max));
    setStartTick(float(start), float(end), animated);
}

void SongRulerNode::zoomGesturePx(float px, float center, bool animated) {
    const double max = songMaxTicks();
    const double tpb = song_.ticksPerBar();
    // The change in range grows with the number of bars in view, so the same gesture moves a long
    // range by more ticks than a short one. Less than a bar counts as one bar.
    const double bars = std::max((endTickDest_ - startTickDest_) / tpb, 1.0);
    const double current = std::trunc(double(endTick_) - startTick_);
    double range = std::trunc(current - bars * zoomSpeed_ * px);
    if (range < maxZoomTicks_)
        range = maxZoomTicks_;
    else if (range > max)
        range = std::trunc(max);
    double mid = startTick_ + current / 2;
    // The middle moves a hundredth of the way to the tick under the gesture: a middle of 500 and a
    // tick of 900 give 504.
    mid += kZoomCentreShift * (getTickFromX(center) - mid);
    const double half = range / 2;
    double start, end;
    // A range that would pass either end is pushed back, not shortened: a middle of 3800, a range
    // of 1000 and a limit of 4000 give 3000 to 4000.
    if (mid + half > max) {
        start = std::max(max - range, 0.0);
        end = max;
    } else if (mid - half < 0) {
        start = 0;
        end = std::min(range, max);
    } else {
        start = mid - half;
        end = mid + half;
    }
    setStartTick(float(start), float(end), animated);
}

void SongRulerNode::setStartTickFromTouchPoints(platform::CGPoint point1, platform::CGPoint pointPrev1,
                                                platform::CGPoint point2, platform::CGPoint pointPrev2,
                                                float width) {
    const double t1 = getTickFromX(float(pointPrev1.x));
    const double t2 = getTickFromX(float(pointPrev2.x));
    double x1 = point1.x;
    const double x2 = point2.x;
    if (x1 == 0 || x1 == x2) return;
    // Finds the range that puts tick t1 at x1 and t2 at x2. For ticks 1000 and 2000 at x 100 and
    // 300 and a width of 400, the start is (100 * 2000 - 300 * 1000) / (100 - 300) = 500 and the
    // end is 500 + 500 * 400 / 100 = 2500.
    const auto solveStart = [&] { return (x1 * t2 - x2 * t1) / (x1 - x2); };
    const auto solveEnd = [&](double start) { return start + (t1 - start) * width / x1; };
    double start = solveStart();
    if (!(start < solveEnd(start))) return;
    // Moving finger 1 towards the left edge shifts the solved start right; the walk stops
    // before finger 1 reaches the edge or the other finger, where no mapping exists.
    const bool rightOfOther = x1 > x2;
    while (start < 0) {
        x1 -= kPinchStep;
        if (x1 <= 0 || (x1 > x2) != rightOfOther || x1 == x2) return;
        start = solveStart();
    }
    const double end = solveEnd(start);
    if (end - start > kMinPinchTicks) setStartTick(float(start), float(end), false);
}

void SongRulerNode::centerTick(float tick, bool animated) {
    const float r = endTickDest_ - startTickDest_;
    // Near the song's start the range keeps its length, and the tick then ends up left of the
    // centre.
    const float start = std::max(tick - r / 2, 0.0f);
    setStartTick(start, start + r, animated);
}

void SongRulerNode::zoomAllAnimated(bool animated) {
    const uint32_t minimum = kDefaultBars * song_.ticksPerBar();
    const uint32_t length = song_.length();
    setStartTick(0, float(length < minimum ? minimum : length), animated);
}

void SongRulerNode::zoomToPlayheadAnimated(bool animated) {
    moveRangeToLeadTick(song_.cursor(), animated);
}

void SongRulerNode::showTickAnimated(float tick, bool animated) {
    const double r = double(endTickDest_) - startTickDest_;
    if (tick >= startTickDest_ && tick <= startTickDest_ + kShowTickRangeShare * r) return;
    moveRangeToLeadTick(tick, animated);
}

void SongRulerNode::moveRangeToLeadTick(double tick, bool animated) {
    const double r = double(endTickDest_) - startTickDest_;
    // Puts the tick 15% into the range: tick 2000 with 1000 ticks in view gives 1850 to 2850. Near
    // the song's start the range begins at 0 instead.
    const double start = std::max(tick - kPlayheadLead * r, 0.0);
    setStartTick(float(start), float(start + r), animated);
}

void SongRulerNode::autoScrollForTick(uint32_t tick) {
    const double r = double(endTickDest_) - startTickDest_;
    // The edges come from the shown range, the new start from the target, so calls during a scroll
    // add to it. With both at 1000 to 2000, the right edge is 1960, and tick 2000 moves the start
    // by 1.25 * 40 = 50 ticks.
    const double left = startTick_ + kAutoScrollEdge * r;
    const double right = startTick_ + (1 - kAutoScrollEdge) * r;
    double start;
    if (tick < left)
        start = std::max(startTickDest_ + kAutoScrollJump * (tick - left), 0.0);
    else if (tick > right)
        start = startTickDest_ + kAutoScrollJump * (tick - right);
    else
        return;
    setStartTick(float(start), float(start + r), true);
}

// Conversions

float SongRulerNode::getTickFromX(float x) const {
    const double width = size().width;
    if (width == 0) return startTick_;
    const double t = startTick_ + (double(endTick_) - startTick_) * x / width;
    // Only the lower side is limited: an x right of the node gives a tick past the end of the
    // range.
    return float(std::max(t, 0.0));
}

uint16_t SongRulerNode::getBarIndexFromX(float x) const {
    const double t = std::max(double(getTickFromX(x)), 0.0);
    // Counts from zero: with 1920 ticks per bar, tick 4000 has bar index 2, which the labels
    // number 3.
    return uint16_t(std::floor(t / song_.ticksPerBar()));
}

float SongRulerNode::getXfromTick(float tick) const {
    if (endTick_ == startTick_) return 0;
    return float((double(tick) - startTick_) * size().width / (double(endTick_) - startTick_));
}

float SongRulerNode::convertPxToTicks(float px) const {
    const double width = size().width;
    if (width == 0) return 0;
    return float((double(endTick_) - startTick_) * px / width);
}

float SongRulerNode::convertTicksToPx(float ticks) const {
    if (!(endTick_ > startTick_)) return 0;
    return float(size().width * ticks / (double(endTick_) - startTick_));
}

RulerGridData* SongRulerNode::getLineCoordsOfDivision(uint8_t division) {
    return division > kFinestDivision ? nullptr : &gridData_[division];
}

// Grid

std::array<double, SongRulerNode::kDivisionCount> SongRulerNode::divisionLengths() const {
    std::array<double, kDivisionCount> lengths{};
    lengths[0] = song_.ticksPerBar();
    // With 480 ticks per beat, division 1 is 960 ticks long, division 2 is 480 and division 6 is
    // 30.
    for (uint8_t k = 1; k < kDivisionCount; ++k)
        lengths[k] = kWholeNoteBeats * song_.ticksPerBeat() / double(1u << k);
    if (snapTicks_ == 0 || snapTuplet_ == kStraight) return lengths;
    const double factor = snapTuplet_ == kDotted    ? kDottedFactor
                          : snapTuplet_ == kTriplet ? kTripletFactor
                                                    : 1.0;
    // The tuplet changes the finest visible division and those below it, while coarser ones stay
    // straight: 480 ticks become 720 dotted or 320 as a triplet.
    for (uint8_t k = std::max<uint8_t>(lastVisibleDivision_, 1); k < kDivisionCount; ++k)
        lengths[k] *= factor;
    if (lastVisibleDivision_ == 0) lengths[0] *= factor;
    return lengths;
}

void SongRulerNode::emptyGrid() {
    for (RulerGridData& data : gridData_) {
        std::lock_guard guard(data.xCoordsLock);
        data.xCoords.clear();
    }
    std::lock_guard guard(barLabelGridData_.xCoordsLock);
    barLabelGridData_.xCoords.clear();
}

uint8_t SongRulerNode::findLastCalculatedDivision(const std::array<double, kDivisionCount>& lengths,
                                                  double width, double range, float fontSize) {
    uint8_t last = 0;
    for (uint8_t k = 0; k < kDivisionCount; ++k) {
        RulerGridData& data = gridData_[k];
        data.lineDistance = float(lengths[k] * width / range);
        // The first line at or after the range start: a start of 1000 and a length of 480 give
        // index 3, at tick 1440.
        data.firstVisibleLineIndex = uint32_t(std::ceil(startTick_ / lengths[k]));
        // A division counts only if the one above it did, so the first that is too dense ends the
        // chain. Bars need no minimum distance. Without a font the size is 0 and any positive
        // distance passes.
        if (k > 0 && data.lineDistance > fontSize * strideFactorLines_ && last == k - 1) last = k;
    }
    return last;
}

void SongRulerNode::placeBarLabels(double width, double start, double end, double ticksPerBar, uint32_t stride) {
    const double ticks = stride * ticksPerBar;
    const auto xOf = [&](double t) { return (t - start) * width / (end - start); };
    std::lock_guard guard(barLabelGridData_.xCoordsLock);
    barLabelStride_ = stride;
    barLabelGridData_.lineDistance = float(ticksPerBar * width / (end - start));
    // With a stride of 2, 1920 ticks per bar and a start of 5000, labels stand every 3840 ticks
    // and the index is 2: tick 7680, which updateLabels() numbers as bar 5. The leading label is
    // then bar 3.
    barLabelGridData_.firstVisibleLineIndex = uint32_t(std::ceil(start / ticks));
    // The bar a stride before the first labelled one, whose number may reach into the range.
    leadingBarLabelX_ = float(xOf((double(barLabelGridData_.firstVisibleLineIndex) - 1) * ticks));
    for (double t = barLabelGridData_.firstVisibleLineIndex * ticks; t <= end; t += ticks)
        barLabelGridData_.xCoords.push_back(float(std::nearbyint(xOf(t))));
}

void SongRulerNode::placeDivisionLines(const std::array<double, kDivisionCount>& lengths, double width,
                                       double start, double end, double pixelsPerBar, float fontSize) {
    const uint8_t d = lastCalculatedDivision_;
    const double tpb = song_.ticksPerBar();
    const int64_t labelTicks = int64_t(barLabelStride_) * int64_t(tpb);
    double t = lengths[d] * gridData_[d].firstVisibleLineIndex;
    // A bar length changed by the tuplet starts from a real bar line instead, which can lie before
    // the range: with 1920 ticks per bar, a length of 1280 and index 2, tick 2560 becomes 1920.
    if (d == 0 && snapTuplet_ > kStraight) t -= double(int64_t(t) % int64_t(tpb));
    double step = std::min(lengths[d], tpb);
    // A dotted length need not divide the bar. In a bar of 1920 ticks, steps of 720 reach 0, 720
    // and 1440 but miss the next bar line; steps of 240 meet all of them.
    if (snapTuplet_ == kDotted || (snapTuplet_ == kTriplet && d == 0)) step /= 3;
    if (step < 1) step = 1;
    const bool denseBars = pixelsPerBar < kDenseBarFactor * fontSize * strideFactorLines_;
    std::array<std::unique_lock<std::mutex>, kDivisionCount> locks;
    // Held together for the whole walk, as a tick can go to any of these divisions. They are free
    // again on return, before tellDelegates() runs, so a delegate can take them.
    for (uint8_t k = 0; k <= d; ++k)
        locks[k] = std::unique_lock(gridData_[k].xCoordsLock);
    for (; t <= end; t += step) {
        const double p = std::fmod(t, tpb);
        for (uint8_t k = 0; k <= d; ++k) {
            // The coarsest division that accepts the tick ends the search, so a position gets one
            // line at most. A division turned down by these checks passes the tick on to the next
            // finer one.
            if (std::fmod(p, lengths[k]) != 0) continue;
            if (k != 0 && t < start) continue;
            // Dotted snapping leaves out the straight divisions between the bar and the dotted
            // ones.
            if (snapTuplet_ == kDotted && k != 0 && k < lastVisibleDivision_) continue;
            if (denseBars && k == 0 && int64_t(t) % labelTicks != 0) continue;
            gridData_[k].xCoords.push_back(float(std::nearbyint((t - start) * width / (end - start))));
            break;
        }
    }
}

void SongRulerNode::tellDelegates() {
    std::lock_guard guard(delegatesLock_);
    for (RulerDelegate* delegate : delegates_)
        delegate->updateGrid(gridData_.data(), lastCalculatedDivision_);
}

void SongRulerNode::calculateVisibleGrid() {
    std::lock_guard guard(lock_);
    emptyGrid();
    const double tpb = song_.ticksPerBar();
    const double width = size().width;
    const double start = startTick_, end = endTick_;
    const float f = font_ ? font_->size() : 0;
    // There is no scale to map ticks with. The records stay empty, and a stride of 1 keeps the
    // division by it in updateLabels() valid.
    if (width == 0 || end <= start) {
        for (RulerGridData& data : gridData_)
            data.firstVisibleLineIndex = 0;
        std::lock_guard labels(barLabelGridData_.xCoordsLock);
        barLabelStride_ = 1;
        barLabelGridData_.firstVisibleLineIndex = 0;
        return;
    }
    const double pb = tpb * width / (end - start);
    const auto lengths = divisionLengths();
    lastCalculatedDivision_ = findLastCalculatedDivision(lengths, width, end - start, f);
    // The stride is the number of bars one label needs: 60 pixels wanted and 25 per bar give 2.4,
    // so every third bar is labelled. This comes before the lines because placeDivisionLines()
    // reads the stride for its dense-bar check.
    placeBarLabels(width, start, end, tpb, uint32_t(std::ceil(std::max(f * strideFactorLabels_ / pb, 1.0))));
    placeDivisionLines(lengths, width, start, end, pb, f);
    tellDelegates();
    setFrameChanged(true);
}

// Playhead

void SongRulerNode::playheadMovedTo(int32_t tick) {
    if (transport_.recording()) return;
    const bool wasPlaying = transport_.playing();
    if (wasPlaying) {
        transport_.setPlaying(false);
        // Stays set for the rest of the touch, so touchEnded() restarts playback even though this
        // call has stopped it.
        playheadMovedWhilePlaying_ = true;
    } else {
        transport_.wakeEngine();
    }
    const QuantParams q = song_.getSnapQuantParamsForTicks(snapTicks_, snapTuplet_);
    const int64_t snapped = MidiNote::quantizeTick(uint32_t(std::max(tick, 0)), q);
    // Snapping can carry the tick out of view, so it is held to the shown range afterwards and may
    // then sit off the snap grid.
    const int32_t cursor = int32_t(std::clamp<int64_t>(snapped, int64_t(startTick_), int64_t(endTick_)));
    song_.setCursor(cursor);
    if (!wasPlaying) transport_.sendSongPosOverMidi();
    autoScrollForTick(uint32_t(std::max(cursor, 0)));
    const double width = size().width;
    const double perPixel = width > 0 ? song_.length() / width : song_.ticksPerBeat() * kScrubBeatFraction;
    // The scrubbed stretch reaches one pixel's worth of the whole song to either side, at most
    // half a beat. A length of 76800 over 800 pixels gives 96 ticks, below the 240 that 480 ticks
    // per beat allow, so cursor 50 scrubs 0 to 146.
    const int64_t w = int64_t(std::min(perPixel, song_.ticksPerBeat() * kScrubBeatFraction));
    transport_.scrubSong(uint32_t(std::max<int64_t>(cursor - w, 0)),
                         uint32_t(std::max<int64_t>(cursor + w, 0)));
}

void SongRulerNode::touchBegan(PWTouch& touch) {
    playheadMovedWhilePlaying_ = false;
    playheadMovedTo(int32_t(getTickFromX(float(touch.pos().x))));
}

void SongRulerNode::touchMoved(PWTouch& touch) {
    playheadMovedTo(int32_t(getTickFromX(float(touch.pos().x))));
}

void SongRulerNode::touchEnded(PWTouch&) {
    if (!playheadMovedWhilePlaying_) {
        song_.updateTrackEventCursors();
        return;
    }
    // A cursor left past the right marker turns looping off before playback resumes.
    if (song_.looping() && song_.cursor() > int32_t(song_.markerRight())) song_.setLooping(false);
    transport_.setPlaying(true);
}

// Labels

size_t SongRulerNode::barLabelCount() const {
    std::lock_guard guard(barLabelsLock_);
    return barLabels_.size();
}

std::shared_ptr<PWLabel> SongRulerNode::barLabel(size_t index) const {
    std::lock_guard guard(barLabelsLock_);
    // The shared pointer keeps the label alive for the caller if updateLabels() later drops it
    // from the list.
    return index < barLabels_.size() ? barLabels_[index] : nullptr;
}

std::shared_ptr<PWLabel> SongRulerNode::makeLabel() const {
    auto label = std::make_shared<PWLabel>(textureManager(), font_);
    const float f = font_ ? font_->size() : 0;
    label->setAlignment(kLowerLeftAlignment);
    label->setTextAlignment(PWLabel::kLeft);
    label->setSize({kLabelWidthFactor * f, f});
    label->setAutoRequireRendering(false);
    return label;
}

// Node overrides

platform::CGRect SongRulerNode::frame() {
    if (frameChanged()) updateFrameKeepingMark();
    return storedFrame();
}

void SongRulerNode::updateFrame() {
    PWNode::updateFrame();
    // Only raises a flag: drawTexture() does the rewriting, ahead of the picture.
    requireUpdateDrawables_ = true;
}

void SongRulerNode::updateDivisionBuffers() {
    PWTextureManager* manager = textureManager();
    if (!manager) return;
    const uint8_t n = std::min(lastCalculatedDivision_.load(), lastVisibleDivision_.load());
    const float height = float(size().height);
    for (uint8_t k = 0; k < kDivisionCount; ++k) {
        RulerGridData& data = gridData_[k];
        std::lock_guard guard(data.xCoordsLock);
        // Divisions beyond n get a count of 0, and drawing then skips them.
        const uint32_t count = k > n ? 0 : uint32_t(2 * data.xCoords.size());
        if (count) manager->allocVBO(&data.vbo, count);
        for (uint32_t i = 0; i < count / 2; ++i) {
            putVertex(data.vbo, 2 * i, data.xCoords[i], data.y1 * height);
            putVertex(data.vbo, 2 * i + 1, data.xCoords[i], data.y2 * height);
        }
        data.vbo.count = count;
        manager->finalizeVBO(&data.vbo);
    }
}

void SongRulerNode::updateLabels() {
    // Both locks stay held so that placeBarLabels() cannot change stride, index and positions
    // halfway through the numbering.
    std::scoped_lock guard(barLabelsLock_, barLabelGridData_.xCoordsLock);
    if (frameWaitedForUnderLabelsLock_.load()) renderThread().waitUntilAfterRendering();
    const float f = font_ ? font_->size() : 0;
    const float width = float(size().width);
    const uint32_t stride = barLabelStride_;
    const uint32_t first = barLabelGridData_.firstVisibleLineIndex * stride + 1;
    struct Placed {
        float x;
        uint64_t bar;
    };
    std::vector<Placed> placed;
    placed.reserve(barLabelGridData_.xCoords.size() + 1);
    // An index of 0 means the first label is the song's first bar, so no bar comes before it.
    if (barLabelGridData_.firstVisibleLineIndex >= 1)
        placed.push_back({leadingBarLabelX_, uint64_t(first - stride)});
    for (size_t i = 0; i < barLabelGridData_.xCoords.size(); ++i)
        placed.push_back({barLabelGridData_.xCoords[i], uint64_t(first) + i * stride});
    float widest = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        if (i == barLabels_.size()) barLabels_.push_back(makeLabel());
        PWLabel& label = *barLabels_[i];
        label.setText(std::to_string(placed[i].bar));
        label.setPosition({labelPos_.x + placed[i].x, labelPos_.y});
        widest = std::max(widest, label.textWidth());
    }
    barLabels_.resize(placed.size());
    // Numbers wider than the stride's room (three digits and more) show on every few labelled
    // bars only, the same bars wherever the range starts, so that they never run together.
    const float room = float(stride) * barLabelGridData_.lineDistance;
    // A widest number of 30 pixels, a font size of 10 and 20 pixels of room give 35 / 20, rounded
    // up to 2. With a stride of 4, bars 1, 9 and 17 then show their numbers while 5 and 13 stay
    // hidden.
    const uint64_t every = room > 0 ? std::max<uint64_t>(1, uint64_t(std::ceil((widest + kLabelGapFactor * f) / room))) : 1;
    for (size_t i = 0; i < placed.size(); ++i) {
        const bool shown = ((placed[i].bar - 1) / stride) % every == 0;
        barLabels_[i]->setVisible(shown && placed[i].x > -kLabelLeftLimit * f && placed[i].x < width + f);
    }
}

void SongRulerNode::updateDrawables() {
    // Changes the picture key even when the new lines equal the old ones in number.
    ++layoutCount_;
    updateDivisionBuffers();
    updateLabels();
}

PWPictureCache::Key SongRulerNode::pictureKey(const PWColor& inherited) const {
    PWPictureCache::Key key;
    key.add(inherited);
    addLinesAndLabelsKey(key);
    return key;
}

bool SongRulerNode::addPictureKey(PWPictureCache::Key& key) const {
    PWNode::addPictureKey(key);
    key.add(uint64_t(requireUpdateDrawables_)); // drawing updates them first
    std::lock_guard guard(barLabelsLock_);
    addLinesAndLabelsKey(key);
    // Only the exact class vouches for the key, as a subclass may draw more than it covers.
    return typeid(*this) == typeid(SongRulerNode);
}

void SongRulerNode::addLinesAndLabelsKey(PWPictureCache::Key& key) const {
    const platform::CGRect& f = storedFrame();
    key.add(layoutCount_).add(f.size.width).add(f.size.height).add(fontColor_);
    for (const RulerGridData& data : gridData_)
        key.add(data.color).add(uint64_t(data.vbo.count));
    key.add(uint64_t(barLabels_.size()));
    for (const auto& label : barLabels_) {
        const platform::CGRect& lf = label->storedFrame();
        key.add(label.get()).add(uint64_t(label->visible())).add(uint64_t(label->frameChanged()));
        key.add(uint64_t(label->vboChanged())).add(lf.origin.x).add(lf.origin.y).add(double(label->textWidth()));
    }
}

PWPictureCache::Bounds SongRulerNode::pictureBounds() const {
    PWPictureCache::Bounds bounds;
    for (const RulerGridData& data : gridData_)
        bounds.include(data.vbo);
    for (const auto& label : barLabels_) {
        // Hidden labels are not drawn, so they must not widen the bounds.
        if (!label->visible()) continue;
        const platform::CGRect& lf = label->storedFrame();
        bounds.include(lf, std::max(double(label->textWidth()), lf.size.height));
    }
    return bounds;
}

void SongRulerNode::drawTexture() {
    if (requireUpdateDrawables_) {
        // Runs before barLabelsLock_ is taken below, because updateLabels() takes that lock
        // itself, and before the texture manager check, so labels are laid out even without one.
        updateDrawables();
        requireUpdateDrawables_ = false;
    }
    if (!textureManager()) return;
    const platform::CGRect& f = storedFrame();
    const GLfloat fx = GLfloat(f.origin.x), fy = GLfloat(f.origin.y);
    glTranslatef(fx, fy, 0);
    PWColor& inherited = parentGlColor();
    inherited.setCurrentGlColor();
    {
        std::lock_guard guard(barLabelsLock_);
        picture_.draw(
            pictureKey(inherited), [this] { return pictureBounds(); },
            [this, &inherited] { drawLinesAndLabels(inherited); });
    }
    glTranslatef(-fx, -fy, 0);
}

void SongRulerNode::drawLinesAndLabels(PWColor& inherited) {
    PWTextureManager* manager = textureManager();
    PWTexture::unbind();
    for (int k = kFinestDivision; k >= 0; --k) {
        const RulerGridData& data = gridData_[size_t(k)];
        if (!data.vbo.count) continue;
        inherited.glColorMultipliedWithColor(&data.color);
        manager->drawVBO(&data.vbo);
    }
    if (barLabels_.empty()) return;
    inherited.glColorMultipliedWithColor(&fontColor_);
    for (const auto& label : barLabels_) {
        if (!label->visible()) continue;
        label->preRender();
        label->render();
    }
}

void SongRulerNode::didReceiveMemoryWarning() {
    for (RulerGridData& data : gridData_)
        PWTextureManager::freeUnusedMemFromVBO(&data.vbo);
    std::lock_guard guard(barLabelsLock_); // held while the picture draws
    picture_.release();
}

} // namespace tonaro
