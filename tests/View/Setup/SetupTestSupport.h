#pragma once
// The setup view's scene: the popup scene's 1024 x 768 root with class-0 layout, a finger
// that touches a view as the GUI controller would, and a log of posted notices.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/Controllers/ViewTemplate.h"
#include "tests/View/Popup/PopupTestSupport.h"

namespace tonaro::test {

/** Touches on a view in scene pixels: began, moves, ended through the root's handler. */
struct SetupFinger {
    PopupScene& scene;
    uint64_t id = 1;

    std::shared_ptr<PWTouch> begin(ViewTemplate& view, platform::CGPoint at) {
        auto t = scene.root().touchHandler().createTouchForUITouch(scene.platformTouch(id, at, platform::TouchPhase::Began));
        view.touchBegan(*t);
        return t;
    }
    void move(ViewTemplate& view, platform::CGPoint to) {
        auto t = scene.root().touchHandler().updateTouchWithUITouch(scene.platformTouch(id, to, platform::TouchPhase::Moved));
        if (t) view.touchMoved(*t);
    }
    void end(ViewTemplate& view, platform::CGPoint at) {
        auto t = scene.root().touchHandler().updateTouchWithUITouch(scene.platformTouch(id, at, platform::TouchPhase::Ended));
        if (t) view.touchEnded(*t);
        scene.root().touchHandler().removeAllTouches();
    }
    void tap(ViewTemplate& view, platform::CGPoint at) {
        begin(view, at);
        end(view, at);
    }
    void drag(ViewTemplate& view, platform::CGPoint from, platform::CGPoint to) {
        begin(view, from);
        for (int i = 1; i <= 4; ++i)
            move(view, {from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
        end(view, to);
    }
};

/** The centre of a node's frame in its parent's coordinates, moved by `origin`. */
inline platform::CGPoint centreIn(PWNodeTemplate* node, platform::CGPoint origin = {}) {
    const platform::CGRect f = node->frame();
    return {origin.x + f.origin.x + f.size.width / 2, origin.y + f.origin.y + f.size.height / 2};
}

} // namespace tonaro::test
