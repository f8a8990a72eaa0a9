// Importing a 1 MB standard MIDI file (format 1, 16 note tracks) into an empty song;
// "notes" counts the notes the import brought in.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Model/Audio/Automator.h"
#include "Model/File/MidiFileIO.h"
#include "Model/Project/Song.h"
#include "bench/Model/BenchRegions.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

// Builds a MIDI file in memory, saves it to a temporary folder and times its import into a new
// song on each pass. The file has a header, a tempo track and the note tracks, which share the
// remaining bytes equally. Making the song, counting its notes and destroying it happen while the
// timer is paused.
constexpr size_t kFileBytes = 1 << 20;
constexpr int kTracks = 16;

// Appends the low bytes of v, highest first, as MIDI files store numbers: 96 in two bytes gives
// 0x00 0x60.
void put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}

// Each track: notes of 12 ticks with running status, a controller every 16 notes.
std::vector<uint8_t> midiFile() {
    std::vector<uint8_t> f = {'M', 'T', 'h', 'd'};
    put(f, 6, 4);
    put(f, 1, 2);
    // The tempo track counts too, so the header announces 17.
    put(f, kTracks + 1, 2);
    put(f, 96, 2);
    const std::vector<uint8_t> tempo = {'M', 'T', 'r', 'k', 0, 0, 0, 11, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                                        0x00, 0xFF, 0x2F, 0x00};
    f.insert(f.end(), tempo.begin(), tempo.end());
    const size_t perTrack = (kFileBytes - f.size()) / kTracks;
    for (int t = 0; t < kTracks; ++t) {
        std::vector<uint8_t> events;
        // Skips channel index 9, General MIDI's percussion channel: t = 8 gives 8, t = 9 gives 10.
        // For t = 15 the result is 16, a bit already set in both status bytes, so that track uses
        // channel 0.
        const auto channel = uint8_t(t < 9 ? t : t + 1);
        events.insert(events.end(), {0x00, uint8_t(0x90 | channel), 60, 100});
        // The margins keep a track within its share: a round adds at most 14 bytes, the ending 7
        // and the chunk header 8.
        for (uint32_t i = 0; events.size() + 16 < perTrack - 12; ++i) {
            const auto key = uint8_t(36 + (i * 7) % 48);
            events.insert(events.end(), {0x0C, key, 0, 0x00, key, uint8_t(40 + i % 80)});
            // The controller's status byte replaces the running status, so note-on is stated again
            // before the next round's bare key and velocity pairs.
            if (i % 16 == 0) events.insert(events.end(), {0x00, uint8_t(0xB0 | channel), 1, uint8_t(i % 128),
                                                          0x00, uint8_t(0x90 | channel), key, 0});
        }
        events.insert(events.end(), {0x0C, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
        f.insert(f.end(), {'M', 'T', 'r', 'k'});
        // The chunk length comes before the data, which is why the events are gathered in their
        // own buffer first.
        put(f, uint32_t(events.size()), 4);
        f.insert(f.end(), events.begin(), events.end());
    }
    return f;
}

class BenchAutomator final : public Automator {
public:
    void applyPlayback(uint32_t, Overwritten) override {}
    uint32_t getLastPos() override { return 0; }
};


void BM_MidiFileImport1MB(benchmark::State& state) {
    // A writable array, since mkdtemp replaces the X characters in place.
    char name[] = "/tmp/tonaro-bench-XXXXXX";
    const stdfs::path folder = ::mkdtemp(name);
    ::setenv("TONARO_HOME", folder.c_str(), 1);
    const auto bytes = midiFile();
    std::ofstream(folder / "in.mid", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    BenchAutomator automator;
    size_t notes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto song = std::make_unique<Song>(automator);
        MidiFileIO io(*song);
        state.ResumeTiming();
        if (!io.loadMidiFile(folder / "in.mid")) state.SkipWithError("import failed");
        state.PauseTiming();
        notes = bench::noteCount(*song);
        song.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
    state.counters["notes"] = double(notes);
    stdfs::remove_all(folder);
}
BENCHMARK(BM_MidiFileImport1MB)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro
