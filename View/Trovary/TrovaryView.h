#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "View/Controllers/ViewTemplate.h"

namespace tonaro {

class DragAndDropView;
class PWNode;

/** The media browser. Minimal form: its frame, the delete and share buttons, the folder rows
    and the calls a file drag makes; the file list, its popups and the start of a drag come
    with the browser itself. The file operations are virtual so that peers can be tried
    against a recording browser. Touch queue unless said otherwise. */
class TrovaryView : public ViewTemplate {
public:
    static constexpr uint16_t kDepth = 13;
    /** Folder rows of the normal mode: Audio, MIDI, Instruments, Projects, Mixdown, Trash. */
    static constexpr int32_t kFolderCount = 6;

    TrovaryView();
    explicit TrovaryView(Pixwell& pixwell);
    ~TrovaryView() override;

    // Peers and nodes

    /** The browser claims every touch (while a mixdown runs). */
    bool exclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool on) { exclusiveTouch_ = on; }
    DragAndDropView* dragAndDropView() const { return dragAndDropView_; }
    void setDragAndDropView(DragAndDropView* view) { dragAndDropView_ = view; }
    PWNode* btnDelete() const { return btnDelete_; }
    PWNode* btnShare() const { return btnShare_; }
    /** The mixdown popup; hidden until a project is dropped on the Mixdown row. */
    ViewTemplate& mixdownPopup() { return *mixdownPopup_; }

    // Folders

    /** The selected folder row 0..5. */
    int32_t getCurrentFolder() const { return currentFolder_; }
    /** Sampler mode: the folder list holds only Audio and Trash. */
    bool isSamplerTrovary() const { return isSamplerTrovary_; }
    void setIsSamplerTrovary(bool on) { isSamplerTrovary_ = on; }
    /** The folder list's frame within the root group and the height of one row. */
    const platform::CGRect& folderListFrame() const { return folderListFrame_; }
    void setFolderListFrame(const platform::CGRect& frame) { folderListFrame_ = frame; }
    float folderRowHeight() const { return folderRowHeight_; }
    void setFolderRowHeight(float height) { folderRowHeight_ = height; }
    /** Screen rectangle of row `i` counted from the top, whether or not the row exists. */
    platform::CGRect getFolderRectAbsolute(int32_t i);
    /** Selects a folder; ids above 5 give 0. */
    virtual void selectFolder(int32_t folder);

    // Drop feedback

    /** Clears every row's drop highlight; with `on` marks row `folder` (5 or less). */
    virtual void highlight(bool on, int32_t folder);
    /** Drop highlight of a folder row. */
    bool isFolderHighlighted(int32_t folder) const { return folder == highlightedFolder_; }
    /** The button in its highlighted state; false restores the buttons. */
    virtual void highlightDeleteBtn(bool on);
    virtual void highlightShareBtn(bool on);
    bool isDeleteBtnHighlighted() const { return deleteBtnHighlighted_; }
    bool isShareBtnHighlighted() const { return shareBtnHighlighted_; }
    /** Buttons back to their state for the selected folder and file. */
    virtual void updateBtns();
    virtual void flagCurrentProject() {}
    virtual void flagCurrentInstr() {}
    virtual void deselectFileListRow() {}

    // File operations

    /** Imports an audio file as a region at `tick`, onto the track when it is an audio track,
        else onto a new audio track; false for a file that is not audio. */
    virtual bool loadAudioFile(const std::string& path, uint32_t tick, uint16_t trackNumber);
    virtual void loadProject(const std::string& path);
    virtual void loadTemplate(const std::string& /*path*/) {}
    virtual void deleteFile(const std::string& /*path*/) {}
    virtual void restoreFile(const std::string& /*path*/) {}
    virtual void shareFile(const std::string& /*path*/) {}

private:
    void build();

    bool exclusiveTouch_ = false;
    bool isSamplerTrovary_ = false;
    int32_t currentFolder_ = 0;
    int32_t highlightedFolder_ = kFolderCount; // kFolderCount: none
    bool deleteBtnHighlighted_ = false;
    bool shareBtnHighlighted_ = false;
    DragAndDropView* dragAndDropView_ = nullptr;
    PWNode* btnDelete_ = nullptr; // owned by the root group
    PWNode* btnShare_ = nullptr;  // owned by the root group
    std::unique_ptr<ViewTemplate> mixdownPopup_;
    platform::CGRect folderListFrame_{};
    float folderRowHeight_ = 0;
};

} // namespace tonaro
