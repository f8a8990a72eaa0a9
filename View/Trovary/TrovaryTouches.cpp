// The media browser's touches: the preview of a row's file, the row buttons, taps and double
// taps, tap and hold, scrolling, resizing by the header, and the start of a drag.

#include "View/Trovary/TrovaryView.h"

#include "Model/Audio/AudioFilePlayer.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/Project.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupController.h"
#include "View/TrackList/DragAndDropView.h"
#include "View/Trovary/ImportView.h"
#include "View/Trovary/MixdownView.h"
#include "View/Trovary/ShareView.h"
#include "View/Controllers/ViewMainThreadSteps.h"
#include "platform/Dispatch.h"

namespace tonaro {

namespace fs = std::filesystem;
using platform::CGPoint;
using platform::CGRect;
using Row = std::shared_ptr<PWListRow>;

namespace {

// Layout table entries of which only the width is used: those of the row buttons and the indent
// for each folder level.
constexpr uint32_t kCategoryWidthEntry = 1071, kEditWidthEntry = 1072, kPreviewWidthEntry = 1074,
                   kRowIndentEntry = 1084;
constexpr const char* kClipExtension = ".aac";

/** Factory drum kits (by instrument id) whose preview is one of the drum-loop clips; the
    factory content brings none yet. */
const std::map<uint32_t, std::string>& instrMidiLoopPreviewTable() {
    static const std::map<uint32_t, std::string> table;
    return table;
}

// A press counts for an area only when it both starts and ends there; the handlers below pass the
// touch's end and start.
bool containsBoth(const CGRect& r, CGPoint a, CGPoint b) {
    return platform::CGRectContainsPoint(r, a) && platform::CGRectContainsPoint(r, b);
}

// Brings a frame stored relative to the header into the view's coordinates, in which the touch
// points are compared.
CGRect moved(CGRect r, CGPoint by) {
    r.origin.x += by.x;
    r.origin.y += by.y;
    return r;
}

// Row ids are a variant. Only a non-empty string that begins with '/' is taken as a file path; a
// numeric id or another string gives nothing, and the row then has neither preview nor drag.
std::optional<std::string> trovaryPathOf(const PWListRow& row) {
    const PWListRow::Id id = row.rowId();
    const auto* text = std::get_if<std::string>(&id);
    if (!text || text->empty() || (*text)[0] != '/') return std::nullopt;
    return *text;
}

// Appends the extension instead of replacing one, so a stem with a dot survives: "Beat 1.5"
// becomes "Beat 1.5.aac".
std::string clipIn(const fs::path& dir, const std::string& stem) {
    return (dir / (stem + kClipExtension)).string();
}

} // namespace

// Preview

std::optional<std::string> TrovaryView::previewPathOfRow(const PWListRow& row) const {
    // Read once, so that the check and the indexing below use the same column even if the index
    // changes meanwhile. A negative value means that there is no preview column.
    const int8_t column = previewColumnIndex_.load();
    if (row.folder() || column < 0) return std::nullopt;
    const auto& data = row.data();
    // The cell must hold a texture, the preview icon; a row without one has nothing to play.
    if (size_t(column) >= data.size() || !std::holds_alternative<std::shared_ptr<PWTexture>>(data[size_t(column)]))
        return std::nullopt;
    const std::optional<std::string> path = trovaryPathOf(row);
    if (!path) return std::nullopt;
    FileManager& files = FileManager::sharedInstance();
    const fs::path file(*path);
    const int32_t type = FileManager::getTypeOfPath(file);
    switch (getCurrentFolder()) {
    case kAudioFolder:
    case kMixdownFolder:
        // Factory FLAC files are previewed through a separate clip of the same stem. Any other
        // FLAC falls through to the next test and gives nothing, while WAV, M4A and MP3 files play
        // themselves.
        if (type == FileManager::kFlac && files.isFactoryFile(file))
            return clipIn(files.audioDrumsPreviewDir(), file.stem().string());
        if (type == FileManager::kWav || type == FileManager::kM4a || type == FileManager::kMp3) return *path;
        return std::nullopt;
    case kMidiFolder:
        // A MIDI file is not played itself: only factory files lead to a clip, so a user's own
        // file has no preview.
        if (!files.isFactoryFile(file)) return std::nullopt;
        return clipIn(files.midiDrumsPreviewDir(), file.stem().string());
    case kInstrumentsFolder: {
        // Tested before the library lookup, so a synth preset finds its clip by file name without
        // a library entry.
        if (type == FileManager::kSynthPreset)
            return clipIn(files.synthellePreviewDir(), file.stem().string());
        const auto instr =
            InstrLibrary::sharedInstance().getInstrWithFilename(file.filename().string(), false);
        if (!instr || instr->sourceFileName().empty()) return std::nullopt;
        const auto& table = instrMidiLoopPreviewTable();
        if (const auto it = table.find(instr->instrId()); it != table.end())
            return clipIn(files.midiDrumsPreviewDir(), it->second);
        // Clips of editable or non-sampler instruments are named after the source file's stem,
        // those of the remaining sampler instruments after the instrument's name.
        if (!instr->isSamplerInstr() || instr->isEditable())
            return clipIn(files.instrPreviewDir(), fs::path(instr->sourceFileName()).stem().string());
        return clipIn(files.deruRidarevPreviewDir(), instr->name().value_or(""));
    }
    default:
        return std::nullopt;
    }
}

// A row without a clip stops whatever plays, the row whose clip is playing stops, and any other
// row starts its own clip. Touches call this in the background; the icons follow through
// setPreviewingRow(), which moves to the main thread.
void TrovaryView::togglePreviewForRow(const Row& row) {
    if (!row) return;
    AudioFilePlayer& player = previewPlayer_ ? *previewPlayer_ : AudioFilePlayer::sharedInstance();
    const std::optional<std::string> clip = previewPathOfRow(*row);
    if (!clip) {
        if (player.playing()) stopPreview();
        return;
    }
    // The comparison is by clip path, not by row, so it still holds when the list has rebuilt its
    // rows since playback began.
    if (player.playing() && player.path() == clip) {
        stopPreview();
        return;
    }
    player.setVolume(1.0f);
    player.play(*clip);
    setPreviewingRow(row);
}

void TrovaryView::stopPreview() {
    AudioFilePlayer& player = previewPlayer_ ? *previewPlayer_ : AudioFilePlayer::sharedInstance();
    if (player.playing()) player.stop();
    // Runs even when nothing was playing, so that a leftover playing icon is cleared.
    setPreviewingRow(nullptr);
}

void TrovaryView::previewPlayerStopped() {
    setPreviewingRow(nullptr);
}

// Marks the given row as playing, or none for null. The queued call holds its own reference to the
// row, which therefore outlives a change of the list.
void TrovaryView::setPreviewingRow(const Row& row) {
    if (handedToMain(*this, [this, row] { setPreviewingRow(row); })) return;
    const int8_t column = previewColumnIndex_;
    if (column < 0) return;
    // The old icons are reset before the new one is set; in the other order this loop would find
    // the new row too and turn it idle again.
    for (const Row& playing :
         fileList_->getRowsWithData(PWListRow::Cell{previewIconPlaying_}, uint8_t(column)))
        replaceCell(*playing, column, previewIconIdle_);
    if (row) replaceCell(*row, column, previewIconPlaying_);
    pixwell_.renderThread().setRequireRendering(true);
}

// Row buttons

CGRect TrovaryView::rowButtonRect(const PWListRow& row, int8_t column, uint32_t widthEntry) {
    if (column < 0) return {};
    const auto& data = row.data();
    if (column > 0 && (size_t(column) >= data.size() ||
                       !std::holds_alternative<std::shared_ptr<PWTexture>>(data[size_t(column)])))
        return {};
    const int32_t index = fileList_->getIndexOfRow(&row);
    if (index < 0) return {};
    const double rowHeight = fileList_->rowHeight();
    // Rows count from the top while y grows upwards. For a list at y 100 with height 300 and rows
    // of 30, row 0 starts at 400 - 30 = 370 and row 1 at 340.
    const double y = fileList_->position().y + fileList_->size().height - rowHeight * (index + 1);
    // Nested rows shift right by their depth: an indent of 20 at level 2 moves the area by 40.
    const double indent = gc().getSize(kRowIndentEntry).width * row.folderLevel();
    return {{fileListTitleTouchRects_[size_t(column)].origin.x + indent, y},
            {gc().getSize(widthEntry).width, rowHeight}};
}

CGRect TrovaryView::getCategoryIconRectOfRow(const PWListRow& row) {
    return rowButtonRect(row, 0, kCategoryWidthEntry);
}

CGRect TrovaryView::getPreviewBtnRectOfRow(const PWListRow& row) {
    return rowButtonRect(row, previewColumnIndex_, kPreviewWidthEntry);
}

CGRect TrovaryView::getEditBtnRectOfRow(const PWListRow& row) {
    return rowButtonRect(row, editColumnIndex_, kEditWidthEntry);
}

CGRect TrovaryView::getSnapShotBtnRectOfRow(const PWListRow& row) {
    return rowButtonRect(row, snapShotColumnIndex_, kEditWidthEntry);
}

// Touches

ViewTemplate* TrovaryView::visiblePanel() const {
    for (ViewTemplate* panel :
         {static_cast<ViewTemplate*>(mixdownPopup_.get()), static_cast<ViewTemplate*>(sharePopup_.get()),
          static_cast<ViewTemplate*>(importPopup_.get())})
        if (panel->visible()) return panel;
    return nullptr;
}

void TrovaryView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    // Shifted into this view's coordinates for the tests here. Panels and the drag get the
    // original touch, because they do their own conversion or compare with absolute frames.
    const PWTouch t(touch, rootGroup()->frame().origin);
    const CGPoint p = t.pos();
    // The header is tested first, and its flag decides in touchMoved() whether a movement resizes
    // the view or scrolls the list.
    if (platform::CGRectContainsPoint(groupHeader_->frame(), p)) {
        headerTouched_.store(true);
        return;
    }
    if (!platform::CGRectContainsPoint(fileList_->clampingRect(), p)) return;
    if (ViewTemplate* panel = visiblePanel()) {
        panel->touchBegan(touch);
        return;
    }
    const Row row = fileList_->getRowAtPoint(p);
    // A press on the category icon of a fully opaque file row drags at once; elsewhere on such a
    // row the list gets the touch and the drag waits for the hold.
    if (row && !row->folder() && row->alpha() == 1.0f &&
        platform::CGRectContainsPoint(getCategoryIconRectOfRow(*row), p)) {
        triggerDragAndDrop(touch);
        return;
    }
    fileList_->touchBegan(p);
    if (row && !row->folder() && row->alpha() == 1.0f) startTapHold(touch);
}

