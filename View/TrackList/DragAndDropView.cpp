/*
 * Shows a box with a file's name under the dragging finger, judges whether the file may be dropped
 * on what lies below, and carries out the drop. setFilePath() first sorts the file into flags such
 * as isAudioFile_ and isTrashFile_. Touches then run dragMoved(), which sets the hover flags for
 * the targets and lets placeBox() derive isAllowed_ from them. touchEnded() acts on the flags left
 * by the last move instead of testing the targets again, and hides the view in any case. Changed
 * flags lead to autoLayout(), which sets the box's look from scratch.
 */
#include "View/TrackList/DragAndDropView.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "Model/File/FileManager.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Sampler/SamplerEditorView.h"
#include "View/Sampler/SamplerKeyboardView.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackListView.h"
#include "View/Trovary/TrovaryView.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

// Layout entries
constexpr uint32_t kTrackRowEntry = 210;
constexpr uint32_t kBoxEntry = 1128;
constexpr uint32_t kTrackListBoxEntry = 1129;
constexpr uint32_t kLabelInsetEntry = 1130;
constexpr uint32_t kCursorLineEntry = 1131;
constexpr uint32_t kForbiddenIconEntry = 1132;

constexpr uint32_t kTrackListBoxColor = 0x2D3960;
constexpr uint32_t kBoxColor = 0xB3D4E1;
constexpr float kBoxAlpha = 0.5f;
constexpr uint32_t kLabelColor = 0x2D3940;
constexpr float kCursorLineAlpha = 0.5f;
constexpr const char* kForbiddenTexture = "draganddrop_forbidden";
constexpr uint8_t kCentreLeftAlignment = 3;
constexpr int32_t kTextAlignLeft = 0;

constexpr float kFadeSeconds = 0.2f;
constexpr std::chrono::milliseconds kAutoScrollDelay{900};
constexpr double kFlagInstrDelaySeconds = 0.01;

constexpr int32_t kMidiImportedUndoType = 35;
/** Quantisation mode that snaps to the grid line at or before the tick. */
constexpr int32_t kSnapAtOrBefore = 1;

// Folder rows
constexpr int32_t kAudioFolder = 0;
constexpr int32_t kMidiFolder = 1;
constexpr int32_t kInstrumentsFolder = 2;
// The order of the rows matters: dropFileOverFolder() treats every index up to this one as a
// folder to restore into.
constexpr int32_t kProjectsFolder = 3;
constexpr int32_t kMixdownFolder = 4;
constexpr int32_t kTrashFolder = 5;

constexpr const char* kUserFolderName = "User";
/** What the sampler keyboard takes to clear its drop preview. */
constexpr platform::CGPoint kNoKeyboardPoint{-1, 1};

/** Drawing of the scene graph paused for the lifetime of the guard. */
class RenderingPause {
public:
    explicit RenderingPause(PWThread& thread) : thread_(thread) { thread_.setAllowRendering(false); }
    // Passes true without looking at the earlier state, so a guard does not remember that
    // rendering was already off when it began.
    ~RenderingPause() { thread_.setAllowRendering(true); }
    // A copy would allow rendering again at its own end, while the first guard still counts on the
    // pause.
    RenderingPause(const RenderingPause&) = delete;
    RenderingPause& operator=(const RenderingPause&) = delete;

private:
    PWThread& thread_;
};

} // namespace

// The lambdas fetch the shared project at the time of the call, so nothing of it is held from the
// moment the view was built.
DragAndDropView::Actions DragAndDropView::Actions::shared() {
    Actions a;
    a.appendMidiFile = [](const std::string& path, uint32_t tick, uint16_t track, bool merge, int32_t undoType) {
        return Project::sharedInstance().append(path, tick, track, merge, undoType, track);
    };
    a.selectTrack = [](const std::shared_ptr<TrackTemplate>& track) { TrackMediator::selectTrack(track); };
    a.selectInstrAtPath = [](const std::string& path) { Project::sharedInstance().selectInstrAtPath(path); };
    a.saveProject = [] { Project::sharedInstance().save(); };
    return a;
}

