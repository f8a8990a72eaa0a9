/*
 * Saves the state of one plug-in object to a chunked preset file and applies such a file to an
 * object that already exists. Both directions first check that the object held by the variant fits
 * the requested kind, then use the same helpers for its id and connection, so that a file is
 * accepted only by an object that would write the same values. Saving collects the state, writes a
 * temporary file and moves it into place; loading checks signature and header before the state
 * bytes reach the object. Failures of saving come back as false, while malformed content raises on
 * loading.
 */
#include "Model/File/PresetFileIO.h"

#include <cstring>
#include <optional>
#include <sstream>
#include <typeinfo>

#include "Model/Effects/EffectMediator.h"
#include "Model/File/ChunkFile.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/Instrument.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "platform/NamedException.h"

namespace tonaro {

namespace {

constexpr const char* kPresetLoadException = "PresetLoadException";
constexpr const char* kPluginReadException = "PluginReadException";
constexpr int32_t kAudioUnitInstrument = 4;
// The highest value of Kind, kAudioUnitNode; a kind added there is refused by loadPlugin() until
// this grows with it.
constexpr uint8_t kMaxKind = 2;
/** Header size beyond the name's 2 × n bytes. */
constexpr uint32_t kHeaderSizeBase = 9;

// Null both when the variant holds another alternative and when it holds a null pointer of this
// one, so callers need a single test for either case.
template <typename T> T* as(const PresetFileIO::Plugin& plugin) {
    const auto* p = std::get_if<T*>(&plugin);
    return p ? *p : nullptr;
}

// The type is tested first, so an instrument of another type gives null whatever its node is.
SNAudioUnitExtNode* auNodeOf(const Instrument& instrument) {
    return instrument.type() == kAudioUnitInstrument ? instrument.auNode().get() : nullptr;
}

[[noreturn]] void failLoad(const char* name, const std::string& reason) {
    throw platform::NamedException(name, reason);
}

// Reads one field or raises, so callers can use the result without a test of their own.
template <typename T> T need(ChunkFile& file, const char* name, const char* reason) {
    T value{};
    if (!file.read(value)) failLoad(name, reason);
    return value;
}

} // namespace

struct PresetFileIO::Header {
    uint8_t kind = 0;
    uint8_t connection = 0;
    uint32_t pluginId = 0;
    std::optional<std::string> name;
};

// Saving

bool PresetFileIO::savePlugin(Plugin plugin, int32_t type, const Path& path) {
    // A path that ends in a separator has no file name and is refused here, before a temporary
    // file is created.
    if (!matchesKind(plugin, type) || path.empty() || !path.has_filename()) return false;
    FileManager& files = FileManager::sharedInstance();
    const Path tempDir = files.tempDir();
    files.createDir(tempDir);
    auto file = ChunkFile::createUniqueFile(tempDir, path.filename().string());
    if (!file) return false;
    const Path temp = file->path();
    std::vector<uint8_t> state;
    // The file is written even when collecting failed; `place` then keeps it from the target and
    // it is deleted below.
    const bool collected = collectState(plugin, state);
    writeFile(*file, plugin, type, state);
    const bool written = file->close();
    // An empty state makes a usable file only where no preset would be lost.
    const bool place = written && collected && (!state.empty() || !files.pathExists(path));
    bool moved = false;
    if (place) {
        if (path.has_parent_path()) files.createDir(path.parent_path());
        moved = files.movePath(temp, path, true);
    }
    // Covers both a file that was not to be placed and a move that failed, so no temporary file is
    // left by either path.
    if (!moved) files.deletePath(temp);
    // An object without state answers false even if its file was placed: with an empty state and a
    // free path, `moved` is true and the result still false.
    return moved && !state.empty();
}

void PresetFileIO::writeFile(ChunkFile& file, const Plugin& plugin, int32_t type,
                             const std::vector<uint8_t>& state) {
    const std::optional<std::string> name = nameOf(plugin);
    file.writeBytes(kSignature, sizeof(kSignature));
    // The chunk size precedes the name, so it is computed from the name's length: 6 units give 2 ×
    // 6 + 9 = 21. readHeader() uses the same formula, and the two must change together.
    file.writeChunkHeader("HEAD", uint32_t(2 * ChunkFile::stringUnits(name) + kHeaderSizeBase));
    file.write(kVersion);
    file.write(uint8_t(type));
    file.write(uint8_t(isAudioUnit(plugin) ? 1 : 0));
    // The id and the connection byte before it are what checkHeader() compares on loading.
    file.write(pluginIdOf(plugin));
    file.write(uint32_t(0)); // reserved
    file.writeString(name);
    file.writeChunkHeader("DATA", uint32_t(state.size()));
    if (!state.empty()) file.writeBytes(state.data(), state.size());
}

bool PresetFileIO::collectState(const Plugin& plugin, std::vector<uint8_t>& state) {
    if (auto* node = as<SNAudioUnitExtNode>(plugin)) {
        state = node->saveState(false);
    } else if (auto* instrument = as<Instrument>(plugin)) {
        // An instrument without a node leaves the state empty and still counts as collected, which
        // savePlugin() tells apart from a failure.
        if (auto* node = instrument->auNode().get()) state = node->saveState(false);
    } else if (auto* effect = as<SNEffectTemplate>(plugin)) {
        std::stringstream stream;
        effect->getParams(stream);
        // The vector must have its full size before the read, which copies straight into it. An
        // effect that put nothing into the stream skips the read and succeeds with an empty state.
        state.resize(SNEffectTemplate::getStreamLength(stream));
        if (!state.empty() &&
            !stream.read(reinterpret_cast<char*>(state.data()), std::streamsize(state.size())))
            return false;
    }
    return true;
}

// The object

bool PresetFileIO::matchesKind(const Plugin& plugin, int32_t type) {
    // A null pointer fails here as well as a wrong alternative, so the code behind this test can
    // rely on an object being there.
    switch (type) {
    case kEffect:
        return as<SNEffectTemplate>(plugin) != nullptr;
    case kInstrument:
        return as<Instrument>(plugin) != nullptr;
    case kAudioUnitNode:
        return as<SNAudioUnitExtNode>(plugin) != nullptr;
    default:
        return false;
    }
}

uint32_t PresetFileIO::pluginIdOf(const Plugin& plugin) {
    if (auto* effect = as<SNEffectTemplate>(plugin)) return effect->getId();
    if (auto* node = as<SNAudioUnitExtNode>(plugin)) return node->blueprintId();
    if (auto* instrument = as<Instrument>(plugin)) {
        if (instrument->type() != kAudioUnitInstrument) return instrument->instrId();
        // An Audio Unit instrument is identified by the unit it hosts, not by its own id; 0 stands
        // for one that has no node.
        return instrument->auNode() ? instrument->auNode()->blueprintId() : 0;
    }
    return 0;
}

bool PresetFileIO::isAudioUnit(const Plugin& plugin) {
    // typeid compares the exact dynamic type, so a class derived from SNEffectAU would not count
    // as an Audio Unit. The same holds for nodes below.
    if (auto* effect = as<SNEffectTemplate>(plugin)) return typeid(*effect) == typeid(SNEffectAU);
    if (auto* node = as<SNAudioUnitExtNode>(plugin)) return typeid(*node) == typeid(SNAudioUnitExtNode);
    if (auto* instrument = as<Instrument>(plugin)) return instrument->type() == kAudioUnitInstrument;
    return false;
}

std::string PresetFileIO::nameOf(const Plugin& plugin) {
    if (auto* effect = as<SNEffectTemplate>(plugin)) return EffectMediator::getNameOfEffect(*effect);
    if (auto* node = as<SNAudioUnitExtNode>(plugin)) return node->name();
    if (auto* instrument = as<Instrument>(plugin)) return instrument->name().value_or("");
    return {};
}

// Loading

bool PresetFileIO::loadPlugin(Plugin plugin, int32_t type, const Path& path) {
    if (!matchesKind(plugin, type) || path.empty()) return false;
    auto file = ChunkFile::openFile(path);
    if (!file) return false;
    readSignature(*file);
    bool loaded = false;
    bool first = true;
    while (!file->error()) {
        // Forcing "HEAD" to come first means that checkHeader() has passed before readData() can
        // touch the object.
        const auto id = file->readNextChunkId();
        if (first && id != "HEAD") failLoad(kPresetLoadException, "HEAD chunk not found.");
        first = false;
        if (id == "HEAD") {
            checkHeader(plugin, readHeader(*file, kPresetLoadException, true));
        } else if (id == "DATA") {
            readData(*file, plugin, path);
            loaded = true;
        }
        // Tested after the chunk was handled, so that the last chunk is still applied and no
        // further id is read at the end of the file.
        if (file->atEnd()) break;
    }
    return loaded;
}

void PresetFileIO::readSignature(ChunkFile& file) {
    uint8_t signature[sizeof(kSignature)];
    if (!file.readBytes(signature, sizeof(signature)))
        failLoad(kPresetLoadException, "Could not read magic number.");
    if (std::memcmp(signature, kSignature, sizeof(kSignature)) != 0)
        failLoad(kPresetLoadException, "Wrong magic number.");
}

PresetFileIO::Header PresetFileIO::readHeader(ChunkFile& file, const char* exceptionName, bool checkKind) {
    Header header;
    const auto size = need<uint32_t>(file, exceptionName, "Cannot read header chunk size");
    // Without this lower bound a size too small for the fixed part would pass as a header.
    if (size < kHeaderSizeBase)
        throw platform::NamedException::format(exceptionName, "Header chunk size %u too short",
                                               unsigned(size));
    uint16_t version = 0;
    // Any version but 0 is accepted, so a file with a higher number is read by the same layout.
    if (!file.read(version) || version == 0)
        throw platform::NamedException::format(exceptionName, "Cannot read version %u", unsigned(version));
    header.kind = need<uint8_t>(file, exceptionName, "Cannot read preset type");
    // Only loadPlugin() asks for this test; readPluginId() passes false and hands unknown kinds on
    // to its caller.
    if (checkKind && header.kind > kMaxKind) failLoad(exceptionName, "Preset is not an effect preset");
    header.connection = need<uint8_t>(file, exceptionName, "Cannot read preset connection");
    header.pluginId = need<uint32_t>(file, exceptionName, "Cannot read plugin ID");
    need<uint32_t>(file, kPluginReadException, "Cannot read reserved header field");
    header.name = file.readString();
    const uint32_t read = uint32_t(2 * ChunkFile::stringUnits(header.name) + kHeaderSizeBase);
    // Skips what a longer header holds after the name, so that the next chunk id is read from the
    // right place. A size of 30 with a name of 6 units gives 30 - 21 = 9 bytes to skip. The
    // comparison also keeps the unsigned difference from wrapping.
    if (size > read) file.skip(size - read);
    return header;
}

void PresetFileIO::checkHeader(const Plugin& plugin, const Header& header) {
    const uint32_t id = pluginIdOf(plugin);
    const bool audioUnit = isAudioUnit(plugin);
    if (as<SNEffectTemplate>(plugin)) {
        // Any connection byte other than 1 counts as built-in. It is tested before the id, so a
        // file for the other connection type is reported as such even if the ids differ too.
        if ((header.connection == 1) != audioUnit) failLoad(kPresetLoadException, "Wrong effect connection type");
        if (header.pluginId != id)
            throw platform::NamedException::format(kPresetLoadException,
                                                   "Read ID %u does not match effect ID %u",
                                                   unsigned(header.pluginId), unsigned(id));
    } else if (as<Instrument>(plugin)) {
        if ((header.connection == 1) != audioUnit)
            failLoad(kPresetLoadException, "Wrong instrument connection type");
        if (header.pluginId != id)
            throw platform::NamedException::format(kPresetLoadException,
                                                   "Read ID %u does not match instrument ID %u",
                                                   unsigned(header.pluginId), unsigned(id));
    } else if (header.pluginId != id) {
        throw platform::NamedException::format(kPresetLoadException,
                                               "Read ID %u does not match AUX node ID %u",
                                               unsigned(header.pluginId), unsigned(id));
    }
}

void PresetFileIO::readData(ChunkFile& file, const Plugin& plugin, const Path& path) {
    const auto length = need<uint32_t>(file, kPresetLoadException, "Cannot read data chunk size");
    // The length is bounded by the file before anything is allocated for it.
    if (length == 0 || length > file.bytesLeft()) failLoad(kPresetLoadException, "Cannot read data");
    std::vector<uint8_t> bytes(length);
    // All bytes are read before the object is changed, so a truncated file raises and leaves it as
    // it was.
    if (!file.readBytes(bytes.data(), bytes.size())) failLoad(kPresetLoadException, "Cannot read data");
    // The preset is named after the file without its extension, not after the name in the header.
    const std::string presetName = path.stem().string();
    SNAudioUnitExtNode* node = as<SNAudioUnitExtNode>(plugin);
    if (auto* instrument = as<Instrument>(plugin)) node = auNodeOf(*instrument);
    if (auto* effect = as<SNEffectTemplate>(plugin)) {
        std::stringstream stream;
        if (!stream.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())))
            failLoad(kPresetLoadException, "Reading from stream failed");
        effect->setParams(stream);
        effect->setPresetName(presetName);
        // Cleared after the state and name are set, so the object ends up unmodified whatever
        // those calls do to the flag.
        effect->setIsPresetModified(false);
    } else if (node) {
        node->loadState(bytes.data(), bytes.size());
        node->setPresetName(presetName);
        node->setIsFactoryPreset(false);
        node->setIsPresetModified(false);
    }
}

// The header alone

bool PresetFileIO::readPluginId(uint32_t& pluginId, uint8_t& type, std::string& name, const Path& path) {
    if (path.empty()) return false;
    auto file = ChunkFile::openFile(path);
    if (!file) return false;
    readSignature(*file);
    if (file->readNextChunkId() != "HEAD") failLoad(kPluginReadException, "HEAD chunk not found.");
    const Header header = readHeader(*file, kPluginReadException, false);
    // The outputs are assigned only once the whole header was read, so they keep their values when
    // this returns false or raises.
    pluginId = header.pluginId;
    type = header.kind;
    name = header.name.value_or("");
    return true;
}

} // namespace tonaro
