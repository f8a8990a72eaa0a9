/*
 * Stores a MIDI track's chord buttons, drum pads and chord pads as three counted lists in one
 * chunk. read() finds the track by number, so the track has to be in the song already, and adds up
 * the bytes of each list as it goes, since the length depends on the content. write() emits the
 * lists in the same order and closes the chunk once they are out.
 */
#include "Model/File/ProjectPadChunk.h"

#include <vector>

#include "Model/File/ChunkFile.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"

namespace tonaro {

namespace {

// The track number and the three list counts, which are present even when the lists are empty.
constexpr uint32_t kMinimumSize = 5;
constexpr uint8_t kKeyLimit = 128;

// One count byte and one byte per key, the form both chord readers expect.
void writeKeySet(ChunkFile& file, const ChordKeys& keys) {
    file.write(uint8_t(keys.size()));
    for (uint8_t key : keys)
        file.write(key);
}

} // namespace

ChunkExtent ProjectPadChunk::read(ProjectLoad& load) {
    ChunkExtent extent;
    extent.size = load.needChunkSizeForTrack(kMinimumSize, "TPAD chunk size %u too short (track %u/%u)");
    extent.accounted = kMinimumSize;
    const uint16_t number = load.need<uint16_t>("Cannot read track number in TPAD chunk.");
    auto track = std::dynamic_pointer_cast<MidiTrack>(load.io.song().getTrackNumber(number));
    if (!track) load.fail("TPAD chunk with unknown track number %u", unsigned(number));

    const uint8_t buttonCount = load.need<uint8_t>("Cannot read chord button count");
    std::vector<ChordKeys> buttons;
    for (unsigned b = 0; b < buttonCount; ++b) {
        const uint8_t keyCount = load.need<uint8_t>("Cannot read chord button #%u key count", b);
        ChordKeys keys;
        // Keys of 128 and above are read but not kept.
        for (int k = 0; k < keyCount; ++k)
            if (const uint8_t key = load.need<uint8_t>("Cannot read chord button #%u key #%i", b, k); key < kKeyLimit)
                keys.insert(key);
        buttons.push_back(std::move(keys));
        // Counts the bytes read, not the keys kept: a button with keys 60, 64 and 200 keeps two
        // keys but accounts for 4 bytes.
        extent.accounted += keyCount + 1u;
    }
    // The buttons are built outside the lock, which is held just for the replacement. A count of 0
    // leaves the track's present buttons in place.
    if (buttonCount != 0) {
        platform::MonitorGuard lock(track->chordButtonsLock());
        track->chordButtons() = std::move(buttons);
    }

    const uint8_t drumPadCount = load.needForTrack<uint8_t>("Cannot read drum pad count of track %u/%u");
    for (int p = 0; p < drumPadCount; ++p)
        track->addDrumPadWithKey(load.needForTrack<uint8_t>("Cannot read drum pad keys of track %u/%u"));
    extent.accounted += drumPadCount;

    const uint8_t chordPadCount = load.needForTrack<uint8_t>("Cannot read chord pad count of track %u/%u");
    for (int p = 0; p < chordPadCount; ++p) {
        // A missing count gives an empty pad instead of a failure, unlike the chord buttons above.
        const uint8_t keyCount = load.tryRead<uint8_t>().value_or(0);
        ChordKeys keys;
        for (unsigned k = 0; k < keyCount; ++k)
            if (const uint8_t key = load.needForTrack<uint8_t>("Cannot read chord pad key #%u of track %u/%u", k);
                key < kKeyLimit)
                keys.insert(key);
        track->addChordPadWithKeys(std::move(keys));
        extent.accounted += keyCount + 1u;
    }
    return extent;
}

void ProjectPadChunk::write(ChunkFile& file, MidiTrack& track) {
    // The payload length is not known yet, so the value returned here must reach endChunk() after
    // the last list.
    const uint64_t sizeAt = file.beginChunk("TPAD");
    file.write(track.trackNumber());
    {
        // Held over the count and the sets, so that both describe the same buttons.
        platform::MonitorGuard lock(track.chordButtonsLock());
        file.write(uint8_t(track.chordButtons().size()));
        for (const ChordKeys& keys : track.chordButtons())
            writeKeySet(file, keys);
    }
    // Count and keys are written inside one read() call, from the same list.
    track.drumPads().read([&](const std::vector<uint8_t>& pads) {
        file.write(uint8_t(pads.size()));
        for (uint8_t key : pads)
            file.write(key);
        return 0;
    });
    track.chordPads().read([&](const std::vector<ChordKeys>& pads) {
        file.write(uint8_t(pads.size()));
        for (const ChordKeys& keys : pads)
            writeKeySet(file, keys);
        return 0;
    });
    file.endChunk(sizeAt);
}

} // namespace tonaro
