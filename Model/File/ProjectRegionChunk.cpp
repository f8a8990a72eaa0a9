/*
 * Loads and saves the regions of one track, audio or MIDI. Each region is a common header followed
 * by a block that starts with its own size, and the readers use the stored sizes to step over
 * bytes they do not know. read() picks the reader by the track's class, so the track must already
 * exist, and it adds up the bytes in `accounted` as it goes. Audio regions share loaded sounds
 * through load.sounds, and files that cannot be found are listed in load.missingAudioFiles. The
 * write functions must keep the field order and the size constants in step with the readers.
 */
#include "Model/File/ProjectRegionChunk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "Model/File/ChunkFile.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SharedBatch.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"

namespace tonaro {

namespace {

// Header size 2, track number 2 and region count 4.
constexpr uint32_t kMinimumSize = 8;
// Position, length, gain, attack and release take 4 bytes each, mute 1 and the name's length 2.
// The name's text comes on top.
constexpr uint16_t kHeaderSize = 23;
constexpr uint32_t kMinAudioBlock = 10;
// One less than kMidiBlockFields, because version 1 has no tuplet byte.
constexpr uint32_t kMinMidiBlock = 25;
constexpr uint8_t kNoteRecordSize = 11;
constexpr uint8_t kEventRecordSize = 9;
// The minimums are the sizes of the oldest records: a note without its channel, and an event with
// a position and value but no type, key or channel.
constexpr uint8_t kMinNoteRecord = 10;
constexpr uint8_t kMinEventRecord = 6;
constexpr uint32_t kMaxRecords = 100000000;
constexpr uint32_t kMaxTick = 1u << 24;
/** Block bytes of a MIDI region besides its records; version 1 lacks the tuplet byte. */
constexpr uint32_t kMidiBlockFields = 26;
/** Block bytes up to and including the note count, and the event record size and count. */
constexpr uint32_t kMidiBlockBeforeNotes = 21;
constexpr uint32_t kEventListHeader = 5;

// A value outside the range is replaced by the default, not moved to the nearest limit: a pitch of
// 5.0 becomes 1.0, not 4.0. NaN fails both comparisons and so gives the default too, as does a
// value that could not be read.
template <typename T> T inRange(std::optional<T> value, T lo, T hi, T otherwise) {
    return value && *value >= lo && *value <= hi ? *value : otherwise;
}

/** Stored block bytes of an audio region that this version's reader knows. */
uint32_t knownAudioBlock(uint16_t version, size_t nameUnits) {
    const uint32_t base = version <= 14 ? 10 : version <= 17 ? 21 : version <= 21 ? 24 : 30;
    return base + uint32_t(2 * nameUnits);
}

// The limit is applied while the value is still a double, so a large product cannot overflow the
// conversion. Tick 10,000,000 at scale 2 becomes 16,777,216.
uint32_t scaledTick(uint32_t tick, double scale) {
    return uint32_t(std::min(double(tick) * scale, double(kMaxTick)));
}

/** A pitch bend of the synth before version 10, in single-precision arithmetic. */
uint16_t convertLegacySynthBend(uint16_t value) {
    // Doubles the distance from the centre, which comes to about 2 * value - 8191.5. So 10000
    // becomes 11808, 16383 becomes 24574, and 0 would be negative and is clamped to 0.
    const float v = std::trunc(((float(value) / 16383.0f - 0.5f) * 2.0f + 0.5f) * 16383.0f);
    return uint16_t(std::clamp(v, 0.0f, 65535.0f));
}

/** The record size and count of a note or event list. The count must be at most
    kMaxRecords and its records must fit in the block and the file, so that nothing is
    allocated for records that cannot be there. */
std::pair<uint8_t, uint32_t> readRecordListHeader(ProjectLoad& load, uint8_t minimumSize, const char* sizeText,
                                                  const char* countText, uint32_t blockLeft) {
    const uint8_t size = load.needAtLeastForTrack(minimumSize, sizeText);
    const uint32_t count = load.needForTrack<uint32_t>(countText, 0u);
    // Computed in 64 bits: a count of 100,000,000 with 255-byte records is 25.5 billion, which
    // would wrap in 32 bits and could pass the checks below.
    const uint64_t bytes = uint64_t(count) * size;
    if (count > kMaxRecords || bytes > blockLeft || bytes > load.file.bytesLeft())
        load.fail(countText, unsigned(count), unsigned(load.tracksRead), unsigned(load.trackCount));
    return {size, count};
}

/** A note or event list's records, read with one call and handed out field by field; a field
    the file did not hold fails with its text, as a field-by-field read would. */
class RegionRecordBytes final {
public:
    // Moves the file past the whole list at once. A short read is not an error here; read_ keeps
    // the bytes that arrived, and need() fails at the first field beyond them.
    RegionRecordBytes(ProjectLoad& load, uint8_t size, uint32_t count) : load_(load), bytes_(size_t(size) * count) {
        read_ = bytes_.empty() ? 0 : std::fread(bytes_.data(), 1, bytes_.size(), load.file.stream());
    }

