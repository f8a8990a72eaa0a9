// The app in a window on a virtual X server: a click on the notepad's text, then typing, while
// the touch queue lags behind the window's events. The keys typed after the click reach the
// text the click opened for editing.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>

#include "App/AppDelegate.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Notepad/NotepadView.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/SdlWindowEvents.h"
#include "tests/App/WindowedAppScript.h"

namespace tonaro {
namespace {

constexpr double kLoadSeconds = 60, kStepSeconds = 20;
constexpr const char* kNotes = "Verse";
constexpr const char* kTyped = " then chorus";

class NotepadTypingScript {
public:
    explicit NotepadTypingScript(AppDelegate& delegate) : delegate_(delegate) {}

    std::string run() {
        if (!test::waitUntil([this] { return loaded(); }, kLoadSeconds))
            return "the app did not finish loading";
        Song& song = Project::sharedInstance().song();
        const std::shared_ptr<TrackTemplate> track = song.getTrackNumber(1);
        if (!track) return "the project has no track";
        // A track with notes: the notepad opens without editing them.
        test::onMain([&] {
            track->setTextNotes(kNotes);
            TrackMediator::selectTrack(track);
            return true;
        });
        if (!test::waitUntil([&] { return song.selectedTrack() == track; }, kStepSeconds))
            return "no track selected";
        NotepadView& notepad = *gui().notepadView();
        platform::post("toggleNotepad");
        if (!test::waitUntil([&] { return notepad.visible() && !notepad.rootGroup()->areAnimationsActive(); },
                             kStepSeconds))
            return "the notepad did not open";
        if (notepad.keyboardIsOpen()) return "the notepad edits a track's notes at once";

        // The touch queue is held up until the click and the typing have left the window's queue.
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        delegate_.viewController()->touchQueue().async([released] { released.wait(); });
        const platform::CGRect frame = test::onMain([&] { return notepad.rootGroup()->frame(); });
        test::pushClick(test::SceneFinger::toWindow(
            {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 3}));
        test::pushText(kTyped);
        const bool taken =
            test::waitUntil([] { return !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }, kStepSeconds);
        platform::DispatchQueue::main().sync([] {}); // the main loop has handled what it took
        release.set_value();
        if (!taken) return "the window's events were not taken";

        const std::string expected = std::string(kNotes) + kTyped;
        const auto notes = [&] { return test::onMain([&] { return track->textNotes(); }); };
        if (!test::waitUntil([&] { return notes() == expected; }, kStepSeconds))
            return "the keys typed after the click reached no text: the notes are \"" + notes() + "\"";
        return {};
    }

private:
    bool loaded() const {
        GuiController* gui = test::loadedGui(delegate_);
        return gui && gui->notepadView();
    }
    GuiController& gui() const { return *delegate_.viewController()->guiController(); }

    AppDelegate& delegate_;
};

TEST(NotepadTypingEndToEnd, KeysTypedAfterAClickOnTheTextReachItWhileTheTouchesLag) {
    test::expectWindowedScriptPasses<NotepadTypingScript>("notepad typing", 500);
}

} // namespace
} // namespace tonaro
