/*
 * Keeps a scrolling table of rows and columns and draws it downward from the frame's top edge,
 * with optional folders that hide their rows when closed. Rows and columns each have a recursive
 * lock, and code that needs both takes the rows lock first. forEachShownRow decides which rows
 * closed folders hide, and lookups, counts and drawing go through it so that their visible indices
 * agree. updateFrame turns the frame and the clamping rect into a range of such indices, and
 * drawTexture draws just that range. Raw indices into the row vector and visible indices differ
 * once a folder is closed, so check which kind a method takes or returns.
 */
#include "Pixwell/Nodes/PWList.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <typeinfo>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWPixelRound.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"

namespace tonaro {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr float kScrollSeconds = 0.2f;
// setFolderIconColumn turns this value into -1, which equals no column index in drawIcon, so
// folder rows then show the icon from their own cell.
constexpr uint8_t kNoFolderIconColumn = 255;

// Answers nullptr both when the row has fewer cells than the column needs and when the cell holds
// something other than text. The pointer leads into the row's own cell, so it is good only while
// that cell stays unchanged.
const std::string* textOf(const PWListRow& row, size_t column) {
    if (column >= row.data().size()) return nullptr;
    return std::get_if<std::string>(&row.data()[column]);
}

/** A texture of exactly the class PWTexture in the row's entry; nullptr otherwise. */
PWTexture* iconOf(const PWListRow& row, size_t column) {
    if (column >= row.data().size()) return nullptr;
    const auto* texture = std::get_if<std::shared_ptr<PWTexture>>(&row.data()[column]);
    // The null test has to come first because typeid is applied to the dereferenced texture.
    if (!texture || !*texture || typeid(**texture) != typeid(PWTexture)) return nullptr;
    return texture->get();
}

/** Case-insensitive order of two texts: -1, 0 or 1. */
int compareTextCaseInsensitive(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The cast matters because tolower is undefined for negative values other than EOF, which
        // a signed char gives for bytes above 127.
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // With an equal common part the shorter text goes first, so "Ab" sorts before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

/** Text comparison of two optional entries; descending reverses non-equal results. */
int compareTexts(const std::string* a, const std::string* b, bool ascending) {
    // A missing text ties with everything, in both directions, which lets sortAfterColumn go on to
    // its fallback column.
    if (!a || !b) return 0;
    const int r = compareTextCaseInsensitive(*a, *b);
    if (ascending || r == 0) return r;
    return r == -1 ? 1 : -1;
}

// A row without an entry for the column gives the same marker as one whose entry is unset, so
// callers need to test for one case only.
int32_t sortValue(const PWListRow& row, size_t column) {
    return column < row.sortData().size() ? row.sortData()[column] : PWListRow::kNoSortValue;
}

} // namespace

PWList::PWList(PWTextureManager* textureManager) : PWNode(textureManager) {
    setAlignment(0);
}

PWList::~PWList() = default;

void PWList::changed() {
    setFrameChanged(true);
}

// Rows

void PWList::addRow(std::shared_ptr<PWListRow> row) {
    if (!row) return;
    {
        Lock guard(rowsLock_);
        rows_.push_back(std::move(row));
    }
    // The flag is set after the row is in place, so a frame update that follows it already counts
    // the new row.
    changed();
}

void PWList::insertRow(std::shared_ptr<PWListRow> row, uint32_t index) {
    if (!row) return;
    {
        Lock guard(rowsLock_);
        // An index past the end appends: index 10 in a list of 3 rows inserts at position 3.
        rows_.insert(rows_.begin() + std::min<size_t>(index, rows_.size()), std::move(row));
    }
    changed();
}

void PWList::replaceRowIndex(uint32_t index, std::shared_ptr<PWListRow> row) {
    Lock guard(rowsLock_);
    // Null rows are refused here as in addRow and insertRow. The loops over rows_ rely on this,
    // since they dereference each entry without a test.
    if (!row || index >= rows_.size()) return;
    rows_[index] = std::move(row);
    changed();
}

void PWList::deleteRow(const PWListRow* row) {
    {
        Lock guard(rowsLock_);
        // Rows are matched by address, so a row that was added twice loses both entries, and a
        // null or unknown pointer removes nothing.
        std::erase_if(rows_, [row](const auto& r) { return r.get() == row; });
    }
    changed();
    requestRendering();
}

void PWList::deleteRowAtIndex(uint32_t index) {
    {
        Lock guard(rowsLock_);
        // A bad index leaves before the frame is flagged or rendering is requested.
        if (index >= rows_.size()) return;
        rows_.erase(rows_.begin() + index);
    }
    changed();
    requestRendering();
}

void PWList::deleteAllRows() {
    {
        Lock guard(rowsLock_);
        rows_.clear();
    }
    changed();
    requestRendering();
}

uint32_t PWList::getRowCount() const {
    Lock guard(rowsLock_);
    return uint32_t(rows_.size());
}

// The caller must hold rowsLock_. The visitor gets the raw index, the row and the visible index,
// and returns false to stop. With a closed folder F, its child and a plain row in that order, the
// visits are F as raw 0, visible 0 and the plain row as raw 2, visible 1. The children must follow
// their folder in rows_ for this to work.
void PWList::forEachShownRow(const std::function<bool(uint32_t, const PWListRow&, uint32_t)>& visit) const {
    const PWListRow* closed = nullptr;
    uint32_t visible = 0;
    for (uint32_t raw = 0; raw < rows_.size(); ++raw) {
        const PWListRow& row = *rows_[raw];
        if (hasFolders_) {
            const PWListRow* parent = row.parentFolder().get();
            // A row is hidden if its parent or grandparent is the closed folder. Skipped rows
            // never reach the assignment below, so a subfolder inside a closed folder cannot
            // replace it as the one being tracked.
            if (closed && parent && (parent == closed || parent->parentFolder().get() == closed)) continue;
            if (row.folder()) closed = row.folderOpened() ? nullptr : &row;
        }
        if (!visit(raw, row, visible++)) return;
    }
}

uint32_t PWList::getVisibleRowCount() const {
    Lock guard(rowsLock_);
    uint32_t count = 0;
    // The comma expression counts the row and then yields true, so the walk runs to the end.
    forEachShownRow([&](uint32_t, const PWListRow&, uint32_t) { return ++count, true; });
    return count;
}

std::shared_ptr<PWListRow> PWList::getRowAtIndex(uint32_t index) const {
    Lock guard(rowsLock_);
    return index < rows_.size() ? rows_[index] : nullptr;
}

// Looks at the raw rows, so a selected row inside a closed folder is found here, whereas
// getSelectedVisibleRowIndex gives -1 for it.
std::shared_ptr<PWListRow> PWList::getSelectedRow() const {
    Lock guard(rowsLock_);
    for (const auto& row : rows_)
        if (row->selected()) return row;
    return nullptr;
}

int32_t PWList::getSelectedRowIndex() const {
    Lock guard(rowsLock_);
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i]->selected()) return int32_t(i);
    return -1;
}

