/*
 * Imports a MIDI file into the song as new tracks and writes the song's MIDI tracks out as a MIDI
 * file. An import loads the bytes into in_, sized by the header's track count, then walks the
 * chunks: each event is routed by its channel to a track and recorded there, and finishImport()
 * turns the recordings into regions. The read helpers share inPos_, restLength_ and a sticky
 * flagEOF_, which callers test after a read because a read past the end just gives zeros or fewer
 * bytes. Faults in the file are thrown as NamedException and end in readIntoSong(). An export
 * builds the file in out_, patches each chunk's length once its end is known, and moves a finished
 * temporary file to the target.
 */
#include "Model/File/MidiFileIO.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <typeinfo>

#include <sys/stat.h>

#include "Model/Audio/AudioController.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/File/FileManager.h"
#include "Model/File/FileRefusalNotice.h"
#include "Model/File/SongReadBatch.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/FormatText.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNBusFeed.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "Sonnery/Sonnery.h"
#include "platform/FileSystem.h"
#include "platform/Localize.h"
#include "platform/NamedException.h"

namespace tonaro {

using platform::NamedException;

namespace {

constexpr const char* kLoadException = "MIDILoadException";
constexpr uint32_t kMaxChunkLength = 10000000;
constexpr size_t kHeaderSize = 14;     // "MThd", length, format, track count, division
constexpr size_t kChunkHeaderSize = 8; // id, length
constexpr uint8_t kDataByteMask = 0x7F;
// The instrument that added tracks start with. A track still holding it counts as having no chosen
// instrument, so a program change may replace it.
constexpr uint32_t kFallbackInstrId = 1;
// Channels are counted from 0 in a status byte, so 9 is the one musicians call channel 10. The
// writer's currentChannel_ counts from 1 and uses 10 for the same channel.
constexpr uint8_t kDrumChannel = 9;
constexpr uint8_t kMaxDrumProgram = 50;
constexpr float kMaxPitchbendRange = 48.0f;
constexpr float kMicrosecondsPerMinute = 60000000.0f;
constexpr uint32_t kTempoTrackEndDelta = 96;
// Written for every note off, since the release velocity of a note is not taken from the event.
constexpr uint8_t kNoteOffVelocity = 64;
// Effect type ids of the two reverbs whose send level controller 91 sets.
constexpr uint32_t kHallReverbId = 1;
constexpr uint32_t kChambraReverbId = 31;

// Instrument ids indexed by the program number of a drum channel, 0 to kMaxDrumProgram. The array
// size follows that constant, so the two must change together.
constexpr std::array<uint32_t, kMaxDrumProgram + 1> kDrumPrograms = {
    63,         62,         64,         61,         60,         65,         70,         160,        161,
    162,        163,        164,        165,        166,        167,        168,        169,        170,
    171,        172,        173,        174,        175,        1432663097, 1432663243, 1432663276, 1432663299,
    1432663317, 1432663334, 1432663355, 1432663369, 1432663397, 1432663414, 1432663512, 1432663530, 1432663549,
    1432663569, 1432663588, 1432663607, 211,        213,        217,        219,        221,        225,
    227,        229,        215,        223,        231,        233};

enum MetaType : uint8_t {
    kMetaSequenceNumber = 0x00,
    kMetaTrackName = 0x03,
    kMetaInstrumentName = 0x04,
    kMetaChannelPrefix = 0x20,
    kMetaEndOfTrack = 0x2F,
    kMetaTempo = 0x51,
    kMetaSmpteOffset = 0x54,
    kMetaTimeSignature = 0x58,
    kMetaKeySignature = 0x59,
};

// Ends the import by throwing; it never returns, so the checks that call it need no else branch.
// Without arguments the text is passed on as it stands and not treated as a format.
[[noreturn]] void fail(const char* fmt, auto... args) {
    if constexpr (sizeof...(args) == 0)
        throw NamedException(kLoadException, fmt);
    else
        throw NamedException::format(kLoadException, fmt, args...);
}

InstrLibrary& library() {
    return InstrLibrary::sharedInstance();
}

// Only the first effect on the bus decides; a reverb further down its chain does not count.
bool isReverb(const SNBus& bus) {
    if (bus.getEffectCount() == 0) return false;
    const auto effect = bus.getEffectAtIndex(0);
    return effect && (effect->getId() == kHallReverbId || effect->getId() == kChambraReverbId);
}

/** Gives the tracks after `first` the default inserts a new track has. The import adds its
    tracks without them and gives them to the tracks it keeps, once it is done. */
void addDefaultInsertsAfter(Song& song, uint16_t first) {
    // The count can be below `first` if tracks went away meanwhile, and the unsigned subtraction
    // would then wrap to a huge reservation.
    std::vector<std::shared_ptr<TrackTemplate>> tracks;
    tracks.reserve(song.getTrackCount() > first ? song.getTrackCount() - first : 0u);
    // The counter is wider than the track number: with 65535 tracks a uint16_t would wrap to 0 and
    // the loop would not end.
    for (uint32_t n = first + 1u; n <= song.getTrackCount(); ++n)
        if (auto track = song.getTrackNumber(uint16_t(n))) tracks.push_back(std::move(track));
    EffectMediator::addDefaultInsertsForTracks(tracks);
}

/** The bytes after the position of a regular file; none for another kind, whose size is unknown. */
std::optional<size_t> bytesLeft(std::FILE* file) {
    struct stat status {};
    if (::fstat(::fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const long position = std::ftell(file);
    if (position < 0) return std::nullopt;
    // A file cut short since it was opened can end before the position; that counts as nothing
    // left, not as a negative size.
    return status.st_size > position ? size_t(status.st_size - position) : 0;
}

// The beats per bar of a time signature, counted in quarter notes.
uint8_t beatsPerBar(uint8_t numerator, uint8_t denominatorPower) {
    double nn = numerator;
    if (denominatorPower != 2) nn = std::floor(std::pow(2.0, denominatorPower) * 0.25 * nn);
    // The power comes straight from the file and can be as high as 255, giving a number no integer
    // type here holds. The cap keeps the conversion to uint64_t defined.
    auto n = uint64_t(std::min(nn, 1e18));
    while (n >= 8 && n % 2 == 0) n /= 2;
    // Halving stops at an odd number or below 8, and what is then outside 3 to 7 becomes 4. For
    // example 4 with power 2 stays 4, and 5 with power 3 gives 10, halved to 5.
    return n >= 3 && n <= 7 ? uint8_t(n) : 4;
}

} // namespace

/** The running values of the chunk being read. */
struct MidiFileIO::ChunkState {
    std::shared_ptr<MidiTrack> track;
    // While false, the next program change picks the track's instrument. Once true, later ones
    // leave it alone, except for drum programs and for a format 0 track still on the fallback
    // instrument.
    bool instrChosen = false;
    uint64_t time = 0; // T, in file ticks
    // The status a data byte in status position falls back on; 0 means there is none, and such a
    // byte is then refused.
    uint8_t runningStatus = 0;
    bool volumeSet = false;
    bool panSet = false;
    bool channelEventSeen = false;
    // Stays 0 in the first chunk of a format 1 file, which usually holds just tempo and signature;
    // such a chunk gets no track reserved.
    uint16_t chunkTrackNumber = 0; // the track the chunk fills once it holds a channel event
    std::vector<MidiTrack*> filled;  // tracks that received events of this chunk

    // The file time as a song position. It is computed in double and capped below kMaxTicks,
    // because converting a larger value to uint32_t would be undefined.
    uint32_t songTick(float scale) const {
        return uint32_t(std::min(double(scale) * double(time), double(Song::kMaxTicks - 1)));
    }
};

MidiFileIO::MidiFileIO(Song& song) : song_(song) {}

// Byte conversions

int MidiFileIO::getNumParametersForStatus(uint8_t status) {
    // System and meta events carry their own length, so there is no fixed count to give. Program
    // change (0xC0) and channel pressure (0xD0) have one data byte, the other channel messages
    // two.
    if (status >= 0xF0) return -1;
    if (status >= 0xC0 && status <= 0xDF) return 1;
    return 2;
}

// Numbers in a MIDI file are stored high byte first: 0x01, 0xE0 gives 480.
uint16_t MidiFileIO::convertToU16(uint8_t byte1, uint8_t byte2) {
    return uint16_t(byte1 << 8 | byte2);
}

uint32_t MidiFileIO::convertToU32(uint8_t byte1, uint8_t byte2, uint8_t byte3, uint8_t byte4) {
    return uint32_t(byte1) << 24 | uint32_t(byte2) << 16 | uint32_t(byte3) << 8 | byte4;
}

// Unlike the other numbers, the low seven bits come first. The bytes 0x00, 0x40 give 64 << 7 =
// 8192, the centre position of the wheel.
uint16_t MidiFileIO::convertToPitchbend(uint8_t byte1, uint8_t byte2) {
    return uint16_t(byte1 | byte2 << 7);
}

// Gives 0 for a program beyond the table.
uint32_t MidiFileIO::drumInstrIdForProgram(uint8_t program) {
    return program <= kMaxDrumProgram ? kDrumPrograms[program] : 0;
}

// Reading

bool MidiFileIO::loadMidiFile(const std::filesystem::path& path) {
    setProgress(0.0f);
    // Cleared only here. Once raised during an import it stays, and the multi-byte reads then keep
    // giving 0 or an empty string.
    flagEOF_ = false;
    if (path.empty()) return false;
    SongReadBatch batch;
    // Track numbers start at 1, so the tracks of this import are those from firstTrack_ + 1 on.
    // Everything that deletes or finishes tracks relies on this to leave the song's earlier tracks
    // alone.
    firstTrack_ = song_.getTrackCount();
    tracksAdded_ = false;
    const bool read = readIntoSong(path);
    in_.clear();
    // The keys are plain pointers to tracks. After a failed read finishImport() has not emptied
    // the map, and the entries must not outlive this import.
    trackEnds_.clear();
    // Posted after a failed read too, since tracks added before the fault stay in the song.
    if (tracksAdded_) SongTrackList::postMidiTracksAdded();
    return read;
}

bool MidiFileIO::readIntoSong(const std::filesystem::path& path) {
    try {
        if (!readBoundedFile(path)) return false;
        // readBoundedFile() has already parsed the header to size the read; readFile() parses it
        // again from the start.
        inPos_ = 0;
        readFile();
        return true;
    } catch (const NamedException& e) {
        std::fprintf(stderr, "MIDI file import failed: %s: %s\n", path.c_str(), e.reason().c_str());
        FileRefusalNotice::showImportFault(path.filename().string(), FileRefusalNotice::ImportFault::NotMidi);
        // The fault came before finishImport() could do this, and the tracks added so far remain,
        // so they still need their inserts.
        addDefaultInsertsAfter(song_, firstTrack_);
        return false;
    }
}

bool MidiFileIO::readBoundedFile(const std::filesystem::path& path) {
    platform::fs::ReadableFile opened(path);
    // A FIFO, a device or a folder is refused unread, and told as a file that is no MIDI file.
    if (opened.refusal() == platform::fs::ReadableFile::Refusal::NotRegular)
        throw NamedException(kLoadException, "not a regular file");
    // Owns the stream from here on, so it is closed on each way out, including the exceptions
    // readHeader() throws.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened.releaseAsStream(), &std::fclose);
    if (!file) return false;
    std::setvbuf(file.get(), nullptr, _IONBF, 0); // two large reads need no buffer
    // The header decides how much a file can hold: each of its chunks is shorter than
    // kMaxChunkLength, so nothing beyond that is read.
    in_.assign(kHeaderSize, 0);
    // Cut to the bytes that really came. A file shorter than the header thus raises flagEOF_ while
    // it is parsed, where the padding zeros would have passed for content.
    in_.resize(std::fread(in_.data(), 1, kHeaderSize, file.get()));
    inPos_ = 0;
    uint16_t format, trackCount, division;
    readHeader(format, trackCount, division);
    // The sum is done in 64 bits: 65535 tracks of up to ten million bytes each do not fit in 32.
    const uint64_t bound = kHeaderSize + uint64_t(trackCount) * (kChunkHeaderSize + kMaxChunkLength);
    // A file of known size is read in one block that ends short at its end; a pipe in blocks.
    constexpr size_t kBlock = 1 << 16;
    const std::optional<size_t> rest = bytesLeft(file.get());
    // One byte more than is left, so that the first read comes up short and ends the loop. With
    // 1000 bytes in the file, 986 remain after the header, 987 are asked for and 986 arrive. If
    // the file has grown and all 987 arrive, reading goes on in blocks.
    size_t block = rest ? *rest + 1 : kBlock;
    while (in_.size() < bound) {
        const size_t start = in_.size();
        const auto wanted = size_t(std::min<uint64_t>(block, bound - start));
        in_.resize(start + wanted);
        const size_t got = std::fread(in_.data() + start, 1, wanted, file.get());
        in_.resize(start + got);
        if (got < wanted) break; // the end, or an error
        block = kBlock;
    }
    // A short read can be the end of the file or a failure. After a failure the import stops here
    // without parsing the partial bytes.
    return !std::ferror(file.get());
}

void MidiFileIO::readFile() {
    // The regions span at least the bar length the song has at this point, even if no chunk
    // reports an end.
    songEnd_ = song_.ticksPerBar();
    lastChannel_ = 0;
    tempoSet_ = signatureSet_ = false;
    rpnMsbZero_ = rpnLsbZero_ = false;
    uint16_t format, trackCount, division;
    readHeader(format, trackCount, division);
    // Song ticks per file tick. A division of 0 counts as 1 to avoid dividing by zero.
    scale_ = float(kSongTicksPerQuarter) / float(std::max<uint16_t>(division, 1));

    // A file with fewer chunks than its header claims is accepted: the loop ends when the bytes
    // do. Only an end in the middle of an event is a fault. Reading takes the first half of the
    // progress, finishImport() the second.
    for (int k = 0; k < trackCount && !flagEOF_; ++k) {
        setProgress(float(k + 1) * 0.5f / float(trackCount));
        ChunkState chunk;
        readTrackChunk(k, format, chunk);
        noteTrackEnds(chunk);
        if (format == 1 && k == 0 && !chunk.channelEventSeen && song_.getTrackCount() > firstTrack_)
            deleteTrack(std::dynamic_pointer_cast<MidiTrack>(song_.getTrackNumber(song_.getTrackCount())));
    }
    finishImport();
}

void MidiFileIO::readHeader(uint16_t& format, uint16_t& trackCount, uint16_t& division) {
    if (readStringOfLength(4) != "MThd") fail("Incorrect MThd header.");
    if (readU32() != 6) fail("Incorrect header length.");
    format = readU16();
    // Format 2 holds independent patterns, not the parts of one song, so there is no common time
    // line to put them on.
    if (format >= 2) fail("Wrong format (cannot parse format 2 files).");
    trackCount = readU16();
    division = readU16();
}

void MidiFileIO::readTrackChunk(int k, uint16_t format, ChunkState& chunk) {
    const std::string id = readStringOfLength(4);
    const uint32_t length = readU32();
    if (flagEOF_) return; // the file ended between chunks
    if (length >= kMaxChunkLength)
        fail(platform::L("Invalid chunk length (%u) on track %i").c_str(), length, k);
    // Set only after the chunk's id and length are read, so that it counts just the chunk's
    // content. From here readU8() and readBytes() lower it.
    restLength_ = length;
    // A chunk of another kind is skipped by its length, so files with extra chunks still load.
    if (id != "MTrk") {
        readBytes(restLength_);
        restLength_ = 0;
        return;
    }
    if (format != 1 || k != 0) {
        // The chunk's track is added with its first channel event: a chunk without any adds none.
        chunk.chunkTrackNumber =
            uint16_t(std::min<uint32_t>(firstTrack_ + std::max<uint32_t>(k, lastChannel_ + 1u), 0xffff));
        // The track may exist already, added when an earlier chunk jumped to a higher channel. If
        // it already has an instrument other than the fallback, this chunk's program changes do
        // not count as the first choice.
        if (chunk.chunkTrackNumber <= song_.getTrackCount()) selectTrackNumber(chunk.chunkTrackNumber, chunk);
        const auto instr = chunk.track ? chunk.track->instr() : nullptr;
        chunk.instrChosen = instr && instr->instrId() != kFallbackInstrId;
    }
    while (restLength_ > 0 && !flagEOF_) {
        // Deltas add up in file ticks and are scaled only when a position is needed, so rounding
        // does not build up from event to event.
        chunk.time += readVariableLength();
        uint8_t status = readU8();
        if (flagEOF_) raiseUnexpectedEnd(k);
        std::array<uint8_t, 2> data{};
        int read = 0;
        // Running status: a byte below 0x80 here is already the first data byte, and the last
        // channel status applies. After 0x90 60 100, a delta and then 64 100 is a second note on.
        if (status < 0x80) {
            data[0] = status;
            status = chunk.runningStatus;
            read = 1;
        } else {
            // Only channel messages set the running status; meta and system-exclusive
            // events cancel it.
            chunk.runningStatus = status < 0xF0 ? status : 0;
        }
        // Reached when a data byte comes with no running status to apply, at the start of a chunk
        // or after a system event.
        if (status < 0x80) fail("Illegal status %i (on track %i)", status & 0xF0, k);
        if (status >= 0xF0) {
            readSystemEvent(status, k, format, chunk);
            continue;
        }
        // Starts at 1 when running status has already supplied the first data byte.
        for (int i = read; i < getNumParametersForStatus(status); ++i) data[size_t(i)] = readU8();
        if (flagEOF_) raiseUnexpectedEnd(k);
        // Data bytes are 7-bit: a byte with the top bit set is masked, as standard readers do.
        for (uint8_t& byte : data) byte &= kDataByteMask;
        readChannelEvent(status, data.data(), format, chunk);
    }
}

void MidiFileIO::readChannelEvent(uint8_t status, const uint8_t* data, uint16_t format, ChunkState& chunk) {
    const uint8_t channel = status & 0x0F;
    chunk.channelEventSeen = true;
    if (!chunk.track && chunk.chunkTrackNumber > 0) selectTrackNumber(chunk.chunkTrackNumber, chunk);
    // A change of channel moves the chunk to the track numbered by that channel. With firstTrack_
    // at 2, channel 9 goes to track 12, and the tracks up to it are added on the way; those that
    // get no note are deleted in finishImport(). The channel is remembered across chunks, so a
    // chunk that stays on the previous channel keeps its own track.
    if (channel != lastChannel_) {
        selectTrackNumber(uint16_t(firstTrack_ + 1 + channel), chunk);
        if (channel == kDrumChannel)
            setDrumKit(chunk);
        else
            chunk.instrChosen = false;
    }
    // Happens in the first chunk of a format 1 file, which has no track number set aside, or when
    // the chosen number gave no MIDI track. A new track then takes the events.
    if (!chunk.track) {
        chunk.track = addMidiTrack(library().getInstrWithId(kFallbackInstrId));
        chunk.instrChosen = false;
    }
    lastChannel_ = channel;
    if (!chunk.track) return; // the song takes no more tracks
    MidiTrack& track = *chunk.track;
    // Each track is listed once, so noteTrackEnds() can give it the end of this chunk.
    if (std::find(chunk.filled.begin(), chunk.filled.end(), &track) == chunk.filled.end())
        chunk.filled.push_back(&track);
    const uint32_t pos = chunk.songTick(scale_);
    switch (status & 0xF0) {
    case 0x90:
        // A note on with velocity 0 is a note off in MIDI, commonly used to keep running status
        // going. It falls through to the note off.
        if (data[1] > 0) {
            track.recordNoteOn(data[0], pos, data[1]);
            break;
        }
        [[fallthrough]];
    case 0x80:
        track.recordNoteOff(data[0], pos);
        break;
    case 0xB0:
        track.recordEventType(MidiEvent::kControlChange, data[0], data[1], pos);
        readControlChange(data[0], data[1], chunk);
        break;
    case 0xC0:
        track.recordEventType(MidiEvent::kProgramChange, 0, data[0], pos);
        readProgramChange(channel, data[0], format, chunk);
        break;
    case 0xD0:
        track.recordEventType(MidiEvent::kChannelAftertouch, 0, data[0], pos);
        break;
    case 0xE0:
        track.recordEventType(MidiEvent::kPitchBend, 0, convertToPitchbend(data[0], data[1]), pos);
        break;
    default: // polyphonic pressure
        break;
    }
}

void MidiFileIO::readControlChange(uint8_t controller, uint8_t value, ChunkState& chunk) {
    MidiTrack& track = *chunk.track;
    switch (controller) {
    case 7:
        // Just the first volume of the chunk sets the track's own level; later ones are
        // automation. readChannelEvent() has already recorded each of them as an event. Pan works
        // the same way.
        if (!chunk.volumeSet) track.setVolume(float(value) / 127.0f);
        chunk.volumeSet = true;
        break;
    case 10:
        // 0 is hard left (-1), 63 the centre (0) and 126 hard right (1); writeTrack() uses the
        // inverse.
        if (!chunk.panSet) track.setPan(float(value) / 63.0f - 1.0f);
        chunk.panSet = true;
        break;
    // Controllers 101 and 100 select a registered parameter and 6 sets its value. Both selectors
    // at 0 mean the pitch bend range, the one parameter handled here. The order matters: 101
    // clears the low half, so 100 must follow it. For example 101=0, 100=0, 6=12 sets a range of
    // 12 semitones.
    case 101:
        rpnMsbZero_ = value == 0;
        rpnLsbZero_ = false;
        break;
    case 100:
        rpnLsbZero_ = rpnMsbZero_ && value == 0;
        break;
    case 6:
        if (rpnLsbZero_) track.setPitchbendRange(std::clamp(float(value), 1.0f, kMaxPitchbendRange));
        // The selection is used up, so a later controller 6 does nothing until 101 and 100 are
        // sent again.
        rpnMsbZero_ = rpnLsbZero_ = false;
        break;
    case 91: {
        if (!track.bus()) break;
        AudioController& audio = AudioController::sharedInstance();
        for (uint32_t i = 0; i < audio.getSendBusCount(); ++i) {
            const auto send = audio.getSendBus(i);
            // Sends that do not start with one of the two reverbs are left as they are. For those
            // that do, an existing feed is reused and a missing one is added first.
            if (!send || !isReverb(*send)) continue;
            SNBusFeed* feed = track.bus()->getBusFeedOfOutput(send.get());
            if (!feed) feed = track.bus()->addOutputBus(send);
            if (!feed) continue;
            feed->level.store(float(value) / 127.0f);
            feed->enabled.store(true);
        }
        break;
    }
    default:
        break;
    }
}

void MidiFileIO::readProgramChange(uint8_t channel, uint8_t program, uint16_t format, ChunkState& chunk) {
    MidiTrack& track = *chunk.track;
    const auto current = track.instr();
    if (!chunk.instrChosen || (format == 0 && current && current->instrId() == kFallbackInstrId)) {
        // Programs count from 0 in the file and from 1 in the library; writeTrack() subtracts the
        // 1 again. Even when the library has no match the choice counts as made, and the current
        // instrument stays.
        if (auto instr = library().getInstrForMidiProgram(uint32_t(program) + 1)) track.setInstr(instr, true);
        chunk.instrChosen = true;
    } else if (channel == kDrumChannel && program <= kMaxDrumProgram) {
        if (auto instr = library().getInstrWithId(drumInstrIdForProgram(program))) track.setInstr(instr, true);
    }
}

void MidiFileIO::readSystemEvent(uint8_t status, int k, uint16_t format, ChunkState& chunk) {
    // System-exclusive data is read over by its length; nothing of it reaches the song. Other
    // status bytes from 0xF1 to 0xFE are refused, as they have no place in a file.
    if (status == 0xF0 || status == 0xF7) {
        readBytes(readVariableLength());
        if (flagEOF_) raiseUnexpectedEnd(k);
        return;
    }
    if (status != 0xFF) fail("Illegal SysEx type %i on track %i", int(status), k);
    const uint8_t type = readU8();
    const std::span<const uint8_t> data = readBytes(readVariableLength());
    if (flagEOF_) raiseUnexpectedEnd(k);
    readMetaEvent(type, data, k, format, chunk);
}

void MidiFileIO::readMetaEvent(uint8_t type, std::span<const uint8_t> data, int k, uint16_t format,
                               ChunkState& chunk) {
    const auto length = uint32_t(data.size());
    switch (type) {
    case kMetaSequenceNumber:
        if (length != 2) fail("Wrong length %u of meta event: sequence number on track %i", length, k);
        break;
    case kMetaSmpteOffset:
        if (length != 5) fail("Wrong length of meta event: SMPTE (on track %i)", k);
        break;
    case kMetaKeySignature:
        if (length != 2) fail("Wrong length of meta event: key signature (on track %i)", k);
        break;
    // Storing the channel makes a following event on the same channel stay on the current track,
    // since readChannelEvent() switches only on a difference.
    case kMetaChannelPrefix:
        if (length != 1) fail("Wrong length of meta event: channel change (on track %i)", k);
        lastChannel_ = data[0];
        if (format == 0) selectTrackNumber(uint16_t(firstTrack_ + 1 + data[0]), chunk);
        if (data[0] == kDrumChannel) setDrumKit(chunk);
        break;
    case kMetaEndOfTrack:
        if (length != 0) fail("Wrong length of meta event: end of track %i", k);
        // This event must close the chunk: bytes left over mean the length in the chunk header was
        // wrong.
        if (restLength_ != 0) fail("Track %i length was inaccurate", k + 1);
        // The latest end over the chunks wins, rounded up so that the last partial tick is kept,
        // and capped because the result becomes a uint32_t.
        songEnd_ = std::max(songEnd_, uint32_t(std::min(std::ceil(double(scale_) * double(chunk.time)),
                                                        double(Song::kMaxTicks))));
        break;
    case kMetaTempo:
        if (length != 3) fail("Wrong length of meta event: tempo (on track %i)", k);
        // The song has one tempo, so the first tempo event in the file wins and later ones are
        // ignored; the time signature is treated likewise. The value is microseconds per quarter
        // note: 500000 gives 120 beats per minute. A value of 0 would divide by zero and leaves
        // the song's tempo unchanged, though it still counts as the first.
        if (!tempoSet_) {
            const uint32_t quarter = uint32_t(data[0]) << 16 | uint32_t(data[1]) << 8 | data[2];
            if (quarter > 0) song_.setTempo(kMicrosecondsPerMinute / float(quarter));
            tempoSet_ = true;
        }
        break;
    case kMetaTimeSignature:
        if (length < 2) fail("Wrong length of meta event: time signature (on track %i)", k);
        if (!signatureSet_) song_.setSignature(beatsPerBar(data[0], data[1]));
        signatureSet_ = true;
        break;
    default: // texts, names, markers and the like
        break;
    }
}

void MidiFileIO::noteTrackEnds(const ChunkState& chunk) {
    const uint32_t end = chunk.songTick(scale_);
    // Several chunks can fill the same track; the latest of their ends is kept. A new entry starts
    // at 0.
    for (MidiTrack* track : chunk.filled) trackEnds_[track] = std::max(trackEnds_[track], end);
}

void MidiFileIO::finishImport() {
    // A note that its chunk never ends lasts to the end of that chunk.
    for (const auto& [track, end] : trackEnds_) track->recordMissingNoteOffEventsTo(end);
    // Must come before the deletions below, which could leave the map with pointers to tracks that
    // are gone.
    trackEnds_.clear();
    // From the last track down, so that a deletion does not shift the numbers of the tracks still
    // to be checked. Tracks without a single note on go, including those added just to reach a
    // higher channel's number.
    for (uint16_t n = song_.getTrackCount(); n > firstTrack_; --n) {
        auto track = std::dynamic_pointer_cast<MidiTrack>(song_.getTrackNumber(n));
        if (track && track->getNumRecordedEventsOfType(MidiEvent::kNoteOn) == 0) deleteTrack(track);
    }
    addDefaultInsertsAfter(song_, firstTrack_);
    const uint16_t count = song_.getTrackCount();
    const uint32_t ticksPerBar = song_.ticksPerBar();
    // Rounds up to whole bars: with 100 ticks per bar an end at 250 gives (250 + 99) / 100 = 3
    // bars, or 300 ticks, and an end at exactly 300 stays 300.
    const uint32_t regionLength = ticksPerBar * ((songEnd_ + ticksPerBar - 1) / ticksPerBar);
    for (uint32_t i = firstTrack_ + 1u; i <= count; ++i) {
        auto track = std::dynamic_pointer_cast<MidiTrack>(song_.getTrackNumber(uint16_t(i)));
        if (!track) continue;
        if (!track->name()) track->setName(formatText("%s %i", platform::L("MIDI Track").c_str(), int(i)));
        if (const auto instr = track->instr()) {
            track->setAttackDuration(instr->defaultAttack());
            track->setReleaseDuration(instr->defaultRelease());
        }
        track->setColor(SongTrackList::getTrackColor(uint16_t(i - 1)));
        auto region = std::make_shared<MidiRegion>();
        region->setPos(0);
        region->setLength(regionLength);
        track->writeRecordedEventsToRegion(region.get());
        // Events can reach past the last reported end, for instance when a chunk has no
        // end-of-track event; the region then grows to hold them.
        if (region->getRealLength() > region->length()) region->setLength(region->getRealLength());
        track->addRegion(region);
        setProgress(0.5f + 0.5f * float(i - firstTrack_) / float(count - firstTrack_));
    }
    song_.updateLengthAllowDecrease(false);
    song_.calculateEventsAndNotify(true);
}

// Adds tracks up to the number if needed. chunk.track is null afterwards if that number is not a
// MIDI track, and callers have to allow for that.
void MidiFileIO::selectTrackNumber(uint16_t number, ChunkState& chunk) {
    addMidiTracksUntilTotal(number);
    chunk.track = std::dynamic_pointer_cast<MidiTrack>(song_.getTrackNumber(number));
}

void MidiFileIO::addMidiTracksUntilTotal(uint32_t total) {
    const auto instr = library().getInstrWithId(kFallbackInstrId);
    while (song_.getTrackCount() < total)
        if (!addMidiTrack(instr)) break;
}

std::shared_ptr<MidiTrack> MidiFileIO::addMidiTrack(const std::shared_ptr<Instrument>& instr) {
    auto track = SongTrackList(song_).addMidiTrackWithoutNotices(instr, false);
    tracksAdded_ = tracksAdded_ || track;
    return track;
}

// Marks the instrument as chosen even without a track or a default kit, so that the next program
// change is looked up as a drum program instead of a melodic one.
void MidiFileIO::setDrumKit(ChunkState& chunk) {
    if (chunk.track)
        if (auto kit = library().getDefaultKit()) chunk.track->setInstr(kit, true);
    chunk.instrChosen = true;
}

void MidiFileIO::deleteTrack(const std::shared_ptr<MidiTrack>& track) {
    if (track) SongTrackList(song_).deleteTrack(track);
}

// At the end it gives 0 and raises flagEOF_, so the value means nothing until the flag has been
// checked. Outside a chunk restLength_ is 0 and stays there.
uint8_t MidiFileIO::readU8() {
    if (inPos_ >= in_.size()) {
        flagEOF_ = true;
        return 0;
    }
    if (restLength_ > 0) --restLength_;
    return in_[inPos_++];
}

uint16_t MidiFileIO::readU16() {
    const uint8_t b1 = readU8();
    const uint8_t b2 = readU8();
    return flagEOF_ ? 0 : convertToU16(b1, b2);
}

uint32_t MidiFileIO::readU32() {
    const uint8_t b1 = readU8(), b2 = readU8(), b3 = readU8(), b4 = readU8();
    return flagEOF_ ? 0 : convertToU32(b1, b2, b3, b4);
}

// Seven bits per byte, high part first, with the top bit set on each byte but the last: 0x81 0x48
// gives 1 * 128 + 72 = 200. It stops after four bytes, the format's limit, so the result fits in
// 28 bits.
uint32_t MidiFileIO::readVariableLength() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t b = readU8();
        value = value << 7 | (b & 0x7F);
        if (!(b & 0x80) || flagEOF_) break;
    }
    return value;
}

std::string MidiFileIO::readStringOfLength(uint32_t length) {
    const std::span<const uint8_t> bytes = readBytes(length);
    return flagEOF_ ? std::string() : std::string(bytes.begin(), bytes.end());
}

// Gives a view into in_, not a copy, so it is valid only while in_ is unchanged. When fewer bytes
// are left than asked for, the view is shorter and flagEOF_ is raised; callers must check that
// before using the data.
std::span<const uint8_t> MidiFileIO::readBytes(uint32_t length) {
    const size_t available = in_.size() - inPos_;
    const size_t n = std::min<size_t>(length, available);
    const std::span<const uint8_t> bytes(in_.data() + inPos_, n);
    inPos_ += n;
    // Limited to what is left in the chunk, since the unsigned count would otherwise wrap to a
    // huge rest.
    restLength_ -= uint32_t(std::min<size_t>(restLength_, n));
    if (n < length) flagEOF_ = true;
    return bytes;
}

void MidiFileIO::raiseUnexpectedEnd(int k) const {
    fail("Unexpected end of file at track %i (rest length should be %u)", k, restLength_);
}

// Writing

bool MidiFileIO::writeMidiFile(const std::filesystem::path& path, const std::string& songName) {
    setProgress(0.0f);
    if (path.empty()) return false;
    std::vector<std::shared_ptr<MidiTrack>> tracks;
    {
        // The lock is held only to collect the tracks. The shared pointers keep them alive while
        // they are written without it.
        platform::MonitorGuard lock(song_.tracksLock());
        for (const auto& t : song_.tracks()) {
            const TrackTemplate& track = *t;
            // Compares the exact type, so tracks of a class derived from MidiTrack are left out
            // too.
            if (typeid(track) == typeid(MidiTrack)) tracks.push_back(std::static_pointer_cast<MidiTrack>(t));
        }
    }
    std::sort(tracks.begin(), tracks.end(),
              [](const auto& a, const auto& b) { return a->trackNumber() < b->trackNumber(); });

    out_.clear();
    writeString("MThd");
    writeU32(6);
    // Format 1: one chunk for tempo and signature, then one for each track, hence the extra 1 in
    // the count below.
    writeU16(1);
    writeU16(uint16_t(tracks.size() + 1));
    writeU16(song_.ticksPerBeat());
    writeTempoTrack(songName);
    for (uint32_t k = 0; k < tracks.size(); ++k) {
        writeTrack(*tracks[k], k);
        setProgress(float(k + 1) / float(tracks.size()));
    }

    // The file is written in the temporary folder and moved only when complete, so a failed write
    // leaves an existing file at the target untouched.
    const std::filesystem::path temp = FileManager::sharedInstance().tempDir() / path.filename();
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(out_.data(), 1, out_.size(), file) == out_.size();
    // Closing flushes buffered bytes, so a full disk may show up only here; both results have to
    // be good.
    const bool closed = std::fclose(file) == 0;
    out_.clear();
    if (!written || !closed) {
        std::error_code error;
        std::filesystem::remove(temp, error);
        return false;
    }
    return platform::fs::moveItem(temp, path, true);
}

void MidiFileIO::writeTempoTrack(const std::string& songName) {
    writeTrackStart();
    writeDeltaTime(0);
    writeMetaText(kMetaTrackName, songName);
    writeDeltaTime(0);
    // Meta event, type, length 4, then beats per bar, 2 for a quarter-note beat (2 to the power
    // 2), 24 MIDI clocks per metronome click and 8 thirty-seconds per quarter.
    const uint8_t signature[] = {0xFF, kMetaTimeSignature, 4, song_.signature(), 2, 24, 8};
    for (uint8_t b : signature) writeU8(b);
    writeDeltaTime(0);
    writeU8(0xFF);
    writeU8(kMetaTempo);
    writeU8(3);
    // Microseconds per quarter note in three bytes, the inverse of the import: a tempo of 120
    // gives 500000.
    writeU24(uint32_t(kMicrosecondsPerMinute / song_.tempo()));
    writeDeltaTime(kTempoTrackEndDelta);
    writeTrackEnd();
}

void MidiFileIO::writeTrack(MidiTrack& track, uint32_t k) {
    const auto instr = track.instr();
    const std::string instrName = instr && instr->name() ? *instr->name() : std::string();
    writeTrackStart();
    writeDeltaTime(0);
    writeMetaText(kMetaTrackName, instrName);
    writeDeltaTime(0);
    writeMetaText(kMetaInstrumentName, instrName);

    // Drum instruments share channel 10. Other tracks take 1 to 9 and then 11 to 15, skipping it:
    // k = 8 gets channel 9, k = 9 gets channel 11.
    if (instr && instr->type() == Instrument::kDrumSampler)
        currentChannel_ = 10;
    else if (k <= 8)
        currentChannel_ = uint8_t(k + 1);
    else if (k <= 13)
        currentChannel_ = uint8_t(k + 2); // channel 10 is for drums
    // The status byte holds the channel from 0 to 15, one less than currentChannel_.
    const auto n = uint8_t(currentChannel_ - 1);

    // The instrument, volume and pan go out at the current position, which is 0 here, so they
    // apply before the first note.
    if (instr && !instr->midiEquivalents().empty())
        writeChannelEvent(writePosCurrent_, 0xC0 | n, {uint8_t(instr->midiEquivalents().front() - 1)});
    const float gain = track.bus() ? track.bus()->gain() : 1.0f;
    const float pan = track.bus() ? track.bus()->pan() : 0.0f;
    // A gain of 1 is written as 127, the highest value a data byte can hold, so anything louder is
    // capped there.
    writeChannelEvent(writePosCurrent_, 0xB0 | n, {7, uint8_t(std::min(gain * 127.0f, 127.0f))});
    writeChannelEvent(writePosCurrent_, 0xB0 | n, {10, uint8_t((pan + 1.0f) * 63.0f)});

    track.calculateEventsAndNotify(false);
    {
        platform::SemaphoreGuard lock(track.eventsLock());
        for (const auto& e : track.events()) {
            const uint8_t key = e->key();
            const auto value = uint8_t(e->value());
            switch (e->type()) {
            case MidiEvent::kNoteOn:
                writeChannelEvent(e->pos(), 0x90 | n, {key, value});
                break;
            case MidiEvent::kNoteOff:
                writeChannelEvent(e->pos(), 0x80 | n, {key, kNoteOffVelocity});
                break;
            case MidiEvent::kPitchBend:
                // Takes the full event value, not the 8-bit copy above, and splits it into two
                // 7-bit halves, low one first: 8192 becomes 0 and 64.
                writeChannelEvent(e->pos(), 0xE0 | n, {uint8_t(e->value() & 0x7F), uint8_t(e->value() >> 7)});
                break;
            case MidiEvent::kChannelAftertouch:
                writeChannelEvent(e->pos(), 0xD0 | n, {value});
                break;
            case MidiEvent::kProgramChange:
                writeChannelEvent(e->pos(), 0xC0 | n, {value});
                break;
            case MidiEvent::kControlChange:
                writeChannelEvent(e->pos(), 0xB0 | n, {key, value});
                break;
            default:
                break;
            }
        }
    }
    writeDeltaTime(0);
    writeTrackEnd();
}

// The chunk's length is not known yet, so four zero bytes hold its place and writePosTrackLength_
// remembers where; writeTrackEnd() fills them in. Times in the chunk start again from 0.
void MidiFileIO::writeTrackStart() {
    writeString("MTrk");
    writePosTrackLength_ = uint32_t(out_.size());
    writeU32(0);
    writePosCurrent_ = 0;
}

// The caller writes the delta time of this closing event first. The length leaves out the four
// bytes of the field itself: with the field at offset 18 and 60 bytes written, it is 60 - 18 - 4 =
// 38.
void MidiFileIO::writeTrackEnd() {
    writeU8(0xFF);
    writeU8(kMetaEndOfTrack);
    writeU8(0);
    const uint32_t length = uint32_t(out_.size()) - writePosTrackLength_ - 4;
    for (int i = 0; i < 4; ++i) out_[writePosTrackLength_ + uint32_t(i)] = uint8_t(length >> (24 - 8 * i));
}

// The status byte is written out each time, without running status, so an event can be read
// without knowing the one before it.
void MidiFileIO::writeChannelEvent(uint32_t tick, int status, std::initializer_list<uint8_t> data) {
    writeDeltaTimeForPos(tick);
    writeU8(uint8_t(status));
    for (uint8_t b : data) writeU8(b);
}

void MidiFileIO::writeMetaText(uint8_t type, const std::string& text) {
    writeU8(0xFF);
    writeU8(type);
    writeVariableLength(uint32_t(text.size()));
    writeString(text);
}

void MidiFileIO::writeU16(uint16_t v) {
    writeU8(uint8_t(v >> 8));
    writeU8(uint8_t(v));
}

void MidiFileIO::writeU24(uint32_t v) {
    writeU8(uint8_t(v >> 16));
    writeU16(uint16_t(v));
}

void MidiFileIO::writeU32(uint32_t v) {
    writeU16(uint16_t(v >> 16));
    writeU16(uint16_t(v));
}

// The 7-bit groups are collected low part first and written in reverse. For 200 they are 0x48 and
// 0x81, written as 0x81 0x48; the last byte written has its top bit clear, which marks the end.
// Five bytes are enough for 32 bits.
void MidiFileIO::writeVariableLength(uint32_t v) {
    uint8_t bytes[5];
    int n = 0;
    bytes[n++] = v & 0x7F;
    while ((v >>= 7) != 0) bytes[n++] = uint8_t(0x80 | (v & 0x7F));
    while (n > 0) writeU8(bytes[--n]);
}

void MidiFileIO::writeString(const std::string& s) {
    out_.insert(out_.end(), s.begin(), s.end());
}

void MidiFileIO::writeDeltaTime(uint32_t delta) {
    writeVariableLength(delta);
    writePosCurrent_ += delta;
}

// Ticks must not go backwards within a chunk: the unsigned difference to the last position would
// wrap to an enormous delta. Positions 100 and then 150 write the deltas 100 and 50.
void MidiFileIO::writeDeltaTimeForPos(uint32_t tick) {
    writeVariableLength(tick - writePosCurrent_);
    writePosCurrent_ = tick;
}

} // namespace tonaro
