// The editor used with the mouse through the GUI's dispatch: a press on any control of a band
// selects that band, the knobs follow drags, the buttons step their parameters; the factory
// presets load into the bands.
#include <gtest/gtest.h>

#include <string>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/toolbar/X_CToolbarButton.h"
#include "tests/plugins/eqwell/EqwellEditorFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/TwoThreadsAtOnce.h"

namespace qr = qrQuarviV12_6_0_140;
namespace P = qr::EqwnParams;
namespace pvm = qr::PluginViewManager;
using tonaro::testing::EqwellEditor;

namespace {

// Plays mouse gestures into the open editor and reads the outcome back from the parameters. Drag
// looks a control up by name and sends a press, moves and a release built by Mouse through the
// GUI's own entry points, so hit testing and dispatch take part. Two more tests leave the mouse
// aside: one loads factory presets, the other lets a host thread change and save parameters while
// the editor idles and draws.
class EqwnEditorUseTest : public ::testing::Test {
protected:
    static pvm::ZCEventData Mouse(qr::ZCPoint2D<short> at, bool pressed) {
        pvm::ZCEventData event;
        event.SetMouseLocation(at);
        event.SetMouseButtonPressed(pvm::ePrimaryButton, pressed);
        // Moves during a drag are built with pressed set, so they carry the button and a single
        // click too; only the release has no click.
        event.SetMouseClickCount(pressed ? pvm::eSingleClick : pvm::eNoClick);
        return event;
    }
    /** Presses the named control at its centre, drags by dy pixels (up is negative) and releases. */
    static void Drag(qr::CStandardGUI_X& gui, const char* name, short dy) {
        // A missing control ends Drag alone, not the calling test, which goes on to its own
        // checks.
        const qr::ZCGUIControl* control = gui.GetGUIControlPtrByName(name);
        ASSERT_NE(control, nullptr) << name;
        const qr::ZURect<short>& r = control->GetDrawableRect();
        const qr::ZCPoint2D<short> at{short((r.left + r.right) / 2), short((r.top + r.bottom) / 2)};
        pvm::ZCEventData down = Mouse(at, true);
        gui.DoMouseDownBase(down);
        // Four moves approach the end point: dy -60 gives -15, -30, -45 and -60, and dy 30 gives
        // 7, 15, 22 and 30 after integer division. With dy 0 no move is sent, which makes the
        // gesture a plain click.
        for (short step = 1; step <= 4 && dy != 0; ++step) {
            pvm::ZCEventData move = Mouse({at.h, short(at.v + dy * step / 4)}, true);
            gui.DoMouseMoveBase(move);
        }
        pvm::ZCEventData up = Mouse({at.h, short(at.v + dy)}, false);
        gui.DoMouseUpBase(up);
    }
    tonaro::testing::TempHome home_;
};

} // namespace

TEST_F(EqwnEditorUseTest, APressOnAnyControlOfABandSelectsItAndChangesWhatTheControlChanges) {
    // The value in after is compared for clicks only; a drag is judged by its direction.
    struct Case {
        const char* control;
        short dy;
        int selected;
        unsigned long param;
        double before, after;
    };
    const Case cases[] = {
        {"Band 5 Gain", -60, 4, P::Band(0, 4, P::kGain), 0, 1},  // upwards: more gain
        {"Band 3 Frequency", 40, 2, P::Band(0, 2, P::kFrequency), 125, -1},
        {"Band 7 On", 0, 6, P::Band(0, 6, P::kOn), 1, 0},
        {"Band 2 Type", 0, 1, P::Band(0, 1, P::kType), 0, 1},
        {"Band 9", 0, 8, P::kSelectedBand, 0, 8},
        {"Band 1 Q", -30, 0, P::Band(0, 0, P::kQ), 1, 1},
    };
    // One editor serves all rows, so the selection carries over. Neighbouring rows use different
    // bands, so a press that failed to select would leave the wrong number; the last row returns
    // to 0 from 8.
    EqwellEditor eq;
    qr::CJubileeGUI& gui = eq.OpenGUI();
    for (const Case& c : cases) {
        const double before = eq.Value(c.param);
        // The selection is exempt because earlier rows have moved it: before the press on "Band 9"
        // it is 1, not 0.
        if (c.param != P::kSelectedBand) EXPECT_DOUBLE_EQ(before, c.before) << c.control;
        Drag(gui, c.control, c.dy);
        EXPECT_EQ(eq.Value(P::kSelectedBand), c.selected) << c.control;
        const double after = eq.Value(c.param);
        if (c.dy < 0) EXPECT_GT(after, before) << c.control;
        else if (c.dy > 0) EXPECT_LT(after, before) << c.control;
        else EXPECT_EQ(after, c.after) << c.control;
    }
}

