#pragma once
// The phrase player's view of one block: lists, host values, time base and play position.

#include <cstdint>

#include "brimvale/sdk/kmx/KmxTypes.h"
#include "sonvar/core/BlockContext.h"
#include "sonvar/voice/PhrasorAlgo.h"

namespace Sonvar {

class EventList;
class MIDIMonitor;
class NoteIdTable;

/** Filled at the start of `processEvents`; audio thread. */
struct PhrasorAlgo::Block {
    explicit Block(BlockContext& c) : context(c) {}

    BlockContext& context;
    EventList* input = nullptr;
    EventList* output = nullptr;
    /** The host's context while it plays, else the simulated transport; may be null. */
    const Brimvale::Kmx::ProcessContext* host = nullptr;
    MIDIMonitor* inputMonitor = nullptr;
    NoteIdTable* ids = nullptr;
    double sampleRate = 44100.0;
    /** Absolute sample of offset 0. */
    int64_t start = 0;
    int32_t offset = 0;
    int32_t length = 0;
    int32_t samplePos = 0;
    int32_t slot = 0;
    bool ownTransport = false;

    bool hostPlaying() const { return host != nullptr && (host->state & Brimvale::Kmx::ProcessContext::kPlaying) != 0; }
    bool hostHasPosition() const {
        return host != nullptr && (host->state & Brimvale::Kmx::ProcessContext::kProjectTimeMusicValid) != 0;
    }
    bool hostTempoValid() const {
        return host != nullptr && (host->state & Brimvale::Kmx::ProcessContext::kTempoValid) != 0 && host->tempo > 0.0;
    }
    /** The engine follows the host transport unless it runs its own. */
    bool followsHost() const { return !ownTransport; }
    double nowMs() const { return double(start + samplePos) / sampleRate * 1000.0; }
    int32_t end() const { return offset + length; }
};

} // namespace Sonvar
