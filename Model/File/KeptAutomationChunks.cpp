/*
 * Turns each automation lane into the bytes of its chunk and hands out the earlier bytes while the
 * lane's state still matches. The bytes are kept per lane object, so a new order of the lanes
 * causes no rewriting.
 */
#include "Model/File/KeptAutomationChunks.h"

#include <string>

#include "Model/File/ChunkFile.h"
#include "Model/File/ProjectAutomationChunk.h"

namespace tonaro {

KeptAutomationChunks::LaneState KeptAutomationChunks::stateOf(const Automator::LaneWithFlags& lane,
                                                              uint64_t edits) {
    return {lane.type, lane.targetId, lane.enabled, lane.read || lane.write, edits};
}

ProjectBytes::Piece KeptAutomationChunks::chunkOf(const Automator::LaneWithFlags& lane) {
    const LaneState now = stateOf(lane, lane.lane->edits());
    if (ProjectBytes::Piece kept = kept_.find(lane.lane, [&](const LaneState& state) { return state == now; }))
        return kept;
    uint64_t edits = 0;
    // copyPoints() also reports the edit count of the points it copied. The chunk is kept under
    // that count, not the one in now, because an edit may fall between the two reads.
    const AutomationLane::Points points = lane.lane->copyPoints(edits);
    std::string bytes;
    auto file = ChunkFile::createInMemory(bytes);
    ProjectAutomationChunk::write(*file, lane, points);
    auto chunk = std::make_shared<const std::string>(std::move(bytes));
    kept_.keep(lane.lane, stateOf(lane, edits), chunk);
    return chunk;
}

std::vector<ProjectBytes::Piece> KeptAutomationChunks::chunksOf(const Automator& automator) {
    std::vector<ProjectBytes::Piece> chunks;
    for (const Automator::LaneWithFlags& lane : automator.copyAutomationsWithFlags())
        if (ProjectBytes::Piece chunk = chunkOf(lane); chunk && !chunk->empty()) chunks.push_back(std::move(chunk));
    return chunks;
}

} // namespace tonaro
