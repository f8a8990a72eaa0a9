#pragma once
// The audio editor panel on a scene of its own, at the bottom of the 1024-point screen, on
// the shared song and project, with a popup queue and a recorded preview of its own.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Model/Audio/TriggerSoundParams.h"
#include "Model/File/FileManager.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/AudioEditor/AudioEditorView.h"
#include "View/AudioEditor/WaveformNode.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "platform/Dispatch.h"
#include "platform/RunLoop.h"
#include "tests/Model/ViewModels/AudioEditorTestSupport.h"
#include "tests/View/MenuBars/MenuBarTestSupport.h"

namespace tonaro::test {

constexpr double kEditorPanelW = 1024, kEditorPanelH = 385;

inline void stopEditorAnimations(PWNodeGroup& group) {
    group.removeAnimations();
    for (const auto& node : group.nodes()) {
        node->removeAnimations();
        if (auto* inner = dynamic_cast<PWNodeGroup*>(node.get())) stopEditorAnimations(*inner);
    }
}

struct AudioEditorRig : BarScene {
    AudioEditorRig() {
        FileManager::setSharedInstanceForTesting(&files);
        project = files.createProjectFolderStructure("Song.tqp").filename().string();
        Project::sharedInstance().setProjectFileName(project);
        song().clear();
        song().setLength(16 * 192);
        Project::sharedInstance().setSnapTicks(48);
        Project::sharedInstance().setSnapTuplet(1);
        lane = std::make_shared<SoundLane>();
        {
            platform::MonitorGuard guard(song().tracksLock());
            song().tracks() = {lane};
            lane->setTrackNumber(1);
        }
        AudioEditor::Services services;
        services.playSound = [this](TriggerSoundParams&) { ++previews; };
        services.stopPreview = [](int32_t, int) {};
        services.changePreviewGain = [](float) {};
        services.stopSong = [this] {
            if (onStopSong) onStopSong();
        };
        services.scrub = [this](const std::shared_ptr<SNSound>&, float, const std::shared_ptr<SNBus>&) { ++scrubs; };
        editor = std::make_unique<AudioEditorView>(pixwell, services, &popups);
        popups.setShowHandlerForTesting([this](const std::shared_ptr<PopupView>& popup, bool) {
            std::lock_guard guard(openedLock);
            opened.push_back(popup);
        });
    }
    ~AudioEditorRig() {
        editor->actionQueue().sync([] {});
        WaveformNode::waitForColumns();
        Project::sharedInstance().waitForBackgroundSaves();
        stopEditorAnimations(*editor->rootGroup());
        editor.reset();
        popups.closeAllPopups();
        // The popups go before their scene: none may load a texture or animate later.
        {
            std::lock_guard guard(openedLock);
            for (const auto& popup : opened) {
                stopEditorAnimations(*popup->rootGroup());
                popup->rootGroup()->setVisible(false);
            }
            if (!opened.empty()) {
                // Groups released while they animate, and textures loading for them on the
                // global queue, leave a moment later.
                opened.clear();
                std::this_thread::sleep_for(
                    std::chrono::duration<double>(ViewTemplate::kDeferredRemovalSeconds + 0.1));
            }
        }
        song().clear();
        Project::sharedInstance().setProjectFileName("");
        files.setAvailableDiskMbForTesting(nullptr);
        FileManager::setSharedInstanceForTesting(nullptr);
    }
    static Song& song() { return Project::sharedInstance().song(); }
    std::filesystem::path audioPath(const std::string& name) const {
        return files.getProjectAudioPath(project) / name;
    }
    /** A region of a new file in the project's audio folder, at tick `pos`. */
    std::shared_ptr<AudioRegion> addRegion(const std::string& name, double seconds, uint32_t pos = 0,
                                           uint16_t channels = 2, const EditorSignal& signal = drumLoop) {
        const auto path = writeSignal(audioPath(name), uint32_t(seconds * kEditorRate), channels, signal);
        return addRegionOf(openSound(path), pos);
    }
    std::shared_ptr<AudioRegion> addRegionOf(std::shared_ptr<SNSound> sound, uint32_t pos = 0) {
        auto region = std::make_shared<AudioRegion>();
        region->setSound(std::move(sound));
        region->setPos(pos);
        region->setLength(uint32_t(song().convertSecondsToTicks(region->sound()->getLengthSec())));
        region->setLengthExact(region->length());
        platform::MonitorGuard guard(lane->regionsLock());
        lane->regions().push_back(region);
        return region;
    }
    /** Shown in place at the bottom of the screen, its slide finished. */
    void open(const std::shared_ptr<AudioRegion>& region) {
        editor->setRegion(region);
        editor->setVisible(true);
        stopEditorAnimations(*editor->rootGroup());
        editor->setFrame({{0, 0}, {kEditorPanelW, kEditorPanelH}});
        editor->update();
    }
    /** Runs an action row and waits for it and for what the views show of it. */
    void act(int32_t row) {
        editor->actionListTouched(row);
        editor->actionQueue().sync([] {});
        showQueuedViews();
    }
    /** Main thread: the view changes that the action queue handed over so far. */
    static void showQueuedViews() { platform::RunLoop::main().drain(); }
    std::shared_ptr<PopupView> popup(const std::string& title) const { return popups.getPopupWithTitle(title); }

    FileManager& files = editorFiles();
    std::string project;
    std::shared_ptr<SoundLane> lane;
    PopupController popups;
    std::mutex openedLock;
    std::vector<std::shared_ptr<PopupView>> opened; // guarded by openedLock
    std::atomic<int> previews{0}, scrubs{0};
    std::function<void()> onStopSong; // set before an action runs
    std::unique_ptr<AudioEditorView> editor;
};

} // namespace tonaro::test
