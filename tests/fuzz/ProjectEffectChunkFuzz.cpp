// The project file's "EFFX" and "MIFX" chunks alone: the first byte picks the chunk (bit 0)
// and the second the file version, the rest is the chunk's size and payload, read into a
// song of one MIDI track as a project load reads them: with the router's buses sorted and the
// later notices posted once, when the load ends.
#include <cstddef>
#include <cstdint>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/File/ChunkFile.h"
#include "Model/File/FileManager.h"
#include "Model/File/ProjectEffectChunk.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/File/ProjectLoad.h"
#include "Model/File/ProjectMidiEffectChunk.h"
#include "Model/File/SongReadBatch.h"
#include "Model/Project/AudioUnitLoader.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "platform/NamedException.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using namespace tonaro;

constexpr uint16_t kEffectChunkFuzzVersions = 31; // 1 to 31

struct EffectChunkReader {
    EffectChunkReader() : song(automator), io(song) {
        FileManager::setSharedInstanceForTesting(&files);
        SongTrackList(song).addMidiTrackWithInstr(nullptr, false);
    }
    FileManager files;
    Automator automator;
    Song song;
    ProjectFileIO io;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::SettledInput settled; // ends last
    static EffectChunkReader* reader = (fuzz::home(), new EffectChunkReader()); // lives for the process
    if (size < 2) return 0;
    const auto path = fuzz::writeInput(data, size, "Chunk.bin");
    const auto file = ChunkFile::openFile(path);
    if (!file || !file->seek(2)) return 0;
    ProjectLoad load(*file, reader->io, "Fuzz.tqp");
    load.version = uint16_t(1 + data[1] % kEffectChunkFuzzVersions);
    load.trackCount = 1;
    try {
        SongReadBatch batch;
        if (data[0] & 1) ProjectMidiEffectChunk::read(load);
        else ProjectEffectChunk::read(load);
    } catch (const platform::NamedException&) {
    }
    load.parkedEffects.clear();
    AudioController::sharedInstance().clearBuses();
    AudioUnitLoader::sharedInstance().reset();
    reader->automator.deleteAllAutomations();
    return 0;
}
