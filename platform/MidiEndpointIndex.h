#pragma once
// The ids of a list of endpoints by index, readable from the audio thread while a scan
// replaces them.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/MidiTypes.h"

namespace platform {

/** One writer at a time (the scan); readers take no lock, never wait for the writer and
    allocate nothing. */
class MidiEndpointIndex final {
public:
    /** Ids kept for the audio thread; endpoints past it are listed but have no id here. */
    static constexpr uint32_t kCapacity = 256;

    /** Replaces the ids with those of `endpoints`. */
    void publish(const std::vector<MidiEndpoint>& endpoints);
    /** Audio thread. Number of endpoints. */
    uint32_t count() const;
    /** Audio thread. The id at `index`; nothing past the end or past kCapacity. */
    std::optional<MidiUniqueId> idAt(uint32_t index) const;

private:
    struct Buffer {
        std::atomic<uint32_t> count{0};
        std::array<std::atomic<MidiUniqueId>, kCapacity> ids{};
    };

    // Publication n writes buffers_[n & 1], then makes n the generation; a reader that
    // saw the generation unchanged around its reads read a buffer nobody was writing.
    Buffer buffers_[2];
    std::atomic<uint32_t> generation_{0};
};

} // namespace platform