int32_t PWList::getSelectedVisibleRowIndex() const {
    Lock guard(rowsLock_);
    int32_t found = -1;
    forEachShownRow([&](uint32_t, const PWListRow& row, uint32_t visible) {
        if (row.selected()) found = int32_t(visible);
        // Ends the walk at the first hit, because found is no longer negative.
        return found < 0;
    });
    return found;
}

int32_t PWList::getDisabledVisibleRowIndex() const {
    Lock guard(rowsLock_);
    int32_t found = -1;
    forEachShownRow([&](uint32_t, const PWListRow& row, uint32_t visible) {
        if (row.disabled()) found = int32_t(visible);
        return found < 0;
    });
    return found;
}

std::vector<std::shared_ptr<PWListRow>> PWList::getDisabledRows() const {
    Lock guard(rowsLock_);
    std::vector<std::shared_ptr<PWListRow>> disabled;
    for (const auto& row : rows_)
        if (row->disabled()) disabled.push_back(row);
    return disabled;
}

std::shared_ptr<PWListRow> PWList::getRowWithId(const PWListRow::Id& id) const {
    return getRowWithId(id, nullptr);
}

std::shared_ptr<PWListRow> PWList::getRowWithId(const PWListRow::Id& id, const PWListRow* folder) const {
    Lock guard(rowsLock_);
    std::shared_ptr<PWListRow> found;
    for (const auto& row : rows_) {
        // Only direct children of the given folder pass; rows in its subfolders do not.
        if (folder && row->parentFolder().get() != folder) continue;
        // The loop runs on after a match, so among rows with equal ids the last one is returned.
        if (row->rowId() == id) found = row;
    }
    return found;
}

