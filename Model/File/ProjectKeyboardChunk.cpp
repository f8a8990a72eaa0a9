/*
 * Copies the shared on-screen keyboard's settings to and from a fixed 13-byte payload. read()
 * applies the values one by one and announces them once at the end, while write() emits the same
 * fields in the same order. Fields that the reader has no use for still take up their bytes, so
 * the layout stays intact.
 */
#include "Model/File/ProjectKeyboardChunk.h"

#include <algorithm>

#include "Model/File/ChunkFile.h"
#include "Model/ViewModels/Keyboard.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

constexpr int8_t kMaxTransposition = 48;
constexpr float kReservedValue = 2.0f;

} // namespace

ChunkExtent ProjectKeyboardChunk::read(ProjectLoad& load) {
    ChunkExtent extent;
    extent.size = load.needChunkSize(kSize, "KEYB chunk size %u too short");
    extent.accounted = kSize;
    Keyboard& keyboard = Keyboard::sharedInstance();
    // A stored 0 becomes one row and a stored 7 becomes two.
    keyboard.setNumRows(std::clamp<uint8_t>(load.need<uint8_t>("Cannot read keyboard row count"), 1, 2));
    keyboard.setLowerRowLeftKey(load.need<uint8_t>("Cannot read lower row left key"));
    keyboard.setLowerRowRightKey(load.need<uint8_t>("Cannot read lower row right key"));
    // The upper row's keys are read only to move past them; write() fills them with the lower
    // row's keys.
    load.need<uint8_t>("Cannot read upper row left key");
    load.need<uint8_t>("Cannot read upper row right key");
    keyboard.setShowAllKeylabels(load.need<bool>("Cannot read key label mode"));
    load.need<bool>("Cannot read keyboard velocity mode");
    keyboard.setTransposition(std::clamp<int8_t>(load.need<int8_t>("Cannot read keyboard transposition"),
                                                 -kMaxTransposition, kMaxTransposition));
    // The last five bytes carry no setting, so failing to read them does not fail the load.
    load.tryRead<uint8_t>();
    load.tryRead<float>();
    // Posted after the setters, so that observers find the new values in place.
    platform::NotificationCenter::defaultCenter().post("applyKeyboardViewParams");
    return extent;
}

void ProjectKeyboardChunk::write(ChunkFile& file) {
    const Keyboard& keyboard = Keyboard::sharedInstance();
    file.writeChunkHeader("KEYB", kSize);
    file.write(keyboard.numRows());
    file.write(keyboard.lowerRowLeftKey());
    file.write(keyboard.lowerRowRightKey());
    file.write(keyboard.lowerRowLeftKey());
    file.write(keyboard.lowerRowRightKey());
    file.write(keyboard.showAllKeylabels());
    file.write(keyboard.velocityEnabled());
    file.write(keyboard.transposition());
    file.write(uint8_t(0));
    file.write(kReservedValue);
}

} // namespace tonaro
