#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tonaro {

class ChunkFile;
class InstrFileIO;
class Instrument;
class Sample;
class SNSound;

/** One pass of the chunked instrument-file reader over an open file, filling one
    instrument; stops at the first problem and names it. */
class InstrChunkReader final {
public:
    /** `io` gives the key numbering and links samples whose data lies in other files. */
    InstrChunkReader(InstrFileIO& io, ChunkFile& file, Instrument& instr, const std::string& path)
        : io_(io), file_(file), instr_(instr), path_(path) {}

    /** Reads the chunks from the current position to the end; none on success. */
    std::optional<std::string> run();

private:
    std::optional<std::string> readChunk(const std::string& id);
    std::optional<std::string> readHead(uint32_t size);
    std::optional<std::string> readName(uint32_t size);
    std::optional<std::string> readGmid(uint32_t size);
    std::optional<std::string> readVolg(uint32_t size);
    std::optional<std::string> readIcon(uint32_t size);
    std::optional<std::string> readSinf(uint32_t size);
    std::optional<std::string> readSampleKeys(Sample& sample, const std::string& wavName);
    void readSustain(SNSound& sound);
    std::optional<std::string> readSdat(SNSound& sound, const std::string& wavName);
    /** Version 5 stores keys relative to the first MIDI key. */
    uint8_t key(uint8_t stored) const;
    void skipRestOfBody();

    InstrFileIO& io_;
    ChunkFile& file_;
    Instrument& instr_;
    const std::string& path_;
    uint16_t version_ = 6;
    uint16_t sampleCount_ = 0;
    uint16_t sinfCount_ = 0;
    bool headRead_ = false;
    uint64_t bodyEnd_ = 0; // file position after the current chunk
};

} // namespace tonaro