DragAndDropView::DragAndDropView() : DragAndDropView(Pixwell::sharedInstance()) {}

DragAndDropView::DragAndDropView(Pixwell& pixwell) : ViewTemplate(pixwell), actions_(Actions::shared()) {
    // Has to precede autoLayout(), which uses the nodes created here without null tests.
    build();
    autoLayout();
}

DragAndDropView::~DragAndDropView() = default;

void DragAndDropView::build() {
    createRootGroupAtZ(kDepth);
    PWNodeGroup* root = rootGroup();
    root->setSize(pixwell_.screenSize());
    root->setVisible(false);
    root->setAlpha(0);

    dragGroup_ = root->addGroupAtZ(1);
    // The box hangs by the middle of its left edge, which is why placeBox() adds half the box
    // height to a track's y.
    dragGroup_->setAlignment(kCentreLeftAlignment);
    dragBg_ = dragGroup_->addNodeWithBlankTextureAtZ(1);
    dragBg_->setAlignment(PWNodeTemplate::kLowerLeftAlignment);
    dragBg_->setPosition({0, 0});
    nameLabel_ = dragGroup_->addLabelAtZ(2, GuiConstants::sharedInstance().fontMedium());
    nameLabel_->setAlignment(kCentreLeftAlignment);
    nameLabel_->setTextAlignment(kTextAlignLeft);
    nameLabel_->setTrimming(true);
    cursorLine_ = dragGroup_->addNodeWithBlankTextureAtZ(3);
    cursorLine_->setAlignment(PWNodeTemplate::kLowerLeftAlignment);
    cursorLine_->setPosition({0, 0});
    cursorLine_->setColor(PWColor::colorWithHex(0x000000, kCursorLineAlpha));
    forbiddenIcon_ = dragGroup_->addNodeAtZ(4, std::string(kForbiddenTexture));
    forbiddenIcon_->setAlignment(PWNodeTemplate::kCentreAlignment);
}

// Classification

void DragAndDropView::setFilePath(const std::string& path) {
    namespace fs = std::filesystem;
    // The flags are worked out once per file. The folder open in trovary_ is read at this moment
    // too, so a later change of folder does not alter them during the drag.
    FileManager& files = FileManager::sharedInstance();
    filePath_ = path;
    const fs::path file(path);
    const fs::path parent = file.parent_path();
    filePathType_ = uint8_t(FileManager::getTypeOfPath(file));
    isAudioFile_ = files.isAudioFile(file);
    isMidiFile_ = files.isMidiFile(file);
    const bool samplerMode = trovary_ && trovary_->isSamplerTrovary();
    // Anything dragged out of the instruments folder counts as an instrument, whatever its type.
    // An audio file from there carries both flags, and the placing and dropping code asks for
    // audio and MIDI first.
    isInstr_ = (trovary_ && trovary_->getCurrentFolder() == kInstrumentsFolder) ||
               filePathType_ == FileManager::kInstrFile || filePathType_ == FileManager::kSynthPreset;
    // Being in a folder named "User", or in the user directory, takes an instrument out of the
    // factory set; so does sampler mode.
    isFactoryInstr_ = isInstr_ && parent.filename() != kUserFolderName &&
                      !FileManager::isPath(parent, files.deruRidarevUserDir()) && !samplerMode;
    isFactoryFile_ = files.isFactoryFile(file);
    isTrashFile_ = FileManager::isPath(parent, files.trashDir());
    isCurrentProject_ = file.filename() == Project::sharedInstance().projectFileName();
    nameLabel_->setText(file.stem().string());
}

// Showing and hiding

