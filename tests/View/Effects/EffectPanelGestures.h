#pragma once
// One panel of the rack shown on the test scene with its effect at target 201, and the
// gestures a finger makes on it, in panel points.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "tests/View/Effects/EffectTestSupport.h"

namespace tonaro::test {

inline constexpr int32_t kPanelTarget = 201;

template <typename Panel, typename Effect> struct ShownPanel {
    explicit ShownPanel(std::shared_ptr<Effect> e = std::make_shared<Effect>()) : effect(std::move(e)) {
        scene.services.add(kPanelTarget, effect);
        panel = std::make_unique<Panel>(scene.root(), nullptr, 2);
        panel->setTargetId(kPanelTarget);
        panel->setFrame({{0, 0}, {scene.root().screenSize().width, 342}});
        panel->setVisible(true);
        scene.services.take();
    }

    /** A panel point in scene pixels. */
    platform::CGPoint scenePoint(platform::CGPoint p) const {
        const platform::CGPoint o = panel->rootGroup()->frame().origin;
        return {p.x + o.x, p.y + o.y};
    }
    /** The calls to the model since the last look. */
    std::vector<std::string> calls() { return scene.services.take(); }

    void down(platform::CGPoint p) { panel->touchBegan(*scene.down(scenePoint(p))); }
    void move(platform::CGPoint p) { panel->touchMoved(*scene.move(scenePoint(p))); }
    void up(platform::CGPoint p, bool cancelled = false) { panel->touchEnded(*scene.up(scenePoint(p), cancelled)); }
    void tap(platform::CGPoint p) {
        down(p);
        up(p);
    }
    /** Down at `from`, moved by `by` in `steps` moves, lifted there. */
    void drag(platform::CGPoint from, platform::CGPoint by, int steps = 4) {
        down(from);
        platform::CGPoint p = from;
        for (int i = 1; i <= steps; ++i) {
            p = {from.x + by.x * i / steps, from.y + by.y * i / steps};
            move(p);
        }
        up(p);
    }

    EffectScene scene;
    std::shared_ptr<Effect> effect;
    std::unique_ptr<Panel> panel;
};

/** Fingers of their own ids on a shown panel's scene, in panel points. */
template <typename Rig> class Fingers {
public:
    explicit Fingers(Rig& rig) : rig_(rig) {}
    void down(int finger, platform::CGPoint p) { rig_.panel->touchBegan(*change(finger, p, platform::TouchPhase::Began)); }
    void move(int finger, platform::CGPoint p) { rig_.panel->touchMoved(*change(finger, p, platform::TouchPhase::Moved)); }
    void up(int finger, platform::CGPoint p) {
        const std::shared_ptr<PWTouch> touch = change(finger, p, platform::TouchPhase::Ended);
        rig_.panel->touchEnded(*touch);
        rig_.scene.root().touchHandler().removeTouch(touch);
    }

private:
    std::shared_ptr<PWTouch> change(int finger, platform::CGPoint p, platform::TouchPhase phase) {
        const platform::CGPoint scene = rig_.scenePoint(p);
        platform::Touch t;
        t.hash = uint64_t(finger);
        t.phase = phase;
        t.location = rig_.scene.points(scene);
        t.previousLocation = phase == platform::TouchPhase::Began ? t.location : rig_.scene.points(last_[finger]);
        t.view = &rig_.scene.view;
        last_[finger] = scene;
        PWTouchHandler& handler = rig_.scene.root().touchHandler();
        return phase == platform::TouchPhase::Began ? handler.createTouchForUITouch(t) : handler.updateTouchWithUITouch(t);
    }

    Rig& rig_;
    std::map<int, platform::CGPoint> last_;
};

/** Whether a recorded call list holds the call. */
inline bool hasCall(const std::vector<std::string>& calls, const std::string& call) {
    for (const std::string& c : calls)
        if (c == call) return true;
    return false;
}

} // namespace tonaro::test
