/*
 * Snaps note starts and ends to a musical grid and converts between grid settings and tick
 * lengths. quantize passes the start and, on request, the end through quantizeTick, which works in
 * fine units of 480 per beat. That method finds the grid cell inside the bar, then applies snap
 * mode, swing and strength in this order.
 */
#include "Model/Project/MidiNote.h"

#include <cmath>

#include "Model/Project/FormatText.h"

namespace tonaro {

namespace {

constexpr uint8_t kStraight = 1;
constexpr uint8_t kDotted = 2;
constexpr uint8_t kTriplet = 3;
constexpr float kGridTolerance = 0.001f;
constexpr int kLongestDivision = 64;
constexpr double kFineUnitsPerBeat = 480.0;
constexpr double kFineUnitsPerWhole = 4 * kFineUnitsPerBeat; // 1920
constexpr double kFineUnitsPerSwungWhole = kFineUnitsPerWhole * 4 / 3; // 2560: off-beats on triplets

// quantizeTick divides by both values, so neither may be zero there.
bool hasTimeBase(const QuantParams& q) {
    return q.ticksPerBar != 0 && q.ticksPerBeat != 0;
}

/** Fine units of one grid step. */
double fineStep(const QuantParams& q) {
    const double g = q.grid;
    if (q.tuplet == kDotted) return kFineUnitsPerWhole * 1.5 / g;
    if (q.tuplet == kTriplet) return kFineUnitsPerWhole * 2 / 3 / g;
    return kFineUnitsPerWhole / g;
}

} // namespace

MidiNote::MidiNote(const MidiNote& other)
    : pos_(other.pos()), length_(other.length()), key_(other.key()), velocity_(other.velocity()),
      channel_(other.channel()), selected_(other.selected()) {}

// 0 says only that start and length agree: chord notes with different keys compare as 0 and keep
// their order in a stable sort.
int MidiNote::compare(const MidiNote& o) const {
    const uint32_t p = pos(), op = o.pos(), l = length(), ol = o.length();
    if (p != op) return p < op ? -1 : 1;
    if (l != ol) return l > ol ? -1 : 1;
    return 0;
}

std::string MidiNote::description() const {
    return formatText("<MidiNote | pos=%u | length=%u | key=%u | velocity=%u | selected=%i>", pos(), length(),
                      unsigned(key()), unsigned(velocity()), int(selected()));
}

void MidiNote::convertTicks(float ticks, QuantParams* q) {
    if (!q) return;
    const float bar = q->ticksPerBar;
    if (std::fabs(ticks - bar) < kGridTolerance) {
        q->grid = 1;
        q->tuplet = kStraight;
        return;
    }
    const float whole = 4.0f * q->ticksPerBeat;
    // The smallest division wins: at 480 ticks per beat, 160 ticks match 8 as a triplet (2/3 of
    // 240) before 12 as straight is reached.
    for (int d = 2; d <= kLongestDivision; ++d) {
        const float step = whole / float(d);
        uint8_t tuplet = 0;
        if (std::fabs(ticks - step) < kGridTolerance)
            tuplet = kStraight;
        else if (std::fabs(ticks - 1.5f * step) < kGridTolerance)
            tuplet = kDotted;
        else if (std::fabs(ticks - 2.0f / 3.0f * step) < kGridTolerance)
            tuplet = kTriplet;
        if (tuplet != 0) {
            q->grid = uint8_t(d);
            q->tuplet = tuplet;
            return;
        }
    }
}

float MidiNote::convertGridToTicks(QuantParams* q) {
    if (!q || q->grid == 0) return 0.0f;
    if (q->tuplet != kStraight && q->tuplet != kDotted && q->tuplet != kTriplet) q->tuplet = kStraight;
    float divisor = q->grid;
    if (q->tuplet == kTriplet)
        divisor = q->grid * 1.5f;
    else if (q->tuplet == kDotted)
        divisor = q->grid * 2.0f / 3.0f;
    if (q->grid == 1) return float(q->ticksPerBar) / divisor;
    return 4.0f * float(q->ticksPerBeat) / divisor;
}

uint32_t MidiNote::quantizeTick(uint32_t tick, QuantParams q) {
    if (tick >= 0x80000000u || q.grid == 0 || !hasTimeBase(q)) return tick;
    const double scale = kFineUnitsPerBeat / q.ticksPerBeat;
    const double step = fineStep(q);
    const double barStart = std::trunc(scale * double((tick / q.ticksPerBar) * q.ticksPerBar));
    const double barLength = scale * q.ticksPerBar;
    const double fineTick = scale * tick;
    const double x = fineTick - barStart;

    // The cell [lo, hi) holding x; the last cell of a bar ends at the bar line.
    double cell = std::floor(x / step);
    // Corrects a floor that rounding put in the wrong cell and keeps the cell start inside the
    // bar.
    while (cell > 0 && (cell * step >= barLength || x < cell * step))
        cell -= 1;
    while ((cell + 1) * step < barLength && x >= (cell + 1) * step)
        cell += 1;
    const double lo = std::fmin(cell * step, barLength);
    const double hi = std::fmin((cell + 1) * step, barLength);

    double index;
    double target;
    // Mode 1 takes the lower line, mode 2 the upper, other modes the nearer one, ties going down.
    // At 480 ticks per beat, 1920 per bar and grid 16, tick 2000 lies 80 into a cell of 120 and
    // goes to 2040.
    if (q.snapMode == 1 || (q.snapMode != 2 && x - lo <= hi - x)) {
        index = cell;
        target = lo;
    } else {
        index = cell + 1;
        target = hi;
    }
    target += barStart;

    const bool oddStep = (int64_t(index) & 1) != 0;
    if (q.swing > 0.0f && q.tuplet <= kStraight && oddStep) {
        // For grid 8 the step is 240, and full swing delays the odd steps by 320 - 240 = 80 fine
        // units.
        target += (kFineUnitsPerSwungWhole / q.grid - step) * double(q.swing);
        // The swung line can lie after the tick; snapping down must not move it forward, so the
        // line before is taken.
        if (q.snapMode == 1 && index > 0 && target > fineTick) target = (index - 1) * step + barStart;
    }

    const double h = q.hardness;
    // Strength 0.5 takes tick 2000 halfway to 2040, to 2020; 1 or a value outside the range snaps
    // fully.
    const double result = (h >= 0.0 && h < 1.0) ? fineTick + (target - fineTick) * h : target;
    return uint32_t(std::trunc(result / scale));
}

void MidiNote::quantize(QuantParams q, uint32_t offset) {
    if (q.grid == 0) return;
    // A start before the offset wraps to a huge value that quantizeTick hands back, and adding the
    // offset undoes the wrap.
    const uint32_t start = quantizeTick(pos() - offset, q) + offset; // before the offset: unchanged
    uint32_t end = start + length();
    if (q.ends) {
        end = quantizeTick(start + length() - offset, q) + offset;
        const float step = convertGridToTicks(&q);
        // An end snapped onto the start moves on by whole steps: with the grid above, a note at
        // 2000 of length 30 starts at 2040, its end falls back from 2070 to 2040 and becomes 2160.
        while (end <= start && step > 0.0f) {
            const uint32_t next = uint32_t(float(end) + step);
            if (next <= end) break; // the step no longer moves a tick this large
            end = next;
        }
    }
    setPos(start);
    setLength(end > start ? end - start : 1);
}

} // namespace tonaro
