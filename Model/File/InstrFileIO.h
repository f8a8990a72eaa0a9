#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Model/File/ChunkFile.h"

namespace tonaro {

class Instrument;
class SNSound;

/** Reads and writes sample instruments: the chunked instrument file ("tqi") and its text
    form ("ini"); links the sounds of samples to their data inside instrument files and
    converts between MIDI keys and note names. Holds no lock: one owner per instance. */
class InstrFileIO final {
public:
    /** Byte position and length of a sample's data inside an instrument file. */
    using ByteRange = std::pair<uint64_t, uint64_t>;

    static constexpr uint16_t kVersion = 6;

    // Note names.
    /** The key of the lowest note of octave firstOctaveNumber; 0 after creation. */
    uint8_t firstMidiKey() const { return firstMidiKey_; }
    void setFirstMidiKey(uint8_t key) { firstMidiKey_ = key; }
    uint8_t firstOctaveNumber() const { return firstOctaveNumber_; }
    void setFirstOctaveNumber(uint8_t octave) { firstOctaveNumber_ = octave; }
    /** "C3", "c#3", "F#-1"... to a key 0..127; -1 when the text is no note name. */
    int getKeyFromString(const std::string& text) const;
    /** The note name of a key: letter, "#" for black keys, signed octave. */
    std::string getStringForKey(uint8_t key) const;

    // Reading.
    /** A new instrument from a ".tqi" or ".ini" file; nullptr on any failure. */
    std::shared_ptr<Instrument> loadInstrFromFile(const std::string& path);
    /** Fills the instrument from an open chunked file; none on success, else what failed. */
    std::optional<std::string> loadInstrFile(ChunkFile* file, Instrument* instr, const std::string& path);
    /** Fills the instrument from a text-form file; false when it cannot be read or a
        sample comes before the instrument's name. */
    bool loadIniFile(const std::string& path, Instrument* instr);

    // Writing.
    /** Writes the chunked file beside the target and renames it over the target only when
        every write and the close succeeded. The icon flag has no effect. */
    bool writeInstr(Instrument* instr, const std::string& path, bool includeIcon);
    /** Writes the text form, with one WAV file per sample in the target's folder; false
        when a WAV file or the text could not be written. */
    bool writeInstr(Instrument* instr, const std::string& path);

    // Linking sounds to their data.
    /** Points the sound at the data of its WAV name inside the named instrument file. */
    bool linkSound(SNSound* sound, const std::string& fileName);
    /** Points every sample's sound at its data in the file just written (".tqi"); false
        when a sample's data is not found there. */
    bool linkInstrSamples(Instrument* instr, const std::string& path);
    /** The "SDAT" body of the sample of that WAV name; (0, 0) when not found. */
    ByteRange getByteRangeOfSampleNamed(const std::string& wavName, ChunkFile* file);
    /** The first file of that name: bundle resource, library folder, temporary folder,
        then anywhere below Documents. Only the name's last component is used; none for
        "", "." and "..". */
    std::optional<std::string> seekFile(const std::string& name);

    // File primitives.
    /** nullptr for an empty path or a file that cannot be opened. */
    std::unique_ptr<ChunkFile> openInstrFile(const std::string& path);
    /** The next 4 bytes as ASCII text (up to a NUL); none at the end or for other bytes. */
    std::optional<std::string> readNextChunkId(ChunkFile& file);
    /** uint16 count of UTF-16 units, then the units; none for 0 or a short read. */
    static std::optional<std::string> readStringFromFile(ChunkFile& file);
    /** Writes the string form; an empty text as count 0. False when the text is not
        UTF-8, has more than 65,535 units or a write failed. */
    static bool writeString(const std::string& text, ChunkFile& file);

private:
    uint8_t firstMidiKey_ = 0;
    uint8_t firstOctaveNumber_ = 0;
};

} // namespace tonaro
