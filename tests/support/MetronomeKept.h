#pragma once
// A scope that gives the shared metronome back the settings and output buses it had at its start.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "Model/Audio/Metronome.h"
#include "Model/Instr/InstrLibrary.h"
#include "Sonnery/Buses/SNBus.h"
#include "platform/Dispatch.h"
#include "platform/RunLoop.h"
#include "tests/support/LoadScale.h"

namespace tonaro::testing {

/** Test thread. Keeps the shared metronome's switches, count-in, level and output buses, and
    sets them back when it ends: the metronome lives for the whole test program, and a later case
    that draws the transport's click button or an output strip reads what an earlier one left.
    The audio controller gives the click the master output when the outputs change, on a global
    queue: the end waits for those queues before it sets the buses back. */
class MetronomeKept final {
public:
    MetronomeKept()
        : buses_(clicks().getBuses().value_or(Buses{})), gain_(clicks().gain()), pan_(clicks().pan()),
          enabledAtPlay_(clicks().enabledAtPlay()), enabledAtRec_(clicks().enabledAtRec()),
          punchIn_(clicks().punchIn()), punchOut_(clicks().punchOut()), preRoll_(clicks().preRoll()),
          countInEnabled_(clicks().countInEnabled()), countInAlways_(clicks().countInAlways()),
          countInBars_(clicks().countInBars()) {}
    ~MetronomeKept() {
        waitForGlobalQueues();
        Metronome& m = clicks();
        m.setGain(gain_);
        m.setPan(pan_);
        m.setEnabledAtPlay(enabledAtPlay_);
        m.setEnabledAtRec(enabledAtRec_);
        m.setPunchIn(punchIn_);
        m.setPunchOut(punchOut_);
        m.setPreRoll(preRoll_);
        m.setCountInBars(countInBars_);
        m.setCountInEnabled(countInEnabled_);
        m.setCountInAlways(countInAlways_);
        m.removeAllBuses();
        for (const auto& bus : buses_) m.addBus(bus);
    }
    MetronomeKept(const MetronomeKept&) = delete;
    MetronomeKept& operator=(const MetronomeKept&) = delete;

    /** The click goes to no output: the state of a program before the audio controller met one. */
    static void clickOnNoOutput() {
        waitForGlobalQueues();
        clicks().removeAllBuses();
    }

private:
    using Buses = std::vector<std::shared_ptr<SNBus>>;
    static void waitForGlobalQueues() {
        EXPECT_TRUE(platform::MainLoop::runUntil([] { return platform::globalQueuesIdleForTesting(); },
                                                 scaledSeconds(10)))
            << "a global queue stays busy: an output change may still give the click an output";
    }
    static Metronome& clicks() { return InstrLibrary::sharedInstance().metronome(); }

    Buses buses_;
    float gain_;
    float pan_;
    bool enabledAtPlay_;
    bool enabledAtRec_;
    bool punchIn_;
    bool punchOut_;
    bool preRoll_;
    bool countInEnabled_;
    bool countInAlways_;
    uint8_t countInBars_;
};

} // namespace tonaro::testing