void DragAndDropView::setVisible(bool visible) {
    // Without this test a second call to hide would start the fade-out over again.
    if (visible == this->visible()) return;
    PWNodeGroup* root = rootGroup();
    if (visible) {
        // A drop that deleted its file shrinks the group to width 0 on the way out, so the scale
        // starts again from full.
        root->setScale({1, 1});
        // A fade-out still in progress hides the group at its end, so it is finished off before
        // the group is shown again.
        root->finishAnimations();
        root->addAnimation(PWAnimation::fade(kFadeSeconds, 0, 1));
        ViewTemplate::setVisible(true);
        return;
    }
    {
        // The group stays on screen until its fade-out ends.
        RenderingPause pause(pixwell_.renderThread());
        ViewTemplate::setVisible(false);
        root->setVisible(true);
        root->removeAnimations();
        PWAnimation fade = PWAnimation::fade(kFadeSeconds, 1, 0);
        fade.setHideWhenFinished(true);
        root->addAnimation(fade);
        // Set by the drops that delete a file. The shrink narrows the box to nothing while its
        // height stays, and the flag is cleared so that the next hiding is a plain fade.
        if (requireScaleOut_) {
            PWAnimation shrink(PWAnimation::kScale, kFadeSeconds);
            shrink.setStartCoord({1, 1});
            shrink.setEndCoord({0, 1});
            root->addAnimation(shrink);
            requireScaleOut_ = false;
        }
    }
    if (trovary_) trovary_->highlight(false, kTrashFolder);
}

void DragAndDropView::setFrame(const platform::CGRect& frame) {
    if (rootGroup()->frame() == frame) return;
    ViewTemplate::setFrame(frame);
    autoLayout();
}

// Hover evaluation

void DragAndDropView::dragMoved(platform::CGPoint p) {
    // Both views are needed from here on: the helpers below dereference trovary_ without testing
    // it.
    if (!trovary_ || !trackList_) return;
    const bool samplerMode = trovary_->isSamplerTrovary();
    const double top = trovaryTop();
    const bool typeTemplate = filePathType_ == FileManager::kTemplateFile;

    // Files in the trash may go at once; others must not be factory content, a template or the
    // current project. In sampler mode the button does not count as a target.
    setIsOverDeleteBtn(
        !samplerMode &&
        (isTrashFile_ || (!isFactoryInstr_ && !typeTemplate && !isFactoryFile_ && !isCurrentProject_)) &&
        isOverBtn(trovary_->btnDelete(), p));
    setIsOverShareBtn(!samplerMode && !typeTemplate && !isFactoryInstr_ && !isTrashFile_ &&
                      isOverBtn(trovary_->btnShare(), p));
    // The track list counts as the area above the trovary view and right of the list's left edge.
    setIsOverTrackList(!samplerMode && p.y > top && p.x > trackListFrame().origin.x);
    SamplerKeyboardView* keyboard = samplerKeyboard();
    const double keyRangesY = keyboard ? keyboard->groupKeyRanges()->position().y : 0;
    // Covers a band on top of the trovary view up to the key ranges. With a top of 300 and key
    // ranges at 120, y has to lie between 300 and 420, both excluded. As sampler mode rules out
    // the track list, these two targets are never set together.
    setIsOverSampler(samplerMode && keyboard && p.y > top && p.y < top + keyRangesY);
    setIsOverFolderId(folderUnder(p));
    // placeBox() sends the keyboard a point just while the finger is over it, so leaving it has to
    // clear the preview here.
    if (!isOverSampler_ && keyboard) keyboard->dragIsOver(kNoKeyboardPoint);
    // Comes last because it reads all the hover flags set above.
    placeBox(p);
}