// Each hold takes a new generation number, and the delayed block acts only if that number is still
// current. If this hold takes 7 and an ample movement or the touch's end raises the counter to 8,
// the block returns without a drag.
void TrovaryView::startTapHold(const PWTouch& touch) {
    const uint32_t generation = touchClock_->tapHoldTimerId.fetch_add(1) + 1;
    // The block captures the shared clock and not the view, so it can run after the view has gone;
    // viewLock is held from the check of the view pointer to the end of the drag's start.
    std::shared_ptr<TouchClock> clock = touchClock_;
    auto held = std::make_shared<PWTouch>(touch);
    // The drag begins on the main thread, which owns the views.
    platform::DispatchQueue::main().after(platform::Seconds(kTapHoldSeconds), [clock, generation, held] {
        std::lock_guard guard(clock->viewLock);
        if (!clock->view || clock->tapHoldTimerId.load() != generation || held->movedAmplyY()) return;
        clock->view->triggerDragAndDrop(*held);
    });
}

void TrovaryView::touchMoved(const PWTouch& touch) {
    const PWTouch t(touch, rootGroup()->frame().origin);
    if (t.movedAmplyX() || t.movedAmplyY()) touchClock_->tapHoldTimerId.fetch_add(1);
    if (!headerTouched_.load()) {
        // Judged by the start point, so a scroll that began in the list goes on when the finger
        // leaves it.
        if (!platform::CGRectContainsPoint(fileList_->clampingRect(), t.posStart())) return;
        if (ViewTemplate* panel = visiblePanel()) {
            panel->touchMoved(touch);
        } else if (t.movedAmplyY()) {
            fileList_->touchMovedFrom(t.posPrev(), t.pos());
        }
        return;
    }
    // Resizing needs a single touch; a second finger on the screen suspends it.
    if (t.movedAmplyY() && pixwell_.touchHandler().getTouchCount() == 1) resizeToHeight(float(t.pos().y));
}

