#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <map>
#include <span>
#include <vector>

namespace tonaro {

class Instrument;
class MidiTrack;
class Song;

/** Reads standard MIDI files (formats 0 and 1) into the song as new MIDI tracks with one
    region each, and writes the song's MIDI tracks as a format-1 file with a tempo track.
    Runs on the caller's thread; the project keeps one for its song. */
class MidiFileIO final {
public:
    /** Song ticks per quarter note that file positions are converted to. */
    static constexpr uint16_t kSongTicksPerQuarter = 48;

    explicit MidiFileIO(Song& song);

    /** 0..1 of the running import or export (any thread). */
    float progress() const { return progress_.load(std::memory_order_relaxed); }
    void setProgress(float progress) { progress_.store(progress, std::memory_order_relaxed); }

    /** Appends the file's tracks to the song. false for an empty path, a file that cannot be
        read and a malformed file (the reason is logged; tracks added before stay). */
    bool loadMidiFile(const std::filesystem::path& path);
    /** Writes the song's MIDI tracks through a temporary file moved over `path`. */
    bool writeMidiFile(const std::filesystem::path& path, const std::string& songName);

    /** Data bytes after a status: -1 from 0xF0 on, 1 for 0xC0..0xDF, else 2. */
    static int getNumParametersForStatus(uint8_t status);
    static uint16_t convertToU16(uint8_t byte1, uint8_t byte2);
    static uint32_t convertToU32(uint8_t byte1, uint8_t byte2, uint8_t byte3, uint8_t byte4);
    /** 14-bit value: first byte | second byte << 7. */
    static uint16_t convertToPitchbend(uint8_t byte1, uint8_t byte2);
    /** Library instrument id of a drum program 0..50 on channel 10; 0 above. */
    static uint32_t drumInstrIdForProgram(uint8_t program);

private:
    struct ChunkState;

    // Reading
    /** Reads the file and its tracks into the song; false for a file that cannot be read or
        is malformed (the refusal shown). */
    bool readIntoSong(const std::filesystem::path& path);
    /** Reads the file into in_ after its header, no more than its chunks can hold; raises
        for a bad header, false when the file cannot be read. */
    bool readBoundedFile(const std::filesystem::path& path);
    void readFile();
    void readHeader(uint16_t& format, uint16_t& trackCount, uint16_t& division);
    void readTrackChunk(int k, uint16_t format, ChunkState& chunk);
    void readChannelEvent(uint8_t status, const uint8_t* data, uint16_t format, ChunkState& chunk);
    void readControlChange(uint8_t controller, uint8_t value, ChunkState& chunk);
    void readProgramChange(uint8_t channel, uint8_t program, uint16_t format, ChunkState& chunk);
    void readSystemEvent(uint8_t status, int k, uint16_t format, ChunkState& chunk);
    void readMetaEvent(uint8_t type, std::span<const uint8_t> data, int k, uint16_t format, ChunkState& chunk);
    /** Records the chunk's end as the end of the tracks it filled. */
    void noteTrackEnds(const ChunkState& chunk);
    void finishImport();
    /** Makes track number `number` the current one, adding MIDI tracks up to it. */
    void selectTrackNumber(uint16_t number, ChunkState& chunk);
    /** Adds MIDI tracks with the instrument of id 1 until the song has `total`; stops when
        the song takes no more. */
    void addMidiTracksUntilTotal(uint32_t total);
    /** Appends a MIDI track without its notices: the import posts them once, at its end. */
    std::shared_ptr<MidiTrack> addMidiTrack(const std::shared_ptr<Instrument>& instr);
    void setDrumKit(ChunkState& chunk);
    void deleteTrack(const std::shared_ptr<MidiTrack>& track);

    uint8_t readU8();
    uint16_t readU16();
    uint32_t readU32();
    uint32_t readVariableLength();
    std::string readStringOfLength(uint32_t length);
    /** The next `length` bytes, in place (fewer at the end of the file, which is then flagged). */
    std::span<const uint8_t> readBytes(uint32_t length);
    [[noreturn]] void raiseUnexpectedEnd(int k) const;

    // Writing
    void writeTempoTrack(const std::string& songName);
    void writeTrack(MidiTrack& track, uint32_t k);
    void writeTrackStart();
    void writeTrackEnd();
    /** Delta to the tick, the status byte (always written: no running status) and the data. */
    void writeChannelEvent(uint32_t tick, int status, std::initializer_list<uint8_t> data);
    void writeMetaText(uint8_t type, const std::string& text);
    void writeU8(uint8_t v) { out_.push_back(v); }
    void writeU16(uint16_t v);
    void writeU24(uint32_t v);
    void writeU32(uint32_t v);
    void writeVariableLength(uint32_t v);
    void writeString(const std::string& s);
    void writeDeltaTime(uint32_t delta);
    void writeDeltaTimeForPos(uint32_t tick);

    Song& song_;
    std::atomic<float> progress_{0.0f};
    bool flagEOF_ = false;
    uint32_t restLength_ = 0;
    uint8_t currentChannel_ = 1;
    uint32_t writePosCurrent_ = 0;
    uint32_t writePosTrackLength_ = 0;

    // The file being read, whole, and the import's running values.
    std::vector<uint8_t> in_;
    size_t inPos_ = 0;
    uint16_t firstTrack_ = 0; // B: tracks of the song before the import
    uint32_t songEnd_ = 0;    // E
    float scale_ = 1.0f;      // S = song ticks per file tick
    uint8_t lastChannel_ = 0; // L
    bool tempoSet_ = false;
    bool signatureSet_ = false;
    bool rpnMsbZero_ = false;
    bool rpnLsbZero_ = false;
    bool tracksAdded_ = false; // by the running import, which then posts their notices once
    std::map<MidiTrack*, uint32_t> trackEnds_; // song tick of the last chunk end of each filled track

    std::vector<uint8_t> out_; // the file being written
};

} // namespace tonaro
