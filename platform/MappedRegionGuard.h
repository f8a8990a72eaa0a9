#pragma once
// Turns the SIGBUS of a mapped file that was cut short into zero pages, for registered regions.

#include <cstddef>

namespace platform {

/** A registry of mapped regions, read by a SIGBUS handler that it installs on first use.
    A fault inside a registered region maps anonymous zero pages over the rest of the region
    and marks it, so the access goes on; any other SIGBUS goes to the handler that was
    there before. Registration is lock-free, so that the handler may read it. */
class MappedRegionGuard final {
public:
    /** A slot number, or -1 when every slot is taken (the region then stays unguarded). */
    static int add(void* address, std::size_t length, bool writable);
    static void remove(int slot);
    /** Whether a fault was turned into zero pages in the slot's region. */
    static bool faulted(int slot);

    /** Slots available at once. */
    static constexpr int kSlots = 512;
};

} // namespace platform
