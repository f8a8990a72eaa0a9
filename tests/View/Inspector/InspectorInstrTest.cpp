/*
 * Checks the attack and release sliders, the title and the step buttons of the instrument section,
 * for each kind of instrument it treats differently. The show() helper gives the MIDI track an
 * instrument and refreshes the open section. A test then either calls a slider handler directly,
 * with a point in content coordinates, or sends a tap or drag through the whole section, with a
 * point in section coordinates. The results are read from the track, the synth or the labels. The
 * last test repeats the touches while the song is being rebuilt.
 */
#include "View/Inspector/InspectorInstr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Instr/Instrument.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "tests/View/Inspector/InspectorTestSupport.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

class InspectorInstrSection : public test::InspectorFixture {
protected:
    InspectorInstrSection() {
        track = addMidiTrack();
        section = std::make_unique<InspectorInstr>(pixwell, pixwell.addGroupAtZ(1), 1);
        section->setActions(recordingActions());
    }
    // The instrument is set before the section gets the track and update() runs, so the labels and
    // sliders already reflect it when this returns. A null instrument is allowed and gives the "No
    // Instrument" state.
    void show(std::shared_ptr<Instrument> instr) {
        track->setInstr(std::move(instr), false);
        section->setTrack(track);
        section->setFrame({{0, 0}, {202, 300}});
        section->setExtended(true);
        section->update();
    }
    static std::shared_ptr<Instrument> instrument(int32_t type, bool sampler = false) {
        auto instr = std::make_shared<Instrument>(type);
        instr->setName(std::string("Keys"));
        instr->setIsSamplerInstr(sampler);
        return instr;
    }
    /** A point on a slider's track at a fraction of its length, in the section's coordinates. */
    platform::CGPoint along(PWSlider& slider, float fraction) {
        // The offset of the point from the slider's centre is the same in both coordinate systems,
        // so it is taken in content coordinates and added to the centre in the section. With a
        // slider at x 50 and 100 wide, fraction 0.95 gives 145, which is 45 right of the centre at
        // 100, so the result lies 45 right of c.x.
        const platform::CGRect own = slider.frame();
        const platform::CGPoint c = centreInSection(*section, slider);
        const platform::CGPoint p = inContent(slider, fraction);
        return {p.x + c.x - (own.origin.x + own.size.width / 2), p.y + c.y - (own.origin.y + own.size.height / 2)};
    }
    /** The same point in the content group's coordinates, as the slider operations take it. */
    platform::CGPoint inContent(PWSlider& slider, float fraction) {
        const platform::CGRect f = slider.frame();
        return {f.origin.x + fraction * f.size.width, f.origin.y + f.size.height / 2};
    }

    std::shared_ptr<MidiTrack> track;
    std::unique_ptr<InspectorInstr> section;
};

TEST_F(InspectorInstrSection, TheSlidersOfSampleInstrumentsFollowTheirLaws) {
    struct Case {
        bool sampler;
        bool attack;
        float fraction;
        float seconds;
    };
    // The attack is 3 s times the square of the fraction, so 0.5 gives 0.75. The release is 0.01 s
    // plus the fraction times the rest of the range: 0.01 + 0.5 * 2.99 = 1.505, or 0.01 + 0.5 *
    // 9.99 = 5.005 for a sampler instrument.
    const Case cases[] = {
        {false, true, 0.5f, 0.75f},  // the attack grows with the square of the position
        {false, true, 1.0f, 3.0f},
        {false, false, 0.5f, 1.505f}, // the release is linear from 0.01 s
        {false, false, 1.0f, 3.0f},
        {true, false, 1.0f, 10.0f},   // a sampler instrument releases up to 10 s
        {true, false, 0.5f, 5.005f},
    };
    for (const Case& c : cases) {
        // The type is the same in all cases; the sampler flag alone selects the longer release
        // range.
        show(instrument(Instrument::kSampler, c.sampler));
        PWSlider& slider = c.attack ? *section->attackSlider() : *section->releaseSlider();
        if (c.attack)
            section->attackSliderTouchedAt(inContent(slider, c.fraction));
        else
            section->releaseSliderTouchedAt(inContent(slider, c.fraction));
        const float value = c.attack ? track->attackDuration() : track->releaseDuration();
        EXPECT_NEAR(value, c.seconds, 0.03f) << (c.attack ? "attack" : "release") << " at " << c.fraction
                                             << (c.sampler ? " of a sampler" : "");
    }
}

TEST_F(InspectorInstrSection, TheSynthShowsItsParametersTimesThreeAndTakesTheSliderBack) {
    auto instr = instrument(Instrument::kSynth);
    auto synth = std::make_shared<Synthelle>();
    // The synth's parameters are set before show(), whose update() reads them: 0.25 appears as
    // 0.75 and 0.5 as 1.5.
    synth->setParameter(InspectorInstr::kSynthAttackParam, 0.25);
    synth->setParameter(InspectorInstr::kSynthReleaseParam, 0.5);
    instr->setSynth(synth);
    show(instr);
    EXPECT_NEAR(section->attackSlider()->value(), 0.75f, 1e-4);
    EXPECT_NEAR(section->releaseSlider()->value(), 1.5f, 1e-4);
    EXPECT_EQ(section->attackValue()->getText(),
              synth->getParameterValueString(InspectorInstr::kSynthAttackParam) + "ms");
    // The way back divides by three, so the right end of the slider writes 1.0 to the synth.
    section->attackSliderTouchedAt(inContent(*section->attackSlider(), 1.0f));
    EXPECT_NEAR(synth->getParameter(InspectorInstr::kSynthAttackParam), 1.0, 1e-4);
}

