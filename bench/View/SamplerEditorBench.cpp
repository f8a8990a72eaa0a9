// The sample editor at class 0, 1024 x 400: one frame's level update and drawing while the
// sampler's input is monitored, one playhead update while a preview plays, and one undo or
// redo between the two versions of a 30-second stereo sample held in memory.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Instr/Sampler.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/AudioEditor/WaveformNode.h"
#include "View/Common/GuiConstants.h"
#include "View/Sampler/SamplerAudioEditorView.h"
#include "tests/App/TestWaveFiles.h"

namespace tonaro {
namespace {

// Builds a complete sample editor around a generated sine wave and times three of its operations.
// SampleEditorRig writes the wave to a file, loads it into a sound, hands that to a sample and
// shows the sample in the editor, whose audio services are replaced by empty functions. Each
// benchmark makes its own rig, brings the editor into the needed state through the same button
// handlers a user would reach, and checks that state before it starts the loop.
constexpr uint32_t kRate = 44100;

struct SampleEditorRig {
    explicit SampleEditorRig(double seconds) {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        Project::sharedInstance().song().clear();
        const std::filesystem::path dir = FileManager::sharedInstance().audioDir();
        std::filesystem::create_directories(dir);
        const auto frames = uint32_t(seconds * kRate);
        std::vector<int16_t> data(size_t(frames) * 2);
        for (uint32_t i = 0; i < frames; ++i) {
            const double v = 0.5 * std::sin(2 * M_PI * 220 * double(i) / kRate);
            // The right channel is the left one inverted at half the level: the peaks are about
            // 16383 on the left and 8191 on the right. A 30-second rig has 1,323,000 frames, so
            // 2,646,000 interleaved values.
            data[2 * i] = int16_t(v * 32767);
            data[2 * i + 1] = int16_t(-v * 16383);
        }
        const auto file = test::writeWav16(dir / "Bench.wav", data, kRate, 2);
        sampler.setT(lane);
        instr->setIsSamplerInstr(true);
        instr->setIsEditable(true);
        sample = instr->addSample();
        sample->setName("Bench");
        sample->setBaseKey(60);
        sample->setKeyRange({60, 1});
        auto sound = std::make_shared<SNSound>();
        sound->setAutoReadWriteTempo(false);
        // A constructor has no benchmark state to report an error to, so a file that can't be set
        // ends the whole process.
        if (!sound->setAudioFile(file.string())) std::abort();
        // Held in memory, as the sampler holds its samples.
        sound->setCachingRequired(false);
        sound->load();
        sample->setSound(sound);
        // The callbacks do nothing and the preview bus is null, so a started preview costs no
        // audio work in these measurements.
        AudioEditor::Services services;
        services.playSound = [](TriggerSoundParams&) {};
        services.stopPreview = [](int32_t, int) {};
        services.changePreviewGain = [](float) {};
        services.stopSong = [] {};
        services.scrub = [](const std::shared_ptr<SNSound>&, float, const std::shared_ptr<SNBus>&) {};
        services.previewBus = [] { return std::shared_ptr<SNBus>(); };
        editor = std::make_unique<SamplerAudioEditorView>(pixwell, nullptr, 3, sampler, services);
        editor->setFrame({{0, 0}, {1024, 400}});
        editor->setVisible(true);
        editor->setSample(sample);
        // Lets the waveform work started by setting the sample finish here, so that it does not
        // overlap the timed loop.
        WaveformNode::waitForColumns();
    }
    ~SampleEditorRig() {
        // The order matters: waveform work ends first, then the editor goes while the sampler it
        // was built with still exists, and the sampler gives up its lane last.
        WaveformNode::waitForColumns();
        editor.reset();
        sampler.setT(nullptr);
    }

    PWThread thread;
    // Members are built in declaration order, so thread must stay above pixwell, and the editor
    // stays last so that it is destroyed before the others.
    Pixwell pixwell{thread};
    Sampler sampler;
    std::shared_ptr<SoundLane> lane = std::make_shared<SoundLane>();
    std::shared_ptr<Instrument> instr = std::make_shared<Instrument>(Instrument::kSampler);
    std::shared_ptr<Sample> sample;
    std::unique_ptr<SamplerAudioEditorView> editor;
};

void BM_SampleEditorLevelsPerFrame(benchmark::State& state) {
    SampleEditorRig rig(2);
    rig.editor->recModeBtnTouched();
    rig.editor->monitorBtnTouched();
    // Confirms that the two button calls took effect; otherwise the loop would time level updates
    // with no monitored input.
    if (!rig.lane->isMonitoring()) return state.SkipWithError("the sampler's input is not monitored");
    for (auto _ : state) rig.editor->updateLevels();
    rig.editor->monitorBtnTouched();
}
BENCHMARK(BM_SampleEditorLevelsPerFrame)->Unit(benchmark::kMicrosecond);

void BM_SampleEditorUpdatePlayhead(benchmark::State& state) {
    SampleEditorRig rig(2);
    rig.editor->playBtnTouched();
    if (!rig.editor->samplerAudioEditor().playing()) return state.SkipWithError("the preview does not play");
    for (auto _ : state) rig.editor->updatePlayhead();
    // The same button that started the preview ends it, before the rig is taken down.
    rig.editor->playBtnTouched();
}
BENCHMARK(BM_SampleEditorUpdatePlayhead)->Unit(benchmark::kMicrosecond);

void BM_SampleEditorUndoRedo30sStereo(benchmark::State& state) {
    SampleEditorRig rig(30);
    // Puts the right handle at 15 seconds, the middle of the sample, before the fade-in is applied
    // as the edit to undo.
    rig.editor->rulerHandleRightMovedToX(rig.editor->waveform()->getPxFromSec(15));
    rig.editor->actionListTouched(SamplerAudioEditorView::kFadeIn);
    if (!rig.editor->isUndoRedoAvailable(true)) {
        state.SkipWithError("the edit made no version to go back to");
        return;
    }
    // Right after the edit there is only something to undo, so the first pass must undo. The
    // passes then alternate, and the ten fixed iterations make five undos and five redos.
    bool undo = true;
    for (auto _ : state) {
        rig.editor->undoRedo(undo);
        undo = !undo;
    }
}
BENCHMARK(BM_SampleEditorUndoRedo30sStereo)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace tonaro
