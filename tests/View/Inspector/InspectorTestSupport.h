#pragma once
// Shared parts of the inspector's tests: the mixer tests' fixture (layout class 0, a scene
// root with its own render thread, the shared song, recording actions) and touches played
// on a view with one finger.

#include <memory>

#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Inspector/InspectorSectionTemplate.h"
#include "tests/View/Mixer/MixerTestSupport.h"

namespace tonaro::test {

class InspectorFixture : public MixerFixture {
protected:
    /** A finger put down, moved through `path` and lifted on `view`, in the view's parent's coordinates. */
    template <typename View> void gesture(View& view, std::initializer_list<platform::CGPoint> path) {
        auto it = path.begin();
        const auto touch = fingers.down(*it);
        view.touchBegan(*touch);
        platform::CGPoint last = *it;
        for (++it; it != path.end(); ++it) {
            fingers.move(touch, *it);
            view.touchMoved(*touch);
            last = *it;
        }
        fingers.lift(touch, last);
        view.touchEnded(*touch);
        fingers.release(touch);
    }
    template <typename View> void tap(View& view, platform::CGPoint p) { gesture(view, {p}); }

    /** The centre of a node of a section's content group, in the section's parent's coordinates. */
    static platform::CGPoint centreInSection(InspectorSectionTemplate& section, PWNode& node) {
        const platform::CGRect root = section.rootGroup()->frame();
        const platform::CGRect content = section.groupContent()->frame();
        const platform::CGRect f = node.frame();
        return {root.origin.x + content.origin.x + f.origin.x + f.size.width / 2,
                root.origin.y + content.origin.y + f.origin.y + f.size.height / 2};
    }
    /** The centre of a section's header. */
    static platform::CGPoint headerOf(InspectorSectionTemplate& section) {
        const platform::CGRect root = section.rootGroup()->frame();
        const platform::CGRect header = section.groupHeader()->frame();
        return {root.origin.x + header.origin.x + header.size.width / 2,
                root.origin.y + header.origin.y + header.size.height / 2};
    }

    Fingers fingers{pixwell};
};

} // namespace tonaro::test
