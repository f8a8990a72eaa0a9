/*
 * Drives a SamplerAudioEditorView with fingers next to the keyboard of SamplerFixture. A test
 * calls show() to put a generated sound into the editor, then press(), drag() and release(), which
 * update the touch first and then hand it to the editor. The editor's requests come back through
 * services(), where playing a sound raises `previews` and stopping the song runs `duringEdit`.
 */
#pragma once
// The sample editor on the sampler keyboard's test scene: 1024 x 400 at the bottom, its
// preview recorded instead of played, and samples made from generated WAV files.

#include <filesystem>
#include <memory>
#include <string>

#include "Model/File/FileManager.h"
#include "Model/Instr/Sample.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/AudioEditor/WaveformNode.h"
#include "View/Sampler/SamplerAudioEditorView.h"
#include "tests/Model/ViewModels/AudioEditorTestSupport.h"
#include "tests/View/Sampler/SamplerTestSupport.h"

namespace tonaro::test {

class SampleEditorFixture : public SamplerFixture {
protected:
    static constexpr double kEditorW = 1024, kEditorH = 400;

    SampleEditorFixture() {
        sampler.setT(lane);
        editor = std::make_unique<SamplerAudioEditorView>(pixwell, nullptr, 3, sampler, services());
        editor->setSamplerKeyboardView(&keyboard);
        editor->setFrame({{0, 0}, {kEditorW, kEditorH}});
        editor->setVisible(true);
        // Showing may take effect later than the call, so the tests start only once the editor
        // reports itself visible.
        waitFor([this] { return editor->visible(); });
    }
    ~SampleEditorFixture() override {
        // Waveform columns still being worked out are waited for while the editor exists. The
        // sampler comes from the base fixture and outlives `lane`, so it gives the lane up last.
        WaveformNode::waitForColumns();
        editor.reset();
        sampler.setT(nullptr);
    }
    AudioEditor::Services services() {
        AudioEditor::Services s;
        s.playSound = [this](TriggerSoundParams&) { ++previews; };
        s.stopPreview = [](int32_t, int) {};
        s.changePreviewGain = [](float) {};
        s.stopSong = [this] {
            // Lets a test step in at the moment the editor stops the song; left empty, it does
            // nothing.
            if (duringEdit) duringEdit();
        };
        s.scrub = [](const std::shared_ptr<SNSound>&, float, const std::shared_ptr<SNBus>&) {};
        s.previewBus = [] { return std::shared_ptr<SNBus>(); };
        return s;
    }
    /** A sample on keys 60..62 whose sound is `seconds` of the drum loop (or a signal). */
    std::shared_ptr<Sample> sampleOf(const std::string& name, double seconds, const EditorSignal& signal = drumLoop,
                                     uint16_t channels = 2) {
        const std::filesystem::path dir = FileManager::sharedInstance().audioDir();
        std::filesystem::create_directories(dir);
        const auto sound = openSound(writeSignal(dir / (name + ".wav"), uint32_t(seconds * kEditorRate), channels, signal));
        auto s = addSample(60, 60, 3);
        s->setName(name);
        s->setSound(sound);
        return s;
    }
    std::shared_ptr<Sample> show(const std::string& name, double seconds, const EditorSignal& signal = drumLoop,
                                 uint16_t channels = 2) {
        auto s = sampleOf(name, seconds, signal, channels);
        editor->setSample(s);
        return s;
    }
    /** A point of the editor (scene coordinates equal the editor's: it sits at the origin). */
    std::shared_ptr<PWTouch> press(platform::CGPoint p) {
        auto touch = fingers.down(p);
        editor->touchBegan(*touch);
        return touch;
    }
    void drag(const std::shared_ptr<PWTouch>& touch, platform::CGPoint p) {
        fingers.move(touch, p);
        editor->touchMoved(*touch);
    }
    void release(const std::shared_ptr<PWTouch>& touch) {
        // Lifts at the touch's last position. The editor sees the end before the touch is
        // released, as it still needs the touch then.
        fingers.lift(touch, touch->pos());
        editor->touchEnded(*touch);
        fingers.release(touch);
    }
    void tapAt(platform::CGPoint p) { release(press(p)); }
    static platform::CGPoint centreOf(const platform::CGRect& r) {
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    /** The centre of a node of a group, in the editor's coordinates. */
    static platform::CGPoint centreIn(PWNodeTemplate* node, const PWNodeGroup* group) {
        platform::CGRect r = node->frame();
        // The node's frame is relative to its group. A node at (10, 5) of 20 x 10 in a group at
        // (100, 50) has its centre at (120, 60). Only this one group is added, not any parents
        // above it.
        r.origin = {r.origin.x + group->position().x, r.origin.y + group->position().y};
        return centreOf(r);
    }

    // Declared before the editor, as are the counter and the callback its services use, so they
    // are destroyed after it.
    std::shared_ptr<SoundLane> lane = std::make_shared<SoundLane>();
    std::atomic<int> previews{0};
    std::function<void()> duringEdit;
    std::unique_ptr<SamplerAudioEditorView> editor;
};

} // namespace tonaro::test