// The first matching target wins, and touchEnded() asks for the targets in the same order, so the
// one judged here is the one that gets the drop. A new target needs a place in both chains.
void DragAndDropView::placeBox(platform::CGPoint p) {
    bool allowed;
    platform::CGPoint boxPos = p;
    if (isOverTrackList_ && (isAudioFile_ || isMidiFile_)) {
        const auto track = getTrackFromPoint(p);
        // Beyond the last track the number is one past the count: with 4 tracks the box stands at
        // row 5, where the import would go.
        const uint16_t n =
            track ? track->trackNumber() : uint16_t(Project::sharedInstance().song().getTrackCount() + 1);
        // Snapped exactly as in importOverTrackList(), so the box jumps between grid lines and
        // marks the tick the file will land on.
        const uint32_t tick = getTickForX(float(p.x), true);
        const platform::CGRect list = trackListFrame();
        SongRulerNode* songRuler = ruler();
        const double rulerX = songRuler ? songRuler->frame().origin.x : 0;
        const double tickX = songRuler ? songRuler->getXfromTick(float(tick)) : 0;
        // Turns ruler and list coordinates into screen ones. With tickX 120, the list at 200 and
        // the ruler at 40 the box stands at x 360; a row at 100, a list origin of 300 and a box
        // height of 60 give y 430.
        boxPos = {tickX + list.origin.x + rulerX, yOfTrackNumber(n) + list.origin.y + boxSize().height / 2};
        const bool ofFileKind = isMidiFile_ ? dynamic_cast<MidiTrack*>(track.get()) != nullptr
                                            : dynamic_cast<SoundLane*>(track.get()) != nullptr;
        // Empty space takes the file as a new track. An existing one must not be frozen and must
        // fit the kind: MIDI on a MidiTrack, audio on a SoundLane.
        allowed = !track || (!track->frozenByTrack() && ofFileKind);
    } else if (isOverTrackList_ && isInstr_) {
        const auto track = getTrackFromPoint(p);
        // Instruments go onto a MIDI track or onto empty space.
        allowed = !track || dynamic_cast<MidiTrack*>(track.get()) != nullptr;
    } else if (isOverTrackList_) {
        // What remains over the list is opened rather than imported, which makes no sense for the
        // project already open.
        allowed = !isCurrentProject_;
    } else if (isOverSampler_) {
        // Only audio files become samples; anything else is refused here already.
        allowed = isAudioFile_;
        // The keyboard needs no null test, as dragMoved() sets isOverSampler_ just when there is
        // one. A refused file clears the preview instead of moving it.
        samplerKeyboard()->dragIsOver(allowed ? keyboardPointOf(p) : kNoKeyboardPoint);
    } else if (isOverFolderId_ < kNoFolder) {
        // This test works because kNoFolder is greater than the folder rows; touchEnded() depends
        // on it too.
        allowed = folderAllows(isOverFolderId_);
    } else if (isOverDeleteBtn_) {
        allowed = !isCurrentProject_ && (isTrashFile_ || !isFactoryInstr_ || !isFactoryFile_);
    } else {
        // Covers the share button as well as ground without a target, so away from every target
        // the box shows whether the file could be shared.
        allowed = filePathType_ != FileManager::kTemplateFile && !isFactoryInstr_ && !isTrashFile_;
    }
    dragGroup_->setPosition(boxPos);
    setIsAllowed(allowed);
}

// The first four rows restore from the trash, and each takes back just its own kind: a trashed
// MIDI file fits the MIDI row, while the same file outside the trash does not. The mixdown and
// trash rows work the other way round and refuse what is already in the trash.
bool DragAndDropView::folderAllows(int32_t i) const {
    switch (i) {
    case kAudioFolder:
        return isTrashFile_ && isAudioFile_;
    case kMidiFolder:
        return isTrashFile_ && isMidiFile_;
    case kInstrumentsFolder:
        return isTrashFile_ &&
               (filePathType_ == FileManager::kInstrFile || filePathType_ == FileManager::kSynthPreset);
    case kProjectsFolder:
        return isTrashFile_ && filePathType_ == FileManager::kProjectFolder;
    case kMixdownFolder:
        // Takes the project file itself, whereas the projects row above takes the project's
        // folder.
        return !isTrashFile_ && filePathType_ == FileManager::kProjectFile;
    case kTrashFolder:
        return !isTrashFile_ && !isFactoryInstr_ && !isFactoryFile_ &&
               filePathType_ != FileManager::kTemplateFile && !isCurrentProject_;
    default:
        return false;
    }
}

