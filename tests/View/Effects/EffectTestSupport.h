/*
 * Stands in for the app's model so that a test can drive real effect panels with touches and read
 * back what they asked for. EffectScene holds the screen, the touch source and the recording
 * services; a touch goes through the scene's touch handler to the nodes, and the model calls that
 * follow land as short texts in one list. Parameter writes also change the registered effects, so
 * a test can check either the text or the effect. Effects have to be added under a target id
 * before a write can reach them, and taking the calls empties the list, so each take covers the
 * time since the one before.
 */
#pragma once
// Effect panels and the rack on a 1024 x 768 scene with recorded model services: effects
// by target id, the mediator's writes (applied to the effects), automation modes, undo
// steps and previews.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/EffectParameters.h"
#include "Model/Effects/SNDravikChorus.h"
#include "Model/Effects/SNDravikEnhancer.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "Sonnery/Effects/SNFilter.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectViewServices.h"
#include "View/Popup/PopupView.h"
#include "platform/Image.h"
#include "platform/View.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro::test {

/** Model services that record every call and apply parameter writes to their effects. */
class RecordingEffectServices final : public EffectViewServices {
public:
    // Installation lasts as long as the object. The destructor installs null whatever is installed
    // by then, so two overlapping instances would leave the survivor uninstalled.
    RecordingEffectServices() { EffectViewServices::install(this); }
    ~RecordingEffectServices() override { EffectViewServices::install(nullptr); }

    // An effect already under this id is replaced. The map shares ownership, so the effect lives
    // at least until it is removed or replaced.
    void add(int32_t targetId, std::shared_ptr<SNEffectTemplate> effect) {
        std::lock_guard guard(lock_);
        effects_[targetId] = std::move(effect);
    }
    void remove(int32_t targetId) {
        std::lock_guard guard(lock_);
        effects_.erase(targetId);
    }
    /** The calls so far, cleared. */
    std::vector<std::string> take() {
        // Reading and emptying happen under one lock, so a call recorded from another thread lands
        // in this batch or the next and is not lost between them.
        std::lock_guard guard(lock_);
        return std::exchange(calls_, {});
    }
    int32_t mode(int32_t target) {
        std::lock_guard guard(lock_);
        // The subscript creates a missing entry as 0, so a target whose mode was not set reads as
        // mode 0.
        return modes_[target];
    }

