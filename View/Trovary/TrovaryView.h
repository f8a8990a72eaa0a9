#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "View/Controllers/ViewTemplate.h"
#include "View/Trovary/MixdownView.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"

namespace tonaro {

class AudioFilePlayer;
class DragAndDropView;
class GuiConstants;
class ImportView;
class PopupController;
class PopupView;
class PWLabel;
class PWList;
class PWNode;
class PWTexture;
class PWThread;
class ShareView;

/** The media browser: a panel sliding up from the bottom with six folders on the left
    (Audio, MIDI, Instruments, Projects, Mixdown, Trash), the sortable, foldable file list of
    the selected folder on the right, five action buttons and the import, mixdown and share
    panels over the list. Files are previewed, loaded, added to the song, dragged onto
    tracks, renamed, trashed, restored and shared from here. In sampler mode only audio
    files and the trash are listed.

    Threads: the view changes on the main thread only, as every view: touches and the tap hold's
    drag come there, and a tap on a folder or a column title acts there at once. The slow work
    runs elsewhere: a list's scan on the caller's thread (a folder's in the background), file
    actions (loads, trash, restore, snapshots) and the panels' actions on the global queue, and
    notices on the posting thread. What such work changes in the view (the list's rows and
    columns, marks, selection, buttons, scroll bars, panels, showing) it hands to the main
    thread, in its order; a method that changes the view queues itself there when called
    elsewhere. Row taps' actions act in the order of the taps: a turn ends on the main thread,
    after the steps its action queued. The operations the drag overlay calls are virtual, so
    that peers can be tried against a recording browser. */
class TrovaryView : public ViewTemplate {
public:
    static constexpr uint16_t kDepth = 13;
    /** Folder ids (also the folder rows of the normal mode). */
    enum Folder : int32_t {
        kAudioFolder = 0,
        kMidiFolder = 1,
        kInstrumentsFolder = 2,
        kProjectsFolder = 3,
        kMixdownFolder = 4,
        kTrashFolder = 5,
    };
    static constexpr int32_t kFolderCount = 6;
    /** Kinds of file-list columns; also the index of their title label. */
    enum ColumnKind : uint8_t {
        kCategoryColumn = 0,
        kNameColumn,
        kEditColumn,
        kSnapshotColumn,
        kPreviewColumn,
        kTypeColumn,
        kDateColumn,
        kSizeColumn,
    };
    static constexpr size_t kMaxColumns = 8;
    static constexpr int8_t kNoColumn = -1;
    /** Fixed row ids of the file list. */
    static constexpr const char* kNewSamplerInstrumentId = "DeruRidarevNew";
    static constexpr const char* kArpPresetsFolderId = "<Arp Presets>";
    /** Button states. */
    static constexpr uint16_t kBtnNormal = 0, kBtnHighlighted = 1, kBtnDisabled = 2;

    /** On the shared scene-graph root. */
    TrovaryView();
    /** On a root and with popups of the caller's (tests). */
    explicit TrovaryView(Pixwell& pixwell);
    TrovaryView(Pixwell& pixwell, PopupController& popups);
    ~TrovaryView() override;

    // Peers and nodes

    /** The browser claims every touch (while a mixdown runs). */
    bool exclusiveTouch() const { return exclusiveTouch_.load(); }
    void setExclusiveTouch(bool on) { exclusiveTouch_.store(on); }
    /** On "mixdownChanged": exclusive while the mixdown runs. */
    void updateExclusiveTouch();
    DragAndDropView* dragAndDropView() const { return dragAndDropView_; }
    void setDragAndDropView(DragAndDropView* view) { dragAndDropView_ = view; }
    PWButton* btnImport() const { return btnImport_; }
    PWButton* btnRestore() const { return btnRestore_; }
    PWButton* btnShare() const { return btnShare_; }
    PWButton* btnDelete() const { return btnDelete_; }
    PWButton* btnEmpty() const { return btnEmpty_; }
    PWNode* btnClose() const { return btnClose_; }
    PWNodeGroup* groupHeader() const { return groupHeader_; }
    PWNode* sortingIcon() const { return sortingIcon_; }
    PWList& folderList() const { return *folderList_; }
    PWList& fileList() const { return *fileList_; }
    PWNode* scrollbarHandle() const { return scrollbarHandle_; }
    MixdownView& mixdownPopup() { return *mixdownPopup_; }
    ShareView& sharePopup() { return *sharePopup_; }
    ImportView& importPopup() { return *importPopup_; }
    /** The preview player; the shared one unless a test sets its own. */
    void setPreviewPlayer(AudioFilePlayer* player) { previewPlayer_ = player; }