std::vector<std::shared_ptr<PWListRow>> PWList::getRowsWithData(const PWListRow::Cell& data, uint8_t column) const {
    std::vector<std::shared_ptr<PWListRow>> found;
    // An empty cell value matches nothing, even where rows have empty cells in that column.
    if (std::holds_alternative<std::monostate>(data)) return found;
    Lock guard(rowsLock_);
    for (const auto& row : rows_)
        if (column < row->data().size() && row->data()[column] == data) found.push_back(row);
    return found;
}

// Returns a visible index, fit for getRectOfRowIndex but not for getRowAtIndex once folders are
// closed. A row hidden by a folder gives -1.
int32_t PWList::getIndexOfRow(const PWListRow* target) const {
    if (!target) return -1;
    Lock guard(rowsLock_);
    int32_t found = -1;
    forEachShownRow([&](uint32_t, const PWListRow& row, uint32_t visible) {
        if (&row == target) found = int32_t(visible);
        return found < 0;
    });
    return found;
}

// Returns a raw index, which getRowAtPoint passes straight to getRowAtIndex. The y axis points up,
// so the distance is taken from the top edge: with the top at 300, rows 20 high and a point at y
// 255, it is 45, which falls in visible row 2. If the first row is a closed folder with one child,
// that is raw row 3.
int32_t PWList::getIndexOfRowAtPoint(platform::CGPoint point) {
    const platform::CGRect f = frame();
    const float dx = float(point.x - f.origin.x);
    const float dy = float(f.origin.y + f.size.height - point.y);
    if (dx < 0 || dy < 0 || dx > float(size().width) || rowHeight_ <= 0) return -1;
    const double wanted = std::floor(dy / rowHeight_);
    Lock guard(rowsLock_);
    // The comparison is made in double before narrowing, so a far-off point cannot overflow the
    // integer. With folders the raw count is just an upper bound, and a point below the last shown
    // row leaves raw at -1.
    if (wanted >= double(rows_.size())) return -1;
    if (!hasFolders_) return int32_t(wanted);
    int32_t raw = -1;
    forEachShownRow([&](uint32_t index, const PWListRow&, uint32_t visible) {
        if (visible == uint32_t(wanted)) raw = int32_t(index);
        return raw < 0;
    });
    return raw;
}

std::shared_ptr<PWListRow> PWList::getRowAtPoint(platform::CGPoint point) {
    const int32_t index = getIndexOfRowAtPoint(point);
    return index < 0 ? nullptr : getRowAtIndex(uint32_t(index));
}

// Takes a visible index and does not check it. The origin is the row's lower edge, hence the index
// plus one: in a frame from y 0 to 100 with rows 20 high, row 1 starts at y 60.
platform::CGRect PWList::getRectOfRowIndex(uint32_t index) {
    const platform::CGRect f = frame();
    return {{0, f.origin.y + f.size.height - double(rowHeight_) * (index + 1.0)}, {size().width, rowHeight_}};
}

platform::CGRect PWList::getRectOfRow(const PWListRow* row) {
    const int32_t index = getIndexOfRow(row);
    return index < 0 ? platform::CGRect{} : getRectOfRowIndex(uint32_t(index));
}

void PWList::setAllRowsDisabled(bool disabled) {
    {
        Lock guard(rowsLock_);
        for (const auto& row : rows_)
            row->setDisabled(disabled);
    }
    changed();
    requestRendering();
}

void PWList::setAllRowsSelected(bool selected) {
    {
        Lock guard(rowsLock_);
        for (const auto& row : rows_)
            row->setSelected(selected);
    }
    changed();
    requestRendering();
}

void PWList::setAllFoldersOpen(bool open) {
    {
        Lock guard(rowsLock_);
        for (const auto& row : rows_)
            if (row->folder()) row->setFolderOpened(open);
    }
    changed();
    requestRendering();
}

