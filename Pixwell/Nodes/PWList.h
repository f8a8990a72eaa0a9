#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Pixwell/Nodes/PWListColumn.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"

namespace tonaro {

/** The scene graph's scrolling table: rows of fixed height running down from the frame's
    top edge, split into text and icon columns. Rows may be folders that open, close,
    indent their contents and hide them while closed; rows can be selected or disabled,
    each with its own background and colours. It sorts by a column, finds the row under a
    point, scrolls a row into view and, with clamping on, draws only the rows inside the
    clamping rectangle. The rows lock guards every row operation, the columns lock every
    column operation; operations needing both take the rows lock first. */
class PWList : public PWNode {
public:
    /** A row background or divider: drawn when visible, the blank texture without one. */
    struct Background {
        bool visible = false;
        std::shared_ptr<PWTexture> texture;
        std::optional<PWColor> color;
    };

    /** Alignment 0. */
    explicit PWList(PWTextureManager* textureManager);
    ~PWList() override;

    // Rows (raw indices unless the name says visible)

    /** nullptr is ignored. */
    void addRow(std::shared_ptr<PWListRow> row);
    void insertRow(std::shared_ptr<PWListRow> row, uint32_t index);
    void replaceRowIndex(uint32_t index, std::shared_ptr<PWListRow> row);
    void deleteRow(const PWListRow* row);
    /** An index out of range does nothing. */
    void deleteRowAtIndex(uint32_t index);
    void deleteAllRows();
    uint32_t getRowCount() const;
    /** Rows not hidden inside a closed folder. */
    uint32_t getVisibleRowCount() const;
    std::shared_ptr<PWListRow> getRowAtIndex(uint32_t index) const;
    std::shared_ptr<PWListRow> getSelectedRow() const;
    int32_t getSelectedRowIndex() const;
    int32_t getSelectedVisibleRowIndex() const;
    int32_t getDisabledVisibleRowIndex() const;
    std::vector<std::shared_ptr<PWListRow>> getDisabledRows() const;
    /** The last row with that id (the id of none finds rows without one). */
    std::shared_ptr<PWListRow> getRowWithId(const PWListRow::Id& id) const;
    /** The same among the rows whose parent folder is `folder` (all rows for nullptr). */
    std::shared_ptr<PWListRow> getRowWithId(const PWListRow::Id& id, const PWListRow* folder) const;
    /** Rows whose entry at `column` equals `data`; empty for an empty cell. */
    std::vector<std::shared_ptr<PWListRow>> getRowsWithData(const PWListRow::Cell& data, uint8_t column) const;
    /** Visible index; -1 for nullptr, an absent or a hidden row. */
    int32_t getIndexOfRow(const PWListRow* row) const;
    /** Raw index of the row under a point in the parent's coordinates; -1 for none. */
    int32_t getIndexOfRowAtPoint(platform::CGPoint point);
    std::shared_ptr<PWListRow> getRowAtPoint(platform::CGPoint point);
    /** Rectangle of visible row `index` in the parent's coordinates, x 0. */
    platform::CGRect getRectOfRowIndex(uint32_t index);
    /** The zero rectangle for a row without a visible index. */
    platform::CGRect getRectOfRow(const PWListRow* row);
    void setAllRowsDisabled(bool disabled);
    void setAllRowsSelected(bool selected);
    void setAllFoldersOpen(bool open);
    /** No folder row is closed. */
    bool isAllFoldersOpened() const;
    /** Scrolls the visible row into the window over 0.2 s unless it is in view. */
    void scrollToRow(uint32_t index);
    /** Stable; ties broken by the default sorting column. */
    void sortAfterColumn(uint16_t column, bool ascending);
    /** -1, 0 or 1. */
    int compareRow(const PWListRow& a, const PWListRow& b, uint8_t column, bool ascending) const;

    // Columns

    void addColumn(std::shared_ptr<PWListColumn> column);
    uint8_t getColumnCount() const;
    std::shared_ptr<PWListColumn> getColumnAtIndex(uint8_t index) const;
    void setColumn(uint8_t column, float width);
    void setColumn(uint8_t column, float shift, platform::CGSize folderIconSize);
    void deleteAllColumns();

    // Appearance and geometry