// Takes the end and start points in the view's coordinates and returns true only if a button
// acted; otherwise touchEnded() goes on to its next case. Import, restore and share are held back
// by an exclusive touch, delete and empty by an open panel.
bool TrovaryView::touchEndedOnButtons(CGPoint p, CGPoint s, bool panelVisible) {
    const bool exclusive = exclusiveTouch();
    const auto usable = [&](PWButton* b) {
        return b->visible() && b->state() != kBtnDisabled && containsBoth(b->frame(), p, s);
    };
    if (usable(btnImport_) && !exclusive) {
        importBtnTouched();
    } else if (usable(btnRestore_) && !exclusive) {
        restoreBtnTouched();
    } else if (usable(btnShare_) && !exclusive) {
        shareBtnTouched();
    } else if (usable(btnDelete_) && !panelVisible) {
        runInBackground([this] { deleteBtnTouched(); });
    } else if (usable(btnEmpty_) && !panelVisible) {
        emptyTrashBtnTouched();
    } else {
        return false;
    }
    return true;
}

void TrovaryView::touchEnded(const PWTouch& touch) {
    // Ends a pending hold first, so that a short tap cannot turn into a drag later.
    touchClock_->tapHoldTimerId.fetch_add(1);
    const PWTouch t(touch, rootGroup()->frame().origin);
    const CGPoint p = t.pos(), s = t.posStart();
    // Taken before any button acts, because an action may open a panel and change the answer.
    const bool panelVisible = visiblePanel() != nullptr;
    const bool stayed = !t.movedAmplyX() && !t.movedAmplyY();
    if (containsBoth(moved(btnClose_->frame(), groupHeader_->position()), p, s) && !exclusiveTouch()) {
        headerTouched_.store(false);
        platform::post("toggleTrovary");
    } else if (touchEndedOnButtons(p, s, panelVisible)) {
        // the button acted
    } else if (headerTouched_.load() && !panelVisible) {
        if (stayed)
            for (size_t i = 0; i < columns_.size(); ++i)
                if (fileListTitles_[i]->visible() &&
                    containsBoth(moved(fileListTitleTouchRects_[i], groupHeader_->position()), p, s)) {
                    selectFileListColumn(int32_t(i));
                    break;
                }
        headerTouched_.store(false);
    } else if (containsBoth(folderListFrame(), p, s) && !exclusiveTouch() && stayed) {
        // Only rows whose numeric id is at most kTrashFolder can be selected here; a tap between
        // rows has no row to select.
        const Row row = folderList_->getRowAtPoint(p);
        const PWListRow::Id id = row ? row->rowId() : PWListRow::Id{};
        if (const auto* folder = std::get_if<int64_t>(&id); folder && *folder <= kTrashFolder) {
            // Selected here; only the new folder's scan goes to the background.
            selectFolderRow(folderList_->getIndexOfRow(row.get()), true);
        }
    } else if (containsBoth(fileList_->clampingRect(), p, s)) {
        touchEndedOnFileList(touch, p, s);
    }
    removeTouchId(touch.touchId());
}

