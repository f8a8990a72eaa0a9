/*
 * Restores and saves the hosted MIDI-effect units of a track, one chunk for each occupied slot.
 * read() checks the declared size, finds the track, and collects the unit's id, flags, preset name
 * and state into a record. It then either places an already cached unit in the slot or queues the
 * record with the loader. The track must therefore be in the song before its effect chunks are
 * read. write() emits the same fields, with slots counted from 1.
 */
#include "Model/File/ProjectMidiEffectChunk.h"

#include <memory>
#include <string>
#include <vector>

#include "Model/File/ChunkFile.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Project/AudioUnitLoader.h"
#include "Model/Project/AudioUnitToLoad.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"

namespace tonaro {

namespace {

/** Files of this version count 4 bytes too many in the size. */
constexpr uint16_t kOversizedVersion = 26;
// The version 26 correction applies to the declared size only; the fields themselves are read as
// in other versions.
constexpr uint32_t kOversize = 4;
// Track number, slot and type: 2 + 2 + 1 bytes.
constexpr uint32_t kTypeEnd = 5;

} // namespace

ChunkExtent ProjectMidiEffectChunk::read(ProjectLoad& load) {
    ChunkExtent extent;
    extent.size = load.need<uint32_t>("MIFX chunk size %u too short (track %u/%u)", 0u, unsigned(load.tracksRead),
                                      unsigned(load.trackCount));
    // Has to come before both size checks, or the last chunk of such a file could claim 4 bytes
    // more than the file holds. A declared 60 becomes 56; a size below 4 is left alone so that it
    // cannot wrap, and fails the minimum next.
    if (load.version == kOversizedVersion && extent.size >= kOversize) extent.size -= kOversize;
    if (extent.size < kMinimumSize)
        load.fail("MIFX chunk size %u too short (track %u/%u)", extent.size, unsigned(load.tracksRead),
                  unsigned(load.trackCount));
    load.requireInFile(extent.size, "MIFX chunk size %u too short (track %u/%u)", unsigned(load.tracksRead),
                       unsigned(load.trackCount));
    const uint16_t number = load.need<uint16_t>("Cannot read track number in MIFX chunk.");
    // The cast yields null for a missing track and for one that is not a MIDI track, so both fail
    // alike.
    const auto track = std::dynamic_pointer_cast<MidiTrack>(load.io.song().getTrackNumber(number));
    if (!track) load.fail("MIFX chunk with unknown track number %u", unsigned(number));
    const uint16_t storedSlot = load.need<uint16_t>("Cannot read slot number in MIFX chunk.");
    if (load.need<uint8_t>("Cannot read type in MIFX chunk.") != kHostedUnit) {
        // Another type is no error: only the first 5 bytes are accounted for, so a 40-byte chunk
        // leaves 35 to skip.
        extent.accounted = kTypeEnd;
        return extent;
    }
    const uint32_t unitId = load.need<uint32_t>("Cannot read MIDI effect ID");
    const bool enabled = load.need<bool>("Cannot read enabled in MIFX chunk.");
    // This flag and the next belong to the track, not the slot, so with several chunks for one
    // track the last one read decides.
    track->setMidiEffectRecordsToTrack(load.need<bool>("Cannot read recToTrack in MIFX chunk."));
    track->setMidiEffectThru(load.need<bool>("Cannot read Thru in MIFX chunk."));
    const std::optional<std::string> name = load.file.readString();
    const bool factory = load.need<bool>("Cannot read isFactoryPreset in MIFX chunk.");
    load.need<bool>("Cannot read midiEffectThru in MIFX chunk.");
    const uint32_t size = load.need<uint32_t>("Cannot read AU state size of AU ID %u", unsigned(unitId));
    const uint32_t fields = kMinimumSize + 2 * uint32_t(ProjectLoad::unitsOf(name));
    // The state must lie inside the chunk before it is allocated.
    if (extent.size < fields || size > extent.size - fields) load.fail("Cannot read state of AU ID %u", unsigned(unitId));
    std::vector<uint8_t> state(size);
    if (size != 0 && !load.file.readBytes(state.data(), size)) load.fail("Cannot read state of AU ID %u", unsigned(unitId));
    extent.accounted = fields + size;

    // Stored slots 0 and 1 both lead to slot 0, but for 0 the track's enable call below is left
    // out.
    const auto slot = uint8_t(storedSlot == 0 ? 0 : storedSlot - 1);
    auto record = std::make_shared<AudioUnitToLoad>(track, unitId, state.data(), state.size(), name.value_or(""));
    record->setIsMidiEffect(true);
    record->setIsFactoryPreset(factory);
    record->setSlot(slot);
    record->setEnabled(enabled);
    AudioUnitLoader& loader = AudioUnitLoader::sharedInstance();
    const auto cached = loader.getCachedAUInstrForID(unitId, true);
    // A cached unit is used directly only if it is a MIDI processor with a blueprint id and a live
    // audio unit; the record is then not queued.
    if (cached && cached->blueprintId() != 0 && cached->auAudioUnit() &&
        cached->type() == SNAudioUnitExtNode::kMidiProcessor) {
        track->setAuxMidiEffect(cached, slot);
        if (size != 0) cached->loadStateOnConnection(state.data(), state.size());
    } else {
        loader.addAudioUnitInstrToInit(record, unitId);
    }
    if (storedSlot != 0) track->enableMidiEffect(enabled, slot);
    return extent;
}

void ProjectMidiEffectChunk::write(ChunkFile& file, const MidiTrack& track, uint8_t slot) {
    const auto node = track.getMidiEffect(slot);
    if (!node) return;
    const std::optional<std::string> name = node->presetName();
    const std::vector<uint8_t> state = node->saveState(true);
    // The name and state are fetched before the header because their lengths are part of the size.
    file.writeChunkHeader("MIFX", kMinimumSize + 2 * uint32_t(ChunkFile::stringUnits(name)) + uint32_t(state.size()));
    file.write(track.trackNumber());
    file.write(uint16_t(slot + 1));
    file.write(kHostedUnit);
    file.write(node->blueprintId());
    file.write(track.isMidiEffectEnabled(slot));
    file.write(track.midiEffectRecordsToTrack());
    file.write(track.midiEffectThru());
    file.writeString(name);
    file.write(node->isFactoryPreset());
    file.write(node->isPresetModified());
    file.write(uint32_t(state.size()));
    if (!state.empty()) file.writeBytes(state.data(), state.size());
}

} // namespace tonaro
