/*
 * Checks the monitor that mixes live input into buses, meters it and reports whether any of it
 * sounds. setMonitoring and setMetering create entries identified by type, id and stereo;
 * receiveInputType hands a block to the matching entries and updates peaks and liveness, and a
 * later render mixes it into their buses. MonitorRig bundles that order into one cycle, while
 * tests interested in a single step call the methods directly. In the queries, -1 stands for any
 * type or any id.
 */
#include "Sonnery/Input/SNInputMonitor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Input/SNInputType.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

// Every buffer is allocated with this length and the same number is passed along with the raw
// pointers, which carry no size of their own.
constexpr uint32_t kFrames = 64;

/** A block of one or two constant channels. */
struct Block {
    std::vector<float> left, right;
    // Has to stay declared after left and right: members are initialised in declaration order, and
    // this one takes their data pointers. A copied Block would still point at the samples of its
    // source, so blocks are passed by reference.
    float* channels[2];
    Block(float l, float r) : left(kFrames, l), right(kFrames, r), channels{left.data(), right.data()} {}
};

float mixed(SNBus& bus, uint32_t channel) {
    return bus.getBufferForChannel(channel)[kFrames - 1];
}

struct MonitorRig {
    SNInputMonitor monitor;
    std::shared_ptr<SNBus> bus = std::make_shared<SNBus>();
    void cycle(int type, uint32_t id, bool stereo, const Block& block) {
        // Clearing first makes the bus show this block alone. Receiving must come before
        // rendering, because render mixes what has been received.
        bus->clearBuffer();
        monitor.receiveInputType(type, id, stereo, const_cast<float**>(block.channels), kFrames);
        monitor.render(kFrames);
    }
};

TEST(SNInputMonitor, HardwareInputIsHeardAndLiveOnlyWithMicMonitoring) {
    struct Case {
        int type;
        uint32_t id;
        bool micMonitoring, heard;
    } cases[] = {{SNInputTypeHardware, 0, false, false},
                 {SNInputTypeHardware, 0, true, true},
                 {SNInputTypeInterApp, 7, false, true},
                 {SNInputTypeAudiobus, 3, false, true}};
    // A new rig for each row keeps entries and liveness from carrying over. The microphone switch
    // matters for the hardware rows alone; the routed inputs are heard with it off.
    for (const Case& c : cases) {
        MonitorRig rig;
        rig.monitor.setMicMonitoringEnabled(c.micMonitoring);
        rig.monitor.setMonitoring(true, c.type, c.id, true, rig.bus.get());
        EXPECT_TRUE(rig.monitor.isSilentType(-1, -1)); // silent until the first block
        rig.cycle(c.type, c.id, true, Block(0.25f, 0.5f));
        EXPECT_EQ(mixed(*rig.bus, 0), c.heard ? 0.25f : 0.0f) << c.type << c.micMonitoring;
        EXPECT_EQ(mixed(*rig.bus, 1), c.heard ? 0.5f : 0.0f) << c.type << c.micMonitoring;
        EXPECT_EQ(rig.monitor.isSilentType(-1, -1), !c.heard) << c.type << c.micMonitoring;
        // Asking for the exact type and id agrees with the wildcard query above, and a
        // neighbouring id without an entry counts as silent.
        EXPECT_EQ(rig.monitor.isSilentType(c.type, int(c.id)), !c.heard);
        EXPECT_TRUE(rig.monitor.isSilentType(c.type, int(c.id) + 1));
    }
}

