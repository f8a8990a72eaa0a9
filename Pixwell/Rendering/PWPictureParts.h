#pragma once

#include <cstdint>
#include <vector>

namespace tonaro {

/** The parts of a kept picture worth drawing: rectangles of texels holding something, each
    either wholly opaque (drawn without blending, which over premultiplied "over" gives the
    same pixels) or not. Texels left out are fully transparent, which blending leaves as they
    were. Short opaque runs and short gaps go into the blended parts, so that a picture stays
    a few rectangles. Render thread (any thread; no GL). */
class PWPictureParts final {
public:
    /** Texels from (x, y), y counted from the bottom row as GL reads them. */
    struct Part {
        int x = 0, y = 0, width = 0, height = 0;
        bool opaque = false;
        bool operator==(const Part&) const = default;
    };

    /** Finds the parts of `width` x `height` RGBA texels, rows bottom first. */
    void find(const uint8_t* rgba, int width, int height);
    const std::vector<Part>& parts() const { return parts_; }
    /** One blended part around every part. */
    Part around() const;
    /** One blended part of `width` x `height`, for texels not known. */
    void setWhole(int width, int height) { parts_.assign(1, Part{0, 0, width, height, false}); }

private:
    enum class Coverage : uint8_t { kNone, kSome, kFull };
    struct Run {
        int x0, x1;
        Coverage coverage;
        bool operator==(const Run&) const = default;
    };
    /** The runs of one texel row, short opaque runs and short gaps folded into blended runs. */
    void findRuns(const uint8_t* row, int width, std::vector<Run>& runs) const;
    /** Merges neighbouring runs of one coverage. */
    static void merge(std::vector<Run>& runs);
    /** The rows [y0, y1) share `runs`. */
    void addBand(const std::vector<Run>& runs, int y0, int y1);

    std::vector<Part> parts_;
    std::vector<Run> runs_, bandRuns_;
};

} // namespace tonaro
