#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "View/Controllers/ViewTemplate.h"

namespace tonaro {

class GuiConstants;
class PWButton;
class PWButtonStyle;
class PWFont;
class PWLabel;
class PWNode;
class PWPulldown;
class PWSlider;

/** One cell of the setup view's grid: a board with a title, an optional detail text and at most
    one kind of control at its right edge (a checkbox, optionally with a second button at the
    left; one or two buttons; a pull-down; or a slider across the tile). The owner configures it
    once with texts, a control and blocks; the tile turns touches into calls of its blocks and
    pulls its display through its update block. Touches and updates reach it on the main thread;
    the blocks are set before the tile is shown. */
class SetupTileView final : public ViewTemplate {
public:
    using Block = std::function<void()>;

    static constexpr double kDoubleTapSeconds = 0.5;
    static constexpr float kDisabledSliderAlpha = 0.25f;
    static constexpr float kWidePulldownFactor = 1.4f;

    // Layout entries
    static constexpr uint32_t kBoardInsetEntry = 1111;
    static constexpr uint32_t kTopBandEntry = 1112;
    static constexpr uint32_t kTitleEntry = 1113;
    static constexpr uint32_t kDetailEntry = 1114;
    static constexpr uint32_t kButtonEntry = 1116;
    static constexpr uint32_t kButton2Entry = 1117;
    static constexpr uint32_t kCheckboxEntry = 1118;
    static constexpr uint32_t kPulldownEntry = 1119;
    static constexpr uint32_t kWidePulldownEntry = 1120;
    static constexpr uint32_t kSliderEntry = 1121;
    static constexpr uint32_t kSliderBoardEntry = 1122;
    static constexpr uint32_t kCheckboxSizeEntry = 19;
    static constexpr uint32_t kSliderHandleEntry = 755;

    /** In `parent` at depth `z`; at the scene's top level without a parent. */
    SetupTileView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);
    SetupTileView(PWNodeGroup* parent, uint16_t z);
    ~SetupTileView() override;

    void setFrame(const platform::CGRect& frame) override;
    void setVisible(bool visible) override;
    void autoLayout();
    /** Runs the update block and shows exactly the labels with text and the controls set. */
    void update();

    // Texts

    std::string title() const;
    void setTitle(const std::string& title);
    std::string detail() const;
    void setDetail(const std::string& detail);
    void setDetailFont(std::shared_ptr<PWFont> font);
    bool largeDetailLabel() const { return largeDetailLabel_; }
    void setLargeDetailLabel(bool large) { largeDetailLabel_ = large; }

    // Checkbox

    bool hasCheckbox() const { return hasCheckbox_; }
    void setHasCheckbox(bool has);
    void setCheckboxState(int32_t state);
    void setCheckboxVisible(bool visible);

    // Buttons

    bool hasButton() const { return hasButton_; }
    void setHasButton(bool has) { hasButton_ = has; }
    bool hasButton2() const { return hasButton2_; }
    void setHasButton2(bool has) { hasButton2_ = has; }
    void setButtonStyle(const PWButtonStyle* style);
    void setButton2Style(const PWButtonStyle* style);
    void setButtonText(const std::string& text);
    void setButton2Text(const std::string& text);
    void setButtonState(int32_t state);
    void setButton2State(int32_t state);

    // Pull-down

    bool hasPulldown() const { return hasPulldown_; }
    void setHasPulldown(bool has) { hasPulldown_ = has; }
    bool pulldownWide() const { return pulldownWide_; }
    /** Nothing for an empty list; the sizes chosen at the first call stay. */
    void setPulldownItems(bool wide, const std::vector<std::string>& items);
    /** Only an index below the item count. */
    void setSelectedPulldownItem(uint16_t item);
    /** 0 without a pull-down. */
    int16_t getSelectedPulldownItem() const;
    /** 0 without a pull-down or for an empty name. */
    uint16_t getIndexOfPulldownItemName(const std::string& name) const;
    /** Empty without a pull-down or out of range. */
    std::string getNameOfPulldownItem(uint16_t item) const;
    bool isPulldownOpen() const;
    void closePulldown();

    // Slider

    bool hasSlider() const { return hasSlider_; }
    void setHasSlider(bool has);
    bool sliderDoubleTapable() const { return sliderDoubleTapable_; }
    void setSliderRange(float minimum, float maximum, int32_t scaling, bool doubleTapable);
    void setSliderValue(float value);
    /** 0 without a slider. */
    float getSliderValue() const;
    void setSliderEnabled(bool enabled);
    /** A point in tile coordinates sets the value, then the blocks run. */
    void sliderTouchedAt(platform::CGPoint point);

    // Filler

    bool empty() const { return empty_; }
    void setEmpty(bool empty);

    // Blocks

    void setOkBlock(Block block);
    void setOkBlock2(Block block);
    void setUpdateBlock(Block block);
    /** The OK block, then the update block. */
    void defaultTouchAction();

    /** Positions in the parent group's coordinates. */
    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    // Nodes, for tests and the owner's placements

    PWNode* bg() const { return bg_; }
    PWNode* bgTop() const { return bgTop_; }
    PWNode* leftLine() const { return leftLine_; }
    PWLabel* titleLabel() const { return titleLabel_; }
    PWLabel* detailLabel() const { return detailLabel_; }
    PWNode* checkbox() const { return checkbox_; }
    PWPulldown* pulldown() const { return pulldown_; }
    PWSlider* slider() const { return slider_; }
    PWButton* button() const { return button_; }
    PWButton* button2() const { return button2_; }

private:
    void build();
    const GuiConstants& gc() const;
    PWButton* replaceButton(PWButton* old, const PWButtonStyle* style);
    void createPulldown(bool wide);
    void createSlider();
    void layoutDetail(double boardWidth);
    bool sliderTakesTouches() const;
    /** The point relative to the tile's origin. */
    platform::CGPoint local(platform::CGPoint p) const;
    Block block(const Block& which) const;
    void run(const Block& which) const;

    mutable std::mutex textLock_;
    std::string title_, detail_; // guarded by textLock_
    bool hasButton_ = false, hasButton2_ = false, hasCheckbox_ = false, hasPulldown_ = false;
    bool pulldownWide_ = false, hasSlider_ = false, sliderDoubleTapable_ = false;
    bool empty_ = false, largeDetailLabel_ = false;
    mutable std::mutex blockLock_;
    Block okBlock_, okBlock2_, updateBlock_; // guarded by blockLock_
    PWNode* bg_ = nullptr;
    PWNode* bgTop_ = nullptr;
    PWNode* leftLine_ = nullptr;
    PWLabel* titleLabel_ = nullptr;
    PWLabel* detailLabel_ = nullptr;
    PWNode* checkbox_ = nullptr;
    PWPulldown* pulldown_ = nullptr;
    PWSlider* slider_ = nullptr;
    PWButton* button_ = nullptr;
    PWButton* button2_ = nullptr;
    uint64_t lastTouchTime_ = 0; // touch queue
};

} // namespace tonaro
