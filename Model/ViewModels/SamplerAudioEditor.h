#pragma once

#include "Model/ViewModels/AudioEditor.h"

namespace tonaro {

/** The sampler's sample editor model: the audio editor's preview and edits for one sampler
    sample, announcing its playhead as "samplerAudioEditorPlayheadChanged" (also on a pause
    while nothing plays), with a gain that a running preview does not follow, a cursor that
    restarts at the sustain loop, edits whose end may lie a fraction of a ten-thousandth of a
    second past the sound (0 MB free refuses them; the song's regions are left alone) and no
    renaming: a sample's file keeps its name. */
class SamplerAudioEditor : public AudioEditor {
public:
    /** Sustain positions are frames at this rate, whatever the sound's own. */
    static constexpr double kSustainRate = 44100.0;

    SamplerAudioEditor() = default;
    explicit SamplerAudioEditor(Services services) : AudioEditor(std::move(services)) {}

    void setGain(float gain) override { storeGain(gain); }
    void pause() override;
    /** The cursor goes to the loop start, silently, and the running clock follows it. */
    void restartSustainLoop();
    void performAction(int32_t action, float start, float end, float parameter) override;
    bool renameSound(const std::string&) override { return false; }

protected:
    const char* playheadNotice() const override;
};

} // namespace tonaro
