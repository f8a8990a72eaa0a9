/*
 * Guards the row's id with a lock, asks for a frame when a folder opens or closes, clamps alpha
 * and walks up the folder tree.
 */
#include "Pixwell/Nodes/PWListRow.h"

#include <algorithm>

#include "Pixwell/Rendering/PWThread.h"

namespace tonaro {

PWListRow::Id PWListRow::rowId() const {
    std::lock_guard<std::mutex> guard(idLock_);
    return rowId_;
}

void PWListRow::setRowId(Id id) {
    std::lock_guard<std::mutex> guard(idLock_);
    if (id != rowId_) rowId_ = std::move(id);
}

void PWListRow::setFolderOpened(bool opened) {
    if (opened == folderOpened_.load()) return;
    folderOpened_.store(opened);
    PWThread::sharedInstance().setRequireRendering(true);
}

void PWListRow::setAlpha(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

const PWListRow* PWListRow::getTopLevelFolder() const {
    const PWListRow* row = this;
    // Ends only if the parent chain has no cycle; for a row in B, itself in A, it returns A.
    while (row->parentFolder_)
        row = row->parentFolder_.get();
    return row;
}

} // namespace tonaro
