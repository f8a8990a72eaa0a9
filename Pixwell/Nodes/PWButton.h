#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Pixwell/Nodes/PWNode.h"

namespace tonaro {

class PWButtonStyle;
class PWFont;
class PWLabel;

/** The scene graph's push button. For its display state it draws a board stretched over
    the button, an icon (the node's state texture) at a fixed size placed by a per-state
    shift, and a label placed by a per-state shift, each layer in its own per-state
    colour. What the states mean is the owner's convention; owners also handle touches. */
class PWButton : public PWNode {
public:
    /** Alignment 0, no automatic size; the board buffer is made on the render context. */
    explicit PWButton(PWTextureManager* textureManager);
    /** The board buffer is deleted after the frame in progress. */
    ~PWButton() override;

    /** Size, icon size, font (when the style has one), label alignment and all six
        per-state lists from the style. */
    void setStyle(const PWButtonStyle& style);
    /** The node's size; the label's becomes (width, font size). */
    void setSize(const platform::CGSize& size) override;

    // Label

    /** Creates the label on first use (node and text alignment 0, no shadow, no trimming). */
    void setFont(std::shared_ptr<PWFont> font);
    /** Shadow on exactly with a colour: offset (1, -1), size factor (1, 1). */
    void setFontShadowColor(std::optional<PWColor> color);
    /** Node alignment code 0..8 of the label; its text alignment follows the column. */
    void setLabelAlignment(int32_t alignment);
    int32_t labelAlignment() const { return labelAlignment_; }
    void setText(const std::string& text);
    void setMultiline(bool multiline);
    /** Empty without a label. */
    std::string getText() const;
    void setCharSpacing(float spacing);
    float charSpacing() const { return charSpacing_; }
    PWLabel* label() const { return label_.get(); }

    // State

    /** Not limited to the texture count; during an override only the state to return to. */
    void setState(uint16_t state) override;
    /** Accepts a state without icon texture. */
    void overrideState(uint16_t state, double seconds) override;

    // Geometry

    /** The frame, widened to the end of the label's text. */
    platform::CGRect getFrameIncludingText();
    platform::CGRect getAbsoluteFrameIncludingText();
    /** Off screen only when the frame including the text misses the screen. */
    void updateIsOffScreen() override;

    // Drawing (render thread)

    void updateVBO() override;
    void drawTexture() override;
    /** The node's key, the state's board and colours, and the label's key. */
    bool addPictureKey(PWPictureCache::Key& key) const override;

    // Per-state lists (the owner's thread)

    const std::vector<std::shared_ptr<PWTexture>>& boards() const { return boards_; }
    void setBoards(std::vector<std::shared_ptr<PWTexture>> boards);
    const std::vector<PWColor>& boardColors() const { return boardColors_; }
    void setBoardColors(std::vector<PWColor> colors);
    const platform::CGSize& iconSize() const { return iconSize_; }
    void setIconSize(platform::CGSize size);
    const std::vector<platform::CGPoint>& iconShifts() const { return iconShifts_; }
    void setIconShifts(std::vector<platform::CGPoint> shifts);
    const std::vector<PWColor>& iconColors() const { return iconColors_; }
    void setIconColors(std::vector<PWColor> colors);
    bool centerIconHorizontally() const { return centerIconHorizontally_; }
    void setCenterIconHorizontally(bool centre);
    const std::vector<platform::CGPoint>& labelShifts() const { return labelShifts_; }
    void setLabelShifts(std::vector<platform::CGPoint> shifts);
    const std::vector<PWColor>& labelColors() const { return labelColors_; }
    void setLabelColors(std::vector<PWColor> colors);

    /** The colours of the current state as the last vertex update chose them. */
    const std::optional<PWColor>& currentBoardColor() const { return currentBoardColor_; }
    const std::optional<PWColor>& currentIconColor() const { return currentIconColor_; }
    const std::optional<PWColor>& currentLabelColor() const { return currentLabelColor_; }
    /** The icon's rectangle as the last vertex update placed it. */
    const platform::CGRect& iconRect() const { return iconRect_; }

private:
    void updateBoard(uint16_t s, const platform::CGRect& f);
    void updateIcon(uint16_t s, const platform::CGRect& f);
    void updateLabel(uint16_t s, const platform::CGRect& f);

    uint32_t boardVertexBuffer_ = 0;
    std::vector<std::shared_ptr<PWTexture>> boards_;
    std::vector<PWColor> boardColors_;
    std::optional<PWColor> currentBoardColor_; // render thread
    platform::CGSize iconSize_;
    std::vector<platform::CGPoint> iconShifts_;
    std::vector<PWColor> iconColors_;
    std::optional<PWColor> currentIconColor_; // render thread
    bool centerIconHorizontally_ = false;
    platform::CGRect iconRect_; // render thread
    std::shared_ptr<PWLabel> label_;
    int32_t labelAlignment_ = 1;
    float charSpacing_ = 0;
    std::vector<platform::CGPoint> labelShifts_;
    std::vector<PWColor> labelColors_;
    std::optional<PWColor> currentLabelColor_; // render thread
};

} // namespace tonaro
