// Voice allocation under a full pool and the limiter's pass.
// Goals: a note-on with a full pool of 128 voices steals and starts in 5 us with no allocation;
// the voice limiter's pass over 128 voices in 2 us.

#include <benchmark/benchmark.h>

#include <new>
#include <vector>

#include "sonvar/core/AllocDataPool.h"
#include "sonvar/core/InstanceVoiceManager.h"
#include "sonvar/core/Voice.h"
#include "sonvar/core/VoiceDataPool.h"
#include "sonvar/core/VoiceProcessor.h"
#include "sonvar/core/VoiceResourceLimiter.h"
#include "sonvar/voice/ZoneProcessor.h"
#include "tests/support/AllocationCounter.h"

namespace {

// The pool's capacity, the layer's polyphony and the number of notes started up front share this
// value, so the next note finds no voice to spare.
constexpr int32_t kBenchVoices = 128;

// Renders nothing and never changes the voice's state, so the timings hold voice management alone
// and the benchmarks must move the states on themselves.
class BenchVoiceProcessor final : public Sonvar::VoiceProcessor {
public:
    explicit BenchVoiceProcessor(const Sonvar::VoiceStartInfo& record) : VoiceProcessor(record) {}
    int32_t getSize() const override { return int32_t(sizeof(BenchVoiceProcessor)); }
    void process(Sonvar::BlockContext&, int32_t, int32_t, Sonvar::Voice&) override {}
};

class BenchZone final : public Sonvar::ZoneProcessor {
public:
    int32_t getVoiceProcessorSize() const override { return int32_t(sizeof(BenchVoiceProcessor)); }
    // Constructs in the memory passed in, so getVoiceProcessorSize() must report the size of the
    // very class built here.
    Sonvar::VoiceProcessor* createVoiceProcessor(void* memory, Sonvar::Voice&, const Sonvar::VoiceStartInfo& record) override {
        return new (memory) BenchVoiceProcessor(record);
    }
};

/** A slot's manager tree with one layer of 128-note polyphony over a pool of 128 voices, all
    playing. */
struct BenchVoiceTree {
    BenchVoiceTree() {
        Sonvar::VoiceDataPool::registerVoiceProcessorSize("BenchVoiceProcessor", int32_t(sizeof(BenchVoiceProcessor)));
        pool = new Sonvar::VoiceDataPool(kBenchVoices);
        limiter = new Sonvar::VoiceResourceLimiter(*pool);
        notes = new Sonvar::AllocDataPool;
        root = new Sonvar::InstanceVoiceManager(*limiter, *pool, *notes);
        pool->addManager(root);
        pool->commitResize();
        layer = new Sonvar::VoiceManager(false);
        layer->setParent(root, false);
        layer->setPolyphony(kBenchVoices);
        zone = new BenchZone;
        for (int32_t i = 0; i < kBenchVoices; ++i) noteOn();
        nextBlock();
    }
    // The voice tree is destroyed and its root taken out of the pool while pool, limiter and notes
    // still exist; the references go afterwards, the zone's last.
    ~BenchVoiceTree() {
        root->destroyTree();
        pool->removeManager(root);
        pool->commitResize();
        pool->update();
        layer->release();
        root->release();
        notes->release();
        limiter->release();
        pool->release();
        zone->release();
    }
    // Starts one note on the layer and returns its voice, or null when no voice is allocated or
    // the start fails. The state is set to playing by hand because the processor's process() does
    // nothing.
    Sonvar::Voice* noteOn() {
        Sonvar::VoiceStartInfo record;
        record.zone = zone;
        // Keys cycle through 36 to 95: note 1 gets 37, note 59 gets 95 and note 60 gets 36.
        record.key = 36 + int32_t(noteId % 60);
        record.noteId = noteId++;
        // Rises by one per note, so that each voice has a start position of its own and later
        // notes count as younger.
        record.startPosition = position++;
        record.velocity = 0.8f;
        record.initialState = Sonvar::Voice::kStarting;
        Sonvar::Voice* voice = layer->allocateVoice(record);
        if (voice == nullptr || !voice->start(record, 0)) return nullptr;
        voice->setState(Sonvar::Voice::kPlaying);
        voice->processor()->setLevel(0.5f);
        return voice;
    }
    // Closes the current block before opening the next one, then commits a pending change of the
    // pool's size.
    void nextBlock() {
        root->endBlock();
        root->beginBlock();
        pool->commitResize();
    }

    Sonvar::VoiceDataPool* pool;
    Sonvar::VoiceResourceLimiter* limiter;
    Sonvar::AllocDataPool* notes;
    Sonvar::InstanceVoiceManager* root;
    Sonvar::VoiceManager* layer;
    BenchZone* zone;
    int32_t noteId = 1;
    int64_t position = 0;
};

void BM_NoteOnFullPoolStealAndStart(benchmark::State& state) {
    BenchVoiceTree tree;
    std::vector<Sonvar::Voice*> stolen;
    stolen.reserve(64);
    int64_t notes = 0;
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree.noteOn());
        // The stolen voice fades out; every 16 notes the block ends and recycles it.
        for (Sonvar::Voice* voice = tree.root->fadingVoices().first(); voice != nullptr;
             voice = Sonvar::VoiceFadingList::next(voice))
            voice->setState(Sonvar::Voice::kFree);
        // This runs inside the timed loop, so the cost of a block change is spread over 16 notes.
        if (++notes % 16 == 0) tree.nextBlock();
    }
    state.counters["allocations"] = double(allocations.total());
    state.counters["voices"] = double(tree.pool->getVoicesInUse());
}

void BM_LimiterPass128Voices(benchmark::State& state) {
    BenchVoiceTree tree;
    // The capacity falls to 128 - 8 = 120. No nextBlock() follows, so the fading voices are not
    // recycled between passes.
    tree.pool->setVoiceCount(kBenchVoices - 8); // eight over the capacity, all eight fading
    for (int32_t i = 0; i < 8; ++i) tree.layer->voices().first()->stop(0);
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) benchmark::DoNotOptimize(tree.limiter->limitVoices(0, 0.5));
    state.counters["allocations"] = double(allocations.total());
}

// Calls the pool's steal directly, without starting a note, while the layer protects 4 notes.
void BM_PoolStealChoiceOver128Voices(benchmark::State& state) {
    BenchVoiceTree tree;
    tree.layer->setProtectedNotes(4);
    for (auto _ : state) benchmark::DoNotOptimize(tree.pool->stealVoice());
}

} // namespace

BENCHMARK(BM_NoteOnFullPoolStealAndStart);
BENCHMARK(BM_LimiterPass128Voices);
BENCHMARK(BM_PoolStealChoiceOver128Voices);
