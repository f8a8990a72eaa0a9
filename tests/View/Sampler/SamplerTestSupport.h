#pragma once
// Shared fixture of the sampler keyboard's tests: the input tests' scene, song and recorded
// note events, a sampler of the test's own with a sampler instrument, a keyboard laid out at
// zoom 1 with position 0 at the left edge, and popups recorded instead of shown.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Instr/Sampler.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Sampler/RangeView.h"
#include "View/Sampler/SamplerKeyboardView.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "tests/View/Input/InputTestSupport.h"
#include "tests/support/LoadScale.h"

namespace tonaro::test {

/** Remembers the popups asked for and whether each was closed; shows nothing. Any thread. */
class SamplerPopups final : public PopupPresenter {
public:
    struct Shown final : Popup {
        PopupContent content;
        bool dismissed = false;
        void setText(std::string text) override { content.text = std::move(text); }
        void offerCancel(std::string) override {}
    };
    PopupPtr showMessage(const PopupContent& content, bool) override { return add(content); }
    PopupPtr showProgress(const PopupContent& content, std::function<float()>, bool) override { return add(content); }
    void dismiss(const PopupPtr& popup) override {
        std::lock_guard guard(lock_);
        if (auto shown = std::dynamic_pointer_cast<Shown>(popup)) shown->dismissed = true;
    }
    bool isShown(const PopupPtr& popup) override {
        std::lock_guard guard(lock_);
        auto shown = std::dynamic_pointer_cast<Shown>(popup);
        return shown && !shown->dismissed;
    }
    void dismissProgressPopups() override {}
    std::vector<std::shared_ptr<Shown>> all() {
        std::lock_guard guard(lock_);
        return popups_;
    }

private:
    PopupPtr add(const PopupContent& content) {
        std::lock_guard guard(lock_);
        auto popup = std::make_shared<Shown>();
        popup->content = content;
        popups_.push_back(popup);
        return popup;
    }
    std::mutex lock_;
    std::vector<std::shared_ptr<Shown>> popups_;
};

/** Counts a notification, posted on any thread. */
class NoticeCounter final {
public:
    explicit NoticeCounter(const char* name)
        : token_(platform::NotificationCenter::defaultCenter().observe(name, nullptr,
                                                                        [this](const auto&) { ++count_; })) {}
    int count() const { return count_.load(); }

private:
    std::atomic<int> count_{0};
    platform::ObserverToken token_;
};

class SamplerFixture : public InputFixture {
protected:
    static constexpr double kWidth = 400; // ten white keys at zoom 1
    static constexpr double kHeight = 332; // minimap 40, row 40, keys 252
    static constexpr double kRowY = 252;   // bottom of the key-range row
    static constexpr double kWhite = 40;
    static constexpr double kKeyTop = 252;

    SamplerFixture() {
        previousPresenter_ = PopupPresenter::install(&popups);
        instr->setIsSamplerInstr(true);
        instr->setIsEditable(true);
        instr->setName(std::string("Test Sampler"));
        instr->setSourceFileName("Test Sampler.tqi");
        std::filesystem::create_directories(FileManager::sharedInstance().deruRidarevUserDir());
        selectMidiTrack();
        keyboard.setFrame({{0, 0}, {kWidth, kHeight}});
        keyboard.setVisible(true);
        keyboard.setZoom(1, false);
        keyboard.scrollToKey(0, false);
    }
    ~SamplerFixture() override {
        waitFor([this] { return !keyboard.isSaving(); }, 5); // a save's end is shown on the main thread
        PopupPresenter::install(previousPresenter_); // later suites of the process get their popups
    }
    PopupPresenter* previousPresenter_ = nullptr;

    /** A sample of MIDI keys loc .. loc + len − 1 with its base key. */
    std::shared_ptr<Sample> addSample(uint8_t base, uint64_t loc, uint64_t len) {
        std::shared_ptr<Sample> s = instr->addSample();
        s->setName("Sample " + std::to_string(base));
        s->setBaseKey(base);
        s->setKeyRange({loc, len});
        return s;
    }
    /** Makes the instrument the sampler's (which rebuilds the bars) or rebuilds them; the
        change of instrument re-derives the zoom from the stored window, so the test's zoom 1
        and left key are put back. */
    void showSamples() {
        if (sampler.instrument() != instr)
            sampler.setInstrument(instr);
        else
            keyboard.updateKeyboard();
        keyboard.setZoom(1, false);
        keyboard.scrollToKey(leftKey, false);
    }
    /** Lower part of the white key of keyboard position `position`. */
    static platform::CGPoint whiteAt(int whiteIndex) { return {kWhite * whiteIndex + kWhite / 2, 40}; }
    /** The middle of MIDI key `key`'s bar area in the key-range row, at zoom 1 from position 0. */
    platform::CGPoint rowPointOver(const RangeView& bar, double along = 0.5) const {
        const platform::CGRect f = bar.rootGroup()->frame();
        return {f.origin.x + f.size.width * along, kRowY + 20};
    }
    std::shared_ptr<PWTouch> down(platform::CGPoint p) {
        auto touch = fingers.down(p);
        keyboard.touchBegan(*touch);
        return touch;
    }
    void move(const std::shared_ptr<PWTouch>& touch, platform::CGPoint p) {
        fingers.move(touch, p);
        keyboard.touchMoved(*touch);
    }
    void lift(const std::shared_ptr<PWTouch>& touch) {
        fingers.lift(touch, touch->pos());
        keyboard.touchEnded(*touch);
        fingers.release(touch);
    }
    void tap(platform::CGPoint p) { lift(down(p)); }
    /** The visible bar showing `sample`, or null. */
    RangeView* barOf(const std::shared_ptr<Sample>& sample) const {
        for (RangeView* bar : keyboard.ranges())
            if (bar->visible() && bar->sample() == sample) return bar;
        return nullptr;
    }
    /** Waits until `done()`; on the main thread the main loop is served meanwhile, as the
        views' deferred work runs there. */
    bool waitFor(const std::function<bool()>& done, double seconds = 3) {
        if (platform::isMainThread()) return platform::MainLoop::runUntil(done, testing::scaledSeconds(seconds));
        const auto end = testing::deadlineIn(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    float leftKey = 0;
    SamplerPopups popups;
    Sampler sampler;
    std::shared_ptr<Instrument> instr = std::make_shared<Instrument>(Instrument::kSampler);
    SamplerKeyboardView keyboard{pixwell, nullptr, 1, sampler};
};

} // namespace tonaro::test
