#pragma once

#include <cstdint>
#include <string>

namespace tonaro {

class ChunkFile;
class Instrument;
class Sample;
class SNSound;

/** Writes the chunks of an instrument file into an open chunk file and remembers whether
    any write failed; sizes that depend on the content are patched after each body. */
class InstrChunkWriter final {
public:
    explicit InstrChunkWriter(ChunkFile& file) : file_(file) {}

    /** Every write so far succeeded. */
    bool ok() const;
    void fail() { ok_ = false; }

    /** Signature, "HEAD", "NAME", "GMID" and "VOLG" when needed, "ICON". */
    void writeInstrument(const Instrument& instr, uint32_t sampleCount);
    /** "SINF"; `linkedFile` names the instrument file that holds the data, or is empty. */
    void writeSampleInfo(const Sample& sample, const SNSound& sound, const std::string& linkedFile);
    /** "SDAT" with the sound's data, loaded for the write when it was not loaded; fails
        unless exactly its byte size was written. */
    void writeSampleData(SNSound& sound);

private:
    void putString(const std::string& text);

    void writeHead(const Instrument& instr, uint32_t sampleCount);
    void writeNames(const Instrument& instr);
    void writeMidiEquivalents(const Instrument& instr);
    void writeVolumeGrading(const Instrument& instr);
    void writeIcon(const Instrument& instr);

    ChunkFile& file_;
    bool ok_ = true;
};

} // namespace tonaro
