/*
 * Carries mute, gain, pan and automation mode of one output bus between the audio controller and
 * the file. The file identifies a bus by a channel number, which read() maps to the bus and
 * write() derives from it. The automation mode goes to the song's automator and has an effect for
 * the master bus only.
 */
#include "Model/File/ProjectOutputBusChunk.h"

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/File/ChunkFile.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Project/Song.h"
#include "Sonnery/Buses/SNBus.h"

namespace tonaro {

namespace {

constexpr uint32_t kMinimumSize = 10;
constexpr uint8_t kMaxChannel = 64;
constexpr int32_t kMasterBusTarget = -100;
constexpr uint8_t kMasterBus = 1;

} // namespace

ChunkExtent ProjectOutputBusChunk::read(ProjectLoad& load) {
    ChunkExtent extent;
    extent.size = load.needChunkSize(kMinimumSize, "OUTB chunk size %u too short");
    // The automation mode byte exists from version 9 on.
    extent.accounted = load.version >= 9 ? kSize : kMinimumSize;
    const uint8_t channel = load.need<uint8_t>("Cannot read output bus channel %u", 0u);
    if (channel < 1 || channel > kMaxChannel) load.fail("Cannot read output bus channel %u", unsigned(channel));
    // Two channels form one bus: 1 and 2 give bus 1, 3 gives bus 2 and 64 gives bus 32. write()
    // stores the odd channel, so bus 2 goes out as 3 and comes back as 2.
    const auto number = uint8_t((channel + 1) / 2);
    AudioController& audio = AudioController::sharedInstance();
    audio.setOutputBus(number, load.need<bool>("Cannot read output bus %u mute", unsigned(channel)), false);
    audio.setOutputBusGainWriteOnlyIfChanged(number, load.need<float>("Cannot read output bus %u gain", unsigned(channel)),
                                             false, false);
    audio.setOutputBusPanWriteOnlyIfChanged(number, load.need<float>("Cannot read output bus %u pan", unsigned(channel)),
                                            false, false);
    if (load.version >= 9) {
        const uint8_t mode = load.need<uint8_t>("Cannot read output bus %u automation mode", unsigned(channel));
        // Any other mode leaves the automator unchanged, and for other buses the byte is read and
        // dropped.
        if (number == kMasterBus && (mode == 1 || mode == 2))
            load.io.song().automator().setMode(mode, kMasterBusTarget);
    }
    return extent;
}

void ProjectOutputBusChunk::write(ChunkFile& file, uint8_t number, Automator& automator) {
    auto bus = AudioController::sharedInstance().getOutputBusNumber(number);
    int32_t mode = number == kMasterBus ? automator.getModeForTarget(kMasterBusTarget) : 0;
    // Mode 2 is not kept across a save; it is stored as 1.
    if (mode == 2) mode = 1;
    file.writeChunkHeader("OUTB", kSize);
    file.write(uint8_t(2 * number - 1));
    // A missing bus is stored unmuted, at gain 1 and centered, so the chunk keeps its full size.
    file.write(bus ? bus->mute() : false);
    file.write(bus ? bus->gain() : 1.0f);
    file.write(bus ? bus->pan() : 0.0f);
    file.write(uint8_t(mode));
}

} // namespace tonaro