void DragAndDropView::setIsOverTrackList(bool over) {
    if (over == isOverTrackList_) return;
    isOverTrackList_ = over;
    if (over) {
        // Entering pauses auto-scroll; only the task of the latest entry resumes it.
        const uint32_t entry = ++autoScroll_->entries;
        autoScroll_->enabled.store(false);
        // Two entries within 900 ms get the numbers 1 and 2; the first task then finds 2 and does
        // nothing, so scrolling resumes 900 ms after the second entry. The task captures the gate
        // and the number, not the view.
        platform::DispatchQueue::global(platform::QueuePriority::Default)
            .after(kAutoScrollDelay, [gate = autoScroll_, entry] {
                if (gate->entries.load() == entry) gate->enabled.store(true);
            });
    }
    autoLayout();
}

void DragAndDropView::setIsOverFolderId(int32_t folder) {
    if (folder == isOverFolderId_) return;
    // The old row loses its highlight before isOverFolderId_ is overwritten, since afterwards
    // nothing remembers which row was lit.
    if (trovary_ && isOverFolderId_ != kNoFolder) trovary_->highlight(false, isOverFolderId_);
    isOverFolderId_ = folder;
    if (trovary_ && folder != kNoFolder) trovary_->highlight(true, folder);
    autoLayout();
}

void DragAndDropView::setIsOverDeleteBtn(bool over) {
    if (over == isOverDeleteBtn_) return;
    isOverDeleteBtn_ = over;
    if (trovary_) trovary_->highlightDeleteBtn(over);
    autoLayout();
}

void DragAndDropView::setIsOverShareBtn(bool over) {
    if (over == isOverShareBtn_) return;
    isOverShareBtn_ = over;
    if (trovary_) trovary_->highlightShareBtn(over);
    autoLayout();
}

void DragAndDropView::setIsAllowed(bool allowed) {
    if (allowed == isAllowed_) return;
    isAllowed_ = allowed;
    autoLayout();
}

// Layout

bool DragAndDropView::trackListLook() const {
    // Decides between the two looks of the box. Files that land at a tick get a row-sized box with
    // a cursor line; instruments and projects keep the plain one even over the list.
    return isOverTrackList_ && (isAudioFile_ || isMidiFile_);
}

platform::CGSize DragAndDropView::boxSize() const {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    if (!trackListLook()) return gc.getSize(kBoxEntry);
    // Follows the zoom so that the box covers one track row: a row of 44 at zoom 1.5 makes it 66
    // high.
    return {gc.getSize(kTrackListBoxEntry).width, gc.getSize(kTrackRowEntry).height * double(verticalZoom())};
}

// Sets everything from the current flags, so callers change their flag first and then call this.
// The pause keeps a half-updated box off the screen.
void DragAndDropView::autoLayout() {
    RenderingPause pause(pixwell_.renderThread());
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const bool look = trackListLook();
    const platform::CGSize box = boxSize();
    const double w = box.width, h = box.height;
    dragGroup_->setSize(box);
    dragBg_->setSize(box);
    dragBg_->setPosition({0, 0});
    dragBg_->setColor(PWColor::colorWithHex(look ? kTrackListBoxColor : kBoxColor, kBoxAlpha));

    const double f = nameLabel_->font() ? nameLabel_->font()->size() : 0;
    const platform::CGPoint inset = gc.getPoint(kLabelInsetEntry);
    // Over the track list the name sits near the top, otherwise around the middle. With h 60, a
    // font of 12 and an inset of 4 that makes y 52 or 34.
    nameLabel_->setPosition({inset.x, look ? inset.y + h - f : inset.y + h / 2});
    // Leaves one font size free at the right: a box of 160 with an inset of 10 and a font of 12
    // has 138 for the name.
    nameLabel_->setSize({w - inset.x - f, f});
    nameLabel_->setColor(look ? PWColor::white() : PWColor::colorWithHex(kLabelColor));

    cursorLine_->setVisible(look);
    cursorLine_->setSize({gc.getSize(kCursorLineEntry).width, h});
    cursorLine_->setPosition({0, 0});

    forbiddenIcon_->setVisible(!isAllowed_);
    forbiddenIcon_->setSize(gc.getSize(kForbiddenIconEntry));
    forbiddenIcon_->setPosition({w / 2, h / 2});
}