// Also true for a list that has no folders at all.
bool PWList::isAllFoldersOpened() const {
    Lock guard(rowsLock_);
    return std::none_of(rows_.begin(), rows_.end(), [](const auto& r) { return r->folder() && !r->folderOpened(); });
}

void PWList::scrollToRow(uint32_t index) {
    const platform::CGRect f = frame();
    const float height = float(size().height);
    const float bottom = float(f.origin.y) + height - rowHeight_ * float(index + 1);
    // A row that already lies wholly within the list's height causes no scrolling.
    if (bottom >= 0 && bottom + rowHeight_ <= height) return;
    // Leftover motion is stopped first so that it does not act on top of the scroll started below.
    setVelocity({0, 0});
    setAcceleration({0, 0});
    // Puts the row's lower edge at mid-height where the range allows: row 9 at height 20 in a list
    // 100 high gives 200 - 50 = 150. The upper bound is raised to at least the minimum because
    // std::clamp is undefined when its bounds are reversed.
    const double y = std::clamp(scrollMinPos().y + double(rowHeight_) * (index + 1) - 0.5 * height,
                                scrollMinPos().y, std::max(scrollMinPos().y, scrollMaxPos().y));
    scrollToPos({position().x, y}, kScrollSeconds);
}

// Sorting

void PWList::sortAfterColumn(uint16_t column16, bool ascending) {
    const uint8_t column = uint8_t(column16);
    const uint8_t fallback = uint8_t(defaultSortingColumn_);
    {
        // Rows before columns, the same order as in drawTexture; taking them the other way round
        // could deadlock with the drawing. compareRow locks the columns again, which the recursive
        // mutex permits.
        Lock rows(rowsLock_);
        Lock columns(columnsLock_);
        if (column >= columns_.size()) return;
        // Stability carries meaning here: a folder and its own child compare as equal, so the
        // folder stays ahead of its children only because ties keep their order.
        std::stable_sort(rows_.begin(), rows_.end(), [&](const auto& a, const auto& b) {
            int result = compareRow(*a, *b, column, ascending);
            // The default column breaks ties, unless it is the column just compared.
            if (result == 0 && column != fallback) result = compareRow(*a, *b, fallback, ascending);
            return result < 0;
        });
    }
    setFrameChanged(true);
}

