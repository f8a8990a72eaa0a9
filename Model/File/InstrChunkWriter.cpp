#include "Model/File/InstrChunkWriter.h"

#include "Model/File/InstrFileBytes.h"
#include "Model/File/InstrFileIO.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/NamedException.h"

namespace tonaro {

using namespace instrfile;

namespace {

constexpr uint32_t kWrittenIconColor = 1;
constexpr uint8_t kWrittenBitsPerSample = 16;

} // namespace

template <typename T> void InstrChunkWriter::put(T value) {
    ok_ = writeLE(file_, value) && ok_;
}

void InstrChunkWriter::putString(const std::string& text) {
    ok_ = InstrFileIO::writeString(text, file_) && ok_;
}

void InstrChunkWriter::putBytes(const void* bytes, size_t count) {
    ok_ = std::fwrite(bytes, 1, count, file_) == count && ok_;
}

long InstrChunkWriter::beginChunk(const char* id, uint32_t size) {
    putBytes(id, 4);
    const long sizePos = std::ftell(file_);
    put<uint32_t>(size);
    return sizePos;
}

void InstrChunkWriter::endChunk(long sizePos) {
    const long end = std::ftell(file_);
    if (sizePos < 0 || end < sizePos + 4 || std::fseek(file_, sizePos, SEEK_SET) != 0) {
        fail();
        return;
    }
    put<uint32_t>(uint32_t(end - sizePos - 4));
    if (std::fseek(file_, end, SEEK_SET) != 0) fail();
}

void InstrChunkWriter::writeInstrument(const Instrument& instr, uint32_t sampleCount) {
    putBytes(kSignature, sizeof kSignature);
    writeHead(instr, sampleCount);
    writeNames(instr);
    writeMidiEquivalents(instr);
    writeVolumeGrading(instr);
    writeIcon(instr);
}

void InstrChunkWriter::writeHead(const Instrument& instr, uint32_t sampleCount) {
    beginChunk("HEAD", kHeadSize);
    put<uint16_t>(InstrFileIO::kVersion);
    put<int16_t>(int16_t(sampleCount));
    put<uint32_t>(instr.instrId());
    put<uint8_t>(uint8_t(instr.type()));
    put<uint16_t>(instr.category());
    put<uint16_t>(instr.sort());
    put<float>(instr.gain());
    put<float>(instr.defaultAttack());
    put<float>(instr.defaultRelease());
    put<float>(instr.defaultOffset());
    put<uint8_t>(instr.lowestKey());
    put<uint8_t>(instr.highestKey());
    put<uint8_t>(instr.multitimbral() ? 1 : 0);
}

void InstrChunkWriter::writeNames(const Instrument& instr) {
    const long size = beginChunk("NAME");
    putString(instr.name().value_or(std::string()));
    const auto& names = instr.localizedNames();
    if (names.size() > UINT8_MAX) fail();
    put<uint8_t>(uint8_t(names.size()));
    for (const auto& [code, name] : names) {
        putString(code);
        putString(name);
    }
    endChunk(size);
}

void InstrChunkWriter::writeMidiEquivalents(const Instrument& instr) {
    const auto& programs = instr.midiEquivalents();
    if (programs.empty()) return;
    if (programs.size() > UINT8_MAX) fail();
    const long size = beginChunk("GMID");
    put<uint8_t>(uint8_t(programs.size()));
    for (int program : programs)
        put<uint8_t>(uint8_t(program));
    endChunk(size);
}

void InstrChunkWriter::writeVolumeGrading(const Instrument& instr) {
    if (!instr.volumeGradingEnabled() || instr.volumeGradingFactor() == 1.0f) return;
    beginChunk("VOLG", kMinVolgSize);
    put<float>(instr.volumeGradingFactor());
    put<uint8_t>(instr.volumeGradingKey());
}

void InstrChunkWriter::writeIcon(const Instrument& instr) {
    const long size = beginChunk("ICON");
    put<uint32_t>(kWrittenIconColor);
    putString(instr.iconName());
    put<uint8_t>(0);
    endChunk(size);
}

void InstrChunkWriter::writeSampleInfo(const Sample& sample, const SNSound& sound,
                                       const std::string& linkedFile) {
    const long size = beginChunk("SINF");
    putString(sound.wavName());
    putString(sample.name());
    putString(linkedFile);
    put<uint8_t>(sound.sampleFormat());
    put<uint32_t>(uint32_t(sound.sampleRate()));
    put<uint8_t>(kWrittenBitsPerSample);
    put<uint8_t>(sound.channels());
    put<uint8_t>(sample.baseKey());
    const Sample::KeyRange range = sample.keyRange();
    put<uint8_t>(uint8_t(range.location));
    put<uint8_t>(uint8_t(range.length ? range.location + range.length - 1 : range.location));
    put<float>(sample.gain());
    put<float>(sample.offset());
    put<uint8_t>(sound.sustainEnabled() ? 1 : 0);
    put<float>(sound.sustainFadeDuration());
    put<uint32_t>(uint32_t(sound.sustainInPoint()));
    put<uint32_t>(uint32_t(sound.sustainInTrigger()));
    put<uint32_t>(uint32_t(sound.sustainOutTrigger()));
    endChunk(size);
}

void InstrChunkWriter::writeSampleData(SNSound& sound) {
    const uint64_t bytes = sound.bufferByteSize();
    if (bytes > UINT32_MAX) {
        fail();
        return;
    }
    beginChunk("SDAT", uint32_t(bytes));
    if (bytes == 0) return;
    const bool wasLoaded = sound.loaded();
    try {
        if (!wasLoaded) sound.load();
        const long start = std::ftell(file_);
        sound.saveToStream(file_);
        if (start < 0 || uint64_t(std::ftell(file_) - start) != bytes) fail();
    } catch (const platform::NamedException&) {
        fail();
    }
    if (!wasLoaded) sound.unload();
}

} // namespace tonaro