    /** The next field; the text gets the record index, the track index and the track count. */
    template <typename T> T need(const char* fmt, unsigned record) {
        if (at_ + sizeof(T) > read_) load_.fail(fmt, record, unsigned(load_.tracksRead), unsigned(load_.trackCount));
        T value;
        // Fields lie at unaligned offsets, for example a second 11-byte note at byte 11, so they
        // are copied out instead of being read through a cast pointer.
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    // May move past the bytes that were read; the next need() notices it.
    void skip(size_t bytes) { at_ += bytes; }

private:
    ProjectLoad& load_;
    std::vector<uint8_t> bytes_;
    size_t read_ = 0;
    size_t at_ = 0;
};

} // namespace

std::optional<std::string> ProjectRegionChunk::safeAudioFileName(const std::optional<std::string>& stored) {
    if (!stored) return std::nullopt;
    // "Audio/kick.wav" becomes "kick.wav". "loops/" ends in a separator, leaves an empty name and
    // is refused below.
    const std::string name = std::filesystem::path(*stored).filename().string();
    // The system reads a name up to a zero byte: such a name stands for another file, or for
    // the folder itself.
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) return std::nullopt;
    return name;
}

ChunkExtent ProjectRegionChunk::read(ProjectLoad& load) {
    ChunkExtent extent;
    extent.size = load.needChunkSizeForTrack(kMinimumSize, "TREG chunk size %u too short (track %u/%u)");
    extent.accounted = kMinimumSize;
    const uint16_t headerSize =
        load.needAtLeastForTrack(kHeaderSize, "TREG sub chunk offset %u too short (track %u/%u)");
    const uint16_t number = load.need<uint16_t>("Cannot read track number in TREG chunk.");
    auto track = load.io.song().getTrackNumber(number);
    if (!track) load.fail("TREG chunk with unknown track number %u", unsigned(number));
    const uint32_t count = load.needForTrack<uint32_t>("Cannot read region count of track %u/%u");
    auto* lane = dynamic_cast<SoundLane*>(track.get());
    auto* midi = dynamic_cast<MidiTrack*>(track.get());
    // A track that is neither kind has its regions left unread, and `accounted` stays at the 8
    // fixed bytes.
    for (uint32_t i = 0; i < count && (lane || midi); ++i) {
        if (lane)
            readAudioRegion(load, headerSize, *lane, extent.accounted);
        else
            readMidiRegion(load, headerSize, *midi, extent.accounted);
    }
    // For one audio region in version 30 with a 6-unit name and an 8-unit file name, `accounted`
    // is 8 + (23 + 12) + (30 + 16) = 89.
    return extent;
}

uint32_t ProjectRegionChunk::readHeader(ProjectLoad& load, uint16_t headerSize, RegionTemplate& region) {
    region.setPos(load.needForTrack<uint32_t>("Cannot read region pos of track %u/%u"));
    region.setLength(load.needForTrack<uint32_t>("Cannot read region length of track %u/%u"));
    region.setGain(std::max(load.needForTrack<float>("Cannot read region gain of track %u/%u"), 0.0f));
    region.setMute(load.needForTrack<bool>("Cannot read region mute of track %u/%u"));
    region.setAttackTicks(load.needForTrack<uint32_t>("Cannot read region attack of track %u/%u"));
    region.setReleaseTicks(load.needForTrack<uint32_t>("Cannot read region release of track %u/%u"));
    const auto name = load.file.readString();
    region.setName(name, false);
    // read() has made sure that headerSize is at least 23, so the difference is not negative.
    // Extra header bytes follow the name: a header size of 25 skips 2.
    load.file.skip(headerSize - kHeaderSize);
    return headerSize + uint32_t(2 * ProjectLoad::unitsOf(name));
}

// Reads the block field by field as far as the project's version goes, then attaches the sound.
// The stretch settings must be on the region before findSound(), which looks at the stretch
// factor.
void ProjectRegionChunk::readAudioRegion(ProjectLoad& load, uint16_t headerSize, SoundLane& track,
                                             uint32_t& accounted) {
    auto region = std::make_shared<AudioRegion>();
    const uint32_t header = readHeader(load, headerSize, *region);
    region->setLengthExact(region->length());
    const uint32_t blockSize =
        load.needAtLeastForTrack(kMinAudioBlock, "TREG audio sub chunk size %u too short (track %u/%u)");
    region->setInPoint(load.needForTrack<uint32_t>("Cannot read region in-point of track %u/%u"));
    const auto fileName = load.file.readString();
    const uint16_t v = load.version;
    float tempo = 0.0f;
    if (v >= 15) {
        const float pitch = inRange(load.tryRead<float>(), 0.25f, 4.0f, 1.0f);
        const float stretch = inRange(load.tryRead<float>(), 0.1f, 10.0f, 1.0f);
        const bool autoStretch = inRange<uint8_t>(load.tryRead<uint8_t>(), 0, 1, 0) == 1;
        const int32_t algo = inRange<uint8_t>(load.tryRead<uint8_t>(), 0, 3, 2);
        if (v >= 19) tempo = inRange(load.tryRead<float>(), 20.0f, 240.0f, 0.0f);
        // Before version 22 there is no separate formant shift, so it follows the pitch; a later
        // file with an invalid shift falls back to the pitch as well.
        float shift = pitch;
        uint32_t order = 128;
        if (v >= 22) {
            shift = inRange(load.tryRead<float>(), 0.25f, 4.0f, pitch);
            order = inRange<uint16_t>(load.tryRead<uint16_t>(), 8, 512, 128);
        }
        region->setAutoStretch(autoStretch, false, false, 0.0f, 0.0f);
        region->setStretch(stretch, algo);
        region->setPitch(pitch, algo, shift, order);
    }
    // Added before the sound is looked up, so the region stays in the track even when its file is
    // missing.
    track.addRegion(region);
    if (fileName) findSound(load, track, *region, *fileName, tempo);
    // The name is kept as it was stored. writeAudioBlock() puts it out again, so saving a project
    // with a missing file does not lose the reference.
    if (fileName && !region->sound()) {
        region->setMissingFileName(*fileName);
        load.missingAudioFiles.push_back(*fileName);
    }
    const uint32_t known = knownAudioBlock(v, ProjectLoad::unitsOf(fileName));
    if (blockSize > known) load.file.skip(blockSize - known);
    // Uses the stored block size, so bytes that were skipped are counted too.
    accounted += header + blockSize;
}

// Leaves the region without a sound when the name is refused, the file is not found or it cannot
// be loaded; the caller tests region.sound() to see that. The validated path is the key in
// load.sounds, so different stored names that lead to one file share one sound.
void ProjectRegionChunk::findSound(ProjectLoad& load, SoundLane& track, AudioRegion& region,
                                   const std::string& storedName, float fileTempo) {
    const auto name = safeAudioFileName(storedName);
    if (!name) return;
    const float rate = Sonnery::sharedInstance().engine().sampleRate();
    const auto found = ProjectFileIO::findAudioFile(*name, load.projectName, rate);
    if (!found) return;
    const std::string path = ProjectFileIO::validatePath(*found).string();
    Song& song = load.io.song();
    if (const auto known = load.sounds.find(path); known != load.sounds.end()) {
        region.setSound(known->second);
        known->second->setSharedAudioFile(true);
    } else if (track.setRegion(region, path, song.tempo())) {
        const auto& sound = region.sound();
        // Rounded up so that the last part of a tick is not cut off: 1000.2 ticks become 1001.
        const auto ticks = uint32_t(std::ceil(song.convertSecondsToTicks(sound->getLengthSec())));
        // At the original speed a region cannot sound longer than its file, so it is shortened to
        // fit. A stretched region may be longer than the file's own ticks and is left alone. The
        // exact comparison works because inRange() supplies exactly 1.0 as the default.
        if (region.length() > ticks && region.elastiqueParams().stretch == 1.0f) {
            region.setLength(ticks);
            region.setLengthExact(ticks);
        }
        // The tempo the project stored is the one of its step: it wins over the file's, which
        // an undo does not take back. Projects that store none keep the file's.
        if (fileTempo > 0) sound->setTempo(fileTempo);
    }
    if (region.sound()) load.sounds[path] = region.sound();
}

// Follows the block from front to back: fixed fields, note list, event list, unknown rest. Each
// list gets the number of bytes left in the block after its own header, which limits the record
// count it may claim.
void ProjectRegionChunk::readMidiRegion(ProjectLoad& load, uint16_t headerSize, MidiTrack& track,
                                            uint32_t& accounted) {
    auto region = std::make_shared<MidiRegion>();
    const uint32_t header = readHeader(load, headerSize, *region);
    const uint32_t blockSize =
        load.needAtLeastForTrack(kMinMidiBlock, "TREG midi sub chunk size %u too short (track %u/%u)");
    const uint32_t legacy = load.version >= 2 ? 0 : 1;
    // The transposition and quantize fields are read to move the file forward, and their values
    // are dropped.
    load.needForTrack<uint8_t>("Cannot read midi region transposition (track  %u/%u)");
    load.needForTrack<uint8_t>("Cannot read midi region quantization (track  %u/%u)");
    if (!legacy) load.needForTrack<uint8_t>("Cannot read midi region quantization tuplet (track  %u/%u)");
    load.needForTrack<uint8_t>("Cannot read midi region quantize ends (track  %u/%u)");
    load.needForTrack<float>("Cannot read midi region quantize swing (track %u/%u)");
    load.needForTrack<float>("Cannot read midi region quantize amount (track %u/%u)");
    const uint32_t beforeNotes = kMidiBlockBeforeNotes - legacy;
    uint32_t noteBytes = 0, eventBytes = 0;
    // In a current block of 48 bytes, 27 are left for notes. Two 11-byte notes use 22, so the
    // events start after 21 + 22 + 5 = 48 bytes and 0 are left: an event count above 0 fails.
    readNotes(load, *region, blockSize > beforeNotes ? blockSize - beforeNotes : 0, noteBytes);
    const uint32_t beforeEvents = beforeNotes + noteBytes + kEventListHeader;
    readEvents(load, *region, track, blockSize > beforeEvents ? blockSize - beforeEvents : 0, eventBytes);
    track.addRegion(region);
    // Added up in 64 bits, as the two record totals together may exceed 32.
    const uint64_t known = uint64_t(kMidiBlockFields - legacy) + noteBytes + eventBytes;
    if (blockSize > known) load.file.skip(blockSize - known);
    accounted += header + blockSize;
}

// Reads the list in one go and builds the notes before any of them reaches the region, so a
// failure midway leaves the region without a partial list.
void ProjectRegionChunk::readNotes(ProjectLoad& load, MidiRegion& region, uint32_t blockLeft, uint32_t& recordBytes) {
    const auto [size, count] = readRecordListHeader(load, kMinNoteRecord, "Cannot read note byte size %u of track %u/%u",
                                                    "Cannot read note count %u of track %u/%u", blockLeft);
    const bool channels = load.version >= 28;
    const uint8_t known = channels ? 11 : 10;
    RegionRecordBytes records(load, size, count);
    SharedBatch<MidiNote> made;
    MidiRegion::NoteList notes;
    notes.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        auto note = made.make();
        note->setPos(scaledTick(records.need<uint32_t>("Cannot read note %u position in track %u/%u", i), load.scale));
        note->setLength(scaledTick(records.need<uint32_t>("Cannot read note %u length in track %u/%u", i), load.scale));
        note->setKey(records.need<uint8_t>("Cannot read note %u key in track %u/%u", i));
        // Velocities above 127 are capped; the key is taken as stored.
        note->setVelocity(std::min<uint8_t>(records.need<uint8_t>("Cannot read note %u velocity in track %u/%u", i), 127));
        if (channels) note->setChannel(records.need<uint8_t>("Cannot read note %u channel in track %u/%u", i));
        if (size > known) records.skip(size - known);
        notes.push_back(std::move(note));
    }
    if (!notes.empty()) region.addNotes(std::move(notes));
    // Cannot overflow, because the list header was refused unless this product fits in blockLeft.
    recordBytes = uint32_t(count) * size;
}