// Negative means rowA goes first. Rows in folders are first replaced by ancestors that can be
// compared, then folders are ordered by name, and plain rows by sort value or cell content.
int PWList::compareRow(const PWListRow& rowA, const PWListRow& rowB, uint8_t c, bool asc) const {
    Lock columns(columnsLock_);
    if (c >= columns_.size()) return 0;
    if (c >= rowA.data().size() || c >= rowB.data().size()) return 0;
    // The result for a smaller first value: -1 when ascending, 1 when descending.
    const int ordered = asc ? -1 : 1, reversed = -ordered;
    const uint8_t d = uint8_t(defaultSortingColumn_);
    // Null when the default column is the one being compared or does not exist, so D also tells
    // whether there is a second column to turn to.
    const PWListColumn* D = d != c && d < columns_.size() ? columns_[d].get() : nullptr;

    // A row sorts with the folder that contains it: compare the ancestors at a common level.
    const PWListRow* a = &rowA;
    const PWListRow* b = &rowB;
    // Lifts the deeper row until both are on one level. A child compared with its own folder ends
    // as that folder on both sides, which gives a tie.
    while (a->folderLevel() != b->folderLevel()) {
        const PWListRow*& deeper = a->folderLevel() > b->folderLevel() ? a : b;
        if (!deeper->parentFolder()) break;
        deeper = deeper->parentFolder().get();
    }
    // Climbs on both sides until the two share a parent. Rows from folders F and G thus compare as
    // F against G, which keeps the contents of each folder together.
    while (a->parentFolder() != b->parentFolder() && a->folderLevel() > 0 && b->folderLevel() > 0 &&
           a->parentFolder() && b->parentFolder()) {
        a = a->parentFolder().get();
        b = b->parentFolder().get();
    }

    // Two folders are ordered by the folder name column whatever column was asked for. Sort values
    // go before the text there, but only if both folders have one.
    if (a->folder() && b->folder()) {
        const uint8_t n = folderNameColumnIndex_;
        if (n >= a->data().size() || n >= b->data().size()) return 0;
        const int32_t x = sortValue(*a, n), y = sortValue(*b, n);
        if (x != PWListRow::kNoSortValue && y != PWListRow::kNoSortValue)
            return x < y ? ordered : (x > y ? reversed : 0);
        return compareTexts(textOf(*a, n), textOf(*b, n), asc);
    }
    // A folder against a plain row ignores the direction. On equal sort values the folder goes
    // first, and the next line gives the mirrored answer, so swapping the arguments stays
    // consistent.
    if (a->folder()) return sortValue(*a, c) > sortValue(*b, c) ? 1 : -1;
    if (b->folder()) return sortValue(*a, c) < sortValue(*b, c) ? -1 : 1;

    const PWListColumn* inUse = columns_[c].get();
    size_t used = c;
    int32_t x = PWListRow::kNoSortValue, y = PWListRow::kNoSortValue;
    if (a->sortData().size() > c && b->sortData().size() > c) {
        x = a->sortData()[c];
        y = b->sortData()[c];
        if (x != PWListRow::kNoSortValue && y != PWListRow::kNoSortValue) {
            // Values 3 and 7 give -1 ascending and 1 descending. A tie moves on to the default
            // column if there is one.
            if (x != y) return x < y ? ordered : reversed;
            if (!D) return 0;
            // Both variables change together, so that the type tested in the switch and the text
            // cells read there belong to the same column.
            inUse = D;
            used = d;
        }
    }
    const bool xValid = x != PWListRow::kNoSortValue, yValid = y != PWListRow::kNoSortValue;
    switch (inUse->type()) {
    case PWListColumn::kText:
        return compareTexts(textOf(*a, used), textOf(*b, used), asc);
    case PWListColumn::kIcon: {
        if (xValid || yValid) return xValid ? -1 : 1;
        // Icons have no natural order, so the default column's text is preferred and the texture
        // file names serve only when there is none.
        if (D && D->type() == PWListColumn::kText) return compareTexts(textOf(*a, d), textOf(*b, d), asc);
        const PWTexture* ia = iconOf(*a, c);
        const PWTexture* ib = iconOf(*b, c);
        if (!ia || !ib) return 0;
        // The directory is dropped, so "icons/b.png" sorts as "b.png".
        const std::string na = std::filesystem::path(ia->filepath()).filename().string();
        const std::string nb = std::filesystem::path(ib->filepath()).filename().string();
        return compareTexts(&na, &nb, asc);
    }
    default:
        return 0;
    }
}

// Columns

void PWList::addColumn(std::shared_ptr<PWListColumn> column) {
    if (!column) return;
    {
        Lock guard(columnsLock_);
        columns_.push_back(std::move(column));
    }
    changed();
}

uint8_t PWList::getColumnCount() const {
    Lock guard(columnsLock_);
    return uint8_t(columns_.size());
}

std::shared_ptr<PWListColumn> PWList::getColumnAtIndex(uint8_t index) const {
    Lock guard(columnsLock_);
    return index < columns_.size() ? columns_[index] : nullptr;
}

void PWList::setColumn(uint8_t column, float width) {
    // The shared pointer keeps the column alive after its lock is released, even if the columns
    // are cleared meanwhile. An index out of range gives null and changes no column.
    if (auto c = getColumnAtIndex(column)) c->setWidth(width);
    changed();
}

void PWList::setColumn(uint8_t column, float shift, platform::CGSize folderIconSize) {
    if (auto c = getColumnAtIndex(column)) {
        c->setFolderContentShiftX(shift);
        c->setFolderIconSize(folderIconSize);
    }
    changed();
}

void PWList::deleteAllColumns() {
    Lock guard(columnsLock_);
    columns_.clear();
}

// Appearance and geometry

