/*
 * Builds and searches a tree in which a parent owns its children through shared pointers and a
 * child points back with a raw one. Each access to a child list locks the mutex of the item that
 * holds it. A recursive search keeps the parent's lock while it takes the child's, so locks are
 * taken from the root downwards. Lookups answer shared pointers, so an item a caller holds
 * survives its removal from the tree.
 */
#include "Model/Instr/InstrTreeItem.h"

#include <algorithm>

namespace tonaro {

std::shared_ptr<InstrTreeItem> InstrTreeItem::itemWithParent(const std::shared_ptr<InstrTreeItem>& parent) {
    auto item = std::make_shared<InstrTreeItem>();
    if (parent) {
        // A shared pointer here would form a cycle with children_ and keep both items alive
        // forever.
        item->parent_ = parent.get();
        parent->addChild(item);
    }
    return item;
}

void InstrTreeItem::addChild(const std::shared_ptr<InstrTreeItem>& child) {
    if (!child) return;
    std::lock_guard lock(childrenLock_);
    children_.push_back(child);
    isFolder_ = true;
}

// isFolder_ is left alone, so an emptied folder is still a folder.
void InstrTreeItem::deleteChildren() {
    std::lock_guard lock(childrenLock_);
    children_.clear();
}

int32_t InstrTreeItem::getIndexOfChild(const InstrTreeItem* child) const {
    std::lock_guard lock(childrenLock_);
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return int32_t(i);
    return -1;
}

std::shared_ptr<InstrTreeItem> InstrTreeItem::getChildAtIndex(uint32_t index) const {
    std::lock_guard lock(childrenLock_);
    return index < children_.size() ? children_[index] : nullptr;
}

uint32_t InstrTreeItem::childCount() const {
    std::lock_guard lock(childrenLock_);
    return uint32_t(children_.size());
}

std::vector<std::shared_ptr<InstrTreeItem>> InstrTreeItem::children() const {
    std::lock_guard lock(childrenLock_);
    return children_;
}

void InstrTreeItem::sortChildrenByName() {
    sortChildrenUsingComparator([](const InstrTreeItem& a, const InstrTreeItem& b) { return a.name() < b.name(); });
}

void InstrTreeItem::sortChildrenUsingComparator(const Comparator& less) {
    if (!less) return;
    std::lock_guard lock(childrenLock_);
    // The comparator runs under this item's non-recursive mutex, so it must not ask this item for
    // its children.
    std::stable_sort(children_.begin(), children_.end(), [&](const auto& a, const auto& b) { return less(*a, *b); });
}

std::shared_ptr<InstrTreeItem> InstrTreeItem::getChildWithType(int32_t type, uint32_t identifier, bool folderAllowed,
                                                               bool recursive) const {
    return findChild(
        type, [identifier](const InstrTreeItem& item) { return item.identifier() == identifier; }, folderAllowed,
        recursive);
}

std::shared_ptr<InstrTreeItem> InstrTreeItem::getChildWithType(int32_t type, const std::optional<std::string>& path,
                                                               bool folderAllowed, bool recursive) const {
    return findChild(
        type, [&path](const InstrTreeItem& item) { return item.path() == path; }, folderAllowed, recursive);
}

// The type test comes first, so a folder of another type is skipped with its whole subtree. In a
// recursive search folderAllowed has no effect; it is merely passed down.
std::shared_ptr<InstrTreeItem> InstrTreeItem::findChild(int32_t type, const Match& matches, bool folderAllowed,
                                                        bool recursive) const {
    std::lock_guard lock(childrenLock_);
    for (const auto& child : children_) {
        if (child->type() != type) continue;
        if (recursive) {
            if (child->isFolder()) {
                if (auto found = child->findChild(type, matches, folderAllowed, true)) return found;
            } else if (matches(*child)) {
                return child;
            }
        } else if ((folderAllowed || !child->isFolder()) && matches(*child)) {
            return child;
        }
    }
    return nullptr;
}

} // namespace tonaro
