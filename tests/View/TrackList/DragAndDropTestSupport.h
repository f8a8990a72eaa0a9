#pragma once
// A drag-and-drop overlay over a track list of three rows and a media browser that logs what
// the drops ask of it, on a 1024 x 768 scene.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Sampler/SamplerEditorView.h"
#include "View/Sampler/RangeView.h"
#include "View/Sampler/SamplerKeyboardView.h"
#include "View/TrackList/DragAndDropView.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackListView.h"
#include "View/Trovary/TrovaryView.h"
#include "platform/Dispatch.h"
#include "platform/Screen.h"
#include "platform/Touch.h"
#include "platform/View.h"
#include "tests/support/TempHome.h"

namespace tonaro::testing {

/** Calls as "name argument..." texts, in order (any thread). */
class CallLog {
public:
    void add(std::string call) {
        std::lock_guard guard(lock_);
        calls_.push_back(std::move(call));
    }
    std::vector<std::string> calls() const {
        std::lock_guard guard(lock_);
        return calls_;
    }
    void clear() {
        std::lock_guard guard(lock_);
        calls_.clear();
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> calls_;
};

/** The browser stand-in that logs the file operations a drop asks for. */
class RecordingTrovary final : public TrovaryView {
public:
    RecordingTrovary(Pixwell& pixwell, CallLog& log) : TrovaryView(pixwell), log_(log) {
        // Only the overlay's calls count, not the browser's answers to the selection's notifications.
        stopObservingNotifications();
    }
    void selectFolder(int32_t folder) override {
        TrovaryView::selectFolder(folder);
        log_.add("selectFolder " + std::to_string(folder));
    }
    void updateBtns() override {
        TrovaryView::updateBtns();
        log_.add("updateBtns");
    }
    void flagCurrentProject() override { log_.add("flagCurrentProject"); }
    /** Logged with the thread when not the main one, which owns the browser. */
    void flagCurrentInstr() override {
        log_.add(platform::isMainThread() ? "flagCurrentInstr" : "flagCurrentInstr off the main thread");
    }
    void deselectFileListRow() override { log_.add("deselectFileListRow"); }
    bool loadAudioFile(const std::string& path, uint32_t tick, uint16_t track) override {
        log_.add("loadAudioFile " + path + " " + std::to_string(tick) + " " + std::to_string(track));
        return true;
    }
    void loadProject(const std::string& path) override { log_.add("loadProject " + path); }
    void loadTemplate(const std::string& path) override { log_.add("loadTemplate " + path); }
    void deleteFile(const std::string& path) override { log_.add("deleteFile " + path); }
    void restoreFile(const std::string& path) override { log_.add("restoreFile " + path); }
    void shareFile(const std::string& path) override { log_.add("shareFile " + path); }

private:
    CallLog& log_;
};

/** Track rows of a fixed height hanging from y 400 of the track list; the ruler a real one. */
class RowsOverlay final : public DragAndDropView {
public:
    static constexpr float kTop = 400;
    static constexpr float kRowHeight = 64; // layout entry 210's row height

    RowsOverlay(Pixwell& pixwell, SongRulerNode* ruler) : DragAndDropView(pixwell), ruler_(ruler) {}
    std::vector<float> scrolledY;

protected:
    int16_t trackNumberFromY(float y) const override {
        return y >= kTop ? int16_t(-1) : int16_t((kTop - y) / kRowHeight + 1);
    }
    float yOfTrackNumber(uint16_t n) const override { return kTop - kRowHeight * n; }
    SongRulerNode* ruler() const override { return ruler_; }
    void autoScrollVertically(float y) override { scrolledY.push_back(y); }

private:
    SongRulerNode* ruler_;
};

/** The scene: browser 0..300 with six folder rows of 40 at the left and the delete and share
    buttons at the right; track list above it from y 300, its ruler from x 256 at 4 ticks a
    pixel; tracks 1 MIDI, 2 audio, 3 audio frozen. */
struct DragRig {
    static constexpr double kListY = 300;
    static constexpr double kRulerX = 256;