void ProjectRegionChunk::readEvents(ProjectLoad& load, MidiRegion& region, const MidiTrack& track, uint32_t blockLeft,
                                    uint32_t& recordBytes) {
    const auto [size, count] =
        readRecordListHeader(load, kMinEventRecord, "Cannot read pitch event byte size %u of track %u/%u",
                             "Cannot read pitch count %u of track %u/%u", blockLeft);
    const uint16_t v = load.version;
    // Position 4 and value 2 make 6; type and key bring it to 8, and the channel to 9.
    const uint8_t known = v >= 28 ? 9 : v >= 10 ? 8 : 6;
    const auto instr = track.instr();
    // The instrument on the track at this moment decides how old bends are converted, so it has to
    // be set before the regions of a project older than version 10 are read.
    const bool synth = instr && instr->type() == Instrument::kSynth;
    RegionRecordBytes records(load, size, count);
    SharedBatch<MidiEvent> made;
    MidiRegion::EventList events;
    events.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        auto event = made.make();
        event->setPos(std::min(records.need<uint32_t>("Cannot read event %u position in track %u/%u", i), kMaxTick));
        const uint16_t value = records.need<uint16_t>("Cannot read event %u in track %u/%u", i);
        if (v >= 10) {
            event->setValue(value);
            event->setType(records.need<uint8_t>("Cannot read event %u type in track %u/%u", i));
            event->setKey(records.need<uint8_t>("Cannot read event %u key in track %u/%u", i));
        } else {
            // Before version 10 the list held nothing but pitch bends, so the type and key are
            // filled in here.
            event->setValue(synth ? convertLegacySynthBend(value) : value);
            event->setType(MidiEvent::kPitchBend);
            event->setKey(0);
        }
        if (v >= 28) event->setChannel(records.need<uint8_t>("Cannot read event %u channel in track %u/%u", i));
        if (size > known) records.skip(size - known);
        events.push_back(std::move(event));
    }
    if (!events.empty()) region.addEvents(std::move(events));
    recordBytes = uint32_t(count) * size;
}

