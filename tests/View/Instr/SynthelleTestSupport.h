#pragma once
// Shared fixture of the synth panel's tests: a selected MIDI track playing a synth over the
// bridge's stand-in instance (parameters and presets in memory), the panel laid out on the
// 1024-pixel screen class and shown.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "Libraries/Synthelle/IAudioFxLib.h"
#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Common/GuiConstants.h"
#include "View/Instr/SynthelleView.h"
#include "tests/Libraries/Synthelle/SynthelleStandInFx.h"
#include "tests/View/Instr/InstrTestSupport.h"

namespace tonaro::test {

class SynthFixture : public InstrFixture {
protected:
    SynthFixture() {
        IAudioFxLib::sharedInstance().setEffectFactory([] { return new Brimvale::Synthelle::SynthelleStandInFx(); });
        track = addSynthTrack();
        song().setSelectedTrack(track);
        panel.setFrame({{0, 0}, {1024, GuiConstants::sharedInstance().getSize(295).height}});
        panel.setVisible(true);
    }
    ~SynthFixture() override { IAudioFxLib::sharedInstance().setEffectFactory({}); }

    /** A MIDI track with a synth of its own (not selected). */
    std::shared_ptr<MidiTrack> addSynthTrack() {
        auto t = selectMidiTrack(Instrument::kSynth);
        t->instr()->setSynth(std::make_shared<Synthelle>());
        return t;
    }
    static Synthelle& synthOf(const std::shared_ptr<MidiTrack>& t) {
        return *std::static_pointer_cast<Synthelle>(t->instr()->synth());
    }
    Synthelle& synth() { return synthOf(track); }
    static int32_t step(int32_t kind, int s) { return Synthelle::getArpeggiatorParameterID(kind, s); }

    /** Waits up to 5 s for `done`. */
    static bool eventually(const std::function<bool()>& done) {
        for (int i = 0; i < 500; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    /** Scene point of a page point of the current page. */
    CGPoint sceneOfPage(CGPoint p) {
        const CGPoint root = panel.rootGroup()->getAbsolutePos();
        return {root.x + p.x, root.y + panel.groupGui()->frame().origin.y + p.y};
    }
    /** Scene point of a header point. */
    CGPoint sceneOfMenu(CGPoint p) {
        const CGPoint o = panel.groupMenu()->getAbsolutePos();
        return {o.x + p.x, o.y + p.y};
    }
    CGPoint knobCentre(int32_t param) { return sceneOfPage(panel.knobFor(param)->position()); }
    /** Shows page `k` at once. */
    void showPage(int k) {
        panel.setPage(k);
        panel.groupGui()->finishAnimations();
    }

    std::shared_ptr<MidiTrack> track;
    SynthelleView panel{pixwell};
};

} // namespace tonaro::test