void TrovaryView::touchEndedOnFileList(const PWTouch& touch, CGPoint p, CGPoint s) {
    const PWTouch t(touch, rootGroup()->frame().origin);
    // An open panel lies over the list and takes the touch whole, so neither a scroll nor a row
    // action follows.
    if (ViewTemplate* panel = visiblePanel()) {
        panel->touchEnded(touch);
        return;
    }
    // An ample vertical movement was a scroll: the list gets the end of it and no row is tapped. A
    // sideways one is dropped below.
    if (t.movedAmplyY()) {
        fileList_->touchEnded(p);
        fileList_->setTouched(false);
        return;
    }
    if (t.movedAmplyX()) return;
    const Row row = fileList_->getRowAtPoint(p);
    if (!row) return;
    if (containsBoth(getPreviewBtnRectOfRow(*row), p, s)) {
        runInBackground([this, row] { togglePreviewForRow(row); });
    } else if (containsBoth(getEditBtnRectOfRow(*row), p, s)) {
        renameFileListRow(row);
    } else if (containsBoth(getSnapShotBtnRectOfRow(*row), p, s)) {
        runInBackground([this] { snapshotBtnTouched(); });
    } else {
        // Time and popup state are taken now, not when the background task runs, so waiting in the
        // queue cannot stretch the interval of a double tap.
        fileListRowTappedAt(row, pixwell_.renderThread().getMachTime(), popups_.isPopupVisible());
    }
}