TEST(SNInputMonitor, IdZeroIsRefusedForRoutedAndHostedInputs) {
    MonitorRig rig;
    // Each way of creating an entry has to refuse id 0: addInputType by returning null, the two
    // setters by leaving the list as it was.
    for (int type : {SNInputTypeAudiobus, SNInputTypeInterApp, SNInputTypeAudioUnit}) {
        EXPECT_EQ(rig.monitor.addInputType(type, 0, true), nullptr);
        rig.monitor.setMonitoring(true, type, 0, true, rig.bus.get());
        rig.monitor.setMetering(true, type, 0, true);
    }
    EXPECT_EQ(rig.monitor.inputCount(), 0u);
    rig.monitor.setMonitoring(true, SNInputTypeInterApp, 5, true, nullptr); // no bus: nothing
    EXPECT_EQ(rig.monitor.inputCount(), 0u);
    // For hardware the id is a channel number, so 0 is a valid value there.
    EXPECT_NE(rig.monitor.addInputType(SNInputTypeHardware, 0, true), nullptr); // hardware pair 0/1
}

TEST(SNInputMonitor, MonoEntriesTakeTheirChannelOfAHardwarePair) {
    // The block delivered below is the stereo pair with id 2, covering channels 2 and 3. A mono
    // entry picks its one channel and plays it on both sides: id 2 gets 0.25 twice, id 3 gets 0.75
    // twice. Id 4 lies outside the pair and stays at 0.
    struct Case {
        uint32_t id;
        bool stereo;
        float left, right;
    } cases[] = {{2, false, 0.25f, 0.25f}, {3, false, 0.75f, 0.75f}, {2, true, 0.25f, 0.75f}, {4, false, 0, 0}};
    for (const Case& c : cases) {
        MonitorRig rig;
        rig.monitor.setMicMonitoringEnabled(true);
        rig.monitor.setMonitoring(true, SNInputTypeHardware, c.id, c.stereo, rig.bus.get());
        rig.cycle(SNInputTypeHardware, 2, true, Block(0.25f, 0.75f));
        EXPECT_EQ(mixed(*rig.bus, 0), c.left) << c.id << c.stereo;
        EXPECT_EQ(mixed(*rig.bus, 1), c.right) << c.id << c.stereo;
    }
    // A routed input of another type with the same id takes nothing.
    MonitorRig rig;
    rig.monitor.setMonitoring(true, SNInputTypeAudiobus, 3, false, rig.bus.get());
    rig.cycle(SNInputTypeHardware, 2, true, Block(0.25f, 0.75f));
    EXPECT_EQ(mixed(*rig.bus, 0), 0.0f);
}

TEST(SNInputMonitor, HostedInputsBelowTheThresholdCountAsSilent) {
    // The threshold itself counts as sound: 0.000009 is silent, 0.00001 is not.
    const struct {
        float level;
        bool silent;
    } cases[] = {{0.0f, true}, {0.000009f, true}, {0.00001f, false}, {0.5f, false}};
    for (const auto& c : cases) {
        MonitorRig rig;
        // The entry has metering but no bus, so an input can be live without being mixed anywhere.
        rig.monitor.setMetering(true, SNInputTypeInterApp, 9, true);
        rig.cycle(SNInputTypeInterApp, 9, true, Block(c.level, c.level));
        EXPECT_EQ(rig.monitor.isSilentType(-1, -1), c.silent) << c.level;
        // Overrides the measured state: even the rows that were live read as silent afterwards.
        rig.monitor.setSilentForType(SNInputTypeInterApp, 9, true);
        EXPECT_TRUE(rig.monitor.isSilentType(-1, -1));
    }
}