    // Showing and layout

    void setVisible(bool visible) override;
    void toggle();
    /** Shows the browser on the Mixdown folder with the mixdown panel. */
    void openMixdown();
    /** Shows the browser on the Audio folder. */
    void selectAudioFolder();
    void setFrame(const platform::CGRect& frame) override;
    /** Clamped between the smallest and the largest height; the sampler height in sampler mode. */
    void resizeToHeight(float height);
    float minimumHeight() const;
    float maximumHeight() const;
    bool isScrolling() const override;
    void updateScrollbars() override;

    // Folders

    void rebuildFolderList();
    /** The selected folder id; 0 for anything not below 6. */
    int32_t getCurrentFolder() const;
    /** Selects the folder row at that index and rebuilds the list when it changed; always
        hides the three panels. On the main thread the list is rebuilt at once; called
        elsewhere, the folder is selected on the main thread and scanned in the background. */
    virtual void selectFolder(int32_t folder);
    /** Clears every row's drop highlight; with `on` marks row `folder` (5 or less). */
    virtual void highlight(bool on, int32_t folder);
    bool isFolderHighlighted(int32_t folder) const;
    /** Screen rectangle of folder row `i` counted from the top, whether or not it exists. */
    platform::CGRect getFolderRectAbsolute(int32_t i);
    /** The folder list's frame within the root group and its row height (layout and tests). */
    platform::CGRect folderListFrame() const;
    void setFolderListFrame(const platform::CGRect& frame);
    float folderRowHeight() const;
    void setFolderRowHeight(float height);
    /** Sampler mode: the folder list holds only Audio and Trash. */
    bool isSamplerTrovary() const { return isSamplerTrovary_.load(); }
    void setIsSamplerTrovary(bool on) { isSamplerTrovary_.store(on); }
    void samplerViewOpened();
    void samplerViewClosed();

    // Buttons and sorting

    /** Buttons back to their state for the selected folder and file. */
    virtual void updateBtns();
    /** The button in its highlighted state while a dragged file is over it; false restores. */
    virtual void highlightDeleteBtn(bool on);
    virtual void highlightShareBtn(bool on);
    bool isDeleteBtnHighlighted() const;
    bool isShareBtnHighlighted() const;
    /** Sorts the file list by column `c`; the same column again flips the direction. */
    void selectFileListColumn(int32_t column);
    void updateColumnSortingIcon();
    int32_t sortColumn(int32_t folder) const { return sortColumn_.at(size_t(folder)); }
    bool sortAscending(int32_t folder) const { return sortAscending_.at(size_t(folder)); }
    /** Tap area of column title `i`: x in the view's coordinates, y from the header's bottom. */
    platform::CGRect titleTouchRect(size_t i) const { return fileListTitleTouchRects_.at(i); }
    PWLabel* fileListTitle(size_t i) const { return fileListTitles_.at(i); }

    // File list

    /** Fills the list of the selected folder from scratch: scans on the caller's thread, then
        swaps the rows in on the main thread (at once when called there). */
    void rebuildFileList();
    void instrFolderChanged();
    void projectFolderChanged();
    void trashFolderChanged();
    /** Marks the open project's row (Projects folder). */
    virtual void flagCurrentProject();
    /** Marks the selected track's instrument (Instruments folder). */
    virtual void flagCurrentInstr();
    /** Marks, selects and shows the row of that path; a file not listed yet is looked for
        again after a rebuild on the global queue. */
    void selectFile(const std::string& path);
    /** Main thread. selectFile() for a listed file; false when the list does not hold it. */
    bool selectListedFile(const std::string& path);
    void scrollToCurrentFile();
    virtual void deselectFileListRow();
    void deleteFileListRow(const std::shared_ptr<PWListRow>& row);
    /** Applies the remembered open state to a new folder row. */
    void autoSetFolderOpen(PWListRow& row);
    /** Main thread. Flips a folder row open or closed and remembers it. */
    void toggleFolderRow(PWListRow& row);
    /** The folder columns of the current list (kNoColumn: none). */
    int8_t previewColumnIndex() const { return previewColumnIndex_.load(); }
    int8_t editColumnIndex() const { return editColumnIndex_.load(); }
    int8_t snapShotColumnIndex() const { return snapShotColumnIndex_.load(); }
    const std::shared_ptr<PWTexture>& previewIconPlaying() const { return previewIconPlaying_; }
    /** A project name (no extension) ending in " (yyyy-MM-dd HHmm)", maybe with " (n)" after it. */
    static bool isSnapshot(const std::string& name);
    static std::string removeSnapshotSuffix(const std::string& name);

