#pragma once
// The big song of the memory benchmarks: 200 tracks of which 50 are synths, each track with four
// regions of 60 bars of 16ths (a project file of about 9 MB).

#include <cstdint>
#include <memory>

#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "bench/Model/BenchRegions.h"

namespace tonaro::bench::big_synth_song {

constexpr uint32_t kTicksPerBar = 192;
constexpr int kTracks = 200, kSynthEvery = 4;
constexpr int kRegionsPerTrack = 4;
constexpr uint32_t kBarsPerRegion = 60;

/** Every fourth track a synth; each track plays four regions of 16ths one after the other. */
inline void fill(Song& song) {
    const std::shared_ptr<Instrument> synth =
        InstrLibrary::sharedInstance().getInstrWithId(Instrument::kSynthInstrId);
    for (int t = 0; t < kTracks; ++t) {
        const bool isSynth = t % kSynthEvery == 0;
        auto track = SongTrackList(song).addMidiTrackWithoutNotices(isSynth ? synth : nullptr, false);
        for (int r = 0; r < kRegionsPerTrack; ++r) {
            auto region = regionOfRepeatedNote(kBarsPerRegion * kTicksPerBar, 0, 12, uint8_t(36 + t % 48));
            region->setPos(uint32_t(r) * kBarsPerRegion * kTicksPerBar);
            track->addRegion(region);
        }
    }
}

} // namespace tonaro::bench::big_synth_song
