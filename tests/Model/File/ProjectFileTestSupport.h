#pragma once
// Helpers of the project-file tests: a home with its own file manager, a song to fill,
// WAV files, and project files built byte by byte.

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Model/Audio/Automator.h"
#include "Model/File/FileManager.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/File/ProjectSettings.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "tests/support/OutputBusesKept.h"
#include "tests/support/PopupsKept.h"
#include "tests/support/TempHome.h"

namespace tonaro::testing {

/** The project's snap and quantize settings as plain values. */
class PlainProjectSettings : public ProjectSettings {
public:
    uint16_t snap = 24;
    uint8_t tuplet = 1;
    QuantParams quant{};
    uint16_t snapTicks() const override { return snap; }
    void setSnapTicks(uint16_t ticks) override { snap = ticks; }
    uint8_t snapTuplet() const override { return tuplet; }
    void setSnapTuplet(uint8_t t) override { tuplet = t; }
    QuantParams quantization() const override { return quant; }
    void setQuantization(QuantParams q) override { quant = q; }
};

/** Freeze links hold both tracks: unlinking them lets the song's tracks go. */
inline void unlinkFrozenTracks(Song& song) {
    platform::MonitorGuard lock(song.tracksLock());
    for (const auto& track : song.tracks()) {
        track->setFrozenByTrack(nullptr);
        if (auto lane = std::dynamic_pointer_cast<SoundLane>(track)) lane->setFreezesTrack(nullptr);
    }
}

/** A temporary home with the file manager installed, a song and its reader/writer; the output
    buses that a loaded project sets are given back at the end, and the popups it showed closed. */
class ProjectFileFixture {
public:
    ProjectFileFixture() : song(automator), io(song) {
        FileManager::setSharedInstanceForTesting(&files);
        io.setProject(&settings);
    }
    ~ProjectFileFixture() {
        unlinkFrozenTracks(song);
        FileManager::setSharedInstanceForTesting(nullptr);
    }

    /** Projects/name/name, with the project's folders. */
    std::filesystem::path projectFile(const std::string& name) {
        files.createProjectFolderStructure(name);
        return files.getProjectFilePath(name);
    }

    OutputBusesKept outputBusesKept;
    PopupsKept popupsKept;
    TempHome home;
    FileManager files;
    Automator automator;
    Song song;
    PlainProjectSettings settings;
    ProjectFileIO io;
};

/** The header of a PCM mono WAV at `rate` with `bits` per sample whose data takes `dataBytes`. */
inline std::vector<uint8_t> monoWavHeader(uint32_t rate, uint16_t bits, uint32_t dataBytes) {
    std::vector<uint8_t> b;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    const uint32_t frameBytes = bits / 8u;
    tag("RIFF");
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * frameBytes, 4);
    put(frameBytes, 2);
    put(bits, 2);
    tag("data");
    put(dataBytes, 4);
    return b;
}

/** Writes `bytes` to `path`, making its folder first. */
inline void writeFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

/** A 16-bit mono WAV of `frames` silent frames at 44.1 kHz. */
inline void writeSilentWav(const std::filesystem::path& path, uint32_t frames) {
    std::vector<uint8_t> b = monoWavHeader(44100, 16, frames * 2);
    b.resize(b.size() + frames * 2, 0);
    writeFileBytes(path, b);
}

/** Little-endian bytes of a project file built by hand. */
class Bytes {
public:
    std::vector<uint8_t> b;

    template <typename T> Bytes& put(T v) {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        b.insert(b.end(), raw, raw + sizeof(T));
        return *this;
    }
    Bytes& raw(const std::string& text) {
        b.insert(b.end(), text.begin(), text.end());
        return *this;
    }
    Bytes& append(const Bytes& other) {
        b.insert(b.end(), other.b.begin(), other.b.end());
        return *this;
    }
    /** An ASCII chunk string. */
    Bytes& str(const std::string& text) {
        put(uint16_t(text.size()));
        for (char c : text)
            put(uint16_t(uint8_t(c)));
        return *this;
    }
    /** Id, size and payload. */
    Bytes& chunk(const std::string& id, const Bytes& payload) {
        raw(id).put(uint32_t(payload.b.size()));
        return append(payload);
    }
    void writeTo(const std::filesystem::path& path) const {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
};

inline Bytes signature() {
    Bytes s;
    for (uint8_t c : ProjectFileIO::kSignature)
        s.put(c);
    return s;
}

/** A version-30 "HEAD" payload: 48 ticks per beat, tempo 120, 4/4, the track count. */
inline Bytes headPayload(uint16_t trackCount, uint16_t version = 30) {
    Bytes p;
    p.put(version).put(0.0f).put(uint16_t(48)).put(uint32_t(0)).put(120.0f).put(uint8_t(4)).put(uint8_t(4));
    p.put(uint8_t(0)).put(uint32_t(0)).put(uint32_t(0)).put(uint32_t(192)).put(uint32_t(0)).put(uint32_t(0));
    p.put(trackCount).put(uint16_t(1)).put(1.0f).put(0.0f).put(uint32_t(44100)).put(uint8_t(16));
    p.put(24.0f).put(12.0f).put(0.0f).put(uint8_t(0)).put(uint8_t(0)).put(uint8_t(1));
    return p;
}

/** A version-30 "TINF" payload of a MIDI (or audio) track with one output. */
inline Bytes trackPayload(uint16_t number, bool audio, float volume = 1.0f, float modulation = 0.0f,
                          uint16_t frozenBy = 0) {
    Bytes p;
    p.put(number).put(uint8_t(audio ? 1 : 0)).str("T");
    p.put(uint32_t(0)).put(uint32_t(0x102030)).put(uint8_t(0)).put(uint8_t(0)).put(uint8_t(0)).put(uint8_t(0));
    p.put(volume).put(0.0f).put(0.0f).put(0.1f).put(0.0f);
    p.put(uint8_t(0)).put(uint8_t(0)).put(uint8_t(0)).put(uint8_t(1)).put(uint8_t(255)).put(uint8_t(1));
    p.put(uint8_t(0));                                              // sends
    p.put(frozenBy).put(modulation).put(uint8_t(1)).put(uint8_t(2)); // frozen by, modulation, outputs
    p.put(uint32_t(0)).put(uint8_t(0)).put(2.0f).str("").str("").put(uint8_t(0)).str("");
    return p;
}

/** A "TREG" payload of one MIDI region with the notes (pos, length, key, velocity). */
inline Bytes midiRegionPayload(uint16_t number, const std::vector<std::array<uint32_t, 4>>& notes,
                               uint16_t headerSize = 23, uint32_t noteCount = UINT32_MAX) {
    Bytes p;
    p.put(headerSize).put(number).put(uint32_t(1));
    p.put(uint32_t(0)).put(uint32_t(192)).put(1.0f).put(uint8_t(0)).put(uint32_t(0)).put(uint32_t(0)).str("R");
    for (int i = 23; i < headerSize; ++i)
        p.put(uint8_t(0xEE));
    p.put(uint32_t(26 + 11 * notes.size())).put(uint8_t(0)).put(uint8_t(0)).put(uint8_t(1)).put(uint8_t(0));
    p.put(0.0f).put(1.0f).put(uint8_t(11)).put(noteCount == UINT32_MAX ? uint32_t(notes.size()) : noteCount);
    for (const auto& n : notes)
        p.put(n[0]).put(n[1]).put(uint8_t(n[2])).put(uint8_t(n[3])).put(uint8_t(1));
    p.put(uint8_t(9)).put(uint32_t(0));
    return p;
}

} // namespace tonaro::testing
