/*
 * Builds the sound fixture by writing a minimal PCM WAV file into the test's temporary home and
 * loading it back through SNSound, so the real file reader is used.
 */
#include "tests/Model/Audio/TransportTestSupport.h"

#include <atomic>
#include <fstream>
#include <stdexcept>

namespace tonaro::testing {

namespace {

// Low byte first, as RIFF fields require, whatever the host's byte order: 0x2000 goes out as 00
// 20.
void put16(std::ofstream& out, uint16_t v) {
    out.put(char(v & 0xFF)).put(char(v >> 8));
}

void put32(std::ofstream& out, uint32_t v) {
    put16(out, uint16_t(v & 0xFFFF));
    put16(out, uint16_t(v >> 16));
}

} // namespace

std::shared_ptr<SNSound> makeLoadedSound(const TempHome& home, uint32_t frames, float rate, int16_t level) {
    // Numbers the files so that several sounds made in one home don't overwrite each other.
    static std::atomic<int> counter{0};
    const auto path = home.path() / ("click" + std::to_string(counter++) + ".wav");
    {
        // The inner scope closes the stream, which flushes the file before setAudioFile() opens
        // it.
        std::ofstream out(path, std::ios::binary);
        const uint32_t dataBytes = frames * 2;
        out.write("RIFF", 4);
        put32(out, 36 + dataBytes);
        out.write("WAVEfmt ", 8);
        put32(out, 16);
        put16(out, 1); // PCM
        put16(out, 1); // mono
        put32(out, uint32_t(rate));
        put32(out, uint32_t(rate) * 2);
        put16(out, 2);
        put16(out, 16);
        out.write("data", 4);
        put32(out, dataBytes);
        for (uint32_t i = 0; i < frames; ++i)
            put16(out, uint16_t(level));
    }
    auto sound = std::make_shared<SNSound>();
    sound->setAutoReadWriteTempo(false);
    if (!sound->setAudioFile(path.string())) throw std::runtime_error("test sound refused");
    sound->load();
    return sound;
}

} // namespace tonaro::testing