void ProjectRegionChunk::write(ChunkFile& file, TrackTemplate& track) {
    write(file, track, track.trackNumber());
}

void ProjectRegionChunk::write(ChunkFile& file, TrackTemplate& track, uint16_t trackNumber) {
    // The region sizes are not summed up beforehand; the position kept here goes to endChunk()
    // once the content is written.
    const uint64_t sizeAt = file.beginChunk("TREG");
    file.write(kHeaderSize);
    file.write(trackNumber);
    // Taken before the count is written and held through the loop, so the count matches the
    // regions that follow.
    platform::MonitorGuard lock(track.regionsLock());
    file.write(uint32_t(track.regions().size()));
    for (const auto& region : track.regions()) {
        writeHeader(file, *region);
        if (auto* audio = dynamic_cast<const AudioRegion*>(region.get()))
            writeAudioBlock(file, *audio);
        else if (auto* midi = dynamic_cast<MidiRegion*>(region.get()))
            writeMidiBlock(file, *midi);
    }
    file.endChunk(sizeAt);
}

void ProjectRegionChunk::writeHeader(ChunkFile& file, const RegionTemplate& region) {
    file.write(region.pos());
    file.write(region.length());
    file.write(region.gain());
    file.write(region.mute());
    file.write(region.attackTicks());
    file.write(region.releaseTicks());
    file.writeString(region.name());
}