TEST(SNInputMonitor, HeardHardwareAndHostedInputsAreLiveOnlyWhileASideSounds) {
    // Sides are judged separately and by magnitude. One side at the threshold is enough, and -0.5
    // counts like 0.5, while 0.000009 on both sides with opposite signs stays silent.
    const struct {
        int type;
        uint32_t id;
        float left, right;
        bool live;
    } cases[] = {{SNInputTypeHardware, 0, 0.0f, 0.0f, false},     {SNInputTypeHardware, 0, 0.000009f, -0.000009f, false},
                 {SNInputTypeHardware, 0, 0.00001f, 0.0f, true},  {SNInputTypeHardware, 0, 0.0f, -0.5f, true},
                 {SNInputTypeInterApp, 7, 0.5f, 0.0f, true},      {SNInputTypeInterApp, 7, 0.0f, 0.000009f, false}};
    for (const auto& c : cases) {
        MonitorRig rig;
        rig.monitor.setMicMonitoringEnabled(true);
        rig.monitor.setMonitoring(true, c.type, c.id, true, rig.bus.get());
        // A loud block first makes the entry live, so the second block shows whether it falls back
        // to silent instead of just never having started.
        rig.cycle(c.type, c.id, true, Block(0.5f, 0.5f));
        EXPECT_FALSE(rig.monitor.isSilentType(-1, -1)) << c.type;
        rig.cycle(c.type, c.id, true, Block(c.left, c.right));
        EXPECT_EQ(rig.monitor.isSilentType(-1, -1), !c.live) << c.type << " " << c.left << "/" << c.right;
        EXPECT_EQ(mixed(*rig.bus, 1), c.right) << c.type; // heard whether live or not
    }
    // A routing port stays live once it delivered, even silence.
    MonitorRig rig;
    rig.monitor.setMonitoring(true, SNInputTypeAudiobus, 3, true, rig.bus.get());
    rig.cycle(SNInputTypeAudiobus, 3, true, Block(0.0f, 0.0f));
    EXPECT_FALSE(rig.monitor.isSilentType(-1, -1));
}

TEST(SNInputMonitor, AnUntakenBlockHasSignalOnlyForAHeardOrMeteredEntry) {
    // An entry alone is not enough. With the microphone switch off and no metering, the third row
    // has a bus but nobody hears or measures it, so even 0.5 is no signal. Metering makes the same
    // input count again, by magnitude, as -0.5 shows.
    const struct {
        const char* name;
        bool micMonitoring, metered;
        float level;
        bool signal;
    } cases[] = {{"heard mic", true, false, 0.5f, true},
                 {"quiet heard mic", true, false, 0.000001f, false},
                 {"mic towards a speaker", false, false, 0.5f, false},
                 {"metered mic", false, true, -0.5f, true}};
    for (const auto& c : cases) {
        MonitorRig rig;
        rig.monitor.setMicMonitoringEnabled(c.micMonitoring);
        rig.monitor.setLevelMeteringEnabled(c.metered);
        rig.monitor.setMonitoring(true, SNInputTypeHardware, 1, false, rig.bus.get());
        if (c.metered) rig.monitor.setMetering(true, SNInputTypeHardware, 1, false);
        // The mono entry with id 1 reads the right side of this pair; the left is 0, so a signal
        // found here proves that the correct channel was examined.
        Block block(0.0f, c.level); // channel 1 of the pair 0/1
        EXPECT_EQ(rig.monitor.hasSignalForLiveInput(SNInputTypeHardware, 0, true, const_cast<float**>(block.channels),
                                                    kFrames),
                  c.signal)
            << c.name;
        // No entry exists for this type, so a loud block is no signal either.
        EXPECT_FALSE(rig.monitor.hasSignalForLiveInput(SNInputTypeInterApp, 0, true,
                                                       const_cast<float**>(block.channels), kFrames))
            << c.name;
        EXPECT_TRUE(rig.monitor.isSilentType(-1, -1)) << c.name; // looked at, not taken
    }
}