TEST_F(EqwnEditorUseTest, EachControlMovesBothChannelsOfItsParameter) {
    EqwellEditor eq;
    qr::CJubileeGUI& gui = eq.OpenGUI();
    struct Case {
        const char* control;
        short dy;
        unsigned long left;
    };
    for (const Case& c : {Case{"Band 4 Gain", -50, P::Band(0, 3, P::kGain)}, Case{"Band 8 Q", 30, P::Band(0, 7, P::kQ)},
                          Case{"Band 2 On", 0, P::Band(0, 1, P::kOn)}, Case{"Band 6 Type", 0, P::Band(0, 5, P::kType)},
                          Case{"Output Gain", -40, P::kOutGain}, Case{"Polarity", 0, P::kPolarity}}) {
        // Band parameters lie below 100, with the second channel one whole channel block further
        // on; the output parameters keep their two channels side by side.
        const unsigned long right = c.left < 100 ? c.left + P::kBandParamsPerChannel : c.left + 1;
        const double before = eq.Value(c.left);
        Drag(gui, c.control, c.dy);
        // Without this check the equality below would also hold for a control that moved nothing.
        EXPECT_NE(eq.Value(c.left), before) << c.control;
        EXPECT_DOUBLE_EQ(eq.Value(right), eq.Value(c.left)) << c.control;
    }
}

TEST_F(EqwnEditorUseTest, FactoryPresetsLoadIntoTheBandsAndLeaveTheSkinAlone) {
    EqwellEditor eq;
    eq.OpenGUI();
    // A skin other than the default is chosen, so a preset that reset it would be noticed.
    eq.Set(P::kBigGraphSkin, 1);
    struct Case {
        long index;
        unsigned long param;
        double value;
    };
    // Some rows look at channel 1, to show that a preset fills both. Preset 0 comes last: preset 4
    // has just set the same gain to 6, so reading 0 proves a real load.
    const Case cases[] = {
        {2, P::Band(0, 0, P::kType), qr::eLowShelf}, {2, P::Band(1, 0, P::kGain), 4.0}, {2, P::Band(0, 3, P::kGain), -2.0},
        {2, P::Band(0, 9, P::kType), qr::eLowPass},  {4, P::Band(0, 5, P::kGain), 6.0}, {4, P::Band(1, 9, P::kFrequency), 3400},
        {0, P::Band(0, 5, P::kGain), 0.0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(eq.Alg().LoadFactoryPresetByIndex(c.index), 0) << c.index;
        EXPECT_NEAR(eq.Value(c.param), c.value, 1e-6) << c.index << " " << c.param;
        EXPECT_EQ(eq.Value(P::kBigGraphSkin), 1) << "presets do not choose the skin";
    }
}

TEST_F(EqwnEditorUseTest, TheEditorIdlesAndDrawsWhileTheHostAutomatesABandAndSavesTheState) {
    // The host's parameter thread moves a band's gain, which marks the preset modified in the
    // toolbar, and saves the state; meanwhile the editor's idle shows the values and the GUI
    // draws them.
    EqwellEditor eq;
    qr::CJubileeGUI& gui = eq.OpenGUI();
    const unsigned long gain = P::Band(0, 4, P::kGain);
    const double gains[] = {6.0, -6.0};
    // Thread 1 plays the host and the other one the editor, in 60 rounds meant to overlap.
    tonaro::test::runOnTwoThreadsAtOnce(60, [&](int thread, int round) {
        if (thread == 1) {
            eq.Set(gain, gains[round % 2]);
            qr::Utils::ZCStMemObj chunk;
            EXPECT_EQ(eq.Alg().GetChunk(qr::ZCFourCC("XPst"), chunk, false), 0);
        } else {
            const int idle = eq.Alg().DoIdle(1);
            // Idle may find the algorithm locked by the host thread and give up for that round,
            // which is a valid result here.
            EXPECT_TRUE(idle == 0 || idle == qr::cALGORITHM::kFailedToLockAlg) << idle;
            qr::qrGS::ZCGraphicStreamBinaryWriter writer(0);
            EXPECT_EQ(gui.GetDrawInstructions(writer), 0);
        }
    });
    // The last of the 60 rounds is number 59, which is odd, so the gain ends at -6.
    EXPECT_DOUBLE_EQ(eq.Value(gain), gains[1]);
    const qr::X_CToolbarButton* switcher = nullptr;
    for (qr::ZCGUIControl* control : gui.ToolbarControls())
        if (control->GetClassType() == "Switch") switcher = dynamic_cast<const qr::X_CToolbarButton*>(control);
    ASSERT_NE(switcher, nullptr);
    const std::string title = switcher->GetCurrentText().c_str();
    // The asterisk at the end of the title is the mark of a modified preset.
    EXPECT_EQ(title.back(), '*') << title;
}
