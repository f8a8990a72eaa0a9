// The routing of one sequencer note-on through a track's chain of four MIDI effects and on
// to its synth instrument: the sequencer's event enters the first effect, each effect's
// output enters the next, and the last one's output plays the instrument. Reports the time
// of the whole chain and the allocations of the routing thread per note, for the three ways
// the keyboard hears of the note: at once (transport stopped: one queued notice per note),
// once per display frame (playing) and not at all (offline mixdown), so that the routing's
// own cost stands beside the cost of the notices.

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Audio/Automator.h"
#include "Model/Audio/Metronome.h"
#include "Model/Audio/Trigger.h"
#include "Model/IO/MidiIO.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiEventRouter.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Keyboard.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "bench/Model/EngineBenchRig.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

constexpr uint8_t kMidiEffects = 4;

class ConnectedUnitHost final : public SNAudioUnitExt {
public:
    bool isConnected() override { return true; }
};

/** How the keyboard hears of the routed notes. */
enum Notices { kAtOnce, kPerFrame, kNone };

struct Rig {
    Automator automator;
    Song song{automator};
    Metronome metronome;
    Settings settings;
    Keyboard keyboard;
    MidiIO midi;
    PWThread clock;
    std::unique_ptr<Sonnery> root = std::make_unique<Sonnery>(Sonnery::Components{
        std::make_shared<bench::SilentEngine>(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        std::make_shared<ConnectedUnitHost>(), [](double, std::function<void()>) {}});
    Trigger trigger{Trigger::Services{root.get(), &song, &metronome, &settings, &clock}};
    TrackMediator mediator{TrackMediator::Services{&song, &automator, root.get(), &trigger, &midi, &settings,
                                                   &keyboard, nullptr, [this] { return playing.load(); },
                                                   [] { return false; }, nullptr, nullptr}};
    std::shared_ptr<MidiTrack> track = std::make_shared<MidiTrack>();
    std::atomic<bool> playing{true};

    Rig() {
        TrackMediator::setSharedInstanceForTesting(&mediator);
        {
            platform::MonitorGuard lock(song.tracksLock());
            song.tracks().push_back(track);
        }
        track->setTrackNumber(1);
        track->setBus(std::make_shared<SNBus>());
        auto instr = std::make_shared<Instrument>(Instrument::kSynth);
        instr->setSynth(std::make_shared<Synthelle>());
        track->setInstr(instr, false);
        track->setMidiEffectRecordsToTrack(false);
        for (uint8_t slot = 0; slot < kMidiEffects; ++slot)
            track->setAuxMidiEffect(std::make_shared<SNAudioUnitExtNode>(slot + 1u), slot);
    }
    ~Rig() { TrackMediator::setSharedInstanceForTesting(nullptr); }
};

void BM_SequencerNoteThroughFourMidiEffectsToTheInstrument(benchmark::State& state) {
    Rig rig;
    const auto notices = Notices(state.range(0));
    rig.playing = notices != kAtOnce;
    rig.root->setRenderingOffline(notices == kNone);
    state.SetLabel(notices == kAtOnce     ? "notice per note"
                   : notices == kPerFrame ? "notices per frame"
                                          : "no notices");
    auto note = std::make_shared<MidiEvent>();
    note->setType(MidiEvent::kNoteOn);
    note->setKey(60);
    note->setValue(100);
    note->setChannel(1);
    std::size_t allocations = 0, notes = 0;
    for (auto _ : state) {
        testing::ThreadAllocationCount count;
        TrackMediator::triggerMidiTrack(rig.track.get(), note, MidiEventRouter::kSequencer);
        for (uint8_t slot = 0; slot < kMidiEffects; ++slot)
            TrackMediator::triggerMidiTrack(rig.track.get(), note, MidiEventRouter::kMidiEffect, slot);
        allocations += count.total();
        ++notes;
    }
    state.counters["allocations/note"] = benchmark::Counter(double(allocations) / double(notes ? notes : 1));
    rig.root->setRenderingOffline(false);
    state.counters["notes"] = double(notes);
    state.SetItemsProcessed(int64_t(notes));
}
BENCHMARK(BM_SequencerNoteThroughFourMidiEffectsToTheInstrument)->Arg(kAtOnce)->Arg(kPerFrame)->Arg(kNone);

} // namespace
} // namespace tonaro