    std::shared_ptr<SNEffectTemplate> getEffectWithTargetId(int32_t targetId) override {
        // The result is a shared pointer, so the caller's effect stays alive after the lock is
        // released, even if remove() drops the entry meanwhile.
        std::lock_guard guard(lock_);
        const auto it = effects_.find(targetId);
        return it == effects_.end() ? nullptr : it->second;
    }
    int32_t getTargetId(const SNEffectTemplate* effect) override {
        std::lock_guard guard(lock_);
        // Reverse lookup by address. The map is ordered, so an effect registered twice gives its
        // lowest id. Null and unknown effects give 0, which is also what an effect registered
        // under 0 would give.
        for (const auto& [id, e] : effects_)
            if (e.get() == effect && effect) return id;
        return 0;
    }
    std::string getNameOfEffect(const SNEffectTemplate& effect) override {
        return EffectMediator::getNameOfEffect(effect);
    }
    void setEffectEnabled(SNEffectTemplate* effect, bool enabled) override {
        // A null effect changes nothing but is still recorded. The bool prints as a number, so the
        // text is "enable 1" or "enable 0".
        if (effect) effect->setEnabled(enabled);
        record("enable " + std::to_string(enabled));
    }
    void setEffectId(int32_t targetId, uint32_t param, float value, bool write, bool onlyIfEnabled) override {
        char text[96];
        // Target 3, parameter 124 and value 0.5 with write set give "set 3 124 0.500 write". The
        // longest text, with the largest float and both flags, is 85 characters, so 96 bytes hold
        // it.
        std::snprintf(text, sizeof text, "set %d %u %.3f%s%s", targetId, param, double(value),
                      write ? " write" : "", onlyIfEnabled ? " enabled" : "");
        record(text);
        // The flags appear in the text only: the value is applied even when the effect is
        // disabled. An unknown target is recorded and applies nothing. record() and the lookup
        // each take the lock themselves, so it must not be held here.
        if (const std::shared_ptr<SNEffectTemplate> effect = getEffectWithTargetId(targetId))
            apply(*effect, param, value);
    }
    void writeCurrentValueOfEffectId(int32_t targetId, uint32_t param) override {
        record("current " + std::to_string(targetId) + " " + std::to_string(param));
    }
    // The fixed offset keeps automation types apart from parameter numbers: parameter 124 gives
    // type 1124, which then shows up in the "end" text.
    uint32_t getAutomationTypeForParam(uint32_t param) override { return param + 1000; }
    void touchEndedForEffectId(int32_t targetId, uint32_t type) override {
        record("end " + std::to_string(targetId) + " " + std::to_string(type));
    }
    int32_t getModeForTarget(int32_t targetId) override { return mode(targetId); }
    void setModeForTarget(int32_t mode, int32_t targetId) override {
        {
            // The inner scope releases the lock before record() takes it again; std::mutex is not
            // recursive, so holding it across that call would deadlock.
            std::lock_guard guard(lock_);
            modes_[targetId] = mode;
        }
        record("mode " + std::to_string(mode));
    }
    void saveInBackground(int32_t undoType, uint16_t trackNumber) override {
        // The undo type comes first, then the track: type 16 on track 3 reads "undo 16 3".
        record("undo " + std::to_string(undoType) + " " + std::to_string(trackNumber));
    }
    bool projectLoading() override { return loading; }
    bool undoRedoActive() override { return undoRedo; }
    // Nothing is put on the screen; the title is all that is kept. The popup is dereferenced, so
    // it must not be null.
    void showPopup(std::shared_ptr<PopupView> popup) override { record("popup " + popup->title()); }
    void startPreview() override { record("preview on"); }
    void stopPreview() override { record("preview off"); }

    /** What undoRedoActive() and projectLoading() answer. */
    std::atomic<bool> undoRedo{false}, loading{false};

private:
    static void apply(SNEffectTemplate& effect, uint32_t param, float value) {
        // Three classes are written through their own setters below; for all others
        // EffectParameters does the write and the method ends here.
        if (!dynamic_cast<SNDravikChorus*>(&effect) && !dynamic_cast<SNFilter*>(&effect) &&
            !dynamic_cast<SNDravikEnhancer*>(&effect)) {
            EffectParameters::set(effect, param, value);
            return;
        }
        // Parameter 0 is the dry/wet mix for all three classes. The other numbers count only for
        // the class that lists them: 124 sets a filter's frequency and does nothing to a chorus.
        if (param == 0) effect.setDryWet(value);
        if (auto* chorus = dynamic_cast<SNDravikChorus*>(&effect)) {
            if (param == 1) chorus->setRate(value);
            if (param == 2) chorus->setDepth(value);
        }
        if (auto* filter = dynamic_cast<SNFilter*>(&effect)) {
            // The cast drops the fraction, so 2.9 selects type 2.
            if (param == 123) filter->setType(int(value));
            if (param == 124) filter->setFrequency(value);
            if (param == 125) filter->setResonance(value);
        }
        if (auto* enhancer = dynamic_cast<SNDravikEnhancer*>(&effect)) {
            if (param == 148) enhancer->setLowDepth(value);
            if (param == 149) enhancer->setLowTune(value);
            if (param == 150) enhancer->setHighDepth(value);
            if (param == 151) enhancer->setHighTune(value);
        }
    }
    void record(std::string call) {
        std::lock_guard guard(lock_);
        calls_.push_back(std::move(call));
    }

    // Guards the two maps and the call list. No method calls another locking one while holding it;
    // the two atomics above do without it.
    std::mutex lock_;
    std::map<int32_t, std::shared_ptr<SNEffectTemplate>> effects_;
    std::map<int32_t, int32_t> modes_;
    std::vector<std::string> calls_;
};

