#pragma once
// Drawing tests compare a frame only once the waveforms in it draw their own columns: the
// columns are read on a worker, and until they arrive a waveform draws its overview instead.

#include <vector>

#include "View/AudioEditor/WaveformNode.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"

namespace tonaro::test {

/** Waits, the rig's root running, until every node's lines are those of its window (asked on
    the render thread, which fills them), then for three more frames, so that the one read next
    shows them. `mainLoop` turns the main run loop meanwhile, for labels drawn there. */
inline bool waitForWaveformLines(SceneRig& rig, const std::vector<const WaveformNode*>& nodes,
                                 bool mainLoop = false) {
    const auto complete = [&] {
        bool all = true;
        rig.thread.runBlock([&] {
            for (const WaveformNode* node : nodes) all = all && node->linesComplete();
        });
        return all;
    };
    if (mainLoop) return SceneRig::runMainUntil(complete) && rig.waitTicksOnMainLoop(3);
    return waitFor(complete) && rig.waitTicks(3);
}

} // namespace tonaro::test
