#pragma once
// Steps the effect end-to-end scripts share: waiting for the rack, importing a test file onto
// the demo song's audio track as one undo step, opening an effect's panel in the rack, and
// undoing a step from the tool bar.

#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>

#include "App/AppDelegate.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Effects/EffectRackView.h"
#include "View/MenuBars/ToolBarView.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "tests/App/HeadlessAppScript.h"

namespace tonaro::test {

/** The undo type of an audio file's import. */
constexpr int32_t kImportUndoType = 36;

/** The app has loaded its song and built the effect rack and the tool bar. */
inline bool effectRackLoaded(AppDelegate& delegate) {
    ViewController* controller = delegate.viewController();
    if (!controller || !controller->initialized() || !Pixwell::sharedInstance().running()) return false;
    GuiController* gui = controller->guiController();
    return gui && gui->effectRackView() && gui->toolBarView();
}

/** `file` imported at the start of the demo song's last audio track; null without one. */
inline std::shared_ptr<TrackTemplate> importOntoAudioTrack(Project& project,
                                                           const std::filesystem::path& file) {
    Song& song = project.song();
    uint16_t number = 0;
    {
        std::lock_guard guard(song.tracksLock());
        for (const auto& track : song.tracks())
            if (dynamic_cast<SoundLane*>(track.get())) number = track->trackNumber();
    }
    if (!number) return nullptr;
    // On the main thread, which lays the regions out from the song.
    return onMain([&] { return project.addAudioFile(file.string(), 0, number, true, false); });
}

/** Saves the import on `track` as one undo step; an error text, empty when it was made. */
inline std::string saveImportAsUndoStep(Project& project, const TrackTemplate& track, double seconds) {
    const uint32_t cursor = project.undoManager().cursor();
    project.saveInBackgroundWithUndoType(kImportUndoType, track.trackNumber());
    if (!waitUntil([&] { return project.undoManager().cursor() == cursor + 1; }, seconds))
        return "the import made no undo step";
    return {};
}

/** The panel of the effect `target` shown in the rack, once its animations have ended; null if
    it does not show. `post`: open the rack as the slot's edit button does, from the touch queue;
    otherwise the rack is expected to open by itself (it is opened after all if it does not). */
template <typename Panel>
Panel* showEffectPanel(EffectRackView& rack, int32_t target, double seconds, bool post = true) {
    const auto open = [target] {
        platform::DispatchQueue::global().async([target] {
            platform::post("toggleEffectRack", {{"effectTargetId", int64_t(target)}});
        });
    };
    if (post) open();
    std::shared_ptr<EffectTemplateView> shown;
    const auto ready = [&] {
        shown = rack.effectView();
        return rack.visible() && shown && typeid(*shown) == typeid(Panel) && shown->visible() &&
               !rack.rootGroup()->areAnimationsActive();
    };
    if (waitUntil(ready, seconds)) return dynamic_cast<Panel*>(shown.get());
    if (!rack.visible()) open();
    return waitUntil(ready, seconds) ? dynamic_cast<Panel*>(shown.get()) : nullptr;
}

/** Taps the tool bar's undo once it takes a tap (no undo, redo or load runs and the button is
    enabled) and waits until that undo has ended one step back; an error text, empty when it did.
    A failed reload puts the step back: the history then ends where it was. */
inline std::string undoFromToolBar(const SceneFinger& finger, const ToolBarView& toolBar, double seconds) {
    Project& project = Project::sharedInstance();
    const auto idle = [&] { return !project.undoRedoActive() && !project.loading(); };
    if (!waitUntil([&] { return idle() && toolBar.btnUndo()->state() != ToolBarView::kDisabled; }, seconds))
        return "the tool bar's undo button did not become usable";
    const uint32_t cursor = project.undoManager().cursor();
    const platform::CGRect button = toolBar.btnUndo()->getAbsoluteFrame();
    finger.tap({button.origin.x + button.size.width / 2, button.origin.y + button.size.height / 2});
    if (!waitUntil([&] { return idle() && project.undoManager().cursor() == cursor - 1; }, seconds))
        return "the tool bar's undo did not end one step back from " + std::to_string(cursor) + ": cursor " +
               std::to_string(project.undoManager().cursor()) + (idle() ? "" : ", still undoing");
    return {};
}

} // namespace tonaro::test
