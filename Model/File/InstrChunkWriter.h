#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tonaro {

class Instrument;
class Sample;
class SNSound;

/** Writes the chunks of an instrument file into an open file and remembers whether any
    write failed; sizes that depend on the content are patched after each body. */
class InstrChunkWriter final {
public:
    explicit InstrChunkWriter(std::FILE* file) : file_(file) {}

    /** Every write so far succeeded. */
    bool ok() const { return ok_ && !std::ferror(file_); }
    void fail() { ok_ = false; }

    /** Signature, "HEAD", "NAME", "GMID" and "VOLG" when needed, "ICON". */
    void writeInstrument(const Instrument& instr, uint32_t sampleCount);
    /** "SINF"; `linkedFile` names the instrument file that holds the data, or is empty. */
    void writeSampleInfo(const Sample& sample, const SNSound& sound, const std::string& linkedFile);
    /** "SDAT" with the sound's data, loaded for the write when it was not loaded; fails
        unless exactly its byte size was written. */
    void writeSampleData(SNSound& sound);

private:
    template <typename T> void put(T value);
    void putString(const std::string& text);
    void putBytes(const void* bytes, size_t count);
    /** Writes the identifier and the size; answers where the size lies. */
    long beginChunk(const char* id, uint32_t size = 0);
    /** Writes the size of the body after `sizePos` and returns to the end. */
    void endChunk(long sizePos);

    void writeHead(const Instrument& instr, uint32_t sampleCount);
    void writeNames(const Instrument& instr);
    void writeMidiEquivalents(const Instrument& instr);
    void writeVolumeGrading(const Instrument& instr);
    void writeIcon(const Instrument& instr);

    std::FILE* file_;
    bool ok_ = true;
};

} // namespace tonaro
