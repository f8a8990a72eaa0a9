/*
 * Restores and stores a MIDI track's instrument: a preset name, two flags and a data block that is
 * passed on without being looked into. read() finds the track by its stored number, so the TINF
 * chunk that creates the track has to come first. The data then goes to the synth or hosted unit
 * on the track, or to AudioUnitLoader when ProjectTrackChunk left an id for that track in
 * load.pendingAudioUnitIds. write() puts out the same fields in the same order, with an offset
 * that tells the reader where the data length begins.
 */
#include "Model/File/ProjectPluginChunk.h"

#include <memory>
#include <string>
#include <vector>

#include "Model/File/ChunkFile.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Project/AudioUnitLoader.h"
#include "Model/Project/AudioUnitToLoad.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"

namespace tonaro {

namespace {

// The offset counts from its own first byte: itself, the track number, the plugin ID and the
// name's length take 2 bytes each, which makes 8 for an empty name.
constexpr uint16_t kMinimumOffset = 8;
constexpr uint16_t kFirstVersionWithFlags = 25;
/** Loading a synth preset keeps this parameter (the modulation). */
constexpr int kKeptSynthParam = 16777217;

struct Header {
    uint16_t trackNumber = 0;
    uint16_t kind = 0;
    std::optional<std::string> presetName;
    bool factory = false;
    bool changed = false;
};

// Null covers no instrument, another type and a synth object of another class, so callers test one
// pointer.
Synthelle* synthOf(const Instrument* instr) {
    return instr && instr->type() == Instrument::kSynth ? dynamic_cast<Synthelle*>(instr->synth().get()) : nullptr;
}

// Acts on a unit that is already on the track. If there is none yet, nothing happens here, and
// read() hands name, data and factory flag to the loader instead.
void applyAudioUnit(const MidiTrack& track, const Header& h, const std::vector<uint8_t>& data) {
    const auto instr = track.instr();
    if (!instr || instr->type() != Instrument::kAudioUnit || !instr->auNode()) return;
    const auto& node = instr->auNode();
    if (!data.empty()) node->loadStateOnConnection(data.data(), data.size());
    node->setPresetName(h.presetName.value_or(""));
    node->setIsFactoryPreset(h.factory);
    node->setIsPresetModified(h.changed);
}

void applySynth(ProjectLoad& load, MidiTrack& track, const Header& h, const std::vector<uint8_t>& data) {
    InstrLibrary& library = InstrLibrary::sharedInstance();
    // The preset needs a Synthelle to go into, so any other instrument is replaced first. If none
    // can be created, the preset is dropped without failing the load.
    if (!synthOf(track.instr().get()))
        if (auto instr = library.createSynthelleInstr()) track.setInstr(instr, true);
    Synthelle* synth = synthOf(track.instr().get());
    if (!synth) return;
    // Has to be read before loadPresetFromData() and set again after it, or the preset's own value
    // would stay.
    const float kept = synth->getParameter(kKeptSynthParam);
    synth->setPresetName(h.presetName);
    synth->setPresetPath(library.findSynthellePresetFileNamed(h.presetName.value_or("")));
    if (!data.empty()) {
        synth->loadPresetFromData(data);
        synth->setTempo(load.io.song().tempo());
        track.setPresetOriginal(data);
    }
    synth->setParameter(kKeptSynthParam, kept);
}

} // namespace

ChunkExtent ProjectPluginChunk::read(ProjectLoad& load) {
    ChunkExtent extent;
    extent.size = load.needChunkSizeForTrack(kMinimumSize, "KMXP chunk size %u too short (track %u/%u)");
    const uint16_t offset = load.needAtLeastForTrack(kMinimumOffset, "KMXP subchunk offset %u too short (track %u/%u)");
    Header h;
    h.trackNumber = load.need<uint16_t>("Cannot read track number in KMXP chunk.");
    const auto track = std::dynamic_pointer_cast<MidiTrack>(load.io.song().getTrackNumber(h.trackNumber));
    // The track is dereferenced further down, so this relies on fail() not returning.
    if (!track) load.fail("KMXP chunk with unknown track number %u", unsigned(h.trackNumber));
    h.kind = load.need<uint16_t>("Cannot read plugin ID in KMXP chunk.");
    h.presetName = load.file.readString();
    // A name of 5 units in version 25 gives 8 + 10 + 2 = 20. With a stored offset of 24, the 4
    // bytes in between are skipped, which lets a file carry extra fields before the data length.
    uint32_t known = kMinimumOffset + 2 * uint32_t(ProjectLoad::unitsOf(h.presetName));
    if (load.version >= kFirstVersionWithFlags) {
        h.factory = load.need<uint8_t>("Cannot read factory preset flag in KMXP chunk.") == 1;
        h.changed = load.need<uint8_t>("Cannot read preset changed flag in KMXP chunk.") == 1;
        known += 2;
    }
    if (offset > known) load.file.skip(offset - known);
    const auto length = load.tryRead<uint32_t>();
    // The data must lie inside the chunk before it is allocated.
    const uint64_t room = extent.size > uint64_t(offset) + 4 ? extent.size - uint64_t(offset) - 4 : 0;
    // With a chunk size of 124 and an offset of 20, room is 100, so a length of 101 fails. The
    // missing-value test comes first because the other two dereference the length.
    if (!length || *length > kMaxDataLength || *length > room) load.fail("Cannot read preset data length in KMXP chunk.");
    std::vector<uint8_t> data(*length);
    if (!data.empty() && !load.file.readBytes(data.data(), data.size()))
        load.fail("Cannot read preset data length in KMXP chunk.");
    extent.accounted = uint32_t(offset) + *length + 4;

    if (h.kind == kAudioUnit) applyAudioUnit(*track, h, data);
    else if (h.kind == kSynth) applySynth(load, *track, h, data);
    // An entry exists when the track chunk found no cached unit for this track. The loader then
    // gets the state together with the id; erasing the entry keeps a second chunk for the track
    // from queueing the unit again.
    if (const auto pending = load.pendingAudioUnitIds.find(h.trackNumber); pending != load.pendingAudioUnitIds.end()) {
        auto record = std::make_shared<AudioUnitToLoad>(track, pending->second, data.data(), data.size(),
                                                        h.presetName.value_or(""));
        record->setIsFactoryPreset(h.factory);
        AudioUnitLoader::sharedInstance().addAudioUnitInstrToInit(record, pending->second);
        load.pendingAudioUnitIds.erase(pending);
    }
    return extent;
}

void ProjectPluginChunk::write(ChunkFile& file, const MidiTrack& track) {
    const auto instr = track.instr();
    std::optional<std::string> name;
    std::vector<uint8_t> data;
    uint16_t kind;
    bool factory;
    if (const Synthelle* synth = synthOf(instr.get())) {
        kind = kSynth;
        name = synth->presetName();
        data = synth->savePresetToData().value_or(std::vector<uint8_t>());
        factory = true;
    } else if (instr && instr->type() == Instrument::kAudioUnit && instr->auNode()) {
        kind = kAudioUnit;
        name = instr->auNode()->presetName();
        data = instr->auNode()->saveState(true);
        factory = instr->auNode()->isFactoryPreset();
    } else {
        return;
    }
    // 8 fixed bytes and the two flag bytes, plus 2 per name unit. A name of 5 units and 100 data
    // bytes give offset 20 and chunk size 20 + 4 + 100 = 124.
    const auto offset = uint16_t(10 + 2 * ChunkFile::stringUnits(name));
    file.writeChunkHeader("KMXP", uint32_t(offset) + 4 + uint32_t(data.size()));
    file.write(offset);
    file.write(track.trackNumber());
    file.write(kind);
    file.writeString(name);
    file.write(factory);
    file.write(false);
    file.write(uint32_t(data.size()));
    if (!data.empty()) file.writeBytes(data.data(), data.size());
}

} // namespace tonaro
