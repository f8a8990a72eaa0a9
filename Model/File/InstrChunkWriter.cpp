/*
 * Turns an instrument and its samples into chunks, written front to back into an open file. Chunks
 * of fixed length get their size in the header at once, while the others are opened with
 * beginChunk and closed by handing its value back to endChunk. Failures don't interrupt the
 * sequence: they gather in one flag that is never set back, so the caller checks ok() before it
 * keeps the file. A sample's data chunk has to follow its info chunk directly, because the lookup
 * by name expects that order.
 */
#include "Model/File/InstrChunkWriter.h"

#include <cerrno>

#include "Model/File/ChunkFile.h"
#include "Model/File/InstrFileBytes.h"
#include "Model/File/InstrFileIO.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/FileSystem.h"
#include "platform/NamedException.h"

namespace tonaro {

using namespace instrfile;

namespace {

constexpr uint32_t kWrittenIconColor = 1;
constexpr uint8_t kWrittenBitsPerSample = 16;

} // namespace

bool InstrChunkWriter::ok() const {
    return ok_ && !file_.error();
}

void InstrChunkWriter::putString(const std::string& text) {
    // The write stands left of && so that it still runs after an earlier failure, and an earlier
    // failure still survives a later success.
    ok_ = InstrFileIO::writeString(text, file_) && ok_;
}

void InstrChunkWriter::writeInstrument(const Instrument& instr, uint32_t sampleCount) {
    file_.writeBytes(kSignature, sizeof kSignature);
    writeHead(instr, sampleCount);
    writeNames(instr);
    writeMidiEquivalents(instr);
    writeVolumeGrading(instr);
    writeIcon(instr);
}

void InstrChunkWriter::writeHead(const Instrument& instr, uint32_t sampleCount) {
    // The size is fixed, so the fields below must add up to kHeadSize: 13 bytes of integers up to
    // the sort number, 16 for four floats and 3 for the last bytes make 32. A field added or
    // widened here needs a new size.
    file_.writeChunkHeader("HEAD", kHeadSize);
    file_.write<uint16_t>(InstrFileIO::kVersion);
    file_.write<int16_t>(int16_t(sampleCount));
    file_.write<uint32_t>(instr.instrId());
    file_.write<uint8_t>(uint8_t(instr.type()));
    file_.write<uint16_t>(instr.category());
    file_.write<uint16_t>(instr.sort());
    file_.write<float>(instr.gain());
    file_.write<float>(instr.defaultAttack());
    file_.write<float>(instr.defaultRelease());
    file_.write<float>(instr.defaultOffset());
    file_.write<uint8_t>(instr.lowestKey());
    file_.write<uint8_t>(instr.highestKey());
    file_.write<uint8_t>(instr.multitimbral() ? 1 : 0);
}

void InstrChunkWriter::writeNames(const Instrument& instr) {
    const uint64_t size = file_.beginChunk("NAME");
    putString(instr.name().value_or(std::string()));
    const auto& names = instr.localizedNames();
    // The count is one byte. With 256 names it would wrap to 0, so the file is marked as failed
    // although writing goes on.
    if (names.size() > UINT8_MAX) fail();
    file_.write<uint8_t>(uint8_t(names.size()));
    for (const auto& [code, name] : names) {
        putString(code);
        putString(name);
    }
    file_.endChunk(size);
}

void InstrChunkWriter::writeMidiEquivalents(const Instrument& instr) {
    const auto& programs = instr.midiEquivalents();
    // An instrument without programs gets no chunk at all, rather than one with a count of 0.
    if (programs.empty()) return;
    if (programs.size() > UINT8_MAX) fail();
    const uint64_t size = file_.beginChunk("GMID");
    file_.write<uint8_t>(uint8_t(programs.size()));
    for (int program : programs)
        file_.write<uint8_t>(uint8_t(program));
    file_.endChunk(size);
}

void InstrChunkWriter::writeVolumeGrading(const Instrument& instr) {
    // A factor of 1 is left out just like disabled grading. Otherwise the float and the key byte
    // make up the 5 bytes announced in the header.
    if (!instr.volumeGradingEnabled() || instr.volumeGradingFactor() == 1.0f) return;
    file_.writeChunkHeader("VOLG", kMinVolgSize);
    file_.write<float>(instr.volumeGradingFactor());
    file_.write<uint8_t>(instr.volumeGradingKey());
}

void InstrChunkWriter::writeIcon(const Instrument& instr) {
    const uint64_t size = file_.beginChunk("ICON");
    file_.write<uint32_t>(kWrittenIconColor);
    putString(instr.iconName());
    file_.write<uint8_t>(0);
    file_.endChunk(size);
}

void InstrChunkWriter::writeSampleInfo(const Sample& sample, const SNSound& sound,
                                       const std::string& linkedFile) {
    const uint64_t size = file_.beginChunk("SINF");
    putString(sound.wavName());
    putString(sample.name());
    putString(linkedFile);
    file_.write<uint8_t>(sound.sampleFormat());
    file_.write<uint32_t>(uint32_t(sound.sampleRate()));
    file_.write<uint8_t>(kWrittenBitsPerSample);
    file_.write<uint8_t>(sound.channels());
    file_.write<uint8_t>(sample.baseKey());
    const Sample::KeyRange range = sample.keyRange();
    file_.write<uint8_t>(uint8_t(range.location));
    // The file holds the last key inclusively: location 60 with length 12 gives 71. An empty range
    // would give 59, so it repeats the location instead.
    file_.write<uint8_t>(uint8_t(range.length ? range.location + range.length - 1 : range.location));
    file_.write<float>(sample.gain());
    file_.write<float>(sample.offset());
    file_.write<uint8_t>(sound.sustainEnabled() ? 1 : 0);
    file_.write<float>(sound.sustainFadeDuration());
    file_.write<uint32_t>(uint32_t(sound.sustainInPoint()));
    file_.write<uint32_t>(uint32_t(sound.sustainInTrigger()));
    file_.write<uint32_t>(uint32_t(sound.sustainOutTrigger()));
    file_.endChunk(size);
}

void InstrChunkWriter::writeSampleData(SNSound& sound) {
    const uint64_t bytes = sound.bufferByteSize();
    // The size field has 32 bits, so larger data fails before any header is written.
    if (bytes > UINT32_MAX) {
        fail();
        return;
    }
    file_.writeChunkHeader("SDAT", uint32_t(bytes));
    if (bytes == 0) return;
    const bool wasLoaded = sound.loaded();
    try {
        if (!wasLoaded) sound.load();
        const uint64_t start = file_.position();
        sound.saveToStream(file_.stream());
        if (file_.error()) platform::fs::noteWriteError(errno); // the stream's failed write
        // The header already announced this size, and readers find the next chunk by it, so a
        // shorter or longer body makes the file unusable.
        if (file_.position() - start != bytes) fail();
    } catch (const platform::NamedException&) {
        fail();
    }
    // Also reached after a caught exception, so a sound that came in unloaded is asked to unload
    // on both paths.
    if (!wasLoaded) sound.unload();
}

} // namespace tonaro
