#pragma once

#include <cstdint>

#include "Pixwell/Nodes/PWNode.h"

namespace tonaro {

/** The background of a box of buttons: a start cap, a middle stretched to the length of
    the buttons and an end cap (the node's first three state textures), vertical or turned
    horizontal. */
class PWComboBox : public PWNode {
public:
    enum BoxAlignment : int32_t { kVertical = 0, kHorizontal = 1, kHorizontalInPlace = 2 };

    explicit PWComboBox(PWTextureManager* textureManager);

    /** Counts below 2 leave the length as it is. */
    void setButtonCount(uint8_t count);
    uint8_t buttonCount() const { return buttonCount_; }
    const platform::CGSize& buttonSize() const { return buttonSize_; }
    void setButtonSize(platform::CGSize size) { buttonSize_ = size; }
    /** Length of the box along its axis. */
    float boxHeight() const { return boxHeight_; }
    int32_t boxAlignment() const { return boxAlignment_; }
    void setBoxAlignment(int32_t alignment) { boxAlignment_ = alignment; }

    /** Render thread. Nothing without a count or three textures. */
    void drawTexture() override;

private:
    bool horizontal() const { return boxAlignment_ == kHorizontal || boxAlignment_ == kHorizontalInPlace; }
    /** Length of the middle piece for `count` buttons. */
    float middleLength(uint8_t count) const;

    uint8_t buttonCount_ = 0;
    platform::CGSize buttonSize_;
    float boxHeight_ = 0;
    int32_t boxAlignment_ = kVertical;
};

} // namespace tonaro
