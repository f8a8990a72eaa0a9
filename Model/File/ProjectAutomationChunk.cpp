/*
 * Converts one automation lane between the "AUTO" chunk and the song's automator. Reading builds a
 * lane from the flags and points, settles its type by the file's version and puts it in place of
 * lanes with the same type and target. Writing emits the type twice, as 16 bits in front and in
 * full at the end, so the field order here and in read() must stay in step.
 */
#include "Model/File/ProjectAutomationChunk.h"

#include <cmath>

#include "Model/Audio/AutomationLane.h"
#include "Model/Audio/Automator.h"
#include "Model/File/ChunkFile.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Project/Song.h"

namespace tonaro {

namespace {

constexpr uint16_t kFirstVersionWithType = 24;
// Types renamed before the trailing type field existed.
constexpr uint32_t kLegacyPan = 11002;
constexpr uint32_t kLegacyTime = 11000;
constexpr uint32_t kPan = 10013;
constexpr uint32_t kTime = 10011;

// Maps the two renamed values, so 11002 becomes 10013 and 11000 becomes 10011; others pass
// unchanged.
uint32_t legacyType(uint16_t stored) {
    if (stored == kLegacyPan) return kPan;
    if (stored == kLegacyTime) return kTime;
    return stored;
}

} // namespace

ChunkExtent ProjectAutomationChunk::read(ProjectLoad& load) {
    ChunkExtent extent;
    extent.size = load.needChunkSize(kMinimumSize, "AUTO chunk size %u too short");
    const uint16_t stored = load.need<uint16_t>("Cannot read deprecated automation type");
    // From version 24 on the type stays 0 until the trailing field is read after the points.
    uint32_t type = load.version < kFirstVersionWithType ? legacyType(stored) : 0;
    const auto target = int32_t(load.need<uint32_t>("Cannot read automation target ID"));
    AutomationLane lane(type, target);
    lane.enabled = load.need<bool>("Cannot read automation enabled flag");
    lane.read = load.need<bool>("Cannot read automation read flag");
    lane.write = load.need<bool>("Cannot read automation write flag");
    const uint32_t count = load.need<uint32_t>("Cannot read automation value count");
    // The points must fit in the chunk before anything is allocated for them.
    const uint64_t needed = uint64_t(kMinimumSize) + uint64_t(kPointSize) * count;
    if (needed > extent.size) load.fail("Cannot read automation value count");
    AutomationLane::Points points;
    points.positions.reserve(count);
    points.values.reserve(count);
    points.curves.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const auto position = load.need<uint32_t>("Cannot read automation position");
        const auto value = load.need<float>("Cannot read automation value");
        const auto curve = load.need<uint8_t>("Cannot read automation curveType");
        // Skipped only after all three fields were read, which keeps the next point aligned in the
        // file.
        if (!std::isfinite(value)) continue; // a point that is no number is dropped
        points.positions.push_back(position);
        points.values.push_back(value);
        points.curves.push_back(curve);
    }
    // Sized by the points that were kept, not by `count`, so the four arrays stay parallel.
    points.selected.assign(points.positions.size(), 0);
    if (load.version >= kFirstVersionWithType) lane.type = type = load.need<uint32_t>("Cannot read automation type");
    lane.setPoints(std::move(points));
    extent.accounted = kFixedSize + kPointSize * count;
    Automator& automator = load.io.song().automator();
    // Needs the final type, so it must follow the trailing field.
    if (automator.getAutomationCountForType(type, target) > 0) automator.deleteAutomationWithType(type, target);
    automator.addAutomation(&lane);
    return extent;
}

void ProjectAutomationChunk::write(ChunkFile& file, const Automator::LaneWithFlags& lane,
                                   const AutomationLane::Points& points) {
    write(file, lane, points, uint32_t(lane.targetId));
}

void ProjectAutomationChunk::write(ChunkFile& file, const Automator::LaneWithFlags& lane,
                                   const AutomationLane::Points& points, uint32_t target) {
    const auto count = uint32_t(points.size());
    // Tests the lane's own target, even when another one is passed to be written.
    if (lane.type == 0 || lane.targetId == 0 || count == 0) return;
    // Three points give 17 + 9 × 3 = 44 bytes.
    file.writeChunkHeader("AUTO", kFixedSize + kPointSize * count);
    file.write(uint16_t(lane.type));
    file.write(target);
    file.write(lane.enabled);
    // A lane that was writing is stored as reading, and the write flag as false, so a loaded lane
    // does not start out recording.
    file.write(bool(lane.read || lane.write));
    file.write(false);
    file.write(count);
    for (uint32_t i = 0; i < count; ++i) {
        file.write(points.positions[i]);
        file.write(points.values[i]);
        file.write(uint8_t(points.curves[i]));
    }
    file.write(lane.type);
}

} // namespace tonaro