void PWList::setRowBgVisible(bool visible, std::shared_ptr<PWTexture> texture, std::optional<PWColor> color) {
    rowBg_ = {visible, std::move(texture), color};
}
void PWList::setRowBgAltVisible(bool visible, std::shared_ptr<PWTexture> texture, std::optional<PWColor> color) {
    rowBgAlt_ = {visible, std::move(texture), color};
}
void PWList::setSelectedRowBgVisible(bool visible, std::shared_ptr<PWTexture> texture,
                                     std::optional<PWColor> color) {
    rowBgSel_ = {visible, std::move(texture), color};
}
void PWList::setDisabledRowBgVisible(bool visible, std::shared_ptr<PWTexture> texture,
                                     std::optional<PWColor> color) {
    rowBgDisabled_ = {visible, std::move(texture), color};
}
void PWList::setRowDividerVisible(bool visible, std::shared_ptr<PWTexture> texture, std::optional<PWColor> color) {
    rowDivider_ = {visible, std::move(texture), color};
}

void PWList::setFoldersEnabled(bool enabled, float indent) {
    hasFolders_ = enabled;
    folderIndent_ = indent;
}

void PWList::setFolderIconColumn(uint8_t column, std::shared_ptr<PWTexture> closedIcon,
                                 std::shared_ptr<PWTexture> openIcon) {
    // Stored signed so that -1 can stand for no column.
    folderIconColumnIndex_ = column == kNoFolderIconColumn ? int8_t(-1) : int8_t(column);
    folderIconClosed_ = std::move(closedIcon);
    folderIconOpen_ = std::move(openIcon);
}

void PWList::setClampingRect(const platform::CGRect& rect) {
    // Setting the same rect again returns early, so repeated calls do not halt a scroll in
    // progress.
    if (rect == clampingRect_) return;
    clampingRect_ = rect;
    setVelocity({0, 0});
    setAcceleration({0, 0});
    autoSetScrollMinMaxPos();
}

// The range is the height of the shown rows that does not fit: 30 rows of 20 in a list 400 high
// give 200, and a list that fits gives 0. Opening or closing folders alters the shown count, so
// the range has to be computed again after it.
void PWList::autoSetScrollMinMaxPos() {
    const platform::CGRect f = frame();
    // Read before the new maximum is stored, as the comparison at the end needs the old one.
    const double previous = scrollMaxPos().y;
    setScrollMinPos({f.origin.x, 0});
    const double maxY = std::max(double(rowHeight_) * getVisibleRowCount() - size().height, 0.0);
    setScrollMaxPos({f.origin.x, maxY});
    if (maxY != previous) setFrameChanged(true);
}

void PWList::updateFrame() {
    PWNode::updateFrame();
    const platform::CGRect& f = storedFrame();
    // Signed, so that an empty list gives a last row of -1. This is the raw count, an upper bound
    // on the visible indices; drawing stops by itself when the shown rows run out.
    const int64_t n = getRowCount();
    if (!clampingEnabled_) {
        firstVisibleRow_ = 0;
        lastVisibleRow_ = n - 1;
        return;
    }
    // Row i spans from top minus i row heights down to one row height less. With top 100, rows of
    // 20 and a window from 0 to 60, the estimates are first 2 and last 5; row 5 only touches the
    // window's bottom edge, so the last loop steps back and rows 2 to 4 remain.
    const double top = f.origin.y + f.size.height;
    const double windowTop = clampingRect_.origin.y + clampingRect_.size.height;
    const double windowBottom = clampingRect_.origin.y;
    // Rows are evenly spaced, so the first and last rows in the window follow directly.
    int64_t first = rowHeight_ > 0 ? int64_t(std::floor((top - windowTop) / rowHeight_)) : 0;
    // n itself is allowed, meaning that no row reaches into the window.
    first = std::clamp<int64_t>(first, 0, n);
    // The loops here and below correct the estimate where rounding or the edge rule puts it a row
    // off. Their bounds also end them when the row height is zero.
    while (first > 0 && top - double(rowHeight_) * double(first) < windowTop)
        --first;
    while (first < n && !(top - double(rowHeight_) * double(first + 1) < windowTop))
        ++first;
    int64_t last = rowHeight_ > 0 ? int64_t(std::ceil((top - windowBottom) / rowHeight_)) : n - 1;
    last = std::clamp<int64_t>(last, -1, n - 1);
    while (last < n - 1 && top - double(rowHeight_) * double(last + 1) > windowBottom)
        ++last;
    while (last >= 0 && !(top - double(rowHeight_) * double(last) > windowBottom))
        --last;
    firstVisibleRow_ = uint32_t(first);
    lastVisibleRow_ = last;
}