TEST(SNInputMonitor, MicInputIsRequiredExactlyWhileAHardwareEntryExists) {
    MonitorRig rig;
    EXPECT_FALSE(rig.monitor.micInputRequired());
    rig.monitor.setMonitoring(true, SNInputTypeInterApp, 4, true, rig.bus.get());
    EXPECT_FALSE(rig.monitor.micInputRequired());
    rig.monitor.setMonitoring(true, SNInputTypeHardware, 3, false, rig.bus.get());
    EXPECT_TRUE(rig.monitor.micInputRequired());
    // Removing the last bus of an unmetered entry removes it.
    rig.monitor.setMonitoring(false, SNInputTypeHardware, 3, false, rig.bus.get());
    EXPECT_FALSE(rig.monitor.micInputRequired());
    EXPECT_FALSE(rig.monitor.hasInputType(SNInputTypeHardware, -1));
    // The inter-app entry with id 4 survives the removal of the hardware one, and the wildcard
    // type finds it by id.
    EXPECT_TRUE(rig.monitor.hasInputType(-1, 4));

    // A metered entry stays when its buses go, and resetMonitoring keeps only metered ones.
    rig.monitor.setMetering(true, SNInputTypeHardware, 0, true);
    rig.monitor.setMonitoring(true, SNInputTypeHardware, 0, true, rig.bus.get());
    rig.monitor.setMonitoring(false, SNInputTypeHardware, 0, true, rig.bus.get());
    EXPECT_TRUE(rig.monitor.micInputRequired());
    // Two entries exist before this call. The unmetered inter-app one goes and the metered
    // hardware one stays without a bus, which leaves a count of 1.
    rig.monitor.resetMonitoring();
    EXPECT_EQ(rig.monitor.inputCount(), 1u);
    EXPECT_TRUE(rig.monitor.isMeteringType(SNInputTypeHardware, 0, true));
    EXPECT_FALSE(rig.monitor.isMonitoringType(SNInputTypeHardware, 0, true));
    rig.monitor.removeAllInputs();
    EXPECT_FALSE(rig.monitor.micInputRequired());
}

TEST(SNInputMonitor, MetersPeaksAndStickyClipping) {
    MonitorRig rig;
    // Metering works without a call to setLevelMeteringEnabled, so it is on in a new monitor. No
    // render follows either: levels are taken when a block is received.
    rig.monitor.setMetering(true, SNInputTypeHardware, 5, false);
    rig.monitor.setMetering(true, SNInputTypeHardware, 0, true);
    Block loud(1.0f, -0.5f);
    rig.monitor.receiveInputType(SNInputTypeHardware, 0, true, loud.channels, kFrames);
    // Lower than the first block on both sides, so a peak that is held stays at 1.0 and 0.5 (the
    // magnitude of -0.5) and does not drop to 0.1 and 0.2.
    Block quiet(0.1f, 0.2f);
    rig.monitor.receiveInputType(SNInputTypeHardware, 0, true, quiet.channels, kFrames);
    rig.monitor.receiveInputType(SNInputTypeHardware, 5, false, quiet.channels, kFrames);
    float levels[2] = {-1, -1};
    // Seeded with the opposite of the expected result, so both flags have to be written. A sample
    // of 1.0 counts as clipping, 0.5 does not.
    bool clipping[2] = {false, true};
    rig.monitor.getType(SNInputTypeHardware, 0, true, levels, clipping);
    EXPECT_EQ(levels[0], 1.0f);
    EXPECT_EQ(levels[1], 0.5f);
    EXPECT_TRUE(clipping[0]);
    EXPECT_FALSE(clipping[1]);
    // The clipping pointer may be null when the levels alone are wanted.
    rig.monitor.getType(SNInputTypeHardware, 5, false, levels, nullptr);
    EXPECT_EQ(levels[0], 0.1f); // mono: its value twice
    EXPECT_EQ(levels[1], 0.1f);
    // Clipping and levels are cleared separately, so both calls are needed before the last reading
    // shows zero and no clipping.
    rig.monitor.resetClipping();
    rig.monitor.resetLevels();
    rig.monitor.getType(SNInputTypeHardware, 0, true, levels, clipping);
    EXPECT_EQ(levels[0], 0.0f);
    EXPECT_FALSE(clipping[0]);

    // Without metering the outputs read zero; without an entry they stay untouched.
    rig.monitor.setLevelMeteringEnabled(false);
    rig.monitor.setMonitoring(true, SNInputTypeHardware, 2, true, rig.bus.get());
    levels[0] = 7;
    rig.monitor.getType(SNInputTypeHardware, 2, true, levels, nullptr);
    EXPECT_EQ(levels[0], 0.0f);
    levels[0] = 7;
    rig.monitor.getType(SNInputTypeHardware, 8, true, levels, nullptr);
    EXPECT_EQ(levels[0], 7.0f);
}