// Touches

void DragAndDropView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    // Evaluates the targets at once, so the box has its place and verdict before the first move.
    dragMoved(touch.pos());
}

void DragAndDropView::touchMoved(const PWTouch& touch) {
    const platform::CGPoint pos = touch.pos();
    // Runs first because it refreshes isOverTrackList_, and entering the list switches off the
    // auto-scroll tested next.
    dragMoved(pos);
    if (!isOverTrackList_ || !autoScrollEnabled()) return;
    const platform::CGRect list = trackListFrame();
    // Needs ample movement on this axis and a change since the previous position, so a finger at
    // rest, or one moving sideways, does not scroll the tracks.
    if (touch.movedAmplyY() && pos.y != touch.posPrev().y) autoScrollVertically(float(pos.y - list.origin.y));
    SongRulerNode* songRuler = ruler();
    if (songRuler && touch.movedAmplyX() && pos.x != touch.posPrev().x) {
        const float tick =
            songRuler->getTickFromX(float(pos.x - list.origin.x - songRuler->frame().origin.x));
        // Left of the song's start the tick is negative, and converting a negative float to an
        // unsigned type is undefined, hence the clamp to 0.
        songRuler->autoScrollForTick(uint32_t(std::max(0.0f, tick)));
    }
}

void DragAndDropView::touchEnded(const PWTouch& touch) {
    const platform::CGPoint origin = rootGroup()->frame().origin;
    const platform::CGPoint q{touch.pos().x - origin.x, touch.pos().y - origin.y};
    removeTouchId(touch.touchId());
    // A touch that never moved far is a tap, not a drop. It ends like a refused drop, with nothing
    // but the keyboard preview cleared.
    if ((!touch.movedAmplyX() && !touch.movedAmplyY()) || !isAllowed_) {
        if (SamplerKeyboardView* keyboard = samplerKeyboard()) keyboard->dragIsOver(kNoKeyboardPoint);
    } else if (isOverTrackList_) {
        dropFileOverTrackListAt(q);
    } else if (isOverSampler_) {
        dropFileOverSamplerAt(q);
    } else if (isOverFolderId_ < kNoFolder) {
        dropFileOverFolder();
    } else if (isOverDeleteBtn_) {
        dropFileOverDeleteBtn();
    } else if (isOverShareBtn_) {
        dropFileOverShareBtn();
    }
    // Follows the drop because hiding reads requireScaleOut_, which a deleting drop has just set.
    setVisible(false);
}

// Queries

std::shared_ptr<TrackTemplate> DragAndDropView::getTrackFromPoint(platform::CGPoint p) const {
    if (!isOverTrackList_ || !trackList_) return nullptr;
    const int16_t n = trackNumberFromY(float(p.y - trackListFrame().origin.y));
    // Tested while still signed: as uint16_t, -1 would turn into track 65535.
    if (n <= 0) return nullptr;
    return Project::sharedInstance().song().getTrackNumber(uint16_t(n));
}