/** A scene of 1024 x 768 points at `scale`, the layout of screen class 0, fingers. */
struct EffectScene {
    /** A 1024-point-wide screen, `screenHeight` points high. */
    explicit EffectScene(float scale = 1.0f, double screenHeight = 768)
        : scale_(scale), screenHeight_(screenHeight), rig({1024, screenHeight, scale, 60}) {
        view.setFrame(platform::CGRectMake(0, 0, 1024, screenHeight));
        view.setContentScaleFactor(scale);
        // The constants are shared by the process and are loaded here with this scene's texture
        // manager. The destructor loads them again without it, before the rig that owns it is
        // destroyed.
        GuiConstants::sharedInstance().loadConstantsForScreen(0, &rig.root.textureManager());
    }
    ~EffectScene() {
        rig.root.touchHandler().removeAllTouches();
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
    }

    Pixwell& root() { return rig.root; }
    // Height in scene pixels: 768 points at scale 2 are 1536.
    double height() const { return screenHeight_ * scale_; }

    platform::CGPoint points(platform::CGPoint scene) const {
        // Scene y grows upwards and platform y downwards, so y is flipped before scaling. At scale
        // 2 the scene point (200, 1436) becomes (100, (1536 - 1436) / 2) = (100, 50).
        return {scene.x / scale_, (height() - scene.y) / scale_};
    }
    /** A platform touch at a scene point that comes from the previous one. */
    platform::Touch platformTouch(platform::CGPoint scene, platform::TouchPhase phase) {
        platform::Touch t;
        // The constant hash makes successive calls changes of the same finger, so one scene plays
        // one finger at a time.
        t.hash = 1;
        t.phase = phase;
        t.location = points(scene);
        // A new touch has no earlier place and reports its own. last_ is updated only after this
        // line, or a move would seem to start where it ends.
        t.previousLocation = phase == platform::TouchPhase::Began ? t.location : points(last_);
        t.view = &view;
        last_ = scene;
        return t;
    }
    /** One finger's changes, in scene pixels. */
    std::shared_ptr<PWTouch> down(platform::CGPoint p) {
        return rig.root.touchHandler().createTouchForUITouch(platformTouch(p, platform::TouchPhase::Began));
    }
    std::shared_ptr<PWTouch> move(platform::CGPoint p) {
        return rig.root.touchHandler().updateTouchWithUITouch(platformTouch(p, platform::TouchPhase::Moved));
    }
    std::shared_ptr<PWTouch> up(platform::CGPoint p, bool cancelled = false) {
        auto touch = rig.root.touchHandler().updateTouchWithUITouch(
            platformTouch(p, cancelled ? platform::TouchPhase::Cancelled : platform::TouchPhase::Ended));
        // Clears the handler for the next down(), which uses the same hash. The returned pointer
        // keeps the finished touch readable.
        rig.root.touchHandler().removeAllTouches();
        return touch;
    }

    // Members are built in this order and destroyed in reverse: the temporary home exists before
    // the rig and outlasts it, and the services are uninstalled before the view and the rig go.
    tonaro::testing::TempHome home;
    float scale_;
    double screenHeight_;
    platform::CGPoint last_;
    SceneRig rig;
    platform::View view;
    RecordingEffectServices services;
};

/** The centre of a frame. */
inline platform::CGPoint centre(const platform::CGRect& f) {
    return {f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2};
}

/** The frame's rows from the bottom edge up to `height` scene pixels, every other pixel. */
inline platform::Image bottomPartHalved(const platform::Image& frame, int height) {
    // Halving rounds odd sizes down, and a height above the frame's is cut to it. For a 2048 x
    // 1536 frame and height 300, the result is 1024 x 150, read from rows 1236, 1238 and so on to
    // 1534, four components a pixel.
    const int h = std::min(height, frame.height) / 2, w = frame.width / 2;
    platform::Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::copy_n(frame.at(2 * x, frame.height - 2 * h + 2 * y), 4, out.at(x, y));
    return out;
}

} // namespace tonaro::test