// Drawing

const PWList::Background* PWList::backgroundForRow(const PWListRow& row, uint32_t visible) const {
    if (row.selected() && row.disabled() && drawDisabledRowOnTop_ && rowBgDisabled_.visible) return &rowBgDisabled_;
    if (row.selected() && rowBgSel_.visible) return &rowBgSel_;
    if (row.disabled() && rowBgDisabled_.visible) return &rowBgDisabled_;
    // Uses the visible index, so the stripes stay regular when a folder closes; rows 0, 2 and 4
    // get the alternate one.
    if (!row.selected() && rowBg_.visible) return rowBgAlt_.visible && visible % 2 == 0 ? &rowBgAlt_ : &rowBg_;
    return nullptr;
}

void PWList::drawBackground(const Background& background, const platform::CGRect& rect) {
    PWTextureManager* manager = textureManager();
    // A background without its own colour passes null here. The divider is drawn through this
    // method as well.
    parentGlColor().glColorMultipliedWithColor(background.color ? &*background.color : nullptr);
    if (background.texture)
        manager->drawTexture(background.texture.get(), rect);
    else
        manager->drawBlankTextureWithDynamicVBOinRect(rect);
}

// For a row both selected and disabled, drawDisabledRowOnTop_ decides which colour wins, in step
// with the order in backgroundForRow.
const PWColor& PWList::columnColor(const PWListColumn& column, const PWListRow& row) const {
    if (row.disabled() && drawDisabledRowOnTop_) return column.colorDisabled();
    if (row.selected()) return column.colorSelected();
    if (row.disabled()) return column.colorDisabled();
    return column.color();
}

void PWList::drawIcon(const PWListColumn& column, const PWListRow& row, size_t index) {
    // Replaces the tint that drawRow has just set; it lasts only until drawRow sets the colour for
    // the next column.
    if (row.ignoreIconColor()) glColor4f(1, 1, 1, 1);
    const bool folderRow = hasFolders_ && row.folder();
    PWTexture* icon = nullptr;
    // In this one column a folder row shows its open or closed icon in place of its cell.
    if (folderRow && int(index) == folderIconColumnIndex_) {
        PWTexture* t = row.folderOpened() ? folderIconOpen_.get() : folderIconClosed_.get();
        icon = t && typeid(*t) == typeid(PWTexture) ? t : nullptr;
    } else {
        icon = iconOf(row, index);
    }
    if (!icon) return;
    const platform::CGSize size = folderRow ? column.folderIconSize() : column.iconSize();
    double w = size.width;
    const double h = size.height;
    // Keeps the texture's proportions at the set height: content of 64 by 32 drawn 16 high becomes
    // 32 wide. The height test prevents a division by zero, and the configured width then stays.
    if (!column.stretchIcons() && icon->contentSize().height > 0)
        w = h * icon->contentSize().width / icon->contentSize().height;
    double x = 0;
    if (column.alignment() != PWListColumn::kLeft) {
        // The free space is the whole shift for right alignment and half of it for centred: a 16
        // wide icon in a 40 wide column shifts by 24 or 12.
        x = column.width() - w;
        if (column.alignment() == PWListColumn::kCentre) x = pwRound(x / 2);
    }
    const double y = pwRound((rowHeight_ - h) * 0.5);
    textureManager()->drawTexture(icon, {{x, y}, {w, h}});
}

