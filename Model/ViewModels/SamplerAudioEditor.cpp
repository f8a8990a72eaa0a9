/*
 * Adapts the audio editor to sampler samples: it has its own playhead notice, moves the cursor to
 * the sustain loop and hands sample-specific rules to applyEdit().
 */
#include "Model/ViewModels/SamplerAudioEditor.h"

#include <cmath>

#include "Sonnery/Sound/SNSound.h"
#include "platform/HostTime.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

const char* SamplerAudioEditor::playheadNotice() const {
    return "samplerAudioEditorPlayheadChanged";
}

void SamplerAudioEditor::pause() {
    const bool was = playing();
    AudioEditor::pause();
    if (!was) platform::post(playheadNotice());
}

void SamplerAudioEditor::restartSustainLoop() {
    const std::shared_ptr<SNSound> s = sound();
    if (!s) return;
    const double at = double(s->sustainInPoint()) / kSustainRate;
    storeCursor(float(at));
    // Moves the clock's start back by the loop position: frame 22050 gives 0.5 s, or 500000000 ns.
    // The comparison below keeps the unsigned subtraction from wrapping.
    const auto back = uint64_t(std::llround(at * 1e9));
    const uint64_t now = platform::hostTime();
    setPlaybackStartTime(now > back ? now - back : 0);
}

void SamplerAudioEditor::performAction(int32_t action, float start, float end, float parameter) {
    EditRules rules;
    rules.refreshRegions = false;
    rules.zeroFreeRefuses = true;
    rules.truncateEnd = true;
    rules.undoCopyRequired = false; // the sample editor keeps version files
    applyEdit(action, start, end, parameter, rules);
}

} // namespace tonaro
