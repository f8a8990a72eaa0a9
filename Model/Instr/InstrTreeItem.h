#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tonaro {

/** One node of the instrument browser's tree: an instrument, a preset or a folder of them.
    The children list is guarded by the item's own lock; the other fields are plain. */
class InstrTreeItem final {
public:
    using Comparator = std::function<bool(const InstrTreeItem&, const InstrTreeItem&)>;

    InstrTreeItem() = default;
    InstrTreeItem(const InstrTreeItem&) = delete;
    InstrTreeItem& operator=(const InstrTreeItem&) = delete;

    /** A new item appended to the children of `parent` (none: a root). */
    static std::shared_ptr<InstrTreeItem> itemWithParent(const std::shared_ptr<InstrTreeItem>& parent);

    // Children
    /** Appends and marks this item a folder; nothing for nullptr. */
    void addChild(const std::shared_ptr<InstrTreeItem>& child);
    void deleteChildren();
    /** -1 when the item is not a child. */
    int32_t getIndexOfChild(const InstrTreeItem* child) const;
    /** nullptr when the index is not below the count. */
    std::shared_ptr<InstrTreeItem> getChildAtIndex(uint32_t index) const;
    uint32_t childCount() const;
    /** A copy of the list. */
    std::vector<std::shared_ptr<InstrTreeItem>> children() const;
    /** Literal, case-sensitive order of the names. */
    void sortChildrenByName();
    /** Nothing for an empty comparator. */
    void sortChildrenUsingComparator(const Comparator& less);

    // Searches; a recursive search descends into folders of the type and never answers one.
    std::shared_ptr<InstrTreeItem> getChildWithType(int32_t type, uint32_t identifier, bool folderAllowed,
                                                    bool recursive) const;
    /** Matches when both paths are absent or equal. */
    std::shared_ptr<InstrTreeItem> getChildWithType(int32_t type, const std::optional<std::string>& path,
                                                    bool folderAllowed, bool recursive) const;

    // Fields
    InstrTreeItem* parent() const { return parent_; }
    bool isFolder() const { return isFolder_; }
    void setIsFolder(bool v) { isFolder_ = v; }
    /** 0 sample instruments and the sampler, 2 synth, 3 inter-app, 4 Audio Units. */
    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }
    /** Name of the icon texture. */
    const std::string& icon() const { return icon_; }
    void setIcon(const std::string& icon) { icon_ = icon; }
    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    /** The instrument or preset file, the listed folder, or a unit's factory preset name. */
    const std::optional<std::string>& path() const { return path_; }
    void setPath(std::optional<std::string> path) { path_ = std::move(path); }
    /** Instrument id, node id or blueprint id, by branch. */
    uint32_t identifier() const { return identifier_; }
    void setIdentifier(uint32_t id) { identifier_ = id; }
    bool iconSorting() const { return iconSorting_; }
    void setIconSorting(bool v) { iconSorting_ = v; }

private:
    using Match = std::function<bool(const InstrTreeItem&)>;
    std::shared_ptr<InstrTreeItem> findChild(int32_t type, const Match& matches, bool folderAllowed,
                                             bool recursive) const;

    InstrTreeItem* parent_ = nullptr; // not owned
    std::vector<std::shared_ptr<InstrTreeItem>> children_; // guarded by childrenLock_
    mutable std::mutex childrenLock_;
    bool isFolder_ = false;
    int32_t type_ = 0;
    std::string icon_;
    std::string name_;
    std::optional<std::string> path_;
    uint32_t identifier_ = 0;
    bool iconSorting_ = false;
};

} // namespace tonaro