// Takes a screen x and removes the origins of list and ruler. Without a ruler the answer is tick
// 0, and positions before the start give 0 as well.
uint32_t DragAndDropView::getTickForX(float x, bool snap) const {
    SongRulerNode* songRuler = ruler();
    if (!songRuler) return 0;
    const float tick =
        songRuler->getTickFromX(x - float(trackListFrame().origin.x) - float(songRuler->frame().origin.x));
    const uint32_t t = uint32_t(std::max(0.0f, tick));
    if (!snap) return t;
    const Project& project = Project::sharedInstance();
    // With a grid of 480 ticks, tick 1000 becomes 960, not 1440.
    return MidiNote::quantizeTick(t, project.song().getSnapQuantParamsForTicks(
                                         project.snapTicks(), project.snapTuplet(), kSnapAtOrBefore));
}

platform::CGRect DragAndDropView::trackListFrame() const {
    // Without a list this is an empty rectangle at the origin, so callers can subtract its origin
    // without a test.
    return trackList_ && trackList_->rootGroup() ? trackList_->rootGroup()->frame() : platform::CGRect{};
}

double DragAndDropView::trovaryTop() const {
    const platform::CGRect frame = trovary_->rootGroup()->frame();
    return frame.origin.y + trovary_->rootGroup()->size().height;
}

SamplerKeyboardView* DragAndDropView::samplerKeyboard() const {
    return samplerEditorView_ ? &samplerEditorView_->samplerKeyboardView() : nullptr;
}

platform::CGPoint DragAndDropView::keyboardPointOf(platform::CGPoint p) const {
    return {p.x, p.y - trovary_->rootGroup()->size().height};
}

bool DragAndDropView::isOverBtn(PWNode* button, platform::CGPoint p) const {
    return button && platform::CGRectContainsPoint(button->getAbsoluteFrame(), p);
}

int32_t DragAndDropView::folderUnder(platform::CGPoint p) const {
    for (int32_t i = 0; i < TrovaryView::kFolderCount; ++i)
        if (platform::CGRectContainsPoint(trovary_->getFolderRectAbsolute(i), p)) return i;
    return kNoFolder;
}

// The track list, as it answers

int16_t DragAndDropView::trackNumberFromY(float y) const {
    return trackList_->getTrackNumberFromY(y, false);
}

float DragAndDropView::yOfTrackNumber(uint16_t n) const {
    // Relies on isOverTrackList_, which dragMoved() sets after finding trackList_ present;
    // autoScrollVertically() is called under the same condition.
    return trackList_->getYOfTrackNumber(n);
}

float DragAndDropView::verticalZoom() const {
    return trackList_ ? trackList_->verticalZoom() : 1.0f;
}

SongRulerNode* DragAndDropView::ruler() const {
    return trackList_ ? trackList_->ruler() : nullptr;
}

void DragAndDropView::autoScrollVertically(float y) {
    trackList_->autoScrollVertically(y);
}

// Drops

void DragAndDropView::dropFileOverTrackListAt(platform::CGPoint q) {
    if (isAudioFile_ || isMidiFile_) {
        importOverTrackList(q);
    } else if (isInstr_) {
        // selectInstrAtPath() is told a path but no track, so the track under the finger has to be
        // the selected one before it runs. Over empty space the selection stays as it is.
        if (const auto track = getTrackFromPoint(q)) selectTrackAndWait(track);
        actions_.selectInstrAtPath(filePath_);
        // The local copy lets the delayed call capture the trovary pointer instead of this view.
        TrovaryView* trovary = trovary_;
        afterOnMain(kFlagInstrDelaySeconds, [trovary] { trovary->flagCurrentInstr(); });
    } else {
        openOtherFile();
    }
}

void DragAndDropView::importOverTrackList(platform::CGPoint q) {
    const uint16_t count = Project::sharedInstance().song().getTrackCount();
    const auto track = getTrackFromPoint(q);
    if (track) actions_.selectTrack(track);
    // Uses the same rule as placeBox(), so the file goes to the row where the box stood.
    const uint16_t n = track ? track->trackNumber() : uint16_t(count + 1);
    const uint32_t tick = getTickForX(float(q.x), true);
    if (isMidiFile_) {
        RenderingPause pause(pixwell_.renderThread());
        actions_.appendMidiFile(filePath_, tick, n, true, kMidiImportedUndoType);
    } else {
        trovary_->loadAudioFile(filePath_, tick, n);
    }
    trovary_->deselectFileListRow();
}