void PWList::drawText(PWListColumn& column, const PWListRow& row, size_t index, uint32_t visible,
                      float offset) {
    const std::string* text = textOf(row, index);
    // This return comes before the translation, so the matrix needs no undoing for an empty cell.
    if (!text || text->empty() || !column.font()) return;
    float c = column.contentX();
    if (hasFolders_ && row.folder()) c += column.folderContentShiftX();
    float dx = 0;
    // Right-aligned text ends at the content x of its column, its label as wide as that: neither
    // the column's width nor a folder level moves it out of the column.
    if (column.alignment() == PWListColumn::kRight)
        dx = column.contentX() - offset;
    else if (column.alignment() == PWListColumn::kCentre)
        dx = 0.5f * column.width() - c;
    const float dy = pwRound((rowHeight_ - column.font()->size()) * 0.5 + fontShiftY_);
    glTranslatef(dx, dy, 0);
    PWThread& thread = renderThread();
    // Saved here and put back after rendering, so that whatever the label calls do to the thread's
    // flag does not outlast this cell.
    const bool require = thread.requireRendering();
    // Labels are picked by visible index, which relies on drawTexture having sized the column's
    // labels beforehand.
    PWLabel* label = column.getLabelForRow(visible);
    // Set before the text because the layout happens in setText, which does nothing when the text
    // is unchanged.
    label->setTextAlignment(column.alignment());
    label->setText(*text);
    label->setCharSpacing(labelCharSpacing_);
    label->preRender();
    label->render();
    thread.setRequireRendering(require);
    glTranslatef(-dx, -dy, 0);
}

// Background and divider go first so that the cells lie on top. The matrix origin is the row's
// lower left corner, and the caller holds both locks.
void PWList::drawRow(const PWListRow& row, uint32_t visible) {
    if (const Background* background = backgroundForRow(row, visible)) drawBackground(*background, rowBgRect_);
    if (rowDivider_.visible) drawBackground(rowDivider_, dividerRect_);
    float x = 0;
    for (size_t i = 0; i < columns_.size(); ++i) {
        PWListColumn& column = *columns_[i];
        float o = column.contentX();
        // The indent applies to rows at any level, the content shift to folder rows only. A level
        // 1 plain row with indent 10 and content x 5 starts its second column at 45 if the first
        // is 30 wide.
        if (hasFolders_) o += (row.folder() ? column.folderContentShiftX() : 0) + folderIndent_ * row.folderLevel();
        glTranslatef(x + o, 0, 0);
        parentGlColor().glColorMultipliedWithColor(&columnColor(column, row), row.alpha());
        if (column.type() == PWListColumn::kIcon)
            drawIcon(column, row, i);
        else if (column.type() == PWListColumn::kText)
            drawText(column, row, i, visible, o);
        // Each translation is undone by its negative, so the value of x must not change between
        // the two calls.
        glTranslatef(-(x + o), 0, 0);
        x += column.width();
    }
}

void PWList::drawTexture() {
    if (getRowCount() == 0 || !textureManager()) return;
    parentGlColor().setCurrentGlColor();
    const platform::CGRect& f = storedFrame();
    const GLfloat fx = GLfloat(f.origin.x), top = pwRound(f.origin.y + f.size.height);
    glTranslatef(fx, top, 0);
    // Half the divider's height, rounded up, is left free below the row background: a divider 3
    // high gives 2.
    const float h = rowDivider_.visible ? std::ceil(rowDividerHeight_ * 0.5f) : 0;
    // Both rects are relative to a row's lower left corner, so one pair serves all rows of this
    // pass.
    rowBgRect_ = {{0, h}, {size().width, rowHeight_ - h}};
    dividerRect_ = {{0, h}, {size().width, rowDividerHeight_}};
    uint32_t drawn = 0;
    {
        // Both locks are held for the whole pass, so changes from other threads wait until the
        // last row is drawn.
        Lock rows(rowsLock_);
        Lock columns(columnsLock_);
        for (const auto& column : columns_)
            column->reallocLabelsForRows(uint32_t(rows_.size()));
        forEachShownRow([&](uint32_t, const PWListRow& row, uint32_t visible) {
            // Rows above the window are passed over but still counted, while the first row below
            // it ends the walk.
            if (visible < firstVisibleRow_) return true;
            if (int64_t(visible) > lastVisibleRow_) return false;
            // One more than the index, because a row is drawn upward from its lower edge.
            const GLfloat down = rowHeight_ * GLfloat(visible + 1);
            glTranslatef(0, -down, 0);
            drawRow(row, visible);
            glTranslatef(0, down, 0);
            ++drawn;
            return true;
        });
    }
    drawnRowCount_ = drawn;
    glTranslatef(-fx, -top, 0);
}

} // namespace tonaro
