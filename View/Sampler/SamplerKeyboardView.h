#pragma once

#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace tonaro {

class PWNodeGroup;

/** The sampler editor's keyboard with its key ranges. Minimal form: the key-range group
    that bounds the drop area and the drop preview's hover point; a dropped file is kept
    in a list until the sample editing comes with the keyboard. Touch queue. */
class SamplerKeyboardView {
public:
    /** Builds its key-range group in `parent`. */
    explicit SamplerKeyboardView(PWNodeGroup& parent);
    SamplerKeyboardView(const SamplerKeyboardView&) = delete;
    SamplerKeyboardView& operator=(const SamplerKeyboardView&) = delete;

    PWNodeGroup* groupKeyRanges() const { return groupKeyRanges_; }

    /** A point in the keyboard's coordinates previews a drop there; x −1 clears the preview. */
    void dragIsOver(platform::CGPoint point);
    bool isDragHovering() const { return hovering_; }
    platform::CGPoint dragPoint() const { return dragPoint_; }
    /** Ends the preview and takes the file at the point. */
    void dropFileAt(platform::CGPoint point, const std::string& filePath);
    const std::vector<std::string>& droppedFiles() const { return droppedFiles_; }

private:
    static constexpr double kClearX = -1;

    PWNodeGroup* groupKeyRanges_; // owned by the parent group
    bool hovering_ = false;
    platform::CGPoint dragPoint_{kClearX, 1};
    std::vector<std::string> droppedFiles_;
};

} // namespace tonaro