void DragAndDropView::selectTrackAndWait(const std::shared_ptr<TrackTemplate>& track) {
    // The selection may land on another queue; wake on each "trackSelected", never past the timeout.
    struct Wake {
        std::mutex lock;
        std::condition_variable changed;
    };
    // Shared with the callback, so a notification that arrives after this method has returned
    // still finds a valid mutex.
    auto wake = std::make_shared<Wake>();
    // Registered before the selection is made, or a quick "trackSelected" could be missed.
    const platform::ObserverToken observer = platform::NotificationCenter::defaultCenter().observeOnMain(
        "trackSelected", nullptr, [wake](const platform::Notification&) {
            std::lock_guard guard(wake->lock);
            wake->changed.notify_all();
        });
    actions_.selectTrack(track);
    const Song& song = Project::sharedInstance().song();
    std::unique_lock lock(wake->lock);
    // The condition is tested before sleeping, so a selection already made costs no wait. The
    // result is ignored: after the timeout the drop goes on with whatever is selected.
    wake->changed.wait_for(lock, kSelectionTimeout, [&] { return song.selectedTrack() == track; });
}

void DragAndDropView::openOtherFile() {
    // Saves the open project before another one takes its place.
    actions_.saveProject();
    if (filePathType_ == FileManager::kProjectFile)
        trovary_->loadProject(filePath_);
    else if (filePathType_ == FileManager::kTemplateFile)
        trovary_->loadTemplate(filePath_);
    trovary_->updateBtns();
    trovary_->flagCurrentProject();
}

void DragAndDropView::dropFileOverSamplerAt(platform::CGPoint q) {
    SamplerKeyboardView* keyboard = samplerKeyboard();
    // The keyboard takes nothing but audio files; the test repeats placeBox()'s verdict for the
    // moment of the drop.
    if (!keyboard || !isAudioFile_) return;
    keyboard->dropFileAt(keyboardPointOf(q), filePath_);
}

void DragAndDropView::dropFileOverFolder() {
    if (!isAllowed_) return;
    const int32_t folder = isOverFolderId_;
    if (folder <= kProjectsFolder) {
        if (folderAllows(folder)) trovary_->restoreFile(filePath_);
    } else if (folder == kMixdownFolder) {
        if (isTrashFile_ || filePathType_ != FileManager::kProjectFile) return;
        // The order counts: the open project is saved before the dropped one replaces it, and the
        // mixdown popup appears last, when loadProject() has been called for the file to mix down.
        trovary_->selectFolder(kMixdownFolder);
        actions_.saveProject();
        trovary_->loadProject(filePath_);
        trovary_->mixdownPopup().setVisible(true);
    } else if (folder == kTrashFolder) {
        if (isTrashFile_) return;
        trovary_->deleteFile(filePath_);
        // Tells the setVisible(false) that follows in touchEnded() to shrink the box as well as
        // fade it.
        requireScaleOut_ = true;
    }
}

void DragAndDropView::dropFileOverDeleteBtn() {
    if (isCurrentProject_ || (!isTrashFile_ && isFactoryInstr_ && isFactoryFile_) ||
        filePathType_ == FileManager::kTemplateFile || !isAllowed_)
        return;
    trovary_->deleteFile(filePath_);
    requireScaleOut_ = true;
}

void DragAndDropView::dropFileOverShareBtn() {
    if (!isFactoryInstr_ && !isTrashFile_ && filePathType_ != FileManager::kTemplateFile && isAllowed_)
        trovary_->shareFile(filePath_);
    // Runs whether or not the file was shared, so the buttons are brought up to date after a
    // refusal too.
    trovary_->updateBtns();
}

} // namespace tonaro
