#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace tonaro {

class PWThread;

/** The vertex buffers of nodes: their GL names, handed out from blocks generated at once,
    and the CPU copy of every textured quad filled into one, by name. The batch draws from
    these copies; the GL buffer itself is written only when a quad is drawn on its own.
    Render context only (under the GL lock), except newBufferName(). */
class PWQuadStore final {
public:
    /** Four vertices of x, y, u, v: bottom-left, bottom-right, top-left, top-right. */
    using Quad = std::array<float, 16>;

    struct Entry {
        Quad quad;
        bool isStatic = true;
        bool uploaded = false; // the GL buffer holds `quad`
        bool filled = false;   // a quad was stored
    };

    /** Any thread. A name no other buffer has; generates a block of names on `thread`'s
        context when none is left, so building many nodes does not switch contexts for each. */
    uint32_t newBufferName(PWThread& thread);
    /** Any thread. The names newBufferName() hands out before it generates the next block. */
    size_t namesLeft() const;

    /** Records the quad of `buffer`; the GL buffer is marked stale. */
    void store(uint32_t buffer, const Quad& quad, bool isStatic);
    /** nullptr when nothing was filled into `buffer` through the store. */
    Entry* find(uint32_t buffer);
    /** Writes the quad into its GL buffer when the buffer is stale. */
    void upload(uint32_t buffer, Entry& entry);
    /** Deletes the GL buffers and their copies. */
    void deleteBuffers(int count, const uint32_t* buffers);
    size_t size() const { return filled_; }

private:
    /** Names below this are kept in a table by name: GL hands out small names, and a frame
        looks up every node's quad. */
    static constexpr uint32_t kTableNames = 1u << 20;

    Entry* slot(uint32_t buffer);

    std::vector<Entry> table_;
    std::unordered_map<uint32_t, Entry> beyondTable_;
    size_t filled_ = 0;
    mutable std::mutex namesLock_;
    std::vector<uint32_t> freeNames_; // guarded by namesLock_
};

} // namespace tonaro
