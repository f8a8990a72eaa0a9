#include "Pixwell/Rendering/PWPictureParts.h"

#include <algorithm>

namespace tonaro {

namespace {

/** Opaque runs and gaps shorter than this draw blended: an extra rectangle costs more than
    blending a few texels. */
constexpr int kMinRun = 16;
/** More parts than this draw as one blended rectangle. */
constexpr size_t kMaxParts = 256;

} // namespace

void PWPictureParts::find(const uint8_t* rgba, int width, int height) {
    parts_.clear();
    if (!rgba || width <= 0 || height <= 0) return;
    int bandStart = 0;
    bandRuns_.clear();
    for (int y = 0; y < height; ++y) {
        findRuns(rgba + size_t(y) * size_t(width) * 4, width, runs_);
        if (y > 0 && runs_ == bandRuns_) continue;
        addBand(bandRuns_, bandStart, y);
        bandRuns_.swap(runs_);
        bandStart = y;
    }
    addBand(bandRuns_, bandStart, height);
    if (parts_.size() > kMaxParts) parts_.assign(1, around()); // too many: one around all
}

void PWPictureParts::findRuns(const uint8_t* row, int width, std::vector<Run>& runs) const {
    runs.clear();
    for (int x = 0; x < width; ++x) {
        const uint8_t alpha = row[size_t(x) * 4 + 3];
        const Coverage coverage = alpha == 0 ? Coverage::kNone : alpha == 255 ? Coverage::kFull : Coverage::kSome;
        if (!runs.empty() && runs.back().coverage == coverage)
            runs.back().x1 = x + 1;
        else
            runs.push_back({x, x + 1, coverage});
    }
    for (Run& run : runs)
        if (run.coverage == Coverage::kFull && run.x1 - run.x0 < kMinRun) run.coverage = Coverage::kSome;
    merge(runs);
    // A short gap between two runs that draw costs less blended than as a break.
    for (size_t i = 1; i + 1 < runs.size(); ++i)
        if (runs[i].coverage == Coverage::kNone && runs[i].x1 - runs[i].x0 < kMinRun) runs[i].coverage = Coverage::kSome;
    merge(runs);
}

void PWPictureParts::merge(std::vector<Run>& runs) {
    size_t out = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (out > 0 && runs[out - 1].coverage == runs[i].coverage)
            runs[out - 1].x1 = runs[i].x1;
        else
            runs[out++] = runs[i];
    }
    runs.resize(out);
}

void PWPictureParts::addBand(const std::vector<Run>& runs, int y0, int y1) {
    if (y1 <= y0) return;
    for (const Run& run : runs)
        if (run.coverage != Coverage::kNone)
            parts_.push_back({run.x0, y0, run.x1 - run.x0, y1 - y0, run.coverage == Coverage::kFull});
}

PWPictureParts::Part PWPictureParts::around() const {
    if (parts_.empty()) return {};
    int x0 = parts_.front().x, y0 = parts_.front().y, x1 = x0, y1 = y0;
    for (const Part& part : parts_) {
        x0 = std::min(x0, part.x);
        y0 = std::min(y0, part.y);
        x1 = std::max(x1, part.x + part.width);
        y1 = std::max(y1, part.y + part.height);
    }
    return {x0, y0, x1 - x0, y1 - y0, false};
}

} // namespace tonaro