    // File actions

    void fileListRowTapped(const std::shared_ptr<PWListRow>& row);
    void fileListRowDoubleTapped(const std::shared_ptr<PWListRow>& row);
    virtual void loadTemplate(const std::string& path);
    virtual void loadProject(const std::string& path);
    /** Adds an audio file at `tick`, onto the track when it is an audio track, else onto a
        new audio track; asks about the rate or converts where needed. false for a file that
        is not audio. */
    virtual bool loadAudioFile(const std::string& path, uint32_t tick, uint16_t trackNumber);
    /** `rate` 0: the file as it is; else a converted copy at that rate. false when nothing
        was added (a failed or cancelled conversion, a file the project refused). */
    bool loadAudioFileConverting(const std::string& path, uint32_t tick, uint16_t trackNumber, float rate);
    void renameFileListRow(const std::shared_ptr<PWListRow>& row);
    /** Renames the row's file to `text` (the rename popup's OK). */
    void renameFileListRowTo(const std::shared_ptr<PWListRow>& row, const std::string& text);
    virtual void deleteFile(const std::string& path) { tryDeleteFile(path); }
    virtual void restoreFile(const std::string& path) { tryRestoreFile(path); }
    /** Answers whether the file went to the trash (or, in the trash, was deleted for good). */
    bool tryDeleteFile(const std::string& path);
    bool tryRestoreFile(const std::string& path);
    virtual void shareFile(const std::string& path);
    void importBtnTouched();
    void shareBtnTouched();
    void deleteBtnTouched();
    void restoreBtnTouched();
    void emptyTrashBtnTouched();
    void snapshotBtnTouched();
    /** Empties the trash and the list (the OK of the question). */
    void emptyTrash();
    /** The notice after files of the Documents folder were imported. */
    void filesImported(const std::vector<std::string>& paths);
    static std::string importedText(const std::vector<std::string>& paths);

    // Preview

    void togglePreviewForRow(const std::shared_ptr<PWListRow>& row);
    /** The clip that previews the row's file in the current folder; none without one. */
    std::optional<std::string> previewPathOfRow(const PWListRow& row) const;
    void stopPreview();
    void previewPlayerStopped();
    void setPreviewingRow(const std::shared_ptr<PWListRow>& row);

    // Touches and drag start

    platform::CGRect getCategoryIconRectOfRow(const PWListRow& row);
    platform::CGRect getPreviewBtnRectOfRow(const PWListRow& row);
    platform::CGRect getEditBtnRectOfRow(const PWListRow& row);
    platform::CGRect getSnapShotBtnRectOfRow(const PWListRow& row);
    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;
    void triggerDragAndDrop(const PWTouch& touch);
    /** Seconds a row is held before its drag starts, and the longest double tap. */
    static constexpr double kTapHoldSeconds = 0.9;
    static constexpr double kDoubleTapSeconds = 0.5;

protected:
    /** Runs an action on the global default-priority queue (tests may run it at once). */
    virtual void runInBackground(std::function<void()> action);
    /** Stops answering notifications (a recorder of what others call wants only those calls). */
    void stopObservingNotifications() { observers_.clear(); }

private:
    /** Suspends rendering while it lives. */
    class RenderPause {
    public:
        explicit RenderPause(PWThread& thread);
        ~RenderPause();
        RenderPause(const RenderPause&) = delete;
        RenderPause& operator=(const RenderPause&) = delete;

