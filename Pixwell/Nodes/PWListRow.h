#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace tonaro {

class PWTexture;

/** One row of a PWList: per column a text or an icon, per column a sort value, the
    caller's id, selection and disabled flags, and its place in a folder tree. */
class PWListRow final {
public:
    /** A column entry: nothing, a text (text columns) or an icon (icon columns). */
    using Cell = std::variant<std::monostate, std::string, std::shared_ptr<PWTexture>>;
    /** The caller's identifier: none, a number or a string. */
    using Id = std::variant<std::monostate, int64_t, std::string>;
    /** A sort value meaning "none". */
    static constexpr int32_t kNoSortValue = std::numeric_limits<int32_t>::max();

    PWListRow() = default;

    const std::vector<Cell>& data() const { return data_; }
    void setData(std::vector<Cell> data) { data_ = std::move(data); }
    const std::vector<int32_t>& sortData() const { return sortData_; }
    void setSortData(std::vector<int32_t> values) { sortData_ = std::move(values); }
    /** Under the row's own lock. */
    Id rowId() const;
    void setRowId(Id id);
    bool disabled() const { return disabled_; }
    void setDisabled(bool disabled) { disabled_ = disabled; }
    bool selected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }
    /** Icons of this row are drawn in opaque white instead of the column colour. */
    bool ignoreIconColor() const { return ignoreIconColor_; }
    void setIgnoreIconColor(bool ignore) { ignoreIconColor_ = ignore; }
    bool folder() const { return folder_; }
    void setFolder(bool folder) { folder_ = folder; }
    bool folderOpened() const { return folderOpened_.load(); }
    /** A change asks for a frame. */
    void setFolderOpened(bool opened);
    uint8_t folderLevel() const { return folderLevel_; }
    void setFolderLevel(uint8_t level) { folderLevel_ = level; }
    const std::shared_ptr<PWListRow>& parentFolder() const { return parentFolder_; }
    void setParentFolder(std::shared_ptr<PWListRow> folder) { parentFolder_ = std::move(folder); }
    /** Multiplies the alpha of the row's contents (not its background); 0..1. */
    float alpha() const { return alpha_; }
    void setAlpha(float alpha);
    /** The row itself without a parent folder, else its outermost ancestor. */
    const PWListRow* getTopLevelFolder() const;

private:
    std::vector<Cell> data_;
    std::vector<int32_t> sortData_;
    mutable std::mutex idLock_;
    Id rowId_; // guarded by idLock_
    // Marks the media browser's listing queue reads while the main thread sets them.
    std::atomic<bool> disabled_{false};
    std::atomic<bool> selected_{false};
    bool ignoreIconColor_ = false;
    bool folder_ = false;
    std::atomic<bool> folderOpened_{false}; // set on the main thread, read by the drawing
    uint8_t folderLevel_ = 0;
    std::shared_ptr<PWListRow> parentFolder_;
    float alpha_ = 1.0f;
};

} // namespace tonaro