void ProjectRegionChunk::writeAudioBlock(ChunkFile& file, const AudioRegion& region) {
    const auto& sound = region.sound();
    std::optional<std::string> fileName;
    // Stores the last path component alone, since the reader searches for the file by name. A
    // region whose sound is missing repeats the name it was loaded with.
    if (sound && !sound->path().empty()) fileName = std::filesystem::path(sound->path()).filename().string();
    else if (region.missingFileName()) fileName = region.missingFileName();
    const SNStretchParams& params = region.elastiqueParams();
    // 30 is the file version here. Its 30 fixed bytes are the size 4, in-point 4, name length 2,
    // pitch 4, stretch 4, two single bytes, tempo 4, formant shift 4 and formant order 2. An
    // 8-unit name makes 46.
    file.write(knownAudioBlock(30, ChunkFile::stringUnits(fileName)));
    file.write(region.inPoint());
    file.writeString(fileName);
    file.write(params.pitch);
    file.write(params.stretch);
    file.write(region.autoStretch());
    file.write(uint8_t(params.algo));
    // 0 lies outside the 20 to 240 the reader accepts, so it stands for no stored tempo.
    file.write(sound ? sound->tempo() : 0.0f);
    file.write(params.formantShift);
    file.write(uint16_t(params.formantOrder));
}