    private:
        PWThread& thread_;
    };
    /** The touch state shared with the delayed tap-and-hold block; also tells delayed work
        whether the view still lives. */
    struct TouchClock {
        std::atomic<uint64_t> lastTouchTime{0};
        std::atomic<uint32_t> tapHoldTimerId{0};
        std::mutex viewLock;
        TrovaryView* view = nullptr; // guarded by viewLock; null once the view is gone
        /** The row taps' actions take turns in the order of the taps. */
        std::mutex tapsLock;
        std::condition_variable tapDone;
        uint64_t tapsTaken = 0; // guarded by tapsLock: the turns handed out
        uint64_t tapsDone = 0;  // guarded by tapsLock
    };
    /** The turn of one row tap's action: waits for the taps before it, ends when it goes. */
    class TapTurn {
    public:
        TapTurn(std::shared_ptr<TouchClock> clock, uint64_t turn);
        ~TapTurn();
        TapTurn(const TapTurn&) = delete;
        TapTurn& operator=(const TapTurn&) = delete;

    private:
        std::shared_ptr<TouchClock> clock_;
    };
    struct RowBatch;

    // Construction (TrovaryView.cpp)
    void build();
    void buildHeader();
    void buildButtons();
    void buildFolderList();
    void buildFileList();
    void observeNotifications();
    static const GuiConstants& gc();
    std::shared_ptr<PWTexture> texture(const std::string& name) const;

    // Folders (TrovaryView.cpp)
    /** Main thread. selectFolder(), its new folder scanned on the global queue or here. */
    void selectFolderRow(int32_t folder, bool scanInBackground);

    // Button rules (TrovaryView.cpp)
    void updateSelectedFileBtns(int32_t folder, const PWListRow& row);
    bool isFactoryInstrument(const std::string& path) const;
    void flash(PWButton* button);

    // File list (TrovaryFileList.cpp)
    /** rebuildFileList() on the global queue while the view lives. */
    void rebuildFileListInBackground();
    /** The folder whose files the list holds: the trash for the sampler's second folder. */
    int32_t listedFolder() const;
    /** Main thread. The scan's rows, columns, selection, sort and scroll bars into the list. */
    void swapInRows(const RowBatch& batch);
    void layoutColumns(int32_t folder);
    void fillRows(int32_t folder, RowBatch& batch);
    void fillAudioRows(RowBatch& batch);
    void fillMidiRows(RowBatch& batch);
    void fillInstrumentRows(RowBatch& batch);
    void fillPluginRows(RowBatch& batch, int32_t& n);
    void fillLibraryInstrumentRows(RowBatch& batch, int32_t n);
    int32_t fillSynthPresetRows(RowBatch& batch, int32_t& n);
    void fillSamplerRows(RowBatch& batch, int32_t sortPosition);
    void fillProjectRows(RowBatch& batch);
    void fillMixdownRows(RowBatch& batch);
    void fillTrashRows(RowBatch& batch);
    std::shared_ptr<PWListRow> addFolderRow(RowBatch& batch, PWListRow::Id id, const std::string& name,
                                            std::vector<int32_t> sortData,
                                            const std::shared_ptr<PWListRow>& parent);
    std::string openFolderKey(const PWListRow& row) const;
    void clearMarksAndSelect(const std::shared_ptr<PWListRow>& row);
    void openFolderOf(const PWListRow& row);
    void replaceCell(PWListRow& row, int8_t column, PWListRow::Cell cell);

    // File actions (TrovaryFileActions.cpp)
    void appendMidiFile(const std::string& path, bool foldDrumTrack);
    void foldNextDrumTrack(uint16_t trackNumber);
    void doubleTapInstrument(const PWListRow& row);
    void loadProjectFile(const std::string& path);
    /** Runs `open` (a load of another project) once the edits a full disk refused are steps of
        this project, or after the user agreed to lose them. */
    void openOnceRefusedEditsAreSettled(std::function<void()> open);
    std::shared_ptr<PopupView> showLoadingPopup(const std::string& name);
    void showError(const std::string& title, const std::string& text);
    std::shared_ptr<PopupView> buttonlessPopup(const std::string& title, const std::string& text);
    void renameProject(const std::string& oldName, std::string newName);
    void renameFile(const std::string& path, std::string newName);
    bool moveToTrash(const std::filesystem::path& path);
    void addAudioFileNow(const std::string& path, uint32_t tick, uint16_t trackNumber, float rate);
    std::optional<std::string> convertForProject(const std::string& path, float rate,
                                                 const std::shared_ptr<PopupView>& popup);