// Blocks until all earlier turns are done: turn 5 waits until tapsDone has counted turns 0 to 4.
// Every turn taken must therefore be constructed and destroyed once, or the taps after it would
// wait for ever.
TrovaryView::TapTurn::TapTurn(std::shared_ptr<TouchClock> clock, uint64_t turn) : clock_(std::move(clock)) {
    std::unique_lock lock(clock_->tapsLock);
    clock_->tapDone.wait(lock, [&] { return clock_->tapsDone == turn; });
}

TrovaryView::TapTurn::~TapTurn() {
    {
        // The count changes under the lock, so a waiter cannot miss it between testing the
        // condition and going to sleep.
        std::lock_guard lock(clock_->tapsLock);
        ++clock_->tapsDone;
    }
    // Wakes all waiters, since each waits for a different number and a single wake-up could reach
    // the wrong one.
    clock_->tapDone.notify_all();
}

void TrovaryView::fileListRowTappedAt(const Row& row, uint64_t at, bool popupShown) {
    uint64_t turn;
    {
        std::lock_guard lock(touchClock_->tapsLock);
        // The number is drawn before the task is queued, so turns follow the order of the taps
        // even if the background tasks start in another order.
        turn = touchClock_->tapsTaken++;
    }
    // The tap before may still be selecting its row or putting up its popup: what a double tap
    // is, and where this tap lands, is decided once it has.
    runInBackground([this, row, at, popupShown, clock = touchClock_, turn] {
        auto inTurn = std::make_shared<TapTurn>(clock, turn);
        // A popup that came up since takes the tap, as it would have had it come up at once.
        if (popupShown || !popups_.isPopupVisible()) {
            const uint64_t last = clock->lastTouchTime.load();
            // A double tap needs a row that is already selected, so a quick tap on another,
            // unselected row counts as a single one. Zero stands for no earlier tap.
            if (row->selected() && last != 0 &&
                pixwell_.renderThread().getElapsedSecondsBetweenFirst(last, at) < kDoubleTapSeconds) {
                // Clearing the time keeps a third quick tap from pairing with the second; it
                // starts a new count.
                clock->lastTouchTime.store(0);
                fileListRowDoubleTapped(row);
            } else {
                clock->lastTouchTime.store(at);
                fileListRowTapped(row);
            }
        }
        // The turn ends after the view's steps that the action queued on the main thread (a
        // selection, a popup): the next tap sees them. The queue lets it go with the view too.
        onMainThread(*this, [inTurn = std::move(inTurn)] {});
    });
}

void TrovaryView::triggerDragAndDrop(const PWTouch& touch) {
    // Comes before the checks, so the touches are cleared even when no drag follows.
    clearTouches();
    if (popups_.isPopupVisible() || Project::sharedInstance().loading()) return;
    const PWTouch t(touch, rootGroup()->frame().origin);
    const Row row = fileList_->getRowAtPoint(t.pos());
    if (!row || row->folder()) return;
    const std::optional<std::string> path = trovaryPathOf(*row);
    if (!path || !dragAndDropView_) return;
    // The path is set before the drag view is shown and given the touch, so that it has its file
    // when the touch arrives.
    dragAndDropView_->setFilePath(*path);
    dragAndDropView_->setVisible(true);
    dragAndDropView_->touchBegan(touch);
    // Deselecting comes first: if the dragged row is already the selected one, the other order
    // would leave it unselected.
    if (const Row old = fileList_->getSelectedRow()) old->setSelected(false);
    row->setSelected(true);
    pixwell_.renderThread().setRequireRendering(true);
    updateBtns();
}

} // namespace tonaro
