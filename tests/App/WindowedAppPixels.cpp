/*
 * Reduces captured pictures to single numbers that the windowed tests hold against thresholds.
 * Each measure passes its area through requireInside before it reads a pixel, then walks the area
 * row by row, taking a pixel's first three bytes as its colour and leaving out the fourth. Nothing
 * is kept between calls.
 */
#include "tests/App/WindowedAppSupport.h"

#include <cstdio>
#include <cstdlib>

// Compiled without the address checks of each byte read (a call each, most of a waiting step's
// time): every area is checked against its image here instead.

namespace tonaro::test {

namespace {

void requireInside(const platform::Image& image, Area a) {
    // The size test comes last: by then both dimensions are known to be positive, so the
    // conversion to size_t cannot wrap.
    const bool inside = a.x >= 0 && a.y >= 0 && a.w > 0 && a.h > 0 && a.x + a.w <= image.width &&
                        a.y + a.h <= image.height &&
                        image.pixels.size() >= size_t(image.width) * image.height * 4;
    if (inside) return;
    std::fprintf(stderr, "area %d,%d %dx%d lies outside the %dx%d image\n", a.x, a.y, a.w, a.h, image.width,
                 image.height);
    std::abort();
}

} // namespace

double detailIn(const platform::Image& image, Area a) {
    requireInside(image, a);
    double sum = 0, squares = 0;
    const int n = a.w * a.h;
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x) {
            const uint8_t* p = image.at(x, y);
            const double grey = (p[0] + p[1] + p[2]) / 3.0;
            sum += grey;
            squares += grey * grey;
        }
    const double mean = sum / n;
    // Rounding can take a flat area's variance just below zero, whose root would be NaN. Half the
    // pixels at 0 and half at 200 give 20000 - 100 * 100 = 10000, so 100.
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

// One channel beyond fuzz is enough to count a pixel; with fuzz 0 any colour change counts.
double differingShare(const platform::Image& a, const platform::Image& b, Area area, int fuzz) {
    requireInside(a, area);
    requireInside(b, area);
    int differing = 0;
    for (int y = area.y; y < area.y + area.h; ++y) {
        const uint8_t *p = a.at(area.x, y), *q = b.at(area.x, y);
        for (int x = 0; x < area.w; ++x, p += 4, q += 4)
            differing +=
                std::abs(p[0] - q[0]) > fuzz || std::abs(p[1] - q[1]) > fuzz || std::abs(p[2] - q[2]) > fuzz;
    }
    return double(differing) / (area.w * area.h);
}

double colourShare(const platform::Image& image, Area area, int red, int green, int blue) {
    requireInside(image, area);
    // Inclusive on each channel: a red of 232 accepts 220 to 244.
    constexpr int kFuzz = 12;
    int matching = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x) {
            const uint8_t* p = image.at(x, y);
            if (std::abs(p[0] - red) <= kFuzz && std::abs(p[1] - green) <= kFuzz &&
                std::abs(p[2] - blue) <= kFuzz)
                ++matching;
        }
    return double(matching) / (area.w * area.h);
}

double meanBrightness(const platform::Image& image) {
    // An empty image answers 0 here, since requireInside would abort on it.
    if (image.width <= 0 || image.height <= 0) return 0;
    requireInside(image, {0, 0, image.width, image.height});
    double sum = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    return sum / (double(image.width) * image.height * 255);
}

} // namespace tonaro::test