    void setRowBgVisible(bool visible, std::shared_ptr<PWTexture> texture, std::optional<PWColor> color);
    void setRowBgAltVisible(bool visible, std::shared_ptr<PWTexture> texture, std::optional<PWColor> color);
    void setSelectedRowBgVisible(bool visible, std::shared_ptr<PWTexture> texture, std::optional<PWColor> color);
    void setDisabledRowBgVisible(bool visible, std::shared_ptr<PWTexture> texture, std::optional<PWColor> color);
    void setRowDividerVisible(bool visible, std::shared_ptr<PWTexture> texture, std::optional<PWColor> color);
    void setFoldersEnabled(bool enabled, float indent);
    /** 255 means no folder icon column. */
    void setFolderIconColumn(uint8_t column, std::shared_ptr<PWTexture> closedIcon,
                             std::shared_ptr<PWTexture> openIcon);
    /** When it differs: stored, any fling stopped, scroll range recomputed. */
    void setClampingRect(const platform::CGRect& rect);
    /** Scroll range (frame x, 0) to (frame x, rows' height beyond the window). */
    void autoSetScrollMinMaxPos();
    /** The frame, then the visible-row range. */
    void updateFrame() override;
    /** Render thread. Draws the rows between the first and last visible one. */
    void drawTexture() override;

    // Plain accessors

    float rowHeight() const { return rowHeight_; }
    void setRowHeight(float height) { rowHeight_ = height; }
    uint16_t defaultSortingColumn() const { return defaultSortingColumn_; }
    void setDefaultSortingColumn(uint16_t column) { defaultSortingColumn_ = column; }
    float fontShiftY() const { return fontShiftY_; }
    void setFontShiftY(float shift) { fontShiftY_ = shift; }
    float rowDividerHeight() const { return rowDividerHeight_; }
    void setRowDividerHeight(float height) { rowDividerHeight_ = height; }
    bool drawDisabledRowOnTop() const { return drawDisabledRowOnTop_; }
    void setDrawDisabledRowOnTop(bool onTop) { drawDisabledRowOnTop_ = onTop; }
    bool hasFolders() const { return hasFolders_; }
    uint8_t folderNameColumnIndex() const { return folderNameColumnIndex_; }
    void setFolderNameColumnIndex(uint8_t column) { folderNameColumnIndex_ = column; }
    bool clampingEnabled() const { return clampingEnabled_; }
    void setClampingEnabled(bool enabled) { clampingEnabled_ = enabled; }
    const platform::CGRect& clampingRect() const { return clampingRect_; }
    void setLabelCharSpacing(float spacing) { labelCharSpacing_ = spacing; }
    uint32_t firstVisibleRow() const { return firstVisibleRow_; }
    /** Below firstVisibleRow() when no row lies in the window. */
    int64_t lastVisibleRow() const { return lastVisibleRow_; }
    /** Rows drawn by the last frame (their backgrounds and columns). */
    uint32_t drawnRowCount() const { return drawnRowCount_; }

private:
    /** Calls visit(raw, row, visible) for each row not hidden, until it answers false.
        Caller holds rowsLock_. */
    void forEachShownRow(const std::function<bool(uint32_t, const PWListRow&, uint32_t)>& visit) const;
    const Background* backgroundForRow(const PWListRow& row, uint32_t visible) const;
    void drawBackground(const Background& background, const platform::CGRect& rect);
    void drawRow(const PWListRow& row, uint32_t visible);
    void drawIcon(const PWListColumn& column, const PWListRow& row, size_t index);
    /** `offset`: how far drawRow moved the model view into the column. */
    void drawText(PWListColumn& column, const PWListRow& row, size_t index, uint32_t visible, float offset);
    const PWColor& columnColor(const PWListColumn& column, const PWListRow& row) const;
    void changed();

    float rowHeight_ = 0;
    mutable std::recursive_mutex rowsLock_;
    std::vector<std::shared_ptr<PWListRow>> rows_; // guarded by rowsLock_
    mutable std::recursive_mutex columnsLock_;
    std::vector<std::shared_ptr<PWListColumn>> columns_; // guarded by columnsLock_
    uint16_t defaultSortingColumn_ = 0;
    float fontShiftY_ = 0;
    Background rowBg_, rowBgAlt_, rowBgSel_, rowBgDisabled_, rowDivider_;
    bool drawDisabledRowOnTop_ = false;
    float rowDividerHeight_ = 0;
    bool hasFolders_ = false;
    float folderIndent_ = 1.0f;
    int8_t folderIconColumnIndex_ = -1;
    uint8_t folderNameColumnIndex_ = 0;
    std::shared_ptr<PWTexture> folderIconOpen_;
    std::shared_ptr<PWTexture> folderIconClosed_;
    bool clampingEnabled_ = false;
    platform::CGRect clampingRect_;
    uint32_t firstVisibleRow_ = 0;
    int64_t lastVisibleRow_ = 0;
    float labelCharSpacing_ = 0;
    uint32_t drawnRowCount_ = 0; // render thread
    platform::CGRect rowBgRect_, dividerRect_; // render thread, for the frame in progress
};

} // namespace tonaro
