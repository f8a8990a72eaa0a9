#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "View/Popup/PopupView.h"

namespace tonaro {

class PWList;
class PWListRow;

/** A popup with a scrolling list of rows to pick from, between a title cover and a button
    cover, with a scrollbar, optional icon and folder columns and an optional back button. A
    block fills the rows each time the popup is shown; another learns the choice. A row's
    selection (its mark and the selection block) runs on the main queue after the tap; the
    scrollbar follows a scroll every frame on the main thread (GuiController::frameStep). */
class PopupListView : public PopupView {
public:
    using ListBlock = std::function<void(PWList&)>;

    PopupListView();
    explicit PopupListView(Pixwell& pixwell);

    PWList* list() const { return list_; }

    // Settings

    float rowHeightFactor() const { return rowHeightFactor_; }
    /** Scales row and cover height; below 1 the title takes the medium font. */
    void setRowHeightFactor(float factor);
    bool closesAfterRowSelection() const { return closesAfterRowSelection_; }
    void setClosesAfterRowSelection(bool v) { closesAfterRowSelection_ = v; }
    bool ignoreTouchOnSelectedRow() const { return ignoreTouchOnSelectedRow_; }
    void setIgnoreTouchOnSelectedRow(bool v) { ignoreTouchOnSelectedRow_ = v; }
    bool leftIconColumnVisible() const { return leftIconColumnVisible_; }
    void setLeftIconColumnVisible(bool v);
    bool rightIconColumnVisible() const { return rightIconColumnVisible_; }
    void setRightIconColumnVisible(bool v);
    bool foldersVisible() const { return foldersVisible_; }
    void setFoldersVisible(bool v);
    /** The message colour and the text column's, used at the next column rebuild. */
    void setTextColor(const PWColor& color);
    void setRowDividerVisible(bool visible);
    /** A non-empty title shows the back button with it; empty hides it. */
    void setBackButtonTitle(const std::string& title);

    // Blocks (copied)

    void setAddRowsBlock(ListBlock block);
    void setRowSelectionBlock(ListBlock block);
    void setDisabledRowSelectionBlock(Block block);
    void setBackButtonBlock(Block block);

    // Showing and layout

    /** Showing rebuilds the columns and rows. */
    void setVisible(bool visible) override;
    /** Places the popup inside the screen and lays out covers, list and scrollbar. */
    void setFrame(const platform::CGRect& frame) override;
    /** OK as configured; Cancel and the icon hidden. */
    void autoLayout() override;
    void rebuildListColumns();
    /** Refills the rows with drawing paused, sorts them and scrolls to the selection. */
    void rebuildList();
    /** Any thread, also the render thread every frame. */
    void updateScrollbar();
    void scrollToSelection();
    void scrollToListRow(int32_t index);
    /** Selects an enabled row and tells the block; a disabled one tells its own block. */
    void selectListRow(const std::shared_ptr<PWListRow>& row);
    void backBtnTouched();

    bool touchBegan(const PWTouch& touch) override;
    bool touchMoved(const PWTouch& touch) override;
    bool touchEnded(const PWTouch& touch) override;

    PWNode* scrollbarHandle() const { return scrollbarHandle_; }
    PWNode* scrollbarBg() const { return scrollbarBg_; }
    PWNode* backButton() const { return backButton_; }
    PWNode* coverTop() const { return coverTop_; }
    PWNode* coverBottom() const { return coverBottom_; }

private:
    void buildListNodes();
    void buildCovers();
    void layoutCovers(double width, double height, double cover);
    void layoutListAndScrollbar(double width, double height, double cover);
    void setListScrollRange();
    float iconColumnsWidth(float iconColumnWidth) const;
    /** Ends a touch inside the list: drag end, folder toggle or row selection. */
    void listTouchEnded(const PWTouch& touch, platform::CGPoint end);
    bool isInClampingRect(platform::CGPoint point) const;

    PWList* list_ = nullptr; // nodes owned by the board group
    PWNode *coverTop_ = nullptr, *coverTopLine_ = nullptr, *coverTopShadow_ = nullptr;
    PWNode *coverBottom_ = nullptr, *coverBottomLine_ = nullptr, *coverBottomShadow_ = nullptr;
    PWNode *scrollbarBg_ = nullptr, *scrollbarHandle_ = nullptr;
    PWNode* backButton_ = nullptr;
    PWLabel* backButtonLabel_ = nullptr;
    PWColor listTextColor_;
    float rowHeightFactor_ = 1.0f;
    bool closesAfterRowSelection_ = true;
    bool ignoreTouchOnSelectedRow_ = true;
    bool leftIconColumnVisible_ = false;
    bool rightIconColumnVisible_ = false;
    bool foldersVisible_ = false;
    mutable std::mutex blocksLock_;
    ListBlock addRowsBlock_, rowSelectionBlock_; // guarded by blocksLock_
    Block disabledRowSelectionBlock_, backButtonBlock_; // guarded by blocksLock_
    std::atomic<bool> scrolled_{false};
};

} // namespace tonaro
