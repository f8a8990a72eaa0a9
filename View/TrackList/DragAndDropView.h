#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "View/Controllers/ViewTemplate.h"

namespace tonaro {

class PWLabel;
class PWNode;
class SamplerEditorView;
class SamplerKeyboardView;
class SongRulerNode;
class TrackListView;
class TrackTemplate;
class TrovaryView;

/** The full-screen overlay that carries a file dragged out of the media browser: a box under
    the finger with the file's name, which previews the landing row and tick over the track list
    and shows a forbidden icon where the file may not go; the release performs the drop. The
    drag starts from the browser (setFilePath, setVisible, touchBegan); every call after that
    reaches it on the main thread through the touch queue. An instrument dropped on the browser
    is flagged there a moment later on the main queue (TrovaryView::flagCurrentInstr). */
class DragAndDropView : public ViewTemplate {
public:
    static constexpr uint16_t kDepth = 17;
    /** isOverFolderId() when the finger is over no folder row. */
    static constexpr int32_t kNoFolder = 6;
    /** The instrument drop waits this long at most for its track to become selected. */
    static constexpr std::chrono::milliseconds kSelectionTimeout{1000};

    /** What the drops change in the model; the shared project and track mediator by default. */
    struct Actions {
        /** Imports a MIDI file's tracks at a tick, merged onto a track, as one step of `undoType`
            (of that track) kept before any undo or redo; false on failure. */
        std::function<bool(const std::string& path, uint32_t tick, uint16_t trackNumber, bool merge,
                           int32_t undoType)>
            appendMidiFile;
        std::function<void(const std::shared_ptr<TrackTemplate>&)> selectTrack;
        std::function<void(const std::string& path)> selectInstrAtPath;
        std::function<void()> saveProject;
        static Actions shared();
    };

    DragAndDropView();
    /** Builds the node tree on `pixwell`, hidden and transparent. */
    explicit DragAndDropView(Pixwell& pixwell);
    ~DragAndDropView() override;

    void setActions(Actions actions) { actions_ = std::move(actions); }

    // Peers, set once by the GUI controller

    TrovaryView* trovary() const { return trovary_; }
    void setTrovary(TrovaryView* trovary) { trovary_ = trovary; }
    TrackListView* trackList() const { return trackList_; }
    void setTrackList(TrackListView* trackList) { trackList_ = trackList; }
    SamplerEditorView* samplerEditorView() const { return samplerEditorView_; }
    void setSamplerEditorView(SamplerEditorView* view) { samplerEditorView_ = view; }

    // A drag

    /** Stores and classifies the dragged file and shows its name. */
    void setFilePath(const std::string& path);
    const std::string& filePath() const { return filePath_; }
    /** Fades in, or fades out (shrinking the box after a move to the trash). */
    void setVisible(bool visible) override;
    void setFrame(const platform::CGRect& frame) override;
    /** Works out what lies under `p` (screen pixels) and places the box there. */
    void dragMoved(platform::CGPoint p);
    void touchBegan(const PWTouch& touch) override;
    /** Follows the finger; over the track list also scrolls the rows and the ruler. */
    void touchMoved(const PWTouch& touch) override;
    /** Drops the file where it was allowed and hides. */
    void touchEnded(const PWTouch& touch) override;

    /** The track under `p` while over the track list, else nullptr. */
    std::shared_ptr<TrackTemplate> getTrackFromPoint(platform::CGPoint p) const;
    /** The ruler's tick under screen x, at least 0; with `snap` on the grid line at or before it. */
    uint32_t getTickForX(float x, bool snap) const;

    // Drops

    void dropFileOverTrackListAt(platform::CGPoint q);
    void dropFileOverSamplerAt(platform::CGPoint q);
    void dropFileOverFolder();
    void dropFileOverDeleteBtn();
    void dropFileOverShareBtn();

    // Hover state; the setters act only on a changed value