TEST(SNInputMonitor, ABlockIsMixedOnceAndMutedBusesAreSkipped) {
    MonitorRig rig;
    auto muted = std::make_shared<SNBus>();
    muted->setMute(true);
    rig.monitor.setMonitoring(true, SNInputTypeInterApp, 1, true, rig.bus.get());
    rig.monitor.setMonitoring(true, SNInputTypeInterApp, 1, true, muted.get());
    Block block(0.5f, 0.5f);
    rig.monitor.receiveInputType(SNInputTypeInterApp, 1, true, block.channels, kFrames);
    rig.monitor.render(kFrames);
    // The bus is not cleared between the two renders, so mixing the block a second time would add
    // up to 1.0 instead of 0.5.
    rig.monitor.render(kFrames);
    EXPECT_EQ(mixed(*rig.bus, 0), 0.5f);
    EXPECT_EQ(muted->getBufferForChannel(0)[0], 0.0f);
    // Muting skips the bus while mixing but keeps it attached to the entry, so it can be found
    // until removeBus detaches it.
    EXPECT_TRUE(rig.monitor.isMonitoringType(SNInputTypeInterApp, 1, true, muted.get()));
    rig.monitor.removeBus(muted.get());
    EXPECT_FALSE(rig.monitor.isMonitoringType(SNInputTypeInterApp, 1, true, muted.get()));
}

TEST(SNInputMonitor, EntriesFromLookupsOutliveTheirRemoval) {
    MonitorRig rig;
    // Holding the returned pointer shares ownership of the entry, which is what keeps it readable
    // after the monitor has dropped it.
    auto entry = rig.monitor.addInputType(SNInputTypeAudioUnit, 42, true);
    ASSERT_TRUE(entry);
    for (uint32_t id = 1; id < 40; ++id) // the list grows and reallocates meanwhile
        rig.monitor.addInputType(SNInputTypeInterApp, id, true);
    // The lookup must return the very same object after the list has grown by 39 entries, so a
    // pointer obtained earlier still refers to the entry in use.
    EXPECT_EQ(rig.monitor.getInputType(SNInputTypeAudioUnit, 42, true), entry);
    rig.monitor.removeInputType(SNInputTypeAudioUnit, 42, true);
    EXPECT_EQ(entry->inputId, 42u); // still readable
    EXPECT_FALSE(rig.monitor.hasInput(entry.get(), rig.bus.get()));
    EXPECT_EQ(rig.monitor.getInputType(SNInputTypeAudioUnit, 42, true), nullptr);
}

TEST(SNInputMonitor, TheAudioThreadAllocatesNothing) {
    MonitorRig rig;
    rig.monitor.setMicMonitoringEnabled(true);
    rig.monitor.setMonitoring(true, SNInputTypeHardware, 0, true, rig.bus.get());
    rig.monitor.setMetering(true, SNInputTypeInterApp, 3, true);
    Block block(0.5f, 0.25f);
    // Creating entries and buffers may allocate, so counting starts after the setup. Ten rounds
    // also catch storage that would grow only after several blocks, along both the monitored and
    // the metered path.
    testing::ThreadAllocationCount count;
    for (int i = 0; i < 10; ++i) {
        rig.monitor.receiveInputType(SNInputTypeHardware, 0, true, block.channels, kFrames);
        rig.monitor.receiveInputType(SNInputTypeInterApp, 3, true, block.channels, kFrames);
        rig.monitor.render(kFrames);
        rig.monitor.isSilentType(-1, -1);
    }
    EXPECT_EQ(count.total(), 0u);
}

} // namespace
} // namespace tonaro