    // Touches (TrovaryTouches.cpp)
    platform::CGRect rowButtonRect(const PWListRow& row, int8_t column, uint32_t widthEntry);
    bool touchEndedOnButtons(platform::CGPoint p, platform::CGPoint s, bool panelVisible);
    void touchEndedOnFileList(const PWTouch& t, platform::CGPoint p, platform::CGPoint s);
    /** A tap on a row's name at `at` (render-thread clock): in the background, once the taps
        before it have acted, a tap or the second of a double tap. `popupShown`: a popup was
        up when the tap came. */
    void fileListRowTappedAt(const std::shared_ptr<PWListRow>& row, uint64_t at, bool popupShown);
    ViewTemplate* visiblePanel() const;
    void startTapHold(const PWTouch& touch);

    PopupController& popups_;
    std::atomic<bool> exclusiveTouch_{false};
    std::atomic<bool> isSamplerTrovary_{false};
    std::atomic<bool> wasFactoryFile_{false};
    std::atomic<bool> headerTouched_{false};
    DragAndDropView* dragAndDropView_ = nullptr;
    AudioFilePlayer* previewPlayer_ = nullptr; // null: the shared player

    // Nodes (owned by their groups)
    PWNode* shadow_ = nullptr;
    PWNode* bg_ = nullptr;
    PWNode* resizeHandle_ = nullptr;
    PWNode* btnClose_ = nullptr;
    PWNodeGroup* groupHeader_ = nullptr;
    PWNode* headerBg_ = nullptr;
    PWNode* sortingIcon_ = nullptr;
    std::array<PWLabel*, kMaxColumns> fileListTitles_{};
    std::array<PWNode*, kMaxColumns> fileListTitleDividers_{};
    std::array<platform::CGRect, kMaxColumns> fileListTitleTouchRects_{};
    PWList* folderList_ = nullptr;
    PWNode* listDividerVertical_ = nullptr;
    PWNode* fileListBg_ = nullptr;
    PWList* fileList_ = nullptr;
    PWNode* scrollbarBg_ = nullptr;
    PWNode* scrollbarHandle_ = nullptr;
    PWButton* btnImport_ = nullptr;
    PWButton* btnRestore_ = nullptr;
    PWButton* btnShare_ = nullptr;
    PWButton* btnDelete_ = nullptr;
    PWButton* btnEmpty_ = nullptr;
    std::unique_ptr<ImportView> importPopup_;
    std::unique_ptr<MixdownView> mixdownPopup_;
    std::unique_ptr<ShareView> sharePopup_;

    // File-list state
    std::array<int32_t, kFolderCount> sortColumn_{};
    std::array<bool, kFolderCount> sortAscending_{};
    std::vector<ColumnKind> columns_; // of the current list
    // Set with the columns on the main thread; a preview's action reads them in the background.
    std::atomic<int8_t> previewColumnIndex_{kNoColumn};
    std::atomic<int8_t> editColumnIndex_{kNoColumn};
    std::atomic<int8_t> snapShotColumnIndex_{kNoColumn};
    std::atomic<uint64_t> scansStarted_{0};
    uint64_t swappedScan_ = 0; // main thread: the scan whose rows are listed
    std::shared_ptr<PWTexture> previewIconIdle_, previewIconPlaying_, editIcon_, snapShotIcon_;
    std::map<std::string, std::string> displayedAudioFolderNames_, displayedMidiFolderNames_,
        displayedSynthelleFolderNames_;
    platform::PropertyList::Dictionary folderDisplayedOpen_; // guarded by lock_
    std::recursive_mutex lock_;                              // the view's lock: rebuilds and button updates
    std::mutex deleteLock_, snapshotLock_;
    std::shared_ptr<TouchClock> touchClock_ = std::make_shared<TouchClock>();
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