void ProjectRegionChunk::writeMidiBlock(ChunkFile& file, MidiRegion& region) {
    // Both locks are taken before the counts are used: the block size goes first and must match
    // the records written after it. Neither lock is released by a scope guard, so a return added
    // before the signals at the end would leave both held.
    region.notesLock().wait();
    region.eventsLock().wait();
    const auto& notes = region.notes();
    const auto& events = region.events();
    // Three notes and two events give 26 + 33 + 18 = 77.
    file.write(uint32_t(kMidiBlockFields + kNoteRecordSize * notes.size() + kEventRecordSize * events.size()));
    // Fixed values for the transposition and quantize fields, which readMidiRegion() drops; they
    // have to stay because the later fields follow by position.
    file.write(uint8_t(0));
    file.write(uint8_t(0));
    file.write(uint8_t(1));
    file.write(uint8_t(0));
    file.write(0.0f);
    file.write(1.0f);
    file.write(kNoteRecordSize);
    file.write(uint32_t(notes.size()));
    for (const auto& note : notes) {
        file.write(note->pos());
        file.write(note->length());
        file.write(note->key());
        file.write(note->velocity());
        file.write(note->channel());
    }
    file.write(kEventRecordSize);
    file.write(uint32_t(events.size()));
    for (const auto& event : events) {
        file.write(event->pos());
        file.write(event->value());
        file.write(uint8_t(event->type()));
        file.write(event->key());
        file.write(event->channel());
    }
    region.notesLock().signal();
    region.eventsLock().signal();
}

} // namespace tonaro