    DragRig() {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        view.setFrame(platform::CGRectMake(0, 0, 512, 384));
        view.setContentScaleFactor(2.0f);
        Song& song = Project::sharedInstance().song();
        song.tracks().clear();
        song.setLength(64 * 192);
        midi->setTrackNumber(1);
        audio->setTrackNumber(2);
        frozen->setTrackNumber(3);
        frozen->setFrozenByTrack(std::make_shared<SoundLane>());
        for (const auto& t : std::vector<std::shared_ptr<TrackTemplate>>{midi, audio, frozen})
            song.tracks().push_back(t);

        trackList.setFrame({{0, kListY}, {1024, 418}});
        ruler = std::make_shared<SongRulerNode>(&pixwell.textureManager(), song);
        ruler->setAlignment(PWNodeTemplate::kLowerLeftAlignment);
        ruler->setPosition({kRulerX, 388});
        ruler->setSize({768, 30});
        ruler->setStartTick(0, 768 * 4, false);
        trackList.rootGroup()->addNode(ruler);

        trovary.setFrame({{0, 0}, {1024, 300}});
        trovary.setFolderListFrame({{0, 0}, {200, 300}});
        trovary.setFolderRowHeight(40);
        trovary.btnDelete()->setPosition({900, 20});
        trovary.btnDelete()->setSize({50, 40});
        trovary.btnShare()->setPosition({960, 20});
        trovary.btnShare()->setSize({50, 40});
        sampler.samplerKeyboardView().groupKeyRanges()->setPosition({0, 200});

        overlay = std::make_unique<RowsOverlay>(pixwell, ruler.get());
        overlay->setTrovary(&trovary);
        overlay->setTrackList(&trackList);
        overlay->setSamplerEditorView(&sampler);
        overlay->setFrame({{0, 0}, {1024, 768}});
        DragAndDropView::Actions actions;
        actions.appendMidiFile = [this](const std::string& path, uint32_t tick, uint16_t track, bool merge,
                                        int32_t undoType) {
            log.add("append " + path + " " + std::to_string(tick) + " " + std::to_string(track) + " " +
                    (merge ? "merge" : "insert") + " step " + std::to_string(undoType));
            return appendSucceeds;
        };
        actions.selectTrack = [this](const std::shared_ptr<TrackTemplate>& t) {
            log.add("selectTrack " + std::to_string(t->trackNumber()));
            Project::sharedInstance().song().setSelectedTrack(t);
        };
        actions.selectInstrAtPath = [this](const std::string& path) { log.add("selectInstr " + path); };
        actions.saveProject = [this] { log.add("save"); };
        overlay->setActions(actions);
    }
    ~DragRig() {
        // A view released while it fades would outlive this scene by its deferred removal.
        overlay->rootGroup()->removeAnimations();
        overlay.reset();
    }

    /** Screen x of a tick on the ruler. */
    static double xOfTick(double tick) { return kRulerX + tick / 4; }
    /** Screen y in the middle of track row n. */
    static double yOfRow(int n) { return kListY + RowsOverlay::kTop - RowsOverlay::kRowHeight * (n - 0.5); }
    /** Screen point in the middle of folder row i. */
    static platform::CGPoint folderRow(int i) { return {100, 300 - 40.0 * i - 20}; }

    platform::Touch platformTouch(platform::CGPoint scenePos, platform::CGPoint prevScenePos,
                                  platform::TouchPhase phase) {
        platform::Touch t;
        t.hash = 7;
        t.phase = phase;
        t.location = {scenePos.x / 2, (768 - scenePos.y) / 2};
        t.previousLocation = {prevScenePos.x / 2, (768 - prevScenePos.y) / 2};
        t.view = &view;
        return t;
    }

    /** Starts a drag of `path` at `start` as the browser does. */
    std::unique_ptr<PWTouch> beginDrag(const std::string& path, platform::CGPoint start) {
        overlay->setFilePath(path);
        overlay->setVisible(true);
        auto touch = std::make_unique<PWTouch>(platformTouch(start, start, platform::TouchPhase::Began));
        last = start;
        overlay->touchBegan(*touch);
        return touch;
    }
    void moveTo(PWTouch& touch, platform::CGPoint p) {
        touch.updateFromUITouch(platformTouch(p, last, platform::TouchPhase::Moved));
        last = p;
        overlay->touchMoved(touch);
    }
    void release(PWTouch& touch) {
        touch.updateFromUITouch(platformTouch(last, last, platform::TouchPhase::Ended));
        overlay->touchEnded(touch);
    }
    /** A whole drag from a point in the browser's file list to `target`. */
    void drag(const std::string& path, platform::CGPoint target) {
        auto touch = beginDrag(path, {600, 150});
        moveTo(*touch, target);
        release(*touch);
    }

    FileManager& files() { return FileManager::sharedInstance(); }

    /** The main screen of the test, 1024 x 768 pixels. */
    struct MainScreen {
        MainScreen() { platform::Screen::setMainForTesting(platform::ScreenInfo{512, 384, 2.0f, 60}); }
        ~MainScreen() { platform::Screen::setMainForTesting(std::nullopt); }
    };

    TempHome home;
    MainScreen screen;
    platform::View view;
    PWThread thread;
    Pixwell pixwell{thread};
    CallLog log;
    bool appendSucceeds = true;
    std::shared_ptr<MidiTrack> midi = std::make_shared<MidiTrack>();
    std::shared_ptr<SoundLane> audio = std::make_shared<SoundLane>();
    std::shared_ptr<SoundLane> frozen = std::make_shared<SoundLane>();
    TrackListView trackList{pixwell};
    std::shared_ptr<SongRulerNode> ruler;
    RecordingTrovary trovary{pixwell, log};
    SamplerEditorView sampler{pixwell};
    std::unique_ptr<RowsOverlay> overlay;
    platform::CGPoint last;
};

} // namespace tonaro::testing