TEST_F(InspectorInstrSection, ATapOnASliderSetsTheValueAndSavesWithoutAnUndoStep) {
    show(instrument(Instrument::kSampler));
    // This goes through the section's touch handling and not straight to the handler, so it needs
    // along() and also covers the save made with the touch.
    tap(*section, along(*section->releaseSlider(), 0.95f));
    EXPECT_NEAR(track->releaseDuration(), 0.01f + 0.95f * 2.99f, 0.1f);
    EXPECT_EQ(plainSaves, 1);
    EXPECT_TRUE(savesNow().empty());
}

TEST_F(InspectorInstrSection, WithoutAnInstrumentTheTitleSaysSoAndTheStepButtonsAreOff) {
    show(nullptr);
    EXPECT_EQ(section->headerLabel()->getText(), "No Instrument");
    EXPECT_FALSE(section->headerCoverRight()->visible());
    EXPECT_EQ(section->btnPrev()->state(), InspectorInstr::kBtnDisabled);
    EXPECT_EQ(section->btnNext()->state(), InspectorInstr::kBtnDisabled);
    int steps = 0;
    auto observer = platform::NotificationCenter::defaultCenter().observe(
        "nextInstr", nullptr, [&](const platform::Notification&) { ++steps; });
    // A real tap on the button shows that its disabled state blocks the notice; checking the state
    // alone would not.
    tap(*section, centreInSection(*section, *section->btnNext()));
    EXPECT_EQ(steps, 0);
}

TEST_F(InspectorInstrSection, InstrumentsOutsideTheAppShowNoValuesAndTakeNoSliderTouches) {
    for (const int32_t type : {Instrument::kInterApp, Instrument::kAudioUnit}) {
        show(instrument(type));
        EXPECT_EQ(section->btnPrev()->state(), InspectorInstr::kBtnDisabled);
        EXPECT_EQ(section->attackValue()->getText(), "");
        const float before = track->attackDuration();
        // The handler is called directly, so the refusal has to come from the handler itself and
        // not from the routing of touches.
        section->attackSliderTouchedAt(inContent(*section->attackSlider(), 1.0f));
        EXPECT_FLOAT_EQ(track->attackDuration(), before);
        EXPECT_FLOAT_EQ(section->attackSlider()->value(), 0);
    }
}

TEST_F(InspectorInstrSection, SliderTouchesWhileTheSongIsRebuiltAreRefusedAndToldOnce) {
    Project& project = Project::sharedInstance();
    struct Touch {
        const char* what;
        bool attack;
        bool drag; // else a tap
    };
    const Touch touches[] = {
        {"an attack drag", true, true},
        {"an attack tap", true, false},
        {"a release drag", false, true},
        {"a release tap", false, false},
    };
    // Both durations are compared, so a touch that wrote to the wrong one would be noticed too.
    const auto shown = [&] {
        return std::to_string(track->attackDuration()) + " " + std::to_string(track->releaseDuration());
    };
    // The first pass covers each rebuild state and expects a refusal. The second runs the same
    // touches with no rebuild and expects them to work, which proves that the touches really hit
    // the sliders.
    for (const bool rebuilt : {true, false}) {
        for (const testing::RebuildState& c : testing::kRebuildStates) {
            // The array decays to the address of its first state, so the second pass stops after
            // one round.
            if (!rebuilt && &c != testing::kRebuildStates) break; // once after
            for (const Touch& t : touches) {
                SCOPED_TRACE(std::string(rebuilt ? c.what : "after the rebuild") + ": " + t.what);
                show(instrument(Instrument::kSampler));
                // Both values start far from where the touches end. At fraction 0.9 the attack
                // would be 0.81 * 3 = 2.43 s and the release 0.01 + 0.9 * 2.99 = 2.701 s, so an
                // accepted touch cannot be mistaken for a refused one.
                track->setAttackDuration(0.1f);
                track->setReleaseDuration(0.1f);
                section->update();
                PWSlider& slider = t.attack ? *section->attackSlider() : *section->releaseSlider();
                const std::string before = shown();
                // The counts grow over the whole test, so each round compares with the values it
                // started from.
                const long warnings = warningsShown();
                const int plain = plainSaves;
                {
                    // The rebuild lasts as long as this object, and the block ends it before the
                    // results are checked.
                    const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped, rebuilt);
                    // The drag has three points, yet a refusal must give one warning and not one
                    // for each move.
                    if (t.drag)
                        gesture(*section, {along(slider, 0.3f), along(slider, 0.6f), along(slider, 0.9f)});
                    else
                        tap(*section, along(slider, 0.9f));
                }
                if (!rebuilt) {
                    EXPECT_NE(shown(), before) << "the slider writes its value";
                    continue;
                }
                EXPECT_EQ(shown(), before) << "the song being replaced took the value";
                EXPECT_EQ(plainSaves, plain);
                EXPECT_EQ(warningsShown(), warnings + 1) << "the refused touch is told once";
            }
        }
    }
}

} // namespace
} // namespace tonaro
