#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Pixwell/Nodes/PWColor.h"
#include "platform/Geometry.h"

namespace tonaro {

class PWFont;
class PWTexture;

/** A reusable look of buttons: size, icon size, font, label alignment and, per display
    state, a board, a board colour, an icon shift and colour and a label shift and colour.
    Views build one and apply it to many buttons (PWButton::setStyle()). */
class PWButtonStyle final {
public:
    PWButtonStyle() = default;

    /** Adds one state. A board fills every state that has none yet, up to the new one;
        without a board `boards` stays as it is. A missing colour is opaque white. */
    void addStateWithBoard(std::shared_ptr<PWTexture> board, std::optional<PWColor> boardColor,
                           platform::CGPoint iconShift, std::optional<PWColor> iconColor,
                           platform::CGPoint labelShift, std::optional<PWColor> labelColor);
    /** Every non-empty list repeats its last entry: the new state looks like the last. */
    void duplicateState();

    const platform::CGSize& size() const { return size_; }
    void setSize(platform::CGSize size) { size_ = size; }
    const platform::CGSize& iconSize() const { return iconSize_; }
    void setIconSize(platform::CGSize size) { iconSize_ = size; }
    const std::shared_ptr<PWFont>& font() const { return font_; }
    void setFont(std::shared_ptr<PWFont> font) { font_ = std::move(font); }
    /** Node alignment code 0..8 of the label. */
    uint8_t labelAlignment() const { return labelAlignment_; }
    void setLabelAlignment(uint8_t alignment) { labelAlignment_ = alignment; }

    // Per-state lists, indexed by state number
    const std::vector<std::shared_ptr<PWTexture>>& boards() const { return boards_; }
    void setBoards(std::vector<std::shared_ptr<PWTexture>> boards) { boards_ = std::move(boards); }
    const std::vector<PWColor>& boardColors() const { return boardColors_; }
    void setBoardColors(std::vector<PWColor> colors) { boardColors_ = std::move(colors); }
    const std::vector<platform::CGPoint>& iconShifts() const { return iconShifts_; }
    void setIconShifts(std::vector<platform::CGPoint> shifts) { iconShifts_ = std::move(shifts); }
    const std::vector<PWColor>& iconColors() const { return iconColors_; }
    void setIconColors(std::vector<PWColor> colors) { iconColors_ = std::move(colors); }
    const std::vector<platform::CGPoint>& labelShifts() const { return labelShifts_; }
    void setLabelShifts(std::vector<platform::CGPoint> shifts) { labelShifts_ = std::move(shifts); }
    const std::vector<PWColor>& labelColors() const { return labelColors_; }
    void setLabelColors(std::vector<PWColor> colors) { labelColors_ = std::move(colors); }

private:
    platform::CGSize size_;
    platform::CGSize iconSize_;
    std::shared_ptr<PWFont> font_;
    uint8_t labelAlignment_ = 1;
    std::vector<std::shared_ptr<PWTexture>> boards_;
    std::vector<PWColor> boardColors_;
    std::vector<platform::CGPoint> iconShifts_;
    std::vector<PWColor> iconColors_;
    std::vector<platform::CGPoint> labelShifts_;
    std::vector<PWColor> labelColors_;
};

} // namespace tonaro
