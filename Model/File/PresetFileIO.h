#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace tonaro {

class ChunkFile;
class Instrument;
class SNAudioUnitExtNode;
class SNEffectTemplate;

/** Preset files ("tqpreset") of a built-in effect, an instrument or a hosted Audio Unit
    node: the signature 0x99 "pre" 0x0D 0x0A 0x1A 0x0A, a "HEAD" chunk (version 1, kind,
    connection, plug-in id, name) and a "DATA" chunk with the state bytes. Stateless; runs
    on the caller's thread. Malformed files raise "PresetLoadException" or
    "PluginReadException" with the message as reason. */
class PresetFileIO final {
public:
    using Path = std::filesystem::path;
    /** The object a preset belongs to; the kind decides which alternative it must be. */
    using Plugin = std::variant<std::monostate, SNEffectTemplate*, Instrument*, SNAudioUnitExtNode*>;

    static constexpr uint8_t kSignature[8] = {0x99, 'p', 'r', 'e', 0x0D, 0x0A, 0x1A, 0x0A};
    static constexpr uint16_t kVersion = 1;

    /** Preset kinds. */
    enum Kind : int32_t { kEffect = 0, kInstrument = 1, kAudioUnitNode = 2 };

    /** Writes the preset through a temporary file; true when the state was not empty and
        the file was placed. A file without state is placed only where none exists, so
        that a preset is never replaced by an empty one. */
    static bool savePlugin(Plugin plugin, int32_t type, const Path& path);
    /** Applies the "DATA" chunk of the file after its header passed the tests; false for
        a missing or mismatched object, a file that cannot be opened and one without
        "DATA". Raises for malformed files. */
    static bool loadPlugin(Plugin plugin, int32_t type, const Path& path);
    /** The plug-in id, kind and name of the header; false when the file cannot be opened.
        Raises for malformed files. */
    static bool readPluginId(uint32_t& pluginId, uint8_t& type, std::string& name, const Path& path);

private:
    struct Header;

    static bool matchesKind(const Plugin& plugin, int32_t type);
    static uint32_t pluginIdOf(const Plugin& plugin);
    static bool isAudioUnit(const Plugin& plugin);
    static std::string nameOf(const Plugin& plugin);
    /** The state bytes; false when they could not be collected. */
    static bool collectState(const Plugin& plugin, std::vector<uint8_t>& state);
    static void writeFile(ChunkFile& file, const Plugin& plugin, int32_t type,
                          const std::vector<uint8_t>& state);
    static void readSignature(ChunkFile& file);
    /** Reads "HEAD" after its id; header fields raise as `exceptionName`. */
    static Header readHeader(ChunkFile& file, const char* exceptionName, bool checkKind);
    static void checkHeader(const Plugin& plugin, const Header& header);
    static void readData(ChunkFile& file, const Plugin& plugin, const Path& path);
};

} // namespace tonaro
