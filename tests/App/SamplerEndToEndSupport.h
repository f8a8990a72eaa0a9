#pragma once
// What the sampler editor's end-to-end tests share: the headless app's views, the demo's
// sampler track selected with the editor open on it, points of the sampler keyboard's keys,
// the captured output and one finger.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "App/AppDelegate.h"
#include "App/FactoryContent.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Instr/Sampler.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Sampler/SamplerEditorView.h"
#include "View/Sampler/SamplerKeyboardView.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/InputEndToEndSupport.h"

namespace tonaro::test {

class SamplerAppScript {
public:
    static constexpr double kLoadSeconds = 60, kStepSeconds = 10;
    /** The start of a held key's sound that `holdKey` leaves out: its attack. */
    static constexpr auto kOnsetSkipped = std::chrono::milliseconds(100);

    explicit SamplerAppScript(AppDelegate& delegate) : delegate_(delegate) {}

protected:
    GuiController* gui() const {
        ViewController* controller = delegate_.viewController();
        return controller && controller->initialized() ? controller->guiController() : nullptr;
    }
    template <typename View> View* find() const {
        for (ViewTemplate* view : gui()->touchableViews())
            if (auto* found = dynamic_cast<View*>(view)) return found;
        return nullptr;
    }
    SamplerEditorView& editor() const { return *find<SamplerEditorView>(); }
    SamplerKeyboardView& keyboard() const { return editor().samplerKeyboardView(); }
    Sampler& sampler() const { return Sampler::sharedInstance(); }

    std::string waitForTheApp() const {
        if (!waitUntil([&] { return gui() && Pixwell::sharedInstance().running(); }, kLoadSeconds))
            return "the app did not finish loading";
        if (!waitUntil([&] { return !Project::sharedInstance().loading(); }, kLoadSeconds))
            return "the project kept loading";
        return {};
    }

    /** The demo's sampler track selected, its one sample kept to its base key, and the
        sampler editor opened on it. */
    std::string openOnTheDemoSampler() {
        Project& project = Project::sharedInstance();
        const auto folder = FileManager::sharedInstance().tempDir() / "factory";
        std::filesystem::create_directories(folder);
        if (!FactoryContent::addDemoMelody(project, folder)) return "the demo's sampler instrument could not be made";
        Song& song = project.song();
        for (uint16_t n = 1; n <= song.getTrackCount() && !track_; ++n)
            track_ = std::dynamic_pointer_cast<MidiTrack>(song.getTrackNumber(n));
        if (!track_ || !track_->instr() || !track_->instr()->isSamplerInstr()) return "no demo sampler track";
        TrackMediator::selectTrack(track_);
        for (const auto& s : track_->instr()->getSamples()) s->setKeyRange({s->baseKey(), 1});
        // Posted on the main thread, which owns the views: they have it before the post returns.
        platform::DispatchQueue::main().sync([] { platform::post("toggleSamplerEditor"); });
        if (!editor().visible() || sampler().instrument() != track_->instr()) return "the sampler editor did not open";
        return {};
    }

    /** A point on the lower part of MIDI key `key` in the keyboard's own coordinates. */
    platform::CGPoint keyboardPoint(uint8_t key) const {
        double first = -1, last = -1;
        for (double x = 0; x < keyboard().keyboardBg()->frame().size.width; x += 1)
            if (keyboard().getKeyIndexFromPoint({x, 20}) == key - 24) {
                if (first < 0) first = x;
                last = x;
            }
        return {(first + last) / 2, 20};
    }
    /** The same point in the scene. */
    platform::CGPoint keyPoint(uint8_t key) const {
        const platform::CGPoint local = keyboardPoint(key);
        const platform::CGPoint origin = editor().rootGroup()->frame().origin;
        return {origin.x + local.x, origin.y + local.y};
    }

    std::vector<float> listen(double seconds) {
        const size_t from = capture_.mark();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return capture_.between(from, capture_.mark());
    }
    /** What a held key sounds for `seconds`, from a tenth of a second after it first sounds
        (the touch queue and the voice may take a while on a loaded machine; 5 s at most). */
    std::vector<float> holdKey(uint8_t key, double seconds) {
        const platform::CGPoint at = keyPoint(key);
        const size_t pressed = capture_.mark();
        finger_.step(platform::TouchPhase::Began, at);
        waitUntil(
            [&] {
                const std::vector<float> since = capture_.between(pressed, capture_.mark());
                return std::any_of(since.begin(), since.end(), [](float s) { return std::fabs(s) > 1e-3f; });
            },
            5);
        std::this_thread::sleep_for(kOnsetSkipped);
        std::vector<float> held = listen(seconds);
        finger_.step(platform::TouchPhase::Ended, at);
        return held;
    }

    AppDelegate& delegate_;
    OutputCapture capture_;
    SceneFinger finger_{21};
    std::shared_ptr<MidiTrack> track_;
};

} // namespace tonaro::test