    bool isOverTrackList() const { return isOverTrackList_; }
    void setIsOverTrackList(bool over);
    int32_t isOverFolderId() const { return isOverFolderId_; }
    void setIsOverFolderId(int32_t folder);
    bool isOverDeleteBtn() const { return isOverDeleteBtn_; }
    void setIsOverDeleteBtn(bool over);
    bool isOverShareBtn() const { return isOverShareBtn_; }
    void setIsOverShareBtn(bool over);
    bool isOverSampler() const { return isOverSampler_; }
    void setIsOverSampler(bool over) { isOverSampler_ = over; }
    bool isAllowed() const { return isAllowed_; }
    void setIsAllowed(bool allowed);
    /** Moves may scroll the track list; off for a while after each entry into it. */
    bool autoScrollEnabled() const { return autoScroll_->enabled.load(); }
    bool requireScaleOut() const { return requireScaleOut_; }

    /** Lays out the box for the current hover and allowed state. */
    void autoLayout();

    // The box, for layout checks

    PWNodeGroup* dragGroup() const { return dragGroup_; }
    PWNode* dragBg() const { return dragBg_; }
    PWLabel* nameLabel() const { return nameLabel_; }
    PWNode* cursorLine() const { return cursorLine_; }
    PWNode* forbiddenIcon() const { return forbiddenIcon_; }

protected:
    // The track list's rows and ruler, as the track list answers them

    /** Track number of the row at `y` in the track list's coordinates, not clamped; 0 or less: none. */
    virtual int16_t trackNumberFromY(float y) const;
    /** Lower edge of track `n`'s row in the track list's coordinates. */
    virtual float yOfTrackNumber(uint16_t n) const;
    /** Row-height factor of the track list. */
    virtual float verticalZoom() const;
    virtual SongRulerNode* ruler() const;
    virtual void autoScrollVertically(float y);

private:
    /** Shared with the task that enables auto-scroll again, so that it may outlive the view. */
    struct AutoScrollGate {
        std::atomic<bool> enabled{true};
        std::atomic<uint32_t> entries{0};
    };

    void build();
    platform::CGRect trackListFrame() const;
    /** y of the browser's upper edge on screen. */
    double trovaryTop() const;
    SamplerKeyboardView* samplerKeyboard() const;
    /** A screen point in the sampler keyboard's coordinates. */
    platform::CGPoint keyboardPointOf(platform::CGPoint p) const;
    bool isOverBtn(PWNode* button, platform::CGPoint p) const;
    int32_t folderUnder(platform::CGPoint p) const;
    /** Box position and allowed state for the place `p`. */
    void placeBox(platform::CGPoint p);
    /** The file may go into folder row `i` (0..5). */
    bool folderAllows(int32_t i) const;
    bool trackListLook() const;
    platform::CGSize boxSize() const;
    void selectTrackAndWait(const std::shared_ptr<TrackTemplate>& track);
    void importOverTrackList(platform::CGPoint q);
    void openOtherFile();

    Actions actions_;

    std::string filePath_;
    uint8_t filePathType_ = 0;
    bool isAudioFile_ = false;
    bool isMidiFile_ = false;
    bool isInstr_ = false;
    bool isFactoryInstr_ = false;
    bool isFactoryFile_ = false;
    bool isTrashFile_ = false;
    bool isCurrentProject_ = false;
    bool isOverTrackList_ = false;
    int32_t isOverFolderId_ = kNoFolder;
    bool isOverDeleteBtn_ = false;
    bool isOverShareBtn_ = false;
    bool isAllowed_ = true;
    std::shared_ptr<AutoScrollGate> autoScroll_ = std::make_shared<AutoScrollGate>();
    bool requireScaleOut_ = false;
    bool isOverSampler_ = false;

    // Nodes, owned by the root group
    PWNodeGroup* dragGroup_ = nullptr;
    PWNode* dragBg_ = nullptr;
    PWLabel* nameLabel_ = nullptr;
    PWNode* cursorLine_ = nullptr;
    PWNode* forbiddenIcon_ = nullptr;

    // Peers, living as long as the process
    TrovaryView* trovary_ = nullptr;
    TrackListView* trackList_ = nullptr;
    SamplerEditorView* samplerEditorView_ = nullptr;
};

} // namespace tonaro
